#pragma once

#include "tables/format/definition.h"

// The mark that a form leaves in the flag word of each record it writes: bits 1 to 14 twice the number of the station
// that changed the record, bit 0 for a record that it added, bit 15 the deletion mark. Only own tables have the word.

namespace tuvak::inline forms {

[[nodiscard]] bool hasStationMarks(const RelationDefinition& definition);

/// Replaces the station part of the mark by this station's; an added record keeps bit 0 set.
void markRecordByStation(const RelationDefinition& definition, RecordSpan record, bool added);

/// Whether this station marked the record, and whether it added it.
[[nodiscard]] bool isMarkedRecord(const RelationDefinition& definition, RecordView record);
[[nodiscard]] bool isAddedRecord(RecordView record);

/// Leaves only the deletion mark.
void clearStationMark(RecordSpan record);

}  // namespace tuvak::inline forms
