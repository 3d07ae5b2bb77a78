/*
 * Routes a text to the screen, the output window, the printer, the error output or a file sink, by
 * its channel. writeToChannel() finds the route through a fixed order of tests, and
 * writeLineToChannel() puts the line break and the printer margin in front. The flags in
 * ChannelOutput are set for the length of a nested write and change the way the functions below it
 * go. The shared outputChannels() holds the sinks, a position requested for the next text and
 * pendingLineBreak, which tells the next line that it needs a break first.
 */
#include "screen/channels.h"

#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>

#include "host/display.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "screen/cell_output.h"
#include "screen/console.h"
#include "screen/cursor.h"
#include "screen/dialogs.h"
#include "screen/line_pictures.h"
#include "screen/process_state.h"
#include "screen/screen_fonts.h"
#include "screen/text_window.h"
#include "screen/thread_state.h"

namespace tuvak::inline screen {
namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kErrorTitle = "Chyba";

}  // namespace

struct ChannelOutput {
    int printerMargin = 0;
    bool inSink = false;        ///< what writing to a file causes does not go to that file
    bool writingError = false;  ///< standard error has the text, so standard output does not get it
};

namespace {

ChannelOutput& output() { return screenThread().channelOutput.get(); }

// Quiet mode holds back only channels that heed it. Messages and the trace get through even then,
// and ignoreQuiet lifts it for the rest.
[[nodiscard]] bool isSuppressed(Channel target, const RunSettings& run) {
    return target.heedsQuiet && target.number != channel::kNone && target.number != channel::kMessage &&
           target.number != channel::kTrace && run.quiet && !textWindows().ignoreQuiet;
}

/// Only the trace channel that heeds the quiet switch is the trace: the other one writes to the screen.
bool isTrace(Channel target) { return target.number == channel::kTrace && target.heedsQuiet; }

[[nodiscard]] bool isTracedToFile(Channel target) {
    // Trace text that comes up while a sink is being written is not sent to the file, but goes on
    // through writeToChannel().
    return isTrace(target) && outputChannels().traceFile && !output().inSink;
}

void writeToSink(const TextSink& sink, std::string_view text) {
    // Without the flag, output caused by the sink could lead straight back into it.
    const ScopedValue busy(output().inSink, true);
    sink(text);
}

/// The program's own colour for a channel is that of the configuration's table.
CellAttribute attributeOfChannel(int kind, const Configuration& config) {
    const TextWindow& window = currentTextWindow();
    // The table is read only in the base window or a lower one, and only for kinds up to kScreen;
    // otherwise the window's own text style counts.
    const bool ownColour = currentTextWindowIndex() > kBaseWindow || kind > channel::kScreen;
    CellAttribute attribute = ownColour ? window.style.text : config.colourTable[kind];
    if (const CellAttribute wanted = screenState().colourOverride; wanted != 0) {
        // An override may hold colours, other bits or both. Without colours it takes those of the
        // window's style, while its other bits replace those of the attribute.
        const CellAttribute colours = (wanted & kColourMask) != 0 ? wanted : window.style.text;
        attribute = (wanted & ~kColourMask) | (colours & kColourMask);
    }
    // Slot 0 stands for no choice here, so the window's slot is filled in.
    return fontSlotOf(attribute) != 0 ? attribute : withFontSlot(attribute, fontSlotOf(window.style.text));
}

/// False when the user stopped the output at a full page.
[[nodiscard]] bool writeToCurrentWindow(std::string_view text, CellAttribute attribute) {
    std::optional<Point>& requested = outputChannels().requestedPosition;
    if (!requested) return drawTextAtCursor(text, attribute);
    // The request is cleared before the drawing, so it serves one text and the next goes to the
    // cursor again.
    const Point position = *std::exchange(requested, std::nullopt);
    // Without font slots no attribute is given, and the text takes that of the cell under it.
    writeInWindow(position, usesFontSlots() ? std::optional(textWindow(kBaseWindow).style.text) : std::nullopt, text);
    if (position.row > textWindow(kMessageWindow).edges.top) textWindows().pendingLine = true;
    return true;
}

WriteResult writeToScreen(int kind, std::string_view text, const Configuration& config) {
    // Elsewhere is not a failure: a line goes on after it, while Failed ends it.
    if (currentTextWindowIndex() == kNoWindow || !threadDrawsOnScreen()) return WriteResult::Elsewhere;
    outputChannels().pendingLineBreak = true;
    // When standard error already has the text, it is not written to the console a second time.
    if (!output().writingError) consoleWrite(text);
    const CellAttribute attribute = attributeOfChannel(kind, config);
    setFontSlot(attribute);
    const bool finished = writeToCurrentWindow(text, attribute);
    restoreCursorPos();
    return finished ? WriteResult::Shown : WriteResult::Failed;
}

WriteResult writeToOutputWindow(std::string_view text) {
    if (currentTextWindowIndex() == kNoWindow || !threadDrawsOnScreen()) return WriteResult::Elsewhere;
    if (!output().writingError) consoleWriteMessage(text);
    {
        const TextWindowScope scope(screenState().outputWindow);
        TextWindow& window = currentTextWindow();
        // An empty text clears the window and sends its cursor home.
        if (text.empty()) {
            clearInWindow(window.edges.rect(), window.style.fill);
            window.cursor = window.home();
        } else {
            textWindows().pendingLine = true;
            window.output.pageLines = 0;  // a message never waits for the user
            std::ignore = writeToCurrentWindow(text, window.style.text);
        }
    }
    // Stands outside the block, so the window that was current before is current again when the
    // caret is placed.
    restoreCursorPos();
    return WriteResult::Shown;
}

WriteResult writeToPrinter(std::string_view text, const Configuration& config) {
    OutputChannels& channels = outputChannels();
    // Inside a sink the printer driver is used even if printing is turned to the screen.
    if (channels.printerToScreen && !output().inSink) return writeToScreen(channel::kPrinter, text, config);
    if (channels.printer) return channels.printer(text);
    raiseRuntimeError(Error::NoPrinterDriver);
    return WriteResult::Failed;
}

WriteResult writeError(std::string_view text) {
    constexpr std::size_t kLongestBoxText = 4000;
    if (screenState().errorBoxes) {
        // A lone line break, or anything else of at most two characters, opens no box.
        if (text.size() > kLineBreak.size()) showMessageBox(text.substr(0, kLongestBoxText), kErrorTitle);
        return WriteResult::Elsewhere;
    }
    if (!text.empty() && text != kLineBreak) consoleWriteError(text);
    // Holds until the text is in the output window, so that standard output does not get it too.
    const ScopedValue toStandardError(output().writingError, true);
    return writeToOutputWindow(text);
}

WriteResult writeToEchoFile(std::string_view text) {
    // The length is given because a plain literal would end at its zero and be empty.
    text = withoutTrailing(text, {"\0", 1});
    writeToSink(outputChannels().echoFile, withoutLinePictures(text));
    outputChannels().pendingLineBreak = true;
    return WriteResult::Shown;
}

}  // namespace

