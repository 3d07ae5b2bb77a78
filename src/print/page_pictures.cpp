/*
 * Turns the pages of a print job into picture files named after the print file. Text given to the
 * device goes through the line walker onto a bitmap surface, which hands a page and its number
 * back to save(). The print file supplies the base name and perhaps the JPEG quality, and is
 * discarded only after finish() has ended the last page successfully. The page geometry and the
 * black-and-white conversion also serve the preview.
 */
#include "print/page_pictures.h"

#include <cstdio>

#include "graphics/bmp_writer.h"
#include "interp/output_options.h"
#include "print/bitmap_surface.h"
#include "print/bmp_to_jpeg.h"
#include "print/page_background.h"
#include "print/print_line_walker.h"
#include "print/printer_driver.h"
#include "runtime/error_report.h"
#include "runtime/files/file_block.h"
#include "runtime/files/file_operations.h"

namespace tuvak::inline print {
namespace {

constexpr int kBitmapDotsPerInch = 200;
/// A4 in hundredths of an inch, and the part of it that a printer reaches.
constexpr DotSize kPaperHundredths{1169, 827};
constexpr DotSize kPrintableHundredths{1136, 779};
constexpr int kHundredths = 100;
// Counts the dot as well as the three letters.
constexpr std::size_t kExtensionLength = 4;
constexpr int kLowestQuality = 1;
constexpr int kHighestQuality = 100;
constexpr int kDefaultQuality = 75;
constexpr std::string_view kColourExtension = ".jpg";
constexpr std::string_view kMonochromeExtension = ".bmp";

DotSize dotsOf(DotSize hundredths) {
    // Multiplying first keeps the precision: 1169 gives 1169 * 200 / 100 = 2338 dots, while
    // dividing first would give 11 * 200 = 2200.
    return {hundredths.height * kBitmapDotsPerInch / kHundredths, hundredths.width * kBitmapDotsPerInch / kHundredths};
}

/// The value given with the print-file option, when it can be a quality.
int jpegQuality(const OutputOptions& options) {
    const int value = options.printFile.transferSize;
    // A value out of range is replaced, not clamped: both 0 and 101 give 75.
    return value >= kLowestQuality && value <= kHighestQuality ? value : kDefaultQuality;
}

// Keeps a reference to the options, which must outlive it. The surface's callback captures this,
// so the object must stay at one address.
class PagePictures final : public PrintDevice {
public:
    explicit PagePictures(OutputOptions& options)
        : options_(options),
          baseName_(pictureBaseName(outputFileName(options))),
          surface_(bitmapPageGeometry(), [this](const Picture& page, int number) { return save(page, number); }),
          walker_(surface_) {
        background_.install(walker_, options);
    }

    bool beginPage() override { return walker_.beginPage(); }
    bool write(std::string_view text) override { return walker_.write(text); }
    bool finish() override {
        // On failure the print file is left alone, as discarding it comes after this return.
        if (!walker_.endPage()) return false;
        // The pages are the output; the print file itself is not kept.
        discardOutputFile(options_);
        return true;
    }

private:
    bool save(const Picture& page, int number) {
        const bool saved =
            monochrome_
                ? writeWholeFile(pagePictureName(baseName_, number, kMonochromeExtension), encodeOneBitBmp(page))
                : bmpToJpeg(jpegQuality(options_), {}, pagePictureName(baseName_, number, kColourExtension), &page) ==
                      JpegConversion::Written;
        if (saved) return true;
        raiseRuntimeError(Error::PrintFailed);
        return false;
    }

    OutputOptions& options_;
    // Read once at construction, so the format stays the same for the whole job.
    bool monochrome_ = printerDriver().pageDriver;
    std::string baseName_;
    BitmapSurface surface_;
    PrintLineWalker walker_;
    PageBackground background_;
};

}  // namespace

Picture blackAndWhite(const Picture& page) {
    Picture result(page.size());
    for (int y = 0; y < page.size().height; ++y) {
        const Rgb* from = page.row(y);
        Rgb* to = result.row(y);
        for (int x = 0; x < page.size().width; ++x) to[x] = isLightDot(from[x]) ? kWhiteRgb : 0;
    }
    return result;
}

PageGeometry bitmapPageGeometry() {
    return {kBitmapDotsPerInch, dotsOf(kPaperHundredths), dotsOf(kPrintableHundredths)};
}

std::string pictureBaseName(std::string_view printFileName) {
    const std::size_t dot =
        printFileName.size() >= kExtensionLength ? printFileName.size() - kExtensionLength : std::string_view::npos;
    // "job.prn" becomes "job", but "out.ps" stays whole because its fourth character from the end
    // is no dot. The search for separators keeps "a.b.c" whole too.
    const bool hasExtension = dot != std::string_view::npos && printFileName[dot] == '.' &&
                              printFileName.substr(dot + 1).find_first_of(".\\/") == std::string_view::npos;
    return std::string(hasExtension ? printFileName.substr(0, dot) : printFileName);
}

std::string pagePictureName(std::string_view baseName, int pageNumber, std::string_view extension) {
    std::string name(baseName);
    if (pageNumber > 1) {
        char digits[16];
        // Four digits are a minimum: "job" gives "job0002" for page 2 and "job12345" for page
        // 12345.
        std::snprintf(digits, sizeof digits, "%04d", pageNumber);
        name += digits;
    }
    return name.append(extension);
}

bool isPagePictureTarget(const OutputOptions& options) {
    // The preview's test demands that no file is open, so a job can't meet both.
    return options.destination == OutputDestination::PrintFile && options.file.isOpen();
}

std::unique_ptr<PrintDevice> openPagePictures(OutputOptions& options) {
    return std::make_unique<PagePictures>(options);
}

}  // namespace tuvak::inline print
