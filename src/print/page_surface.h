#pragma once

// What a printed page is drawn on: a PDF page, a page picture in memory, the preview or a printer. The print-line
// walker lays lines out in dots and calls these; a surface only turns dots into its own marks.

#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/picture.h"
#include "runtime/geometry.h"

namespace tuvak::inline print {

namespace unit {
struct Dot;  ///< a device dot; a page has `dotsPerInch` of them to the inch
}  // namespace unit

using DotPoint = BasicPoint<unit::Dot>;
using DotSize = BasicSize<unit::Dot>;
using DotRect = BasicRect<unit::Dot>;

/// The five families that every surface can draw; a face of any other name is drawn as the first.
enum class FontFamily { CourierNew, Arial, TimesNewRoman, Verdana, Tahoma };
constexpr int kFontFamilyCount = 5;

/// The family whose name the face name begins with (its first four letters decide).
FontFamily fontFamilyOfFace(std::string_view faceName);

struct TextStyle {
    FontFamily family = FontFamily::CourierNew;
    bool bold = false;
    bool italic = false;
    Rgb colour = 0;
    int cellWidth = 0;        ///< dots: a glyph of the fixed family takes one cell, the others their own width
    bool fixedPitch = false;  ///< every character takes one cell, whatever its own width
    int lineHeight = 0;       ///< dots
    int fontHeight = 0;       ///< dots, the em square; 0 for the line's height

    int emHeight() const { return fontHeight > 0 ? fontHeight : lineHeight; }
};

/// A picture as a page takes it: encoded JPEG bytes travel unchanged where the surface can keep them.
struct PagePicture {
    const Picture* pixels = nullptr;  ///< always set
    std::string_view jpeg;            ///< the file it came from, when it was a JPEG
    int bitsPerPixel = 24;            ///< of that file
};

struct PageGeometry {
    int dotsPerInch = 600;
    DotSize page;       ///< the paper
    DotSize printable;  ///< from the top left corner of the paper
};

/// All calls come between beginPage and endPage, except geometry. A call that answers false has raised an error,
/// after which the job is dropped.
class PageSurface {
public:
    virtual ~PageSurface() = default;

    virtual PageGeometry geometry() const = 0;
    [[nodiscard]] virtual bool beginPage() = 0;
    virtual bool endPage() = 0;

    /// Characters from the left end of the base line: one cell each in fixed pitch, else each its own width.
    virtual void drawText(DotPoint baseLine, std::u16string_view text, const TextStyle& style) = 0;
    /// How wide drawText draws the text, in dots.
    virtual int measureText(std::u16string_view text, const TextStyle& style) {
        return static_cast<int>(text.size()) * style.cellWidth;
    }
    virtual void fillRect(DotRect area, Rgb colour) = 0;
    virtual void drawLine(DotPoint from, DotPoint to, int width, Rgb colour) = 0;
    [[nodiscard]] virtual bool drawPicture(DotRect area, const PagePicture& picture) = 0;
};

}  // namespace tuvak::inline print
