#pragma once

#include "tables/format/definition.h"

// What the system itself writes into the records of its own tables: the trailer, the counter and the check word.

namespace tuvak::inline tables {

/// Words of a flat record that lie before its check word; 0 when it has none.
int checkedWordsOf(const RelationDefinition& definition);

/// Sets the check word and answers it. `record` is the used part.
std::uint16_t sealRecord(RecordSpan record, const RelationDefinition& definition, int checkedWords);
std::uint16_t storedCheckWord(RecordView record, const RelationDefinition& definition, int checkedWords);
/// As `checkTableRecordWord`, without the quick look.
[[nodiscard]] bool checkRecordWordFully(RecordView record, const RelationDefinition& definition, int checkedWords);

inline constexpr std::uint16_t kCheckSeed = 0x6B1D;

/// The check word of a flat record: the seed plus its first `checkedWords` words.
[[gnu::always_inline]] inline std::uint16_t flatCheckWord(RecordView record, int checkedWords) {
    // Four words at a time: words 0 and 2 of each group add up in one half of `pairs`, 1 and 3 in the other.
    constexpr std::uint64_t kWordsZeroAndTwo = 0x0000FFFF0000FFFF;
    constexpr int kWordsAtOnce = 4;
    unsigned sum = kCheckSeed;
    std::uint64_t pairs = 0;
    int i = 0;
    for (; i + kWordsAtOnce <= checkedWords; i += kWordsAtOnce) {
        const auto words = loadLittle<std::uint64_t>(&record[i * kWordBytes]);
        pairs += (words & kWordsZeroAndTwo) + (words >> kWordBits & kWordsZeroAndTwo);
    }
    sum += static_cast<unsigned>(pairs) + static_cast<unsigned>(pairs >> 2 * kWordBits);
    for (; i < checkedWords; ++i) sum += loadWord(&record[i * kWordBytes]);
    return static_cast<std::uint16_t>(sum);
}

/// True also while checking is switched off. A sound flat record, the most frequent case, is told at once.
[[nodiscard, gnu::always_inline]] inline bool checkTableRecordWord(RecordView record,
                                                                   const RelationDefinition& definition,
                                                                   int checkedWords) {
    const auto stored = static_cast<std::size_t>(checkedWords) * kWordBytes;
    if (!definition.grouped && checkedWords > 0 && stored + kWordBytes <= record.size() &&
        flatCheckWord(record, checkedWords) == loadWord(&record[stored])) {
        return true;
    }
    return checkRecordWordFully(record, definition, checkedWords);
}

/// How many of the flat records that lie one after another in `records`, `length` bytes apart, have the check word
/// that their words give, counted from the first up to one that has not. Nothing where the records are grouped or have
/// no check word within `length`: `checkTableRecordWord` must then tell each of them.
[[nodiscard]] inline std::size_t countSealedFlatRecords(RecordView records, std::size_t length,
                                                        const RelationDefinition& definition, int checkedWords) {
    const auto stored = static_cast<std::size_t>(checkedWords) * kWordBytes;
    if (definition.grouped || checkedWords <= 0 || stored + kWordBytes > length) return 0;
    std::size_t count = 0;
    for (std::size_t at = 0; at + length <= records.size(); at += length, ++count) {
        const RecordView record = records.subspan(at, length);
        if (flatCheckWord(record, checkedWords) != loadWord(&record[stored])) break;
    }
    return count;
}

std::uint32_t trailerNumber(RecordView record, const RelationDefinition& definition);
void stampNewRecord(RecordSpan record, const RelationDefinition& definition, std::uint32_t number);
/// Number and creation stamp stay those of `old`.
void stampChangedRecord(RecordSpan record, const RelationDefinition& definition, RecordView old);

/// Whether the first item shows the trailer's number. It is stored as zeros and filled in after each read and write;
/// the check word follows both ways.
[[nodiscard]] bool hasCounterItem(const RelationDefinition& definition);
void clearCounterItem(RecordSpan record, const RelationDefinition& definition);
void fillCounterItem(RecordSpan record, const RelationDefinition& definition);

}  // namespace tuvak::inline tables
