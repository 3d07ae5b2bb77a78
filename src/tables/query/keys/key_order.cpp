#include "tables/query/keys/key_order.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "runtime/code_page.h"
#include "runtime/error_report.h"
#include "runtime/number_text.h"
#include "screen/attention.h"
#include "screen/channels.h"
#include "tables/query/index/indexed_table.h"
#include "tables/query/keys/stored_keys.h"

namespace tuvak::inline tables {
namespace {

constexpr std::size_t kMostStoredKeys = TableHeader::kKeyOrderBytes / StoredKey::kBytes;
constexpr int kMessageLineChannel = -7;
constexpr int kNoticeSeconds = 2;
constexpr int kPercentWidth = 3;

/// Whether whatever is in the order of `order` is in the order of `keys` too.
[[nodiscard]] bool startsWithKeys(const KeyList& order, const KeyList& keys) {
    const auto same = [](const KeyDescriptor& a, const KeyDescriptor& b) {
        return a.field.sameAs(b.field) && a.descending() == b.descending() &&
               (!a.field.item.holdsText() || a.collation() == b.collation());
    };
    return !keys.empty() && keys.size() <= order.size() &&
           std::equal(keys.keys.begin(), keys.keys.end(), order.keys.begin(), same);
}

std::optional<RecordNumber> countOrderedRecords(Table& table, const KeyList& keys) {
    const KeptPosition position(table);
    Record record;
    SortKeyBuilder builder(keys);
    std::string previous;
    std::string key;
    RecordNumber count = 0;
    for (table.rewind();; ++count) {
        if (attentionNeeded()) serveAttention();
        const ReadStatus status = table.step(Step::Next, record);
        if (status == ReadStatus::Failed) return std::nullopt;
        if (status == ReadStatus::End) return count;
        builder.build(record, key);
        if (key < previous) return count;
        previous.swap(key);
    }
}

void showUnsortedNotice(Table& table, RecordNumber sorted) {
    const std::string percent = intToDec(sorted * 100 / table.count(), kPercentWidth);
    writeToChannel(kMessageLineChannel,
                   table.name() + fromUtf8(" setříděna na ") + percent + fromUtf8(" %, sekvenční dohledání"));
    beep(kNoticeSeconds);
    writeToChannel(kMessageLineChannel, {});
}

}  // namespace

std::shared_ptr<const KeyList> knownKeyOrder(Table& table) {
    return knownKeyOrder(table, asIndexed(table) ? nullptr : table.headerNow());
}

std::shared_ptr<const KeyList> knownKeyOrder(Table& table, const TableHeader* header) {
    if (const IndexedTable* index = asIndexed(table)) return std::make_shared<const KeyList>(index->keys());
    static const auto none = std::make_shared<const KeyList>();
    if (!header || header->isIndex) return none;
    const std::size_t keyCount = std::min<std::size_t>(header->keyCount, kMostStoredKeys);
    // A search asks at every statement; the bytes are read each time, as another station may have sorted the table
    // since, but decoded again only when they differ. The memo holds the definition, so its address stays its own.
    struct DecodedOrder {
        DefinitionPtr definition;
        Record area;
        std::size_t keyCount = 0;
        std::shared_ptr<const KeyList> order;
    };
    thread_local DecodedOrder last;
    const RecordView area = table.keyAreaNow();
    if (last.definition == table.sharedDefinition() && last.keyCount == keyCount && std::ranges::equal(last.area, area))
        return last.order;

    KeyList order;
    ByteReader bytes(textOf(area));
    while (order.size() < keyCount) {
        const StoredKey stored = StoredKey::read(bytes);
        std::optional<KeyDescriptor> key = bytes.ok() ? decodeKey(stored, table.definition()) : std::nullopt;
        if (!key) break;
        order.keys.push_back(std::move(*key));
    }
    last = {table.sharedDefinition(), Record(area.begin(), area.end()), keyCount,
            std::make_shared<const KeyList>(std::move(order))};
    return last.order;
}

StoredOrder checkStoredKeyOrder(Table& table, const KeyList& keys) {
    if (!startsWithKeys(*knownKeyOrder(table), keys)) return StoredOrder::Other;
    if (asIndexed(table)) return StoredOrder::Current;
    const bool whole = table.header()->ordered && table.sortedPrefix() == table.count();
    return whole ? StoredOrder::Current : StoredOrder::Outdated;
}

bool storeKeyOrder(Table& table, const KeyList& keys, RecordNumber count) {
    table.setSortedPrefix(count);
    if (!table.header()) return !aborted();
    ByteWriter area;
    std::size_t stored = 0;
    for (; stored < std::min(keys.size(), kMostStoredKeys); ++stored) {
        const std::optional<StoredKey> key = encodeKey(keys.keys[stored]);
        if (!key) break;
        key->write(area);
    }
    area.padTo(TableHeader::kKeyOrderBytes);
    return table.storeKeyArea(viewOf(area.view()), static_cast<int>(stored), stored > 0);
}

std::optional<RecordNumber> measureSortedPrefix(Table& table, const KeyList& keys, OrderNotice notice) {
    if (keys.empty() || checkStoredKeyOrder(table, keys) == StoredOrder::Current) return table.count();
    if (asIndexed(table) || table.definition().kind == TableKind::Odbc) return 0;
    const std::optional<RecordNumber> sorted = countOrderedRecords(table, keys);
    if (sorted && *sorted < table.count() && notice == OrderNotice::Show) showUnsortedNotice(table, *sorted);
    return sorted;
}

namespace {

/// The place of a step that is not one of a bisection's, so that the table keeps nothing for it.
constexpr std::size_t kUnkeptPlace = std::numeric_limits<std::size_t>::max();

/// A step that never guesses.
constexpr auto kNoGuess = [](RecordNumber, RecordNumber) { return std::optional<RecordNumber>(); };

/// Bisects as `bisectTable` says, with `isBefore(number, place, span)` telling whether the place sought lies at or
/// before record `number`; nothing after a file error. Where `guess(low, high)` names a record of what is left, the
/// step goes there instead. The steps of the bisection go on beside the guesses: those whose records lie outside what
/// is left have known answers, so the others still meet the records that every bisection meets, which the table keeps.
template <typename IsBefore, typename Guess>
bool bisectOwnTable(Table& table, RecordNumber sorted, Direction direction, const IsBefore& isBefore, Guess&& guess) {
    // Beyond this many records the two steps that may follow are prepared while this one is taken. In a table that
    // the processor's caches cannot hold, every step but the last few would wait for memory, so all are prepared.
    constexpr RecordNumber kPreparedReach = 4096;
    constexpr RecordNumber kLeastPreparedReach = 16;
    constexpr std::uint64_t kCachedBytes = std::uint64_t{8} << 20;
    // The records of the first six steps are met by every bisection, and stay in the processor's nearest caches.
    constexpr std::size_t kHotPlaces = 64;
    const auto bytes = static_cast<std::uint64_t>(sorted) * static_cast<std::uint64_t>(table.definition().recordBytes);
    const RecordNumber preparedReach = bytes > kCachedBytes ? kLeastPreparedReach : kPreparedReach;
    // What is left, and the stretch of the bisection's step that holds it.
    RecordNumber low = 1;
    RecordNumber high = sorted + 1;
    RecordNumber stepLow = low;
    RecordNumber stepHigh = high;
    std::size_t place = 1;
    while (low < high) {
        RecordNumber middle = stepLow + (stepHigh - stepLow) / 2;
        while (middle < low || middle >= high) {
            const bool before = middle >= high;
            (before ? stepHigh : stepLow) = before ? middle : middle + 1;
            // Records are counted in 32 bits, so a bisection takes fewer steps than a place has bits; 0 is none.
            place = 2 * place + !before;
            middle = stepLow + (stepHigh - stepLow) / 2;
        }
        const std::optional<RecordNumber> guessed = guess(low, high);
        if (!guessed && stepHigh - stepLow > preparedReach && 2 * place + 1 >= kHotPlaces) {
            table.prefetch(stepLow + (middle - stepLow) / 2, 2 * place);
            table.prefetch(middle + 1 + (stepHigh - middle - 1) / 2, 2 * place + 1);
        }
        // A good guess is followed by steps close to it, which the table may then take from the bytes read for it.
        constexpr RecordNumber kGuessedReach = 16;
        const RecordNumber probed = guessed.value_or(middle);
        const std::optional<bool> before = guessed ? isBefore(probed, kUnkeptPlace, std::min(high - low, kGuessedReach))
                                                   : isBefore(probed, place, high - low);
        if (!before) return false;
        (*before ? high : low) = *before ? probed : probed + 1;
        if (!guessed) {
            (*before ? stepHigh : stepLow) = *before ? middle : middle + 1;
            place = 2 * place + !*before;
        }
    }
    table.setCurrent(direction == Direction::Forward ? low - 1 : low);
    return true;
}

}  // namespace

bool bisectTable(Table& table, RecordNumber sorted, RecordTest reached, Direction direction, Record& record) {
    if (IndexedTable* index = asIndexed(table)) return index->bisect(ReachedTest(reached), direction);
    return bisectOwnTable(
        table, sorted, direction,
        [&](RecordNumber middle, std::size_t place, RecordNumber span) -> std::optional<bool> {
            const ReadStatus status = table.probe(middle, record, place, span);
            if (status == ReadStatus::Failed) return std::nullopt;
            return status == ReadStatus::End || reached(record);
        },
        kNoGuess);
}

namespace {

/// Guesses the record at which the numbers reach the guide, from the numbers of the records on either side of what is
/// left, as if they grew evenly between them. Numbers that do not grow so are found by bisection: after the second
/// guess that did not halve what was left, it guesses no more.
class NumberGuess {
public:
    explicit NumberGuess(const NumberGuide& guide) : guide_(guide) {}

