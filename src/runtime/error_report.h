#pragma once

// Reporting run-time errors: to the program's handler, or to the user and the history file.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/error.h"
#include "runtime/run_state.h"

namespace tuvak::inline runtime {

/// Fails the running statement; only its first error counts. With a handler set, the program gets the number and the
/// line. Without one they are shown and a key is awaited. Either way aborted() holds afterwards.
[[gnu::cold]] void raiseRuntimeError(Error error);

/// The same, but shown in a message box with the error's text as its title.
[[gnu::cold]] void raiseRuntimeErrorInBox(Error error, std::string_view body);

/// The report of the system layer: the text alone, without the place. Answers the key that the user pressed, or 1 when
/// nobody was asked. Error::None reports no text, for a caller that has written its own.
[[gnu::cold]] int handleRuntimeError(Error error);

/// The same report for a failure that the caller gets over itself: the statement goes on.
[[gnu::cold]] int tellOfRuntimeError(Error error);

/// showErrorCaret, then handleRuntimeError. Releases nothing.
[[gnu::cold]] int handleRuntimeErrorAfterCleanup(Error error);

/// Writes the running statement, and a '^' under the place where scanning stopped.
void showErrorCaret();

/// From the first file "chb" on the search path (ours comes last); "Chyba číslo nnn" for a number without a text.
std::string errorText(Error error);

/// Appends a record to the station's history file: time, user, call levels, statement and these texts.
void historyAppend(Error error, Error second = Error::None, std::string_view extra = {});

/// The text of an error on the screen, and on standard error with the place and the number, as other tools of the
/// shell write them: "main.prg:12: chyba 22: text".
void showErrorReport(Error error, std::string_view text);

/// Writes a line to the error channel, unless the program handles its errors itself.
void writeErrorText(std::string_view text);

/// Writes a line to the error channel, beeps and answers the next key.
int showErrorAndKey(std::string_view text);

/// The audible signal, followed by a wait of that many seconds.
void beep(int seconds = 0);

/// What error reports need from the screen. Until one is set, reports go to standard error and nothing waits.
class ErrorDisplay {
public:
    virtual ~ErrorDisplay() = default;

    /// Makes the text windows visible, switches screen output on and paints what is pending.
    virtual void reveal() = 0;
    /// One line on the error channel.
    virtual void writeLine(std::string_view text) = 0;
    /// A line that only the screen shows; standard error gets the report line instead.
    virtual void writeScreenLine(std::string_view text) { writeLine(text); }
    /// The report line of standard error: place, number and text on one line.
    virtual void writeReportLine(std::string_view /*text*/) {}
    /// A warning box with one button.
    virtual void showBox(std::string_view title, std::string_view text) = 0;
    /// Sounds the signal if sounds are on, then waits.
    virtual void beep(int seconds) = 0;
    /// Drops a pending key and waits for the next.
    virtual int waitForKey() = 0;
    /// The program did not handle an error: a run without a display is to end with a failure code.
    virtual void noteUnhandledError() {}
};

/// What error reports need from the interpreter, always about the calling thread. Until one is set there is no
/// program and no handler.
class RunningProgram {
public:
    enum class Handler {
        None,
        Label,    ///< .onerr label
        MarkOnly  ///< .onerr #
    };
    struct Place {
        std::string file;
        int line = 0;  ///< 0 at the prompt
    };
    struct Statement {
        std::string text;         ///< inside a utility: its parameter line
        std::size_t scanned = 0;  ///< how many characters were read

        /// Blanks and a '^' under the last character read.
        std::string caretLine() const;
    };

    virtual ~RunningProgram() = default;

    virtual Handler errorHandler() const = 0;
    /// From the outermost call to the running program.
    virtual std::vector<Place> callLevels() const = 0;
    virtual Statement statement() const = 0;
    /// Stores the number (unless it is Error::None) in $filerr and the running line's number in $poc1.
    virtual void storeError(Error error) = 0;
    /// Stores the text in $chb.
    virtual void storeErrorText(std::string_view text) = 0;
    /// An error is being shown: ends printing, if that is on. Answers false when no key is to be awaited: the run is
    /// being stopped anyway, or the prompt takes the next key for its next line.
    [[nodiscard]] virtual bool interrupt() { return true; }
    /// The value of a text variable such as $autor.
    [[nodiscard]] virtual std::optional<std::string> textVariable(std::string_view name) const = 0;
};

/// Null brings the default back. The objects must outlive their use.
void setErrorDisplay(ErrorDisplay* display);
void setRunningProgram(RunningProgram* program);
ErrorDisplay& errorDisplay();
RunningProgram& runningProgram();

/// The program and line of the last error that this thread showed with its place, for the editor to open there.
[[nodiscard]] std::optional<RunningProgram::Place> lastErrorPlace();

/// The program and line of the running statement; nothing at the prompt. A thread that runs no program of its own
/// answers the place of the statement that gave it its work, which its error reports then name.
[[nodiscard]] std::optional<RunningProgram::Place> runningPlace();
void setWorkOrigin(std::optional<RunningProgram::Place> place);

}  // namespace tuvak::inline runtime
