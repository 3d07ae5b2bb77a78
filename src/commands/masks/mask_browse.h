#pragma once

#include <functional>

#include "commands/masks/mask.h"
#include "interp/registries.h"

// The browse of an input mask over a table: `.cf` with a table variable, `.rl`, `.con`, `.fnd` and `.br`.

namespace tuvak::inline commands {

/// `.cf variable, strip rows [, leading strip]`; the mask has been reset.
[[nodiscard]] Action beginBrowse(InterpreterContext& context, Mask& mask);

/// Fills the rows from the table's current record on (from its last with a browse mode), through the condition, and
/// reads the current row's record back. False after an error.
[[nodiscard]] bool fillBrowse(InterpreterContext& context, Mask& mask);

/// Runs `show` with the record of each filled row in the browse variable, the current row's last, and gives the
/// offset of the row in text rows.
void forEachBrowseRow(InterpreterContext& context, Mask& mask, const std::function<void(int offset)>& show);

/// Makes the next row (or the previous one) of the browse current and reads its record. False when there is no such
/// filled row, or after an error.
[[nodiscard]] bool stepBrowseRow(InterpreterContext& context, Mask& mask, int direction);

void registerBrowseStatements(StatementRegistry& statements);

}  // namespace tuvak::inline commands