    /// Notes what the step found: the digits there, where they were read, and which side of the place it lies on.
    void note(const std::optional<std::int64_t>& digits, bool before) {
        Side& side = before ? above_ : below_;
        side.known = digits.has_value();
        side.digits = digits.value_or(0);
    }

    std::optional<RecordNumber> operator()(RecordNumber low, RecordNumber high) {
        constexpr int kMostMisses = 2;
        const RecordNumber span = high - low;
        if (guessed_ && span > lastSpan_ / 2) ++misses_;
        lastSpan_ = span;
        guessed_ = below_.known && above_.known && misses_ < kMostMisses;
        if (!guessed_) return std::nullopt;
        // Records low - 1 and high are known; the sign turns a falling order into a rising one.
        const __int128 sign = guide_.descending ? -1 : 1;
        const __int128 first = sign * below_.digits;
        const __int128 last = sign * above_.digits;
        const __int128 sought = sign * guide_.digits;
        if (last <= first) return low + span / 2;
        const __int128 steps = span + 1;
        const __int128 reach = std::clamp<__int128>(sought - first, 0, last - first);
        const __int128 width = last - first;
        const __int128 dividend = reach * steps + width - 1;
        // Mostly the dividend, and so the width, fit the narrow division, which is the faster one.
        const bool narrow = dividend <= std::numeric_limits<std::int64_t>::max();
        const auto offset = static_cast<RecordNumber>(
            narrow ? static_cast<std::int64_t>(dividend) / static_cast<std::int64_t>(width) : dividend / width);
        return std::clamp<RecordNumber>(low - 1 + offset, low, high - 1);
    }

private:
    /// The digits of the record on one side of what is left, where they were read.
    struct Side {
        bool known = false;
        std::int64_t digits = 0;
    };

