#pragma once

#include <optional>

#include "forms/form_state.h"

namespace tuvak::inline runtime {
struct ScreenSettings;
}  // namespace tuvak::inline runtime

namespace tuvak::inline interp {
struct InterpreterContext;
}

// The groups of a form: each shows its own table in its part of the form's window, and one is current. Leaving a
// group keeps its record, typed values and field; entering it again goes on where it was left.

namespace tuvak::inline forms {

/// The group `by` places after the current one (before it for a negative `by`); after the last comes the first.
[[nodiscard]] std::size_t neighbourGroup(const FormState& form, int by);

/// Sets every group on the record it starts on, the first group last, so that the whole form can be shown.
void prepareFormGroups(InterpreterContext& context, FormState& form);

/// Makes the requested group current, or without a request the next one. A group that shows a new record takes the
/// record that another group over the same file handed to it; then it takes the record from another group that shows
/// the same one. "$form" becomes the group's number, from 1. The group left for a requested one is the first whose
/// copies of a record are looked at from then on.
void switchFormGroup(InterpreterContext& context, FormState& form, std::optional<std::size_t> requested);

/// Sets each group linked to the group before (option `vi`) on its first record with the keys of that group's record,
/// or on a new record with them, whenever those keys have changed since it was set.
void followMasterRecords(FormState& form);

/// Notes the record that the current group stands on now, and gives it to the groups that show it too.
void noteGroupRecord(FormState& form);

/// Draws the whole form: every group with its record.
void showWholeForm(FormState& form);

/// Shows another group, from 0, with its record as the current one until a key is pressed, then the form as it was.
/// Nothing changes in either group.
void showGroupUntilKey(FormState& form, std::size_t index);

/// Modes of `redrawFormGroups`.
inline constexpr int kRedrawFieldsOnly = -1;
inline constexpr int kRedrawReleasingMemo = -2;

/// Shows the form again: the fields of the current record only (`kRedrawFieldsOnly`, `kRedrawReleasingMemo`), or, for
/// 0 and above, every group with its stored record read again, as another station may have changed it.
void redrawFormGroups(FormState& form, int mode);

/// Carries out the redraw that a program asked for with `.vstrefr` while the form ran, and forgets the request.
void redrawWhenAsked(ScreenSettings& screen, FormState& form);

}  // namespace tuvak::inline forms
