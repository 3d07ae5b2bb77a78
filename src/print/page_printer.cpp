#include "print/page_printer.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "interp/output_options.h"
#include "print/pdf_device.h"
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

struct PrinterChoice {
    std::mutex lock;
    std::string chosen;  ///< empty: the default printer
    std::vector<host::PrinterInfo> listed;
};

PrinterChoice& choice() {
    static PrinterChoice state;
    return state;
}

}  // namespace

std::optional<host::PrinterInfo> currentPrinter() {
    const std::vector<host::PrinterInfo> printers = host::listPrinters();
    std::string chosen;
    {
        const std::scoped_lock guard(choice().lock);
        chosen = choice().chosen;
    }
    const host::PrinterInfo* found = nullptr;
    for (const host::PrinterInfo& printer : printers) {
        if (chosen.empty() ? printer.isDefault : equalsNoCase(printer.name, chosen)) found = &printer;
    }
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
        if (lower == name || lower.find("_" + std::string(name) + "_") != std::string::npos) return code;
    }
    return kA4;
}

namespace {

/// A finished document to the named printer, as a job of the title.
PdfDelivery printerDelivery(std::string printer, std::string title) {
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
        return (text.find('\f') == std::string_view::npos || goesOn()) && job_->write(text);
    }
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
    auto job = openPdfDevice(options, printerDelivery(printer->name, jobName.value_or(windowTitle())));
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
    return deliverDrawnPage(draw, printerDelivery(printer->name, jobName));
}

}  // namespace tuvak::inline print
