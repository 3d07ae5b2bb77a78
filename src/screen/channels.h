#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "runtime/geometry.h"

// All text output goes through a numbered channel.

namespace tuvak::inline screen {

namespace channel {
constexpr int kNone = 0;
constexpr int kInverse = 1;   ///< 1 to 5 are the current text window
constexpr int kUnechoed = 2;  ///< stays on the screen while an echo file is open
constexpr int kText = 4;
constexpr int kScreen = 5;
constexpr int kPrinter = 6;
constexpr int kMessage = 7;  ///< the output window, normally the message area; an empty text clears it
constexpr int kTrace = 8;
constexpr int kErrorBox = 9;
constexpr int kComparison = 100;
}  // namespace channel

/// A channel as the output calls take it.
struct Channel {
    /// A number as programs write it: a negative one is the same channel, but is not silenced while output is
    /// suppressed.
    constexpr Channel(int signedNumber)  // NOLINT(google-explicit-constructor): the edge where programs meet it
        : number(signedNumber < 0 ? -signedNumber : signedNumber), heedsQuiet(signedNumber >= 0) {}

    int number;       ///< one of `channel`
    bool heedsQuiet;  ///< silenced while output is suppressed
};

/// The channel, not silenced while output is suppressed.
constexpr Channel unsilenced(int number) { return Channel(-number); }

enum class WriteResult {
    Failed = -1,    ///< callers that loop over output stop
    Elsewhere = 0,  ///< dropped, or sent to a file or a box
    Shown = 1,
};

WriteResult writeToChannel(Channel target, std::string_view text);

/// Writes a text on a new line: the line break comes first, and none follows.
WriteResult writeLineToChannel(Channel target, std::string_view text);

void writePrinterMargin(Channel target);

/// `writeLineToChannel` for a line of an error report, which without a display goes to standard error.
void writeErrorLine(Channel target, std::string_view text);
/// The same line on the screen alone.
void writeErrorLineOnScreen(Channel target, std::string_view text);

/// Tells the user in a warning box, or on the message channel with a beep while error boxes are off.
void showErrorText(std::string_view title, std::string_view text);

/// Shows "Stiskni ENTER " in the corner of the current window and waits, unless paging is off.
/// False when the user wants the output to stop; the key is in `textWindows().pageAnswer`.
[[nodiscard]] bool pressEnterPrompt();

using TextSink = std::function<void(std::string_view)>;

/// Where the channels lead beyond the screen. The owner of a file sets its sink while the file is open.
struct OutputChannels {
    TextSink echoFile;  ///< takes the screen's output in its place
    TextSink traceFile;
    TextSink comparisonFile;
    std::function<WriteResult(std::string_view)> printer;  ///< without one, printing is an error
    bool printerToScreen = false;
    /// While the debugger is on: called before output to the screen; false makes `writeLineToChannel` fail.
    std::function<bool(int channelNumber)> beforeOutput;

    bool pendingLineBreak = false;           ///< something was written, so the next line needs a break before it
    std::optional<Point> requestedPosition;  ///< where the next text goes in place of the cursor
};

OutputChannels& outputChannels();

/// The blanks before each line that this thread prints.
int& printerMargin();

}  // namespace tuvak::inline screen
