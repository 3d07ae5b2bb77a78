#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "host/work_memory.h"

namespace tuvak::inline tables {

/// Where a sort keeps what does not fit into memory.
class SortSpill {
public:
    virtual ~SortSpill() = default;
    /// Adds bytes at the end. False, with the error reported, when they cannot be written.
    [[nodiscard]] virtual bool append(std::string_view bytes) = 0;
    /// Fills `size` bytes from `offset`. False, with the error reported, when they cannot be read.
    [[nodiscard]] virtual bool read(std::uint64_t offset, char* bytes, std::size_t size) = 0;
};

/// A stable sort of payloads by keys of one length that compare as unsigned bytes. It works in memory up to a limit;
/// beyond it, sorted runs go to the spill and are merged.
class MergeSorter {
public:
    static constexpr std::size_t kDefaultMemory = std::size_t{104} << 20;

    /// Takes one payload; false stops the sort.
    using Consumer = std::function<bool(std::string_view payload)>;
    /// An entry is its key, the length of its payload and the payload.
    using PayloadLength = std::uint32_t;
    static std::string_view payloadAt(const char* entry, std::size_t keyLength) {
        PayloadLength length = 0;
        std::memcpy(&length, entry + keyLength, sizeof length);
        return {entry + keyLength + sizeof length, length};
    }

    MergeSorter(std::size_t keyLength, SortSpill& spill, std::size_t memoryLimit = kDefaultMemory);

    /// Takes the payload and answers where its key of `keyLength` bytes is to be written, before the next call. Null
    /// when a run could not be written.
    [[nodiscard]] char* add(std::string_view payload) {
        const auto length = static_cast<PayloadLength>(payload.size());
        const std::size_t size = keyLength_ + sizeof length + length;
        if (!fits(size) && !makeRoom(size)) return nullptr;
        entriesStart_ -= size;
        slots()[slotCount_++] = {0, static_cast<std::uint32_t>(entriesStart_)};
        char* const key = area_.data() + entriesStart_;
        std::memcpy(key + keyLength_, &length, sizeof length);
        std::memcpy(key + keyLength_ + sizeof length, payload.data(), length);
        return key;
    }

    /// Hands out the payloads by rising key, equal keys in the order in which they were added, to
    /// `consume(std::string_view payload)`, which answers false to stop. Call it once. False when the spill failed or
    /// the consumer stopped.
    template <typename Consume>
    [[nodiscard]] bool drain(const Consume& consume) {
        if (!runs_.empty()) return spillRun() && mergeRuns(Consumer(std::cref(consume)));
        sortSlots();
        return forEachSorted([&](const char* entry) { return consume(payloadOf(entry)); });
    }

private:
    /// An entry of the run in memory, with the eight key bytes by which it is being ordered.
    struct Slot {
        std::uint64_t digits;
        std::uint32_t offset;
    };
    struct Run {
        std::uint64_t begin;
        std::uint64_t end;
    };

    Slot* slots() const { return reinterpret_cast<Slot*>(area_.data()); }
    std::string_view payloadOf(const char* entry) const { return payloadAt(entry, keyLength_); }
    /// Whether the area has room for an entry and two slots.
    [[nodiscard]] bool fits(std::size_t entryBytes) const {
        return entryBytes + 2 * (slotCount_ + 1) * sizeof(Slot) <= entriesStart_;
    }
    [[nodiscard]] bool makeRoom(std::size_t entryBytes);
    void sortSlots();
    void sortRange(Slot* first, Slot* last, std::size_t depth);
    /// `differing` has the bits of the digits in which some of the slots differ.
    void radixSort(Slot* first, Slot* last, std::uint64_t differing);
    /// Visits the entries in the order of the sorted slots until `visit` answers false.
    template <typename Visit>
    [[nodiscard]] bool forEachSorted(const Visit& visit) const {
        constexpr std::size_t kSlotsAhead = 8;
        constexpr std::size_t kCacheLine = 64;
        const char* entries = area_.data();
        const Slot* sorted = slots();
        for (std::size_t i = 0; i < slotCount_; ++i) {
            if (i + kSlotsAhead < slotCount_) {
                const char* ahead = entries + sorted[i + kSlotsAhead].offset;
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead + kCacheLine);
            }
            if (!visit(entries + sorted[i].offset)) return false;
        }
        return true;
    }
    [[nodiscard]] bool spillRun();
    [[nodiscard]] bool mergeRuns(const Consumer& consume);

    std::size_t keyLength_;
    SortSpill& spill_;
    std::size_t memoryLimit_;
    /// The run in memory: the slots from the start up, the entries (key, payload length and payload) from the end
    /// down, so that of two entries the one added earlier lies higher. Between them stays room for as many slots again,
    /// for the radix sort.
    host::WorkMemory area_;
    std::size_t slotCount_ = 0;
    std::size_t entriesStart_ = 0;
    std::vector<Run> runs_;
    std::vector<std::uint32_t> counts_;  ///< of the radix sort
};

}  // namespace tuvak::inline tables
