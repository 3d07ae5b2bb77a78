#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "interp/context.h"
#include "interp/registries.h"

namespace tuvak::inline commands {

/// All of the families below.
void registerSettingsStatements(StatementRegistry& statements);

/// Switches and values that are only stored, .saveflg, .password, .codepage and .assign.
void registerOptionStatements(StatementRegistry& statements);
/// The clock, fonts, colours, frames, the title and the configuration.
void registerScreenSettingStatements(StatementRegistry& statements);
/// .erase, .show and its kin, .varsave and .varload.
void registerVariableListStatements(StatementRegistry& statements);
/// .setday, .year_prefix and .olddate.
void registerCalendarStatements(StatementRegistry& statements);
/// The clipboard, the user's folders, sounds, help programs and the list of open files.
void registerDesktopStatements(StatementRegistry& statements);
/// Hexadecimal and Base64.
void registerEncodingStatements(StatementRegistry& statements);
/// Printer drivers and RTF documents.
void registerPrinterStatements(StatementRegistry& statements);
/// The print dialogs.
void registerPrintDialogStatements(StatementRegistry& statements);

// No value means that an error was raised.

/// Up to `limit` integer expressions separated by commas; none if the statement ends at once.
[[nodiscard]] std::optional<std::vector<int>> readIntegers(InterpreterContext& context, std::size_t limit);

/// A quoted text, or a bare one up to a blank, a comma or a semicolon. A comma behind it is taken.
[[nodiscard]] std::optional<std::string> readWordArgument(InterpreterContext& context);

/// The data of a statement's source: a bare name is a variable, a quoted text the name of a file, read whole. A comma
/// behind it is taken.
[[nodiscard]] std::optional<std::string> readDataSource(InterpreterContext& context);

/// Assigns the bytes to a variable named bare, or writes them to the file named in quotes. Reports its failure.
[[nodiscard]] bool writeDataDestination(InterpreterContext& context, std::string bytes);

/// A numeric expression, rounded to a whole number.
[[nodiscard]] std::optional<int> evalInt32Argument(InterpreterContext& context);

}  // namespace tuvak::inline commands
