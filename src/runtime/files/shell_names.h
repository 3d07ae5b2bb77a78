#pragma once

#include <string>
#include <string_view>

/// How names appear where the shell that started the process reads them (the report lines of standard error, the
/// prompt): as system paths, so that editors and other tools can follow them. Texts are in the internal code page.
namespace tuvak::inline runtime {

/// The folder that later names are told relative to: the current one, as the process starts.
void noteShellFolder();

/// The program of this full name was given on the command line as `given`: it keeps that spelling, with the extension
/// that it was found with. A virtual name keeps the given one as it is. The first name given for a file holds.
void nameAsGiven(std::string_view fullName, std::string_view given);

/// The name as it was given, else its system path, relative to the folder of `noteShellFolder` when it lies below it.
[[nodiscard]] std::string shellName(std::string_view name);

/// The system path of a folder, always whole.
[[nodiscard]] std::string shellFolderName(std::string_view name);

}  // namespace tuvak::inline runtime
