#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "print/page_surface.h"
#include "print/print_job.h"

namespace tuvak::inline interp {
struct OutputOptions;
}

namespace tuvak::inline print {

/// Printing into a file whose name ends in ".pdf" makes a PDF document of the pages.
bool isPdfTarget(const OutputOptions& options);

/// The document is written to the output file when the job finishes; until then the file stays empty.
std::unique_ptr<PrintDevice> openPdfDevice(OutputOptions& options);

/// Takes the finished document; false after a reported error.
using PdfDelivery = std::function<bool(std::string_view document)>;
/// The page of a document: 4676 by 6815 dots at 600 to the inch.
PageGeometry pdfPageGeometry();

/// The same document handed elsewhere, such as to a printer, on pages of that size.
std::unique_ptr<PrintDevice> openPdfDevice(OutputOptions& options, PdfDelivery deliver,
                                           const PageGeometry& geometry = pdfPageGeometry());

/// A document of one page that `draw` puts on the page surface itself, handed to `deliver`; false after an error.
using PageDrawing = std::function<bool(PageSurface& surface)>;
[[nodiscard]] bool deliverDrawnPage(const PageDrawing& draw, const PdfDelivery& deliver,
                                    const PageGeometry& geometry = pdfPageGeometry());

}  // namespace tuvak::inline print
