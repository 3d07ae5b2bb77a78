#pragma once

// Channel 6, the printer. Each thread has one job at a time, which lasts from its first byte to finishCommand and goes
// to the device that the utility's output options ask for.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "screen/channels.h"

namespace tuvak::inline runtime {
struct RunSettings;
}  // namespace tuvak::inline runtime

namespace tuvak::inline interp {
struct OutputOptions;
}

namespace tuvak::inline print {

/// Where printed pages go. A call that answers false has raised an error. A device that is destroyed before `finish`
/// drops its document.
class PrintDevice {
public:
    virtual ~PrintDevice() = default;

    [[nodiscard]] virtual bool beginPage() { return true; }
    /// Internal text with its codes and line ends; CR FF ends a page.
    [[nodiscard]] virtual bool write(std::string_view text) = 0;
    [[nodiscard]] virtual bool finish() { return true; }
    /// The lines of a page where the printer's own set-up gives them, in place of the form length of the output.
    [[nodiscard]] virtual std::optional<int> pageLines() const { return std::nullopt; }
};

/// Makes the device for all but text print files: a printer, a PDF file, pictures or the preview. Null after an error.
using PrintDeviceFactory = std::function<std::unique_ptr<PrintDevice>(OutputOptions&)>;
/// While it is empty, printing to such a device is an error.
PrintDeviceFactory& printDeviceFactory();

/// The sink of channel 6.
WriteResult printChannelWrite(std::string_view text);

/// Starts the job or its next page. False after an error.
[[nodiscard]] bool beginPrintPage();

/// The lines of a page that the device of the job under way gives, if any.
[[nodiscard]] std::optional<int> printerPageLines();

/// Completes the job, if there is one; with an error pending it is dropped.
void endPrintDocument();
/// Drops the job and the output file that it had begun, unless the file was appended to.
void dropPrintJob();

/// What the running utility has put out so far, for finishCommand.
struct ReportState {
    int channelNumber = channel::kNone;  ///< of its paged output; none when it has opened none
    bool pageBegun = false;
    bool hasLines = false;
    bool ejectsLastPage = true;
    bool brokenOff = false;  ///< by the user
    bool stopped = false;    ///< by a step key, which may leave the output as far as it got
    /// The records that a report or listing has taken; nothing for other utilities.
    std::optional<std::int64_t> recordCount;
};
ReportState& reportState();

/// Ends the output of a utility: its last line and page, the job and the output file. A report that failed, was broken
/// off or is empty loses its file, unless it was appended to; an empty one is told of, unless the run is quiet. Output
/// on the screen stays until a key is pressed.
void finishCommand(const RunSettings& run);

}  // namespace tuvak::inline print
