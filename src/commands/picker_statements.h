#pragma once

namespace tuvak::inline interp {
class StatementRegistry;
}

namespace tuvak::inline commands {

/// The statements that let the user pick a drive, a directory or a file, the file manager, and the listing of
/// files and of the lines that hold a text.
void registerPickerStatements(StatementRegistry& statements);

}  // namespace tuvak::inline commands
