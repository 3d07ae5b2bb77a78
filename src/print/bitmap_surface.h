#pragma once

// A printed page as a picture in memory, one pixel to a dot: the page pictures and the preview draw on it. Text is
// rendered from the installed fonts, so nothing here needs a printer.

#include <functional>
#include <map>
#include <memory>
#include <tuple>

#include "host/fonts.h"
#include "print/page_surface.h"

namespace tuvak::inline print {

class BitmapSurface final : public PageSurface {
public:
    /// Takes each finished page with its number, counted from 1; false when it has raised an error.
    using PageDelivery = std::function<bool(const Picture& page, int pageNumber)>;

    BitmapSurface(const PageGeometry& geometry, PageDelivery deliver);
    ~BitmapSurface() override;

    PageGeometry geometry() const override { return geometry_; }
    [[nodiscard]] bool beginPage() override;
    [[nodiscard]] bool endPage() override;
    void drawText(DotPoint baseLine, std::u16string_view text, const TextStyle& style) override;
    int measureText(std::u16string_view text, const TextStyle& style) override;
    void fillRect(DotRect area, Rgb colour) override;
    void drawLine(DotPoint from, DotPoint to, int width, Rgb colour) override;
    [[nodiscard]] bool drawPicture(DotRect area, const PagePicture& picture) override;

    const Picture& page() const { return page_; }

private:
    using FontKey = std::tuple<FontFamily, bool, bool, int>;

    host::Font* fontFor(const TextStyle& style);
    void drawGlyph(const host::GlyphImage& glyph, DotPoint pen, Rgb colour);

    PageGeometry geometry_;
    PageDelivery deliver_;
    Picture page_;
    int pageNumber_ = 0;
    std::map<FontKey, std::unique_ptr<host::Font>> fonts_;
};

}  // namespace tuvak::inline print
