/*
 * Turns characters into glyphs and paints them into a picture. Glyphs come from a bitmap font
 * file, an installed face or shapes of our own; each source is a `CellFont` whose `makeGlyph` runs
 * once per character, after which `CellFont::glyph` answers from its table. `buildCellFont`
 * measures an installed face and fills the slot that `paintCharacter` later reads. Glyph boxes
 * count from the top of the cell, so the painter needs no knowledge of the source.
 */
#include "screen/cell_font.h"

#include <algorithm>

#include "host/fonts.h"
#include "runtime/code_page.h"
#include "screen/canvas.h"
#include "screen/text_metrics.h"

namespace tuvak::inline screen {
namespace {

constexpr int kStripWidth = 8;
constexpr int kGlyphsInFile = 256;
/// Stands for a character that a font lacks.
constexpr char kReplacementByte = 2;
// Tried in an installed face for a character it lacks, before the question mark.
constexpr char16_t kReplacement = u'☻';

// Rounded up: a width of 9 needs two strips.
int stripsOf(int width) { return (width + kStripWidth - 1) / kStripWidth; }

class BitmapFont final : public CellFont {
public:
    BitmapFont(std::string bytes, PixelSize size) : bytes_(std::move(bytes)), size_(size) {
        // Fills missing bytes with zeros, which show no ink, and drops any surplus, so every index
        // in `makeGlyph` lies inside the string.
        bytes_.resize(bitmapFontBytes(size));
    }

private:
    Glyph makeGlyph(char16_t character) override {
        const auto code = unicodeToNearestByte(character);
        // A nearest byte is good enough for a letter, but a line or block that only resembles the
        // wanted one would not join its neighbours. Such characters are drawn by ourselves if
        // possible, as are those without any byte.
        if (!code || (isLineOrBlock(character) && glyphOfByte(*code) != character)) {
            if (auto own = syntheticGlyph(character, size_)) return *own;
        }
        // The unsigned type keeps bytes from 128 up from becoming negative indexes.
        const auto index = static_cast<unsigned char>(code.value_or(kReplacementByte));
        const char* strips = bytes_.data() + bytes_.size() / kGlyphsInFile * index;
        Glyph glyph{.box = PixelRect::at({}, size_), .advance = size_.width};
        for (int row = 0; row < size_.height; ++row) {
            for (int column = 0; column < size_.width; ++column) {
                // A strip holds all its rows before the next strip begins. In a font of 9 by 16, a
                // glyph has 32 bytes, and row 3 of column 8 is byte 16 + 3 = 19, top bit.
                const char strip = strips[column / kStripWidth * size_.height + row];
                glyph.ink.push_back((strip & 0x80 >> column % kStripWidth) != 0);
            }
        }
        return glyph;
    }

    std::string bytes_;
    PixelSize size_;
};

/// A character of an installed face whose base line lies `ascent` below the top of the cell.
Glyph renderGlyph(host::Font& face, char16_t character, int ascent) {
    auto image = face.render(character);
    if (!image) image = face.render(kReplacement);
    if (!image) image = face.render(U'?');
    if (!image) return {};
    // `top` counts upwards from the base line: with an ascent of 12 and a `top` of 9, the ink
    // starts in row 3.
    return {.box = {ascent - image->top, image->left, image->height, image->width},
            .advance = image->advance,
            .ink = std::move(image->coverage)};
}

class BuiltInTextFont final : public CellFont {
public:
    explicit BuiltInTextFont(PixelSize cell) : cell_(cell) {}

private:
    Glyph makeGlyph(char16_t character) override {
        // `glyph` holds its lock here, so two threads cannot both open the face. If opening fails,
        // the next new character tries again.
        if (!face_) {
            face_ = host::openFont({.family = "Terminus", .height = cell_.height, .monospace = true});
        }
        if (!face_ || isLineOrBlock(character) || !face_->render(character)) {
            if (auto own = syntheticGlyph(character, cell_)) return *own;
        }
        if (!face_) return {};
        // Spare rows are split above and below: a cell of 16 with an ascent of 11 and a descent of
        // 3 has 2 to spare, and the base line moves down to 12.
        const int spareRows = cell_.height - face_->ascent() - face_->descent();
        Glyph glyph = renderGlyph(*face_, character, face_->ascent() + spareRows / 2);
        glyph.box.left += (cell_.width - glyph.advance) / 2;
        // Whatever the face says, the pen moves by one cell, so that columns stay aligned.
        glyph.advance = cell_.width;
        return glyph;
    }

