/*
 * Measures and wraps text by the advances of its glyphs. Both go through `glyph`, which opens the
 * font at the first miss and keeps each image it makes.
 */
#include "host/desktop/ui_font.h"

#include <algorithm>

#include "host/utf8.h"

namespace tuvak::host {

const GlyphImage& UiFont::glyph(char32_t character) {
    if (const auto known = glyphs_.find(character); known != glyphs_.end()) return known->second;
    // Each miss stores an entry, so the font is tried once, even when opening fails.
    if (glyphs_.empty()) {
        font_ = openFont({.family = "DejaVu Sans", .height = -size_, .bold = weight_ == Weight::Bold, .smooth = true});
    }
    const auto rendered = font_ ? font_->render(std::max(character, U' ')) : std::nullopt;
    // Without an image a character still advances by half the size, 6 for size 13.
    return glyphs_[character] = rendered.value_or(GlyphImage{.advance = size_ / 2});
}

int UiFont::width(std::string_view text) {
    int total = 0;
    while (!text.empty()) total += glyph(takeCharacter(text)).advance;
    return total;
}

/// Up to the last blank that fits, else as many characters as fit, but at least one.
std::size_t UiFont::fittingLength(std::string_view line, int limit) {
    std::size_t lastBlank = 0;
    int used = 0;
    for (std::string_view rest = line; !rest.empty();) {
        const std::size_t at = line.size() - rest.size();
        if (rest.front() == ' ') lastBlank = at;
        used += glyph(takeCharacter(rest)).advance;
        // The first character is taken even when too wide, so `wrap` always moves on.
        if (used > limit && at > 0) return lastBlank > 0 ? lastBlank : at;
    }
    return line.size();
}

std::vector<std::string> UiFont::wrap(std::string_view text, int limit) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t length = fittingLength(text.substr(0, text.find('\n')), limit);
        lines.emplace_back(text.substr(0, length));
        text.remove_prefix(length);
        // Only one separator goes: "a\n\nb" gives "a", an empty line and "b".
        if (text.starts_with('\n') || text.starts_with(' ')) text.remove_prefix(1);
    }
    return lines;
}

}  // namespace tuvak::host
