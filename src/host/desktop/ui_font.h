#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/fonts.h"

namespace tuvak::host {

/// The face of menus, tooltips and boxes. It is opened when first used; without any font, texts take room but stay
/// blank.
class UiFont {
public:
    enum class Weight { Regular, Bold };
    UiFont(int size, Weight weight) : size_(size), weight_(weight) {}

    int lineHeight() const { return size_ * 4 / 3; }
    /// From the top of a line to its base line.
    int ascent() const { return size_; }

    const GlyphImage& glyph(char32_t character);
    int width(std::string_view text);

    /// The lines of a text, broken at blanks where they would be wider than `limit`.
    std::vector<std::string> wrap(std::string_view text, int limit);

private:
    std::size_t fittingLength(std::string_view line, int limit);

    int size_;
    Weight weight_;
    std::unique_ptr<Font> font_;
    std::unordered_map<char32_t, GlyphImage> glyphs_;
};

struct UiFonts {
    static constexpr int kSize = 13;
    UiFont regular{kSize, UiFont::Weight::Regular};
    UiFont bold{kSize, UiFont::Weight::Bold};
};

}  // namespace tuvak::host
