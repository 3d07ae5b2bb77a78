/*
 * Opens a thread's print device on the first write or page start and closes it when the utility
 * ends. printChannelWrite and beginPrintPage both go through device(), which keeps what it opens
 * in the thread's slot for later calls. finishCommand takes the thread's report state, ends the
 * last page while the device is still there, finishes the document and only then commits or
 * discards the output file. dropPrintJob destroys the device unfinished and discards an open file.
 */
#include "print/print_job.h"

#include <utility>

#include "interp/output_options.h"
#include "print/escape_printer.h"
#include "print/page_pictures.h"
#include "print/page_preview.h"
#include "print/page_printer.h"
#include "print/pdf_device.h"
#include "print/picture_records.h"
#include "print/printer_driver.h"
#include "print/process_state.h"
#include "print/text_print_file.h"
#include "print/thread_state.h"
#include "runtime/error_report.h"
#include "runtime/files/file_operations.h"
#include "runtime/messages.h"
#include "runtime/settings.h"
#include "screen/input.h"
#include "screen/main_window.h"

namespace tuvak::inline print {
namespace {

constexpr int kEmptyReportMessage = 104;
constexpr int kEmptyReportSeconds = 3;

std::unique_ptr<PrintDevice>& jobDevice() { return printThread().jobDevice; }

[[nodiscard]] bool goesToTextFile(const OutputOptions& options) {
    using enum OutputDestination;
    const OutputDestination destination = options.destination;
    return options.file.isOpen() && (destination == FileOnly || destination == File || destination == HeadedFile);
}

/// The device of the job, which starts if need be. Null after an error.
PrintDevice* device() {
    // With an error pending no new device is opened; the caller gets the one already there, or
    // null.
    if (jobDevice() || aborted()) return jobDevice().get();
    OutputOptions& options = outputOptions();
    const PrintMode mode = printerDriver().mode;
    // The order of the tests decides: an open file with one of the three file destinations wins
    // over a PDF target and over any driver mode.
    if (goesToTextFile(options)) {
        jobDevice() = openTextPrintFile(options);
    } else if (isPdfTarget(options)) {
        jobDevice() = openPdfDevice(options);
    } else if (mode != PrintMode::None && mode != PrintMode::PagePrinter) {
        jobDevice() = openEscapePrinter(options);
    } else if (mode == PrintMode::PagePrinter && isPagePictureTarget(options)) {
        jobDevice() = openPagePictures(options);
    } else if (mode == PrintMode::PagePrinter && isPagePreviewTarget(options)) {
        jobDevice() = openPagePreview(options);
    } else if (mode == PrintMode::PagePrinter && !options.file.isOpen()) {
        jobDevice() = openPagePrinter(options);
    } else if (printDeviceFactory()) {
        // Takes what no branch above took, such as mode None, or PagePrinter with an open file
        // that is neither a picture nor a preview target.
        jobDevice() = printDeviceFactory()(options);
    } else {
        raiseRuntimeError(Error::NoPrinterDriver);
    }
    return jobDevice().get();
}

/// Somebody sits in front of this thread's output.
[[nodiscard]] bool isWatched() { return hasDesktopWindow() && runState().threadNumber == kMainThreadNumber; }

void endLastPage(const ReportState& report) {
    if (report.channelNumber != channel::kPrinter) return;
    writeToChannel(unsilenced(channel::kPrinter), "\r\n");
    if (report.ejectsLastPage && !outputChannels().printerToScreen)
        writeToChannel(unsilenced(channel::kPrinter), "\r\f");
}

void tellOfEmptyReport(const RunSettings& run) {
    if (run.quiet) return;
    writeLineToChannel(channel::kScreen, msgText(kEmptyReportMessage));
    beep(isWatched() ? kEmptyReportSeconds : 0);
}

}  // namespace

PrintDeviceFactory& printDeviceFactory() { return printProcess().deviceFactory.get(); }

WriteResult printChannelWrite(std::string_view text) {
    PrintDevice* target = device();
    // The error state is asked after device(), since opening the device may itself have raised an
    // error.
    return target && !aborted() && target->write(text) ? WriteResult::Elsewhere : WriteResult::Failed;
}

bool beginPrintPage() {
    PrintDevice* target = device();
    return target && !aborted() && target->beginPage();
}

// Reads the slot directly, so that asking for the page length starts no job.
std::optional<int> printerPageLines() { return jobDevice() ? jobDevice()->pageLines() : std::nullopt; }

void endPrintDocument() {
    // Moving the device out empties the slot, so the next write opens a new one. With an error
    // pending it is destroyed here without finish.
    const std::unique_ptr<PrintDevice> ending = std::move(jobDevice());
    if (ending && !aborted()) ending->finish();
    forgetJobPictures();
}

void dropPrintJob() {
    jobDevice().reset();
    forgetJobPictures();
    // A job that an error broke off leaves no part of its file behind.
    OutputOptions& output = outputOptions();
    if (output.file.isOpen()) discardOutputFile(output);
}

ReportState& reportState() { return printThread().report; }

void finishCommand(const RunSettings& run) {
    const ReportState report = std::exchange(reportState(), {});
    // A utility that opened no paged output does not count as empty, so its file is still
    // committed below.
    const bool isEmpty = report.channelNumber != channel::kNone && !report.hasLines;
    // Must come before endPrintDocument: once the slot is empty, these closing bytes would open a
    // new device.
    if (report.pageBegun && !aborted()) endLastPage(report);
    endPrintDocument();

    OutputOptions& output = outputOptions();
    // The output file takes its name only when it is whole: a failed job leaves the file that was there before.
    if (output.file.isOpen()) {
        // Asked again because finishing the document may have failed.
        if (aborted() || report.brokenOff || isEmpty) {
            discardOutputFile(output);
        } else {
            leaveToRunState(commitOutputFile(output));
        }
    }
    if (aborted() || report.brokenOff) return;
    if (isEmpty) {
        tellOfEmptyReport(run);
    } else if (report.channelNumber == channel::kScreen && isWatched()) {
        getKey();
    }
}

}  // namespace tuvak::inline print
