#pragma once

// The system's printers as the printer channel's page printer: a job is a PDF document of its pages, handed to the
// current printer when it ends, so that what prints is what the PDF shows.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/printers.h"
#include "print/pdf_device.h"
#include "print/print_job.h"

namespace tuvak::inline interp {
struct OutputOptions;
}

namespace tuvak::inline print {

/// The printer chosen by name, else the system's default one, else the first; none when there are no printers.
[[nodiscard]] std::optional<host::PrinterInfo> currentPrinter();

/// Makes the named printer current; an empty name goes back to the default. False when there is no such printer.
[[nodiscard]] bool selectPrinter(std::string_view name);

/// The printers as `.prnfirst` lists them; `.prnnext` reads the same list.
const std::vector<host::PrinterInfo>& refreshPrinterList();
const std::vector<host::PrinterInfo>& printerList();

/// The paper code of a media name: 9 for A4 and for names it does not know.
int paperCodeOf(std::string_view media);
/// The paper's height and width in thousandths of an inch, and in millimetres, by its code; A4 for the others.
std::pair<int, int> paperThousandths(int code);
std::pair<int, int> paperMillimetres(int code);

/// The paper and the orientation of later jobs on the system's printers.
struct PrinterPage {
    int paper = 9;
    bool landscape = false;
};
/// As `.setprns` chose them, else as the current printer has them.
PrinterPage printerPage();
/// Nothing: back to the printer's own.
void choosePrinterPage(std::optional<PrinterPage> page);

/// The page on which jobs for the system's printers are drawn.
PageGeometry printerGeometry();

/// The job for the current printer, under the window's title unless it is given one; error 148 when there is none.
std::unique_ptr<PrintDevice> openPagePrinter(OutputOptions& options, std::optional<std::string> jobName = {});

/// One page that `draw` puts on its surface itself, printed as a job of that name on the current printer; error 148
/// when there is none. False after an error.
[[nodiscard]] bool printDrawnPage(const std::string& jobName, const PageDrawing& draw);

}  // namespace tuvak::inline print
