#pragma once

// Printed pages saved as pictures: a job that goes to a print file in page-printer mode leaves one JPEG for each page
// in place of the file, or a black-and-white BMP when the driver was written for a printer of one colour (mode 5).

#include <memory>
#include <string>
#include <string_view>

#include "print/page_surface.h"
#include "print/print_job.h"

namespace tuvak::inline interp {
struct OutputOptions;
}

namespace tuvak::inline print {

/// The page of the pictures and the preview: A4 at a resolution that a screen shows whole.
PageGeometry bitmapPageGeometry();

/// The print file's name without an extension of three letters.
std::string pictureBaseName(std::string_view printFileName);
/// Page 1 takes the base name, page n the base name and n in four digits; then the extension.
std::string pagePictureName(std::string_view baseName, int pageNumber, std::string_view extension);
/// The page as a printer of one colour prints it.
Picture blackAndWhite(const Picture& page);

/// Whether the job's pages become pictures.
[[nodiscard]] bool isPagePictureTarget(const OutputOptions& options);
/// The print file is closed and removed when the job finishes.
std::unique_ptr<PrintDevice> openPagePictures(OutputOptions& options);

}  // namespace tuvak::inline print
