#pragma once

#include <optional>

#include "forms/form_state.h"

namespace tuvak::inline forms {

enum class StepMode {
    Forward,
    Backward,
    Start,  ///< to the record that `FormState::startRecord` names
};

/// Moves the current group to another record and reads it into its record and before-image. Records marked deleted
/// are passed over unless option `vm` shows them. `Keep` when there is no record that way.
StepResult stepFormRecord(FormState& form, StepMode mode);

/// Reads record `number` into `record` when the form may show it: it exists, is not marked deleted (unless option
/// `vm`) and meets the typed condition.
bool readShownRecord(FormGroup& group, RecordNumber number, Record& record);

/// The nearest record from `from` in steps of `by` (1 or -1) that the form may show, read into `record`.
std::optional<RecordNumber> neighbourRecord(FormGroup& group, RecordNumber from, int by, Record& record);

/// Reads the record shown again, as another station may have written it; false when it is gone.
bool rereadFormRecord(FormGroup& group);

/// Puts the group into the entry of a new record: a cleared record, shown as no stored one.
void startNewRecord(FormGroup& group);

}  // namespace tuvak::inline forms
