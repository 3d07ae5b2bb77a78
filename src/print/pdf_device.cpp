/*
 * Makes PDF documents and hands the finished bytes to a delivery callback, which may write a file
 * or feed a printer. In a print job, text goes to a line walker that draws on a surface, and the
 * surface draws into the document. A single drawn page skips the walker and lets the caller draw
 * on the surface directly. In both cases delivery comes last, and a failure before it means that
 * nothing is delivered.
 */
#include "print/pdf_device.h"

#include <cstdio>

#include "host/clock.h"
#include "host/system.h"
#include "interp/output_options.h"
#include "print/page_background.h"
#include "print/pdf_document.h"
#include "print/pdf_surface.h"
#include "print/print_line_walker.h"
#include "runtime/error_report.h"
#include "runtime/system_name.h"
#include "screen/main_window.h"

namespace tuvak::inline print {
namespace {

constexpr int kDotsPerInch = 600;
/// The printable area of the page that no printer gives: 4676 by 6815 dots.
constexpr DotSize kPrintableArea{6815, 4676};
constexpr std::size_t kTitleLength = 21;

PdfInfo documentInfo() {
    const host::LocalTime now = host::localNow();
    char date[32];
    std::snprintf(date, sizeof date, "%04d%02d%02d%02d%02d%02d", now.year, now.month, now.day, now.hour, now.minute,
                  now.second);
    const int offset = now.utcOffsetMinutes;
    char zone[16];
    // The sign is written separately because the division would lose it for offsets under an hour:
    // -30 minutes must give -00'30', and -30 / 60 is 0.
    std::snprintf(zone, sizeof zone, "%c%02d'%02d'", offset < 0 ? '-' : '+', std::abs(offset) / 60,
                  std::abs(offset) % 60);
    return {windowTitle().substr(0, kTitleLength),
            host::userName(),
            std::string(kSystemName) + " na PC " + host::computerName(),
            std::string(kSystemName),
            date,
            zone};
}

class PdfDevice final : public PrintDevice {
public:
    PdfDevice(OutputOptions& options, PdfDelivery deliver, const PageGeometry& geometry)
        : deliver_(std::move(deliver)),
          document_(documentInfo(), pdfPasswords(), pdfSignatureRequest()),
          surface_(document_, geometry),
          walker_(surface_) {
        background_.install(walker_, options);
    }

    bool beginPage() override { return walker_.beginPage(); }
    bool write(std::string_view text) override { return walker_.write(text); }
    bool finish() override {
        // The last page is still open when the job ends and has to be closed before the document
        // can be finished.
        if (!walker_.endPage()) return false;
        const auto bytes = document_.finish();
        return bytes && deliver_(*bytes);
    }

private:
    // The order of these members matters: the surface is built on the document and the walker on
    // the surface, and members are constructed in the order of their declaration.
    PdfDelivery deliver_;
    PdfDocument document_;
    PdfSurface surface_;
    PrintLineWalker walker_;
    PageBackground background_;
};

}  // namespace

bool isPdfTarget(const OutputOptions& options) {
    if (options.destination != OutputDestination::Printer || !options.file.isOpen()) return false;
    std::string name = outputFileName(options);
    // The name is lowered so that "REPORT.PDF" counts as well.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name.ends_with(".pdf");
}

PageGeometry pdfPageGeometry() { return {kDotsPerInch, kPrintableArea, kPrintableArea}; }

std::unique_ptr<PrintDevice> openPdfDevice(OutputOptions& options) {
    return std::make_unique<PdfDevice>(
        options, [&file = options.file](std::string_view bytes) { return files::write(file, bytes); },
        pdfPageGeometry());
}

std::unique_ptr<PrintDevice> openPdfDevice(OutputOptions& options, PdfDelivery deliver, const PageGeometry& geometry) {
    return std::make_unique<PdfDevice>(options, std::move(deliver), geometry);
}

bool deliverDrawnPage(const PageDrawing& draw, const PdfDelivery& deliver, const PageGeometry& geometry) {
    PdfDocument document(documentInfo(), pdfPasswords(), pdfSignatureRequest());
    PdfSurface surface(document, geometry);
    // The steps run in this order and stop at the first failure, so a drawing that answers false
    // leaves its page unfinished and undelivered.
    if (!surface.beginPage() || !draw(surface) || !surface.endPage()) return false;
    const auto bytes = document.finish();
    return bytes && deliver(*bytes);
}

}  // namespace tuvak::inline print
