#pragma once

#include "tables/format/definition.h"

// What the system itself writes into the records of its own tables: the trailer, the counter and the check word.

namespace tuvak::inline tables {

/// Words of a flat record that lie before its check word; 0 when it has none.
int checkedWordsOf(const RelationDefinition& definition);

/// Sets the check word and answers it. `record` is the used part.
std::uint16_t sealRecord(RecordSpan record, const RelationDefinition& definition, int checkedWords);
std::uint16_t storedCheckWord(RecordView record, const RelationDefinition& definition, int checkedWords);
/// True also while checking is switched off.
[[nodiscard]] bool checkTableRecordWord(RecordView record, const RelationDefinition& definition, int checkedWords);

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
