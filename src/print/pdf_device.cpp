#include "print/pdf_device.h"

#include <cstdio>

#include "graphics/picture_files.h"
#include "host/clock.h"
#include "host/system.h"
#include "interp/output_options.h"
#include "print/pdf_document.h"
#include "print/pdf_surface.h"
#include "print/print_line_walker.h"
#include "runtime/error_report.h"
#include "screen/main_window.h"

namespace tuvak::inline print {
namespace {

constexpr int kDotsPerInch = 600;
/// The printable area of the page that no printer gives: 4676 by 6815 dots.
constexpr DotSize kPrintableArea{6815, 4676};
constexpr std::size_t kTitleLength = 21;
/// A picture without a size of its own is drawn at the screen's resolution.
constexpr int kPictureDotsPerInch = 96;

PdfInfo documentInfo() {
    const host::LocalTime now = host::localNow();
    char date[32];
    std::snprintf(date, sizeof date, "%04d%02d%02d%02d%02d%02d", now.year, now.month, now.day, now.hour, now.minute,
                  now.second);
    const int offset = now.utcOffsetMinutes;
    char zone[16];
    std::snprintf(zone, sizeof zone, "%c%02d'%02d'", offset < 0 ? '-' : '+', std::abs(offset) / 60,
                  std::abs(offset) % 60);
    return {windowTitle().substr(0, kTitleLength),
            host::userName(),
            "ZT na PC " + host::computerName(),
            "TUVAK",
            date,
            zone};
}

class PdfDevice final : public PrintDevice {
public:
    explicit PdfDevice(OutputOptions& options)
        : file_(options.file),
          document_(documentInfo(), pdfPasswords(), pdfSignatureRequest()),
          surface_(document_, {kDotsPerInch, kPrintableArea, kPrintableArea}),
          walker_(surface_) {
        if (options.wantsPicture) {
            walker_.setPageStart([this, &options](PageSurface& surface, int page) {
                return page > 1 && options.pictureOnFirstPage ? true : drawPagePicture(surface, options);
            });
        }
    }

    bool beginPage() override { return walker_.beginPage(); }
    bool write(std::string_view text) override { return walker_.write(text); }
    bool finish() override {
        if (!walker_.endPage()) return false;
        const auto bytes = document_.finish();
        return bytes && files::write(file_, *bytes);
    }

private:
    /// The picture of the "hp" option: at a line and a column, as many columns wide as given, or at its own size.
    bool drawPagePicture(PageSurface& surface, const OutputOptions& options) {
        if (!picture_) {
            picture_ = readPictureFile(options.picture);
            if (!picture_) {
                raiseRuntimeError(Error::BadPictureData);
                return false;
            }
        }
        const auto [line, column, columns] = options.picturePlace;
        const PixelSize pixels = picture_->pixels.size();
        DotSize size{pixels.height * kDotsPerInch / kPictureDotsPerInch,
                     pixels.width * kDotsPerInch / kPictureDotsPerInch};
        if (columns > 0)
            size = {static_cast<int>(static_cast<long>(size.height) * columns * walker_.cellWidth() / size.width),
                    columns * walker_.cellWidth()};
        const bool isJpeg = picture_->format == PictureFormat::Jpeg;
        const PagePicture page{&picture_->pixels, isJpeg ? std::string_view(options.picture) : std::string_view{},
                               picture_->bitsPerPixel};
        const DotRect area{line * walker_.lineHeight(), column * walker_.cellWidth(), size.height, size.width};
        return surface.drawPicture(area, page);
    }

    FileBlock& file_;
    std::optional<PictureFile> picture_;
    PdfDocument document_;
    PdfSurface surface_;
    PrintLineWalker walker_;
};

}  // namespace

bool isPdfTarget(const OutputOptions& options) {
    if (options.destination != OutputDestination::Printer || !options.file.isOpen()) return false;
    std::string name = options.file.name();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name.ends_with(".pdf");
}

std::unique_ptr<PrintDevice> openPdfDevice(OutputOptions& options) { return std::make_unique<PdfDevice>(options); }

}  // namespace tuvak::inline print
