#include "tables/query/sort/merge_sorter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

namespace tuvak::inline tables {
namespace {

constexpr std::size_t kDigitBytes = sizeof(std::uint64_t);
/// Below this a comparison sort is quicker than passing over the slots byte by byte.
constexpr std::size_t kLeastRadixSlots = 256;
constexpr std::size_t kTransferSize = std::size_t{1} << 20;
constexpr std::size_t kSmallestTransfer = 4096;
/// Offsets within a run are 32 bits wide.
constexpr std::size_t kLargestRun = std::numeric_limits<std::int32_t>::max();

/// Up to eight bytes as a number that orders as they do.
std::uint64_t leadingDigits(const char* bytes, std::size_t available) {
    if (std::endian::native == std::endian::little && available >= kDigitBytes) {
        std::uint64_t digits = 0;
        std::memcpy(&digits, bytes, kDigitBytes);
        return __builtin_bswap64(digits);
    }
    std::uint64_t digits = 0;
    for (std::size_t i = 0; i < kDigitBytes; ++i) {
        digits = digits << 8 | (i < available ? static_cast<unsigned char>(bytes[i]) : 0U);
    }
    return digits;
}

/// Reads the entries of one spilled run through a buffer.
class RunReader {
public:
    RunReader(SortSpill& spill, std::uint64_t begin, std::uint64_t end, std::size_t keyLength, std::size_t transfer)
        : spill_(spill), next_(begin), end_(end), keyLength_(keyLength), transfer_(transfer) {}

    bool exhausted() const { return position_ == buffer_.size() && next_ == end_; }
    const char* key() const { return buffer_.data() + position_; }
    std::string_view payload() const { return MergeSorter::payloadAt(key(), keyLength_); }

    /// Brings the whole entry at the position into the buffer.
    bool load() { return require(headLength()) && require(headLength() + payload().size()); }
    void skip() { position_ += headLength() + payload().size(); }

private:
    std::size_t headLength() const { return keyLength_ + sizeof(MergeSorter::PayloadLength); }

    bool require(std::size_t size) {
        if (buffer_.size() - position_ >= size) return true;
        buffer_.erase(0, position_);
        position_ = 0;
        const std::size_t held = buffer_.size();
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(std::max(size, transfer_), end_ - next_));
        buffer_.resize(held + count);
        if (!spill_.read(next_, buffer_.data() + held, count)) return false;
        next_ += count;
        return buffer_.size() >= size;
    }

    SortSpill& spill_;
    std::uint64_t next_;
    std::uint64_t end_;
    std::size_t keyLength_;
    std::size_t transfer_;
    std::string buffer_;
    std::size_t position_ = 0;
};

}  // namespace

MergeSorter::MergeSorter(std::size_t keyLength, SortSpill& spill, std::size_t memoryLimit)
    : keyLength_(keyLength), spill_(spill), memoryLimit_(std::min(memoryLimit, kLargestRun)) {}

/// Room for an entry and two slots. The area is taken when the first entry comes, and larger than the limit only for
/// an entry that would not fit into it alone.
bool MergeSorter::makeRoom(std::size_t entryBytes) {
    if (fits(entryBytes)) return true;
    if (slotCount_ > 0 && !spillRun()) return false;
    if (!fits(entryBytes)) {
        area_ = host::WorkMemory(std::max(memoryLimit_, entryBytes + 2 * sizeof(Slot)), host::WorkMemory::kLargePage);
        entriesStart_ = area_.size();
    }
    return true;
}

/// Orders by the first eight key bytes, then each stretch of equal ones by the next eight, and so on: comparisons
/// touch only the slots, never the entries.
void MergeSorter::sortSlots() {
    struct Stretch {
        Slot* first;
        Slot* last;
        std::size_t depth;
    };
    std::vector<Stretch> pending{{slots(), slots() + slotCount_, 0}};
    while (!pending.empty()) {
        const auto [first, last, depth] = pending.back();
        pending.pop_back();
        sortRange(first, last, depth);
        if (depth + kDigitBytes >= keyLength_) continue;
        // Most stretches are of one slot.
        for (Slot* begin = first; begin != last;) {
            Slot* end = begin + 1;
            while (end != last && end->digits == begin->digits) ++end;
            if (end - begin > 1) pending.push_back({begin, end, depth + kDigitBytes});
            begin = end;
        }
    }
}

void MergeSorter::sortRange(Slot* first, Slot* last, std::size_t depth) {
    // The bits in which some slots differ: those that all share cannot order them.
    std::uint64_t any = 0;
    std::uint64_t all = ~std::uint64_t{0};
    for (Slot* slot = first; slot != last; ++slot) {
        slot->digits = leadingDigits(area_.data() + slot->offset + depth, keyLength_ - depth);
        any |= slot->digits;
        all &= slot->digits;
    }
    const auto before = [](const Slot& a, const Slot& b) {
        return a.digits != b.digits ? a.digits < b.digits : a.offset > b.offset;
    };
    if (std::is_sorted(first, last, before)) return;
    if (static_cast<std::size_t>(last - first) < kLeastRadixSlots) {
        std::sort(first, last, before);
    } else {
        radixSort(first, last, any & ~all);
    }
}

