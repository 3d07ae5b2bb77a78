#pragma once

#include <string_view>

/// The compilers of message and help files (docs/file-formats.md). False after an error.
namespace tuvak::inline interp {

/// `trtxt`: numbered lines to an indexed message file, named like `target` without its extension.
[[nodiscard]] bool compileNamedFile(std::string_view source, std::string_view target);

/// `trhlp`: a help source to the file `target` with the extension ".xhl".
[[nodiscard]] bool compileHelpFile(std::string_view source, std::string_view target);

}  // namespace tuvak::inline interp
