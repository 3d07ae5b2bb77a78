/*
 * Keeps each record's check word a plain 16-bit sum, so that a known change can be added or
 * subtracted without summing the record again. Stamping writes the trailer, and filling the
 * counter item reads its number back from there, so the stamp must come first. Sealing has to
 * follow every other change to the summed bytes; only the two counter functions correct the check
 * word themselves. Sealing and checking share one computation and must be given the same count of
 * checked words.
 */
#include "tables/storage/record_seal.h"

#include <algorithm>
#include <numeric>

#include "runtime/clock.h"
#include "runtime/settings.h"
#include "tables/format/value_tree.h"

namespace tuvak::inline tables {
namespace {

/// Older systems sealed no record that begins so.
constexpr std::uint16_t kUnsealedMark = 0xFFFF;
constexpr std::size_t kCounterBytes = 6;

/// Inlined, since every record that is read or written is checked or sealed.
[[gnu::always_inline]] inline std::uint16_t computeCheckWord(RecordView record, const RelationDefinition& definition,
                                                             int checkedWords) {
    // Grouped records sum single bytes from behind the leading check word, then take the state
    // bits of the flags byte off again.
    if (!definition.grouped) return flatCheckWord(record, checkedWords);
    unsigned sum = kCheckSeed;
    sum = std::accumulate(record.begin() + kWordBytes, record.end(), sum);
    sum -= record[ValueNode::kFlagsField] & ValueNode::kStateMask;
    return static_cast<std::uint16_t>(sum);
}

[[nodiscard]] bool hasCheckWord(const RelationDefinition& definition, int checkedWords) {
    return definition.grouped || checkedWords > 0;
}

void storeStamp(std::uint8_t* at, const TimeStamp& stamp) {
    storeWord(at, stamp.year);
    storeWord(at + kWordBytes, stamp.hourOfYear);
    storeWord(at + 2 * kWordBytes, stamp.tenthsOfHour);
}

// Without a current author an empty one is stored, so that no earlier author stays in the trailer.
void storeAuthor(std::uint8_t* trailer) {
    const PackedAuthor author = recordAuthor().value_or(PackedAuthor{});
    storeWord(trailer + trailer_field::kAuthor, author[0]);
    storeWord(trailer + trailer_field::kAuthor + kWordBytes, author[1]);
}

}  // namespace

int checkedWordsOf(const RelationDefinition& definition) {
    // With 20 fixed bytes this gives 9: words 0 to 8 are summed and the check word is the last
    // fixed word, at byte 18.
    return definition.grouped || definition.isIndex ? 0 : definition.variable.fixedBytes / kWordBytes - 1;
}

// A grouped record has no checked words, which puts its check word first, where it belongs.

std::uint16_t sealRecord(RecordSpan record, const RelationDefinition& definition, int checkedWords) {
    // The record stays untouched here, and 0 can also be a real sum, so the answer does not tell
    // the two cases apart.
    if (!hasCheckWord(definition, checkedWords)) return 0;
    const std::uint16_t word = computeCheckWord(record, definition, checkedWords);
    storeWord(&record[checkedWords * kWordBytes], word);
    return word;
}

std::uint16_t storedCheckWord(RecordView record, const RelationDefinition& definition, int checkedWords) {
    return hasCheckWord(definition, checkedWords) ? loadWord(&record[checkedWords * kWordBytes]) : 0;
}

bool checkRecordWordFully(RecordView record, const RelationDefinition& definition, int checkedWords) {
    // The setting is looked up only after a mismatch. The mark counts for flat records alone, as a
    // grouped one begins with its check word.
    return !hasCheckWord(definition, checkedWords) ||
           storedCheckWord(record, definition, checkedWords) == computeCheckWord(record, definition, checkedWords) ||
           settings().tables.recordCheck == 0 || (!definition.grouped && loadWord(record.data()) == kUnsealedMark);
}

std::uint32_t trailerNumber(RecordView record, const RelationDefinition& definition) {
    return loadDword(&record[definition.trailerOffset() + trailer_field::kNumber]);
}

void stampNewRecord(RecordSpan record, const RelationDefinition& definition, std::uint32_t number) {
    std::uint8_t* trailer = &record[definition.trailerOffset()];
    storeDword(trailer + trailer_field::kNumber, number);
    storeStamp(trailer + trailer_field::kCreated, makeRecordStamp());
    storeStamp(trailer + trailer_field::kChanged, {});
    storeAuthor(trailer);
}

void stampChangedRecord(RecordSpan record, const RelationDefinition& definition, RecordView old) {
    std::uint8_t* trailer = &record[definition.trailerOffset()];
    // Copies everything ahead of the changed stamp at once, which relies on the order of the
    // trailer fields.
    std::copy_n(&old[definition.trailerOffset()], trailer_field::kChanged, trailer);
    storeStamp(trailer + trailer_field::kChanged, makeRecordStamp());
    storeAuthor(trailer);
}

bool hasCounterItem(const RelationDefinition& definition) {
    return !definition.grouped && !definition.items.empty() && definition.items.front().countsRecords;
}

// Call only when hasCounterItem holds, since the first item is used unasked.
void clearCounterItem(RecordSpan record, const RelationDefinition& definition) {
    const RecordSpan counter = record.subspan(definition.items.front().offset, kCounterBytes);
    std::uint8_t* checkWord = &record[definition.variable.fixedBytes - kWordBytes];
    for (std::size_t at = 0; at < kCounterBytes; at += kWordBytes) {
        // Taking off what is about to be zeroed keeps the sum right; it wraps at 16 bits as the
        // sum does.
        storeWord(checkWord, loadWord(checkWord) - loadWord(&counter[at]));
        storeWord(&counter[at], 0);
    }
}

void fillCounterItem(RecordSpan record, const RelationDefinition& definition) {
    constexpr std::uint32_t kGroup = 10'000;

    const RecordSpan counter = record.subspan(definition.items.front().offset, kCounterBytes);
    // A second filling would add the same digits to the check word again.
    if (std::ranges::any_of(counter, std::identity())) return;
    std::uint32_t rest = trailerNumber(record, definition);
    std::uint8_t* checkWord = &record[definition.variable.fixedBytes - kWordBytes];
    // Four decimal digits go into each word, the lowest last: 123456789 becomes 1, 2345, 6789 and
    // raises the check word by 9135. Three words hold any 32-bit number.
    for (std::size_t end = kCounterBytes; end > 0; end -= kWordBytes, rest /= kGroup) {
        storeWord(&counter[end - kWordBytes], rest % kGroup);
        storeWord(checkWord, loadWord(checkWord) + rest % kGroup);
    }
}

}  // namespace tuvak::inline tables