OutputChannels& outputChannels() { return screenProcess().outputChannels.get(); }

int& printerMargin() { return output().printerMargin; }

WriteResult writeToChannel(Channel target, std::string_view text) {
    OutputChannels& channels = outputChannels();
    if (target.number == channel::kNone) return WriteResult::Elsewhere;
    // Trace and comparison files are served before the quiet test and before beforeOutput, so
    // neither holds them back.
    if (isTracedToFile(target)) {
        writeToSink(channels.traceFile, text);
        return WriteResult::Elsewhere;
    }
    if (target.number == channel::kComparison && target.heedsQuiet) {
        if (!channels.comparisonFile) return WriteResult::Failed;
        channels.pendingLineBreak = true;
        writeToSink(channels.comparisonFile, text);
        return WriteResult::Elsewhere;
    }
    const Settings& current = settings();
    if (isSuppressed(target, current.run)) return WriteResult::Elsewhere;
    // The answer is not used here; writeLineToChannel() asks beforehand and gives up on a refusal.
    if (channels.beforeOutput) channels.beforeOutput(target.number);

    // A trace that did not go to its file is written as kUnechoed, so it stays out of the echo
    // file.
    const int kind = isTrace(target) ? channel::kUnechoed : target.number;
    if (kind == channel::kPrinter) return writeToPrinter(text, current.config);
    if (kind == channel::kTrace || kind > channel::kErrorBox) return WriteResult::Failed;
    // Tested before errors and messages, so an echo file gets those in place of the screen. The
    // printer has returned above.
    if (kind != channel::kUnechoed && channels.echoFile && !output().inSink) return writeToEchoFile(text);
    if (kind == channel::kErrorBox) return writeError(text);
    return kind == channel::kMessage ? writeToOutputWindow(text) : writeToScreen(kind, text, current.config);
}

WriteResult writeLineToChannel(Channel target, std::string_view text) {
    if (target.number == channel::kNone) return WriteResult::Shown;
    const OutputChannels& channels = outputChannels();
    if (channels.beforeOutput && !isTrace(target) && !channels.beforeOutput(target.number)) return WriteResult::Failed;
    const int kind = target.number;
    // These channels start each line with a break, the others only once earlier output has left
    // one pending, so a first line on the screen gets none.
    const bool alwaysBreaks = kind == channel::kPrinter || kind == channel::kMessage || isTracedToFile(target);
    if ((channels.pendingLineBreak || alwaysBreaks) && writeToChannel(target, kLineBreak) == WriteResult::Failed) {
        return WriteResult::Failed;
    }
    if (!text.empty()) writePrinterMargin(target);
    return writeToChannel(target, text);
}

void writePrinterMargin(Channel target) {
    if (target.number != channel::kPrinter || output().printerMargin <= 0) return;
    // The margin would use up the requested position, so it is hidden meanwhile and is there again
    // for the text itself.
    const ScopedValue keptForTheText(outputChannels().requestedPosition, std::nullopt);
    writeToChannel(target, std::string(output().printerMargin, ' '));
}

void writeErrorLine(Channel target, std::string_view text) {
    // The console gets the text here, once; the call below keeps the channel's own writers from
    // repeating it on standard output.
    if (!text.empty()) consoleWriteError(text);
    writeErrorLineOnScreen(target, text);
}

void writeErrorLineOnScreen(Channel target, std::string_view text) {
    const ScopedValue toStandardError(output().writingError, true);
    writeLineToChannel(target, text);
}

void showErrorText(std::string_view title, std::string_view text) {
    // Brings out held screen updates before the box or the line appears.
    flushScreenUpdate();
    if (screenState().errorBoxes) {
        showMessageBox(text, title.empty() ? kErrorTitle : title, BoxIcon::Warning);
        return;
    }
    // Without boxes the title is not shown, and the beep below draws attention instead.
    writeErrorLine(unsilenced(channel::kMessage), text);
    beep();
}

}  // namespace tuvak::inline screen
