/*
 * Declares the surface that writes PDF pages from drawing calls in dots. A page is opened by
 * beginPage, collected as text and handed to the document by endPage; drawing while no page is
 * open adds nothing.
 */
#pragma once

// Pages of a PDF document as a page surface: each call appends its operators to the page's content.

#include <span>
#include <string>

#include "print/page_surface.h"
#include "print/pdf_document.h"

namespace tuvak::inline print {

struct PdfFont;
struct FontCode;

class PdfSurface final : public PageSurface {
public:
    PdfSurface(PdfDocument& document, const PageGeometry& geometry) : document_(document), geometry_(geometry) {}

    PageGeometry geometry() const override { return geometry_; }
    [[nodiscard]] bool beginPage() override;
    bool endPage() override;
    void drawText(DotPoint baseLine, std::u16string_view text, const TextStyle& style) override;
    int measureText(std::u16string_view text, const TextStyle& style) override;
    void fillRect(DotRect area, Rgb colour) override;
    void drawLine(DotPoint from, DotPoint to, int width, Rgb colour) override;
    [[nodiscard]] bool drawPicture(DotRect area, const PagePicture& picture) override;

private:
    /// Ten-thousandths of a point.
    long across(int dots) const;
    // Takes a row counted from the top of the page.
    long up(int dots) const;
    std::string colour(Rgb rgb, std::string_view operation) const;
    /// Dots.
    int measure(std::span<const FontCode> codes, long size) const;
    void showRun(std::span<const FontCode> codes, const TextStyle& style, long size, DotPoint at);

    // Held by reference, so the document must outlive the surface.
    PdfDocument& document_;
    PageGeometry geometry_;
    std::string content_;
    bool open_ = false;
    // Set when a font or picture is refused, and not cleared again: endPage then returns false for
    // each page still open.
    bool failed_ = false;
};

}  // namespace tuvak::inline print
