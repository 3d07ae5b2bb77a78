#pragma once

#include <array>
#include <optional>
#include <string>

// The texts of the grid's keys that a program gives with `.grdmenset`, `.grdaltset`, `.grdctrlset`, `.grdnoneset` and
// `.grdshiftset`: one for each, set once while the program runs.

namespace tuvak::inline interp {
class StatementRegistry;
}

namespace tuvak::inline forms {

enum class GridKeyText { Menu = 0, Alt, Control, Plain, Shift };

/// The texts of the running program on this thread; empty where none was given.
const std::array<std::optional<std::string>, 5>& gridKeyTexts();

void registerGridKeyTextStatements(interp::StatementRegistry& statements);

}  // namespace tuvak::inline forms