    NumberGuide guide_;
    Side below_;
    Side above_;
    RecordNumber lastSpan_ = std::numeric_limits<RecordNumber>::max();
    bool guessed_ = false;
    int misses_ = 0;
};

}  // namespace

bool bisectTable(Table& table, RecordNumber sorted, const ProbeNumber& reader, NumberTest numberReached,
                 RecordTest reached, Direction direction, Record& record, std::optional<NumberGuide> guide,
                 BisectedRecord* ended, Record* kept) {
    if (asIndexed(table)) return bisectTable(table, sorted, reached, direction, record);
    // The lowest record that has reached the place, where a step read it, is copied to `kept`.
    BisectedRecord lowestReached;
    // Records of varying length take the length of the one read, which a copy would not give.
    const bool keeps = ended && kept && direction == Direction::Forward && !table.definition().grouped;
    ProbedNumber probed;
    const std::optional<std::int64_t>& number = probed.value;
    const auto isBefore = [&](RecordNumber middle, std::size_t place, RecordNumber span) -> std::optional<bool> {
        const ReadStatus status = table.probeNumber(middle, place, span, reader, record, probed);
        if (status == ReadStatus::Failed) return std::nullopt;
        if (status == ReadStatus::End) probed.value.reset();
        const bool before = status == ReadStatus::End || (number ? numberReached(*number) : reached(record));
        if (keeps && before) {
            const bool read = probed.recordRead && wasRead(status);
            lowestReached = {read ? middle : 0, status};
            if (read) {
                kept->resize(record.size());
                std::memcpy(kept->data(), record.data(), record.size());
            }
        }
        return before;
    };
    const auto finish = [&](bool done) {
        if (!keeps) return done;
        // The position stands in front of the record that the bisection ended at.
        const bool held = done && lowestReached.number != 0 && lowestReached.number == table.current() + 1;
        *ended = held ? lowestReached : BisectedRecord{};
        // Reading records of one length only makes the buffer grow, so the bytes go back where they were.
        if (held) std::memcpy(record.data(), kept->data(), std::min(kept->size(), record.size()));
        return done;
    };
    if (!guide) return finish(bisectOwnTable(table, sorted, direction, isBefore, kNoGuess));
    NumberGuess guess(*guide);
    return finish(bisectOwnTable(
        table, sorted, direction,
        [&](RecordNumber middle, std::size_t place, RecordNumber span) -> std::optional<bool> {
            const std::optional<bool> before = isBefore(middle, place, span);
            if (before) guess.note(number, *before);
            return before;
        },
        guess));
}

}  // namespace tuvak::inline tables
