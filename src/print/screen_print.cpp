/*
 * Sends the current screen to the printer. The driver's mode selects the way: the canvas as a JPEG
 * for a page printer, the screen's text for the other modes that have a driver. Both ways open a
 * printer, begin a page and finish, and end at the first step that fails.
 */
#include "print/screen_print.h"

#include "graphics/jpeg_writer.h"
#include "interp/output_options.h"
#include "print/escape_printer.h"
#include "print/page_printer.h"
#include "print/printer_driver.h"
#include "runtime/code_page.h"
#include "runtime/error_report.h"
#include "screen/window_record.h"

namespace tuvak::inline print {
namespace {

/// The screen's text and colours are sharp enough at this quality, and the page stays small.
constexpr int kScreenQuality = 90;

[[nodiscard]] bool printScreenPicture() {
    OutputOptions options;
    const auto picture = encodeJpeg(currentWindowRecord().canvas.pixels(), kScreenQuality);
    if (!picture) {
        raiseRuntimeError(Error::BadPictureData);
        return false;
    }
    options.picture.wanted = true;
    options.picture.contents = *picture;
    options.picture.place = {0, 0, options.page.width};
    const auto printer = openPagePrinter(options);
    return printer && printer->beginPage() && printer->finish();
}

[[nodiscard]] bool printScreenText() {
    OutputOptions options;
    const auto printer = openEscapePrinter(options);
    if (!printer || !printer->beginPage()) return false;
    std::string text = fromUtf8(screenText());
    std::string lines;
    for (const char c : text) {
        // A line feed gets a carriage return in front, so A, LF, B goes out as A, CR, LF, B.
        if (c == '\n') lines += '\r';
        lines += c;
    }
    // An unended last line gets its CR LF here; an empty text stays empty, and just the CR and
    // form feed go out.
    if (!lines.empty() && !lines.ends_with('\n')) lines += "\r\n";
    return printer->write(lines + "\r\f") && printer->finish();
}

}  // namespace

void graphicPrintScreen(int) {
    switch (printerDriver().mode) {
        case PrintMode::None: raiseRuntimeError(Error::NoPrinterDriver); return;
        case PrintMode::PagePrinter: std::ignore = printScreenPicture(); return;
        default: std::ignore = printScreenText(); return;
    }
}

}  // namespace tuvak::inline print