    PixelSize cell_;
    std::unique_ptr<host::Font> face_;
};

// Needs a face that was opened, since `makeGlyph` uses it without a test; `buildCellFont` returns
// early when there is none.
class SystemFont final : public CellFont {
public:
    SystemFont(std::unique_ptr<host::Font> face, PixelSize cell, int ascent, int dashAdvance, bool proportional)
        : face_(std::move(face)),
          cell_(cell),
          ascent_(ascent),
          dashAdvance_(dashAdvance),
          proportional_(proportional) {}

private:
    Glyph makeGlyph(char16_t character) override {
        if (auto own = syntheticGlyph(character, cell_)) return *own;
        Glyph glyph = renderGlyph(*face_, character, ascent_);
        if (!proportional_) {
            // Centres the ink itself and ignores the face's own side bearing. Ink wider than the
            // cell starts at its left edge.
            glyph.box.left = std::max(0, (cell_.width - glyph.box.width) / 2);
            glyph.advance = cell_.width;
        } else if (character >= u'0' && character <= u'9') {
            glyph.advance = cell_.width;  // so that figures stand in columns
        } else if (character == u' ' || character == u'-') {
            glyph.advance = dashAdvance_;
        }
        return glyph;
    }

    std::unique_ptr<host::Font> face_;
    PixelSize cell_;
    int ascent_;
    int dashAdvance_;
    bool proportional_;
};

// In whole pixels. The widths are at least 1, so a cell built from them never has a width of 0.
struct FaceMeasures {
    int digit = 1;
    int letter = 1;
    int widest = 1;
    int ascent = 0;
};

FaceMeasures measureFace(host::Font& face) {
    const auto advanceOf = [&](char32_t character) {
        const auto image = face.render(character);
        return std::max(1, image ? image->advance : 0);
    };
    FaceMeasures measures{advanceOf(U'0'), advanceOf(U'O'), advanceOf(U'W') + 1, face.ascent()};
    // Accents over capitals and a few wide signs can reach beyond what the face declares.
    for (const char32_t character : std::u32string_view(U"ÁČĎŘŮÖÔMm@%‰")) {
        if (const auto image = face.render(character)) {
            measures.ascent = std::max(measures.ascent, image->top);
            // The per mille sign may raise the ascent but does not widen the cells.
            if (character != U'‰') measures.widest = std::max(measures.widest, image->advance + 1);
        }
    }
    return measures;
}

}  // namespace

const Glyph& CellFont::glyph(char16_t character) {
    // Held while the glyph is made, so `makeGlyph` must not call `glyph` on the same font. The
    // reference stays valid after the unlock: entries are not removed, and an `unordered_map` does
    // not move them when it grows.
    const std::lock_guard lock(lock_);
    auto known = glyphs_.find(character);
    if (known == glyphs_.end()) known = glyphs_.emplace(character, makeGlyph(character)).first;
    return known->second;
}

std::size_t bitmapFontBytes(PixelSize glyph) {
    // 4096 bytes for glyphs of 8 by 16, but 8192 for 9 by 16.
    return static_cast<std::size_t>(stripsOf(glyph.width)) * glyph.height * kGlyphsInFile;
}

std::shared_ptr<CellFont> makeBitmapFont(std::string bytes, PixelSize glyph) {
    return std::make_shared<BitmapFont>(std::move(bytes), glyph);
}

std::shared_ptr<CellFont> makeBuiltInTextFont(PixelSize cell) { return std::make_shared<BuiltInTextFont>(cell); }

std::optional<FontSlot> buildCellFont(const SystemFontRequest& request) {
    const FontStyle& style = request.style;
    const bool typewriter = request.face.starts_with("Courier");
    host::FontRequest wanted{.family = toUtf8(request.face),
                             .height = request.size.height,
                             .width = request.size.width,
                             .bold = style.bold,
                             .italic = style.doubleHeight,
                             .monospace = typewriter};
    auto face = host::openFont(wanted);
    if (!face) return std::nullopt;
    // Changed only after `face` was opened. The bold face serves for measuring alone, and the
    // requested one stands in if it cannot be opened.
    wanted.bold = true;
    const auto boldFace = style.measureBold ? host::openFont(wanted) : nullptr;
    const FaceMeasures measures = measureFace(boldFace ? *boldFace : *face);

    // Rounded down, so 85 tenths give 8 pixels, and less than one pixel counts as no width given.
    const int givenWidth = toPixels(request.cellWidth);
    const int ownWidth = typewriter && !style.equalWidths ? measures.widest : measures.digit;
    const PixelSize cell{measures.ascent + face->descent(), givenWidth > 0 ? givenWidth : ownWidth};
    FontSlot slot{
        .cell = {cell.height * kTenthsPerPixel, cell.width * kTenthsPerPixel, (face->descent() + 1) * kTenthsPerPixel},
        .systemFont = true,
        .proportional = !typewriter && !style.equalWidths,
        .style = {.bold = style.bold, .underline = style.underline}};
    slot.letterWidth = slot.proportional ? measures.letter * kTenthsPerPixel : slot.cell.width;
    slot.widestAdvance = slot.proportional ? measures.widest * kTenthsPerPixel : slot.cell.width;
    // Half a cell, rounded up for a given width (9 gives 5) and down for the digits' own (7 gives
    // 3), but at least 1.
    const int dashAdvance = givenWidth > 0 ? (givenWidth + 1) / 2 : std::max(1, measures.digit / 2);
    // Takes over `face`, so its descent has to be read before this.
    slot.glyphs = std::make_shared<SystemFont>(std::move(face), cell, measures.ascent, dashAdvance, slot.proportional);
    return slot;
}

void paintCharacter(Picture& picture, PixelPoint corner, const FontSlot& font, char16_t character, Rgb colour,
                    PixelRect clip) {
    // The plain case below writes into a row directly and relies on the clip lying inside the
    // picture.
    clip = clip.intersected(picture.bounds());
    if (font.style.underline) {
        const PixelRect line{corner.row + toPixels(font.cell.ascent()) + 1, corner.column, 1,
                             toPixels(glyphAdvance(font, character))};
        // A line just below the clip moves up one row to stay visible. This comes before the test
        // for blanks, so spaces are underlined too.
        picture.fill(line.moved({line.top < clip.bottom() ? 0 : -1, 0}).intersected(clip), colour);
    }
    if (character == u' ' || !font.glyphs) return;

    const Glyph& glyph = font.glyphs->glyph(character);
    const PixelSize scale{font.style.doubleHeight ? 2 : 1, font.style.doubleWidth ? 2 : 1};
    // Bold bitmap glyphs are thickened by drawing each dot one pixel wider. A system font was
    // already opened in bold and would otherwise be thickened twice.
    const PixelSize dot{scale.height, scale.width + (font.style.bold && !font.systemFont ? 1 : 0)};
    const bool plain = dot == PixelSize{1, 1};
    for (int row = 0; row < glyph.box.height; ++row) {
        for (int column = 0; column < glyph.box.width; ++column) {
            if (!glyph.hasInk(row, column)) continue;
            // The box's offset is scaled with the ink: at double height, row 2 of a glyph whose
            // box starts at 3 fills rows 10 and 11 of the cell.
            const PixelPoint point{corner.row + (glyph.box.top + row) * scale.height,
                                   corner.column + (glyph.box.left + column) * scale.width};
            if (!plain) {
                picture.fill(PixelRect::at(point, dot).intersected(clip), colour);
            } else if (clip.contains(point)) {
                picture.row(point.row)[point.column] = colour;
            }
        }
    }
}

}  // namespace tuvak::inline screen
