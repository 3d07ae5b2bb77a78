/*
 * Writes the number of the station that changed a record into the record's first word and reads it
 * back. Marking and the test for this station's mark ask hasStationMarks first, while
 * isAddedRecord and clearStationMark see just the bytes, so their caller must know that the table
 * has the word.
 */
#include "forms/station_marks.h"

#include "runtime/run_state.h"
#include "tables/format/record.h"

namespace tuvak::inline forms {
namespace {

constexpr std::uint16_t kAddedBit = 0x0001;
constexpr std::uint16_t kStationBits = 0x7FFE;
constexpr std::uint16_t kDeletedBit = 0x8000;

std::uint16_t ownMark() { return static_cast<std::uint16_t>((2 * configuredStationNumber()) & kStationBits); }

}  // namespace

bool hasStationMarks(const RelationDefinition& definition) {
    return definition.kind == TableKind::Own && !definition.grouped && !definition.isIndex;
}

void markRecordByStation(const RelationDefinition& definition, RecordSpan record, bool added) {
    if (!hasStationMarks(definition) || record.size() < kWordBytes) return;
    const std::uint16_t word = loadWord(record.data());
    // Bits 0 and 15 survive: 0x0007, added by station 3, becomes 0x000B when station 5 changes it,
    // and still counts as added.
    storeWord(record.data(), static_cast<std::uint16_t>((word & ~kStationBits) | ownMark() | (added ? kAddedBit : 0)));
}

bool isMarkedRecord(const RelationDefinition& definition, RecordView record) {
    // Station 0 has the mark 0, which would match records that carry no mark.
    return hasStationMarks(definition) && record.size() >= kWordBytes && ownMark() != 0 &&
           (loadWord(record.data()) & kStationBits) == ownMark();
}

bool isAddedRecord(RecordView record) { return record.size() >= kWordBytes && (loadWord(record.data()) & kAddedBit); }

void clearStationMark(RecordSpan record) {
    if (record.size() >= kWordBytes) storeWord(record.data(), loadWord(record.data()) & kDeletedBit);
}

}  // namespace tuvak::inline forms
