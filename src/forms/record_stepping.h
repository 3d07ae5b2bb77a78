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
/// `vm`), meets the typed condition or key values and the form's selection. The program of option `po` bit 1 runs
/// over it first.
[[nodiscard]] bool readShownRecord(FormGroup& group, RecordNumber number, Record& record);

/// Whether a record has the key values typed after F4 in a form with key expressions (option `aa`).
[[nodiscard]] bool meetsKeyQuery(const FormGroup& group, RecordView record);
/// Whether a record of a group linked to the one before (option `vi`) has the keys of that group's record.
[[nodiscard]] bool belongsToMaster(const FormGroup& group, RecordView record);
/// Whether a record meets the form's own selection (option `po`).
[[nodiscard]] bool meetsSelection(const FormGroup& group, RecordView record);

/// The nearest record from `from` in steps of `by` (1 or -1) that the form may show, read into `record`.
[[nodiscard]] std::optional<RecordNumber> neighbourRecord(FormGroup& group, RecordNumber from, int by, Record& record);

/// Reads the record shown again, as another station may have written it; false when it is gone.
[[nodiscard]] bool rereadFormRecord(FormGroup& group);

/// Puts the group into the entry of a new record: a cleared record, shown as no stored one.
void startNewRecord(FormGroup& group);

}  // namespace tuvak::inline forms