/// A stretch holds its slots in the order in which they came, so a stable sort by the digits alone gives the order of
/// `sortRange`. It passes over windows of twelve bits from the lowest, so that the counts of a pass stay in the
/// processor's nearest cache. Each window begins at the lowest bit in which some slots differ that no window below
/// covers: bits that all slots share between them cost no pass. The slots pass through the free room behind them.
void MergeSorter::radixSort(Slot* first, Slot* last, std::uint64_t differing) {
    constexpr int kPassBits = 12;
    constexpr std::size_t kBuckets = std::size_t{1} << kPassBits;
    constexpr std::uint64_t kMask = kBuckets - 1;
    constexpr int kMostPasses = (std::numeric_limits<std::uint64_t>::digits + kPassBits - 1) / kPassBits;
    const auto count = static_cast<std::size_t>(last - first);
    std::array<int, kMostPasses> shifts{};
    int passes = 0;
    for (std::uint64_t rest = differing; rest != 0; ++passes) {
        shifts[passes] = std::countr_zero(rest);
        rest = shifts[passes] + kPassBits >= std::numeric_limits<std::uint64_t>::digits
                   ? 0
                   : rest & ~((std::uint64_t{1} << (shifts[passes] + kPassBits)) - 1);
    }
    // Slots of equal digits already lie in the order in which they came.
    if (passes == 0) return;
    counts_.assign(static_cast<std::size_t>(passes) * kBuckets, 0);
    // The counts of all passes in one look at each slot, with the passes spelt out for their number.
    const auto countFor = [&]<std::size_t... kPass>(std::index_sequence<kPass...>) {
        std::uint32_t* const counts = counts_.data();
        const std::array<std::uint64_t, sizeof...(kPass)> shift{static_cast<std::uint64_t>(shifts[kPass])...};
        for (const Slot* slot = first; slot != last; ++slot) {
            const std::uint64_t digits = slot->digits;
            (++counts[kPass * kBuckets + (digits >> std::get<kPass>(shift) & kMask)], ...);
        }
    };
    switch (passes) {
        case 1: countFor(std::make_index_sequence<1>{}); break;
        case 2: countFor(std::make_index_sequence<2>{}); break;
        case 3: countFor(std::make_index_sequence<3>{}); break;
        case 4: countFor(std::make_index_sequence<4>{}); break;
        case 5: countFor(std::make_index_sequence<5>{}); break;
        default: countFor(std::make_index_sequence<kMostPasses>{}); break;
    }
    Slot* from = first;
    Slot* to = slots() + slotCount_;
    for (int pass = 0; pass < passes; ++pass) {
        std::uint32_t* const places = counts_.data() + pass * kBuckets;
        std::uint32_t place = 0;
        for (std::size_t bucket = 0; bucket < kBuckets; ++bucket) place += std::exchange(places[bucket], place);
        const int shift = shifts[pass];
        for (std::size_t i = 0; i < count; ++i) to[places[from[i].digits >> shift & kMask]++] = from[i];
        std::swap(from, to);
    }
    if (from != first) std::copy_n(from, count, first);
}

bool MergeSorter::spillRun() {
    sortSlots();
    std::string transfer;
    const bool written = forEachSorted([&](const char* entry) {
        const std::string_view payload = payloadOf(entry);
        transfer.append(entry, payload.data() + payload.size());
        if (transfer.size() < kTransferSize) return true;
        if (!spill_.append(transfer)) return false;
        transfer.clear();
        return true;
    });
    if (!written || !spill_.append(transfer)) return false;
    const std::uint64_t begin = runs_.empty() ? 0 : runs_.back().end;
    runs_.push_back({begin, begin + (area_.size() - entriesStart_)});
    slotCount_ = 0;
    entriesStart_ = area_.size();
    return true;
}

bool MergeSorter::mergeRuns(const Consumer& consume) {
    area_ = host::WorkMemory();
    slotCount_ = 0;
    entriesStart_ = 0;
    const std::size_t transfer = std::clamp(memoryLimit_ / runs_.size(), kSmallestTransfer, kTransferSize);
    std::vector<RunReader> readers;
    for (const Run& run : runs_) readers.emplace_back(spill_, run.begin, run.end, keyLength_, transfer);

    // Of two equal keys the one of the earlier run comes first.
    const auto after = [&](const RunReader* a, const RunReader* b) {
        const int order = std::memcmp(a->key(), b->key(), keyLength_);
        return order != 0 ? order > 0 : a > b;
    };
    std::vector<RunReader*> heap;
    const auto enter = [&](RunReader& reader) {
        if (reader.exhausted()) return true;
        if (!reader.load()) return false;
        heap.push_back(&reader);
        std::ranges::push_heap(heap, after);
        return true;
    };
    if (!std::ranges::all_of(readers, enter)) return false;
    while (!heap.empty()) {
        std::ranges::pop_heap(heap, after);
        RunReader& lowest = *heap.back();
        heap.pop_back();
        if (!consume(lowest.payload())) return false;
        lowest.skip();
        if (!enter(lowest)) return false;
    }
    return true;
}

}  // namespace tuvak::inline tables
