#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// Font files as documents embed them: the program's bytes, its design metrics and its glyphs.
namespace tuvak::host {

/// A character of the face, the number of its glyph and its advance.
struct FontGlyph {
    char16_t character = 0;
    std::uint16_t glyph = 0;
    int advance = 0;
};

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
    std::vector<FontGlyph> glyphs;  ///< every character of 16 bits that the face maps, in order
};

/// The TrueType font of the installed family nearest to the one named. Nothing when no such file can be read.
[[nodiscard]] std::optional<FontProgram> loadFontProgram(const std::string& family, bool bold);

/// The program cut down to the glyphs of these characters (and the glyph for a missing one). Every glyph keeps its
/// number, so text laid out with the whole program stays right. Nothing when the subsetter cannot be loaded or fails;
/// the whole program then serves.
[[nodiscard]] std::optional<std::string> subsetFontProgram(std::string_view program,
                                                           std::span<const char32_t> characters);

}  // namespace tuvak::host
