/*
 * Carries a run-time error to the program's handler or to the user. The raise functions fail the
 * statement and show its place; the handle functions report the text alone and then set the
 * status, while tellOfRuntimeError leaves the status as it is. All of them do nothing once
 * aborted() holds, so the first error wins. Output goes through errorDisplay() and questions about
 * the program through runningProgram(); both fall back on default objects, so callers need no null
 * checks. The places remembered for later are kept per thread.
 */
#include "runtime/error_report.h"

#include "host/streams.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/files/shell_names.h"
#include "runtime/number_text.h"
#include "runtime/process_state.h"
#include "runtime/thread_state.h"

namespace tuvak::inline runtime {

/// The place of the error shown last on this thread.
struct ErrorReportThread {
    // Set only by showPlace, so errors shown in a box or by the handle functions leave it alone.
    std::optional<RunningProgram::Place> lastShownPlace;
    // Consulted by runningPlace only when the thread has no call levels.
    std::optional<RunningProgram::Place> workOrigin;
};

namespace {

constexpr int kLineNumberWidth = 5;
/// What handleRuntimeError answers when it asked nobody.
constexpr int kNoKey = 1;

}  // namespace

// The default display. Screen lines are dropped because the report line already carries the place
// and the text; the inherited version would print them a second time.
class StandardErrorDisplay : public ErrorDisplay {
public:
    void reveal() override {}
    void writeLine(std::string_view text) override { host::writeStandardError(toUtf8(text) + '\n'); }
    void writeScreenLine(std::string_view) override {}
    void writeReportLine(std::string_view text) override { writeLine(text); }
    void showBox(std::string_view title, std::string_view text) override {
        writeLine(std::string(title) + ": " + std::string(text));
    }
    void beep(int) override {}
    int waitForKey() override { return kNoKey; }
};

// The default program: no handler and no call levels, so each error counts as unhandled and is
// reported without a place, unless the thread has a work origin.
class NoProgram : public RunningProgram {
public:
    Handler errorHandler() const override { return Handler::None; }
    std::vector<Place> callLevels() const override { return {}; }
    Statement statement() const override { return {}; }
    void storeError(Error) override {}
    void storeErrorText(std::string_view) override {}
    std::optional<std::string> textVariable(std::string_view) const override { return std::nullopt; }
};

namespace {

using Handler = RunningProgram::Handler;

std::optional<RunningProgram::Place>& lastShownPlace() { return runtimeThread().errorReport.get().lastShownPlace; }

/// On the screen "main.prg:   12", and the statement; nothing at the prompt.
void showPlace() {
    // At the prompt the place shown before stays remembered.
    if (const auto place = runningPlace()) {
        lastShownPlace() = place;
        errorDisplay().writeScreenLine(place->file + ':' + intToDec(place->line, kLineNumberWidth));
        showErrorCaret();
    }
}

/// The line of standard error: "main.prg:12: chyba 22: text", or without a program "chyba 22: text".
void writePlacedReport(Error error, std::string_view text) {
    const std::string numbered = "chyba " + std::to_string(errorNumber(error)) + ": " + std::string(text);
    const auto place = runningPlace();
    errorDisplay().writeReportLine(place ? shellName(place->file) + ':' + std::to_string(place->line) + ": " + numbered
                                         : numbered);
}

void showErrorText(Error error) { showErrorReport(error, errorText(error)); }

/// Records the error and hands it to the program if that has a handler. True when the user has to be told.
[[nodiscard]] bool needsShowing(Error error) {
    // Must come first: a later error would otherwise replace lastError and add another history
    // record.
    if (aborted()) return false;
    RunningProgram& program = runningProgram();
    const Handler handler = program.errorHandler();
    runState().lastError = errorNumber(error);
    // With this handler the program gets the text and the history gets no record; in the other
    // cases it is the reverse.
    if (handler == Handler::MarkOnly) {
        program.storeErrorText(errorText(error));
    } else {
        historyAppend(error);
    }
    if (handler != Handler::None) {
        program.storeError(error);
        // A handled error fails the statement too, but errorPending is set only for one that was
        // shown.
        runState().status = RunStatus::Error;
        return false;
    }
    errorDisplay().noteUnhandledError();
    errorDisplay().reveal();
    return true;
}

/// Fails the statement after its error was shown. True when a key is to be awaited.
bool failShownStatement() {
    // Asked for its effect as well as its answer, since interrupt() also ends printing. Callers
    // that need no key must still come through here.
    const bool awaitKey = runningProgram().interrupt();
    runState().status = RunStatus::Error;
    runState().errorPending = true;
    return awaitKey;
}

}  // namespace

void showErrorReport(Error error, std::string_view text) {
    errorDisplay().writeScreenLine(text);
    writePlacedReport(error, text);
}

std::string RunningProgram::Statement::caretLine() const {
    // Measured in columns, so attribute codes do not push the caret to the right. With 8 bytes
    // scanned, 3 of them an attribute code, the width is 5 and four blanks precede the '^'. With
    // nothing scanned the caret stands in the first column.
    const std::size_t column = displayWidth(std::string_view(text).substr(0, scanned));
    return std::string(column > 0 ? column - 1 : 0, ' ') + '^';
}

std::optional<RunningProgram::Place> lastErrorPlace() { return lastShownPlace(); }

std::optional<RunningProgram::Place> runningPlace() {
    auto levels = runningProgram().callLevels();
    if (levels.empty()) return runtimeThread().errorReport.get().workOrigin;
    if (levels.back().line == 0) return std::nullopt;
    return std::move(levels.back());
}

void setWorkOrigin(std::optional<RunningProgram::Place> place) {
    runtimeThread().errorReport.get().workOrigin = std::move(place);
}

void raiseRuntimeError(Error error) {
    if (!needsShowing(error)) return;
    // Error::None still fails the statement, beeps and may wait for a key, but shows neither place
    // nor text.
    if (error != Error::None) {
        showPlace();
        showErrorText(error);
    }
    beep();
    if (failShownStatement()) errorDisplay().waitForKey();
}

void raiseRuntimeErrorInBox(Error error, std::string_view body) {
    if (!needsShowing(error)) return;
    beep();
    // Goes straight to the report line and not through showErrorReport, because the box already
    // shows the text on the screen.
    writePlacedReport(error, errorText(error));
    errorDisplay().showBox(errorText(error), body);
    // The answer is dropped: the box has its own button, so no further key is awaited.
    failShownStatement();
}

int handleRuntimeError(Error error) {
    // Checked here as well as in tellOfRuntimeError, since the status below must not replace that
    // of an earlier failure.
    if (aborted()) return kNoKey;
    const int result = tellOfRuntimeError(error);
    // Set only after the report, which does nothing once the run counts as aborted.
    runState().status = runState().returnOnError ? RunStatus::Error : RunStatus::SystemError;
    return result;
}

int tellOfRuntimeError(Error error) {
    if (aborted()) return kNoKey;
    RunState& state = runState();
    ErrorDisplay& display = errorDisplay();
    const Handler handler = runningProgram().errorHandler();
    const bool caught = handler != Handler::None;
    const bool inMainThread = state.threadNumber == kMainThreadNumber;
    // Error::None keeps the previous lastError and adds no history record.
    if (error != Error::None) {
        state.lastError = errorNumber(error);
        if (handler != Handler::MarkOnly) historyAppend(error);
    }

    int result = kNoKey;
    if (caught) {
        runningProgram().storeError(error);
    } else {
        display.noteUnhandledError();
        display.reveal();
        if (error != Error::None) showErrorText(error);
        beep();
        // The order matters: interrupt() is not called on another thread or when the policy awaits
        // no key, so printing is not ended there.
        if (inMainThread && !state.policy.errors.awaitsNoKey && runningProgram().interrupt())
            result = display.waitForKey();
        // Another thread waits for no key, so its error is put into a box as well.
        if (!inMainThread && error != Error::None) display.showBox("Chyba thread", errorText(error));
    }
    // Saved in every case that gets this far; it is 1 when a handler took the error or no key was
    // awaited.
    state.savedResult = result;
    return result;
}

int handleRuntimeErrorAfterCleanup(Error error) {
    // After an earlier failure the statement is not written again.
    if (!aborted()) showErrorCaret();
    return handleRuntimeError(error);
}

void showErrorCaret() {
    // Needed for callers that come here without needsShowing, such as
    // handleRuntimeErrorAfterCleanup.
    if (runningProgram().errorHandler() != Handler::None) return;
    const RunningProgram::Statement statement = runningProgram().statement();
    if (statement.text.empty()) return;
    errorDisplay().writeLine(statement.text);
    errorDisplay().writeLine(statement.caretLine());
}

void writeErrorText(std::string_view text) {
    if (runningProgram().errorHandler() == Handler::None) errorDisplay().writeLine(text);
}

// Unlike writeErrorText, this writes and waits even when the program has a handler.
int showErrorAndKey(std::string_view text) {
    errorDisplay().writeLine(text);
    beep();
    return errorDisplay().waitForKey();
}

void beep(int seconds) { errorDisplay().beep(seconds); }

void setErrorDisplay(ErrorDisplay* display) { runtimeProcess().errorDisplay = display; }

void setRunningProgram(RunningProgram* program) { runtimeProcess().runningProgram = program; }

ErrorDisplay& errorDisplay() {
    // Looked up at each call, so a change made by setErrorDisplay applies from the next call on.
    ErrorDisplay* display = runtimeProcess().errorDisplay;
    return display ? *display : runtimeProcess().standardErrorDisplay.get();
}

RunningProgram& runningProgram() {
    RunningProgram* program = runtimeProcess().runningProgram;
    return program ? *program : runtimeProcess().noProgram.get();
}

}  // namespace tuvak::inline runtime
