#include "print/page_background.h"

#include "interp/output_options.h"
#include "runtime/error_report.h"

namespace tuvak::inline print {
namespace {

/// A picture without a size of its own is drawn at the screen's resolution.
constexpr int kPictureDotsPerInch = 96;

}  // namespace

void PageBackground::install(PrintLineWalker& walker, const OutputOptions& options) {
    if (!options.picture.wanted) return;
    walker.setPageStart([this, &walker, &options](PageSurface& surface, int page) {
        return page > 1 && options.picture.firstPageOnly ? true : draw(surface, walker, options);
    });
}

/// At a line and a column, as many columns wide as given, or at its own size.
bool PageBackground::draw(PageSurface& surface, const PrintLineWalker& walker, const OutputOptions& options) {
    if (!picture_) {
        picture_ = readPictureFile(options.picture.contents);
        if (!picture_) {
            raiseRuntimeError(Error::BadPictureData);
            return false;
        }
    }
    const int dotsPerInch = surface.geometry().dotsPerInch;
    const auto [line, column, columns] = options.picture.place;
    const PixelSize pixels = picture_->pixels.size();
    DotSize size{pixels.height * dotsPerInch / kPictureDotsPerInch, pixels.width * dotsPerInch / kPictureDotsPerInch};
    if (columns > 0)
        size = {static_cast<int>(static_cast<long>(size.height) * columns * walker.cellWidth() / size.width),
                columns * walker.cellWidth()};
    const bool isJpeg = picture_->format == PictureFormat::Jpeg;
    const PagePicture page{&picture_->pixels, isJpeg ? std::string_view(options.picture.contents) : std::string_view{},
                           picture_->bitsPerPixel};
    const DotRect area{line * walker.lineHeight(), column * walker.cellWidth(), size.height, size.width};
    return surface.drawPicture(area, page);
}

}  // namespace tuvak::inline print
