#pragma once

// File names as programs write them: taking them apart and completing one from another.

#include <cstddef>
#include <string>
#include <string_view>

namespace tuvak::inline runtime {

struct PathParts {
    std::string drive;      ///< "c:" or a device such as "ti:", with the colon
    std::string directory;  ///< ends with '\'
    std::string name;
    std::string extension;   ///< without the dot
    std::string rest;        ///< what follows the file name in the text
    bool hasDot = false;     ///< an extension was written, even an empty one
    int wildcards = 0;       ///< '*' and '?' in the whole
    std::size_t length = 0;  ///< characters of the text before the rest

    /// name.extension
    std::string fileName() const;
    /// Everything but the rest.
    std::string path() const;
};

enum class NameEnd {
    AtSeparator,  ///< an unquoted name ends at a blank, ',', '=', ';' or '>'
    WholeText,    ///< the text is one name, blanks and all
};

/// Skips leading blanks; a name may stand in quotes ('"', '@' or byte 172). '/' becomes '\', and a leading "::" two
/// backslashes. Without long names the extension is cut to three characters, and a name that ends AtSeparator may have
/// a directory of the form "[a,b]".
PathParts pathSplitName(std::string_view text, NameEnd end = NameEnd::WholeText);

/// With this extension (no dot) in place of its own, or only if it has none.
std::string withExtension(std::string_view path, std::string_view extension);
std::string withDefaultExtension(std::string_view path, std::string_view extension);

/// The name as the file layer takes it: doubled backslashes single (but for a leading pair), "::" as such a pair, the
/// bytes 2 and 3 as blank and comma, and upper case unless names keep their case.
std::string copyPathFolded(std::string_view name);

}  // namespace tuvak::inline runtime
