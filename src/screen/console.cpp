/*
 * Sends text meant for the screen to the standard streams while the display has no windows.
 * Ordinary and message texts are turned into UTF-8 and go through one transcript kept in the
 * process state, which buffers them and remembers whether the last line is still open. Errors
 * bypass that buffer, but first have it ended and emptied so that the order of the output holds.
 * The transcript's public methods take its lock and its private helpers rely on it being held, so
 * a helper must not call a public method.
 */
#include "screen/console.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>

#include "host/display.h"
#include "host/streams.h"
#include "runtime/files/directory.h"
#include "runtime/files/file_operations.h"
#include "runtime/run_state.h"
#include "screen/process_state.h"
#include "screen/text_items.h"
#include "screen/text_metrics.h"
#include "screen/window_record.h"

namespace tuvak::inline screen {
namespace {

/// What a text shows, as UTF-8 with line feeds.
std::string plainText(std::string_view text) {
    // Items that are neither a line feed nor a character, such as control items, are dropped here.
    const std::u16string wide = widenText(text);
    std::u16string shown;
    for (TextItems items(wide, 0); items.next();) {
        if (items.kind() == TextItems::Kind::LineFeed) shown += u'\n';
        if (items.kind() == TextItems::Kind::Character) {
            shown += wide[items.position() - 1] == u'\t' ? u'\t' : items.character();
        }
    }
    return utf16ToUtf8(shown);
}

}  // namespace

/// Standard output. The screen breaks a line before it writes the next; a stream should end each line instead.
class Transcript {
public:
    ~Transcript() { endLineAndFlush(); }

    void write(std::string_view text) {
        const std::lock_guard lock(lock_);
        if (line_ == Line::Message) endLine();
        // Drops a leading break that an earlier endLine has already written. After "abc" and a
        // flush that ends the line, "\ndef" adds just "def"; without that flush the same text
        // keeps its break. The flag is cleared by any text, so it covers the very next write
        // alone.
        if (std::exchange(breakGiven_, false) && text.starts_with('\n')) {
            text.remove_prefix(1);
            if (text.empty()) return;
        }
        append(text, Line::Text);
    }

    void writeMessage(std::string_view text) {
        const std::lock_guard lock(lock_);
        // Walks the text line by line. Empty pieces write nothing, so "\n\n" leaves no blank
        // lines, and a break counts only when it closes an open message line.
        while (!text.empty()) {
            const std::string_view piece = text.substr(0, text.find('\n'));
            if (!piece.empty()) {
                if (line_ == Line::Text) endLine();
                breakGiven_ = true;
                append(piece, Line::Message);
            }
            if (piece.size() < text.size() && line_ == Line::Message) endLine();
            text.remove_prefix(std::min(piece.size() + 1, text.size()));
        }
    }

    void flush() {
        const std::lock_guard lock(lock_);
        handOver();
    }

    void noteTypedLine() {
        const std::lock_guard lock(lock_);
        // The user's Enter has moved the terminal to a new line, so the line counts as ended and
        // endLine adds no second break. If either stream is redirected, that echo is not in the
        // output and the state stays.
        if (watched_ && host::standardInputIsTerminal()) line_ = Line::Ended;
    }

    void endLineAndFlush() {
        const std::lock_guard lock(lock_);
        endLine();
        handOver();
    }

private:
    enum class Line { Ended, Text, Message };
    static constexpr std::size_t kBufferSize = 16384;

    void append(std::string_view text, Line kind) {
        buffer_ += text;
        line_ = text.ends_with('\n') ? Line::Ended : kind;
        if (watched_ || buffer_.size() >= kBufferSize) handOver();
    }

    void endLine() {
        if (line_ != Line::Ended) append("\n", Line::Ended);
        // Set even when the line had ended already, so the next text's leading break is dropped in
        // that case too.
        breakGiven_ = true;
    }

    void handOver() {
        if (!buffer_.empty()) host::writeStandardOutput(buffer_);
        buffer_.clear();
    }

    std::mutex lock_;
    // Handed over after each append on a terminal, otherwise once it reaches kBufferSize or on a
    // flush.
    std::string buffer_;
    Line line_ = Line::Ended;
    bool breakGiven_ = true;  ///< the line was ended ahead of the screen's own break
    bool watched_ = host::standardOutputIsTerminal();
};

namespace {

Transcript& transcript() { return screenProcess().transcript.get(); }

[[nodiscard]] bool withoutDisplay() { return !host::display().hasWindows(); }

}  // namespace

void consoleWrite(std::string_view text) {
    if (withoutDisplay()) transcript().write(plainText(text));
}

void consoleWriteMessage(std::string_view text) {
    if (withoutDisplay()) transcript().writeMessage(plainText(text));
}

void consoleWriteError(std::string_view text) {
    if (!withoutDisplay()) return;
    transcript().endLineAndFlush();
    host::writeStandardError(plainText(text) + '\n');
}

void flushConsole() { transcript().flush(); }
void endConsoleLine() { transcript().endLineAndFlush(); }

void endTypedConsoleLine() {
    transcript().noteTypedLine();
    endConsoleLine();
}

void dumpScreen() {
    const char* name = std::getenv("TUVAK_SCREEN_DUMP");
    // An unset or empty variable means no dump; the outcome of the write is passed on to the run
    // state.
    if (name && *name && withoutDisplay()) leaveToRunState(writeWholeFile(fromHostName(name), screenText()));
}

}  // namespace tuvak::inline screen
