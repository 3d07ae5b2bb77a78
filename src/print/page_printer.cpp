/*
 * Finds the system printer that jobs go to and turns print output into a PDF document for it. A
 * process-wide choice of printer and page sits behind one mutex, and the lookups of the current
 * printer, its page and its geometry start from that choice afresh on every call. Both ways of
 * printing first resolve the printer, then combine its name in a delivery callback with the page
 * size, so the printer gets nothing until the document is finished.
 */
#include "print/page_printer.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "interp/output_options.h"
#include "print/pdf_device.h"
#include "print/process_state.h"
#include "runtime/code_page.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "runtime/settings.h"
#include "screen/dialogs.h"
#include "screen/input.h"
#include "screen/main_window.h"

namespace tuvak::inline print {
namespace {

constexpr int kA4 = 9;
constexpr int kPageDotsPerInch = 600;
/// Of A4: the printable area of a page that no printer gives, and the paper.
constexpr DotSize kA4Printable{6815, 4676};
constexpr std::pair<int, int> kA4Thousandths{11693, 8268};

}  // namespace

struct PrinterChoice {
    std::mutex lock;
    std::string chosen;  ///< empty: the default printer
    std::vector<host::PrinterInfo> listed;
    std::optional<PrinterPage> page;
};

namespace {

PrinterChoice& choice() { return printProcess().printerChoice.get(); }

}  // namespace

/// The page of a job on the system's printers: the printable area of A4, in proportion to the paper, turned for a
/// landscape one.
PageGeometry printerGeometry() {
    const PrinterPage page = printerPage();
    auto [height, width] = paperThousandths(page.paper);
    // Scales A4's printable area by the ratio of the papers, multiplying first because integer
    // division would lose the ratio. A3 gives 16535 * 6815 / 11693 = 9637 by 11693 * 4676 / 8268 =
    // 6613 dots, and A4 gives back 6815 by 4676.
    DotSize printable{height * kA4Printable.height / kA4Thousandths.first,
                      width * kA4Printable.width / kA4Thousandths.second};
    if (page.landscape) std::swap(printable.height, printable.width);
    return {kPageDotsPerInch, printable, printable};
}

std::optional<host::PrinterInfo> currentPrinter() {
    const std::vector<host::PrinterInfo> printers = host::listPrinters();
    // The name is copied out so that the lock is not held during the search.
    std::string chosen;
    {
        const std::scoped_lock guard(choice().lock);
        chosen = choice().chosen;
    }
    const host::PrinterInfo* found = nullptr;
    for (const host::PrinterInfo& printer : printers) {
        // The loop has no break, so of several matches the last one wins.
        if (chosen.empty() ? printer.isDefault : equalsNoCase(printer.name, chosen)) found = &printer;
    }
    // The first printer stands in only when no name was chosen. A chosen printer that is no longer
    // listed yields none, so its jobs do not end up on another one.
    if (!found && chosen.empty() && !printers.empty()) found = &printers.front();
    if (!found) return std::nullopt;
    return *found;
}

bool selectPrinter(std::string_view name) {
    if (!name.empty()) {
        const auto printers = host::listPrinters();
        if (std::ranges::none_of(printers, [&](const auto& printer) { return equalsNoCase(printer.name, name); })) {
            return false;
        }
    }
    const std::scoped_lock guard(choice().lock);
    choice().chosen = std::string(name);
    return true;
}

const std::vector<host::PrinterInfo>& refreshPrinterList() {
    auto printers = host::listPrinters();
    const std::scoped_lock guard(choice().lock);
    choice().listed = std::move(printers);
    return choice().listed;
}

const std::vector<host::PrinterInfo>& printerList() { return choice().listed; }

int paperCodeOf(std::string_view media) {
    constexpr std::pair<std::string_view, int> kPapers[]{
        {"letter", 1}, {"legal", 5}, {"a3", 8}, {"a4", kA4}, {"a5", 11}};
    std::string lower(media);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [name, code] : kPapers) {
        // Takes a bare name or one between underscores: "iso_a3_297x420mm" contains "_a3_" and
        // gives 8. The underscores keep the short names from matching inside longer words.
        if (lower == name || lower.find("_" + std::string(name) + "_") != std::string::npos) return code;
    }
    return kA4;
}

