#pragma once

#include <optional>

#include "forms/form_state.h"

// The tables of a form whose file several groups show. Each notes the record that its group stands on, so that a
// record corrected or chosen in one group is shown with the same values in every other group that shows it.

namespace tuvak::inline forms {

/// Fills the list after the definition was read: with option `sv` in any group, one entry for each group whose table's
/// file another group shows too. Without `sv`, or with fewer than two such groups, the list stays empty.
void buildFormTableList(FormState& form);

/// Notes the record that the group stands on now (0 for a new one) without handing it to anybody.
void noteFormTableRecord(FormState& form, std::size_t group, RecordNumber number);

/// Makes `number` the group's record. 0 marks it as showing none on purpose; any other number is handed to every
/// entry over the same file that was so marked, and the group's record and its before-copy are given to each other
/// group that shows the same record.
void setFormTableRecord(FormState& form, std::size_t group, RecordNumber number);

enum class RecordCopy {
    Pull,  ///< the current group takes the record from the first other group that shows it
    Push,  ///< the current group gives its record to every other group that shows it
};

/// Copies the record and its before-copy between the groups that show one record of one file. With a group given,
/// only that group's entry is looked at and at most one copy is made.
void syncFormRecordCopies(FormState& form, std::optional<std::size_t> group = std::nullopt,
                          RecordCopy mode = RecordCopy::Pull);

/// When the group shows a new record and its entry was handed a record by another group, the number of that record;
/// the hand-over is then done with.
[[nodiscard]] std::optional<RecordNumber> takeHandedRecord(FormState& form, std::size_t group);

}  // namespace tuvak::inline forms
