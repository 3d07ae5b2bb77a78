#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

/// Font files as documents embed them: the program's bytes and its design metrics.
namespace tuvak::host {

/// Lengths in thousandths of the em square.
struct FontProgram {
    std::string postScriptName;
    std::string bytes;  ///< the whole TrueType file
    int ascent = 0;
    int descent = 0;  ///< negative below the base line
    int capHeight = 0;
    int italicAngle = 0;
    std::array<int, 4> box{};  ///< left, bottom, right, top
    bool fixedPitch = false;
    std::vector<int> advances;  ///< one for each character asked for; 0 for a character the face lacks
};

/// The TrueType font of the installed family nearest to the one named, with the advances of the characters. Nothing
/// when no such file can be read.
[[nodiscard]] std::optional<FontProgram> loadFontProgram(const std::string& family, bool bold,
                                                         std::span<const char32_t> characters);

}  // namespace tuvak::host