std::pair<int, int> paperThousandths(int code) {
    switch (code) {
        case 1: return {11000, 8500};
        case 5: return {14000, 8500};
        case 8: return {16535, 11693};
        case 11: return {8268, 5827};
        default: return {11693, 8268};
    }
}

std::pair<int, int> paperMillimetres(int code) {
    constexpr int kScale = 254;
    constexpr int kDivisor = 10000;
    const auto [height, width] = paperThousandths(code);
    // Adding half the divisor rounds to the nearest millimetre: for A4, 11693 * 254 + 5000 =
    // 2975022 gives 297, and the width gives 210.
    return {(height * kScale + kDivisor / 2) / kDivisor, (width * kScale + kDivisor / 2) / kDivisor};
}

PrinterPage printerPage() {
    {
        // This block ends the lock before currentPrinter takes the same mutex, which is not
        // recursive; holding it across that call would deadlock.
        const std::scoped_lock guard(choice().lock);
        if (choice().page) return *choice().page;
    }
    const auto printer = currentPrinter();
    if (!printer) return {};
    return {paperCodeOf(printer->paper), printer->landscape};
}

void choosePrinterPage(std::optional<PrinterPage> page) {
    const std::scoped_lock guard(choice().lock);
    choice().page = page;
}

namespace {

/// A finished document to the named printer, as a job of the title.
PdfDelivery printerDelivery(std::string printer, std::string title) {
    // The callback owns its strings because a job may finish long after the function that opened
    // it has returned. The number of copies is read at delivery too.
    return [printer = std::move(printer), title = std::move(title)](std::string_view document) {
        std::string failure;
        if (host::printPdfDocument(printer, title, document, settings().print.copies, failure)) return true;
        raiseRuntimeErrorInBox(Error::PrintFailed, failure);
        return false;
    };
}

/// A job with the box that lets the user give it up, which is error 88; a page is the smallest step.
class WatchedJob final : public PrintDevice {
public:
    explicit WatchedJob(std::unique_ptr<PrintDevice> job)
        : job_(std::move(job)), box_(fromUtf8("Tisk"), fromUtf8("Tiskne se    Esc = Storno")) {}

    bool beginPage() override { return goesOn() && job_->beginPage(); }
    bool write(std::string_view text) override {
        // Text without a form feed passes unchecked, so a cancel in the middle of a page takes
        // effect at the next page end or at finish.
        return (text.find('\f') == std::string_view::npos || goesOn()) && job_->write(text);
    }
    // The last check before delivery: a cancel seen here keeps the whole document from the
    // printer, including the pages already written to it.
    bool finish() override { return goesOn() && job_->finish(); }

private:
    [[nodiscard]] bool goesOn() {
        if (!box_.cancelled()) return true;
        raiseRuntimeError(Error::PrintFailed);
        return false;
    }

    std::unique_ptr<PrintDevice> job_;
    CancelBox box_;
};

}  // namespace

std::unique_ptr<PrintDevice> openPagePrinter(OutputOptions& options, std::optional<std::string> jobName) {
    const auto printer = currentPrinter();
    if (!printer) {
        raiseRuntimeError(Error::NoPrinterDriver);
        return nullptr;
    }
    auto job =
        openPdfDevice(options, printerDelivery(printer->name, jobName.value_or(windowTitle())), printerGeometry());
    // The box needs somebody who can press a key.
    if (!job || !settings().print.abortDialog || !threadHasInput()) return job;
    return std::make_unique<WatchedJob>(std::move(job));
}

bool printDrawnPage(const std::string& jobName, const PageDrawing& draw) {
    const auto printer = currentPrinter();
    if (!printer) {
        raiseRuntimeError(Error::NoPrinterDriver);
        return false;
    }
    return deliverDrawnPage(draw, printerDelivery(printer->name, jobName), printerGeometry());
}

}  // namespace tuvak::inline print
