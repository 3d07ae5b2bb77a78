#include <fmt/core.h>

#include <deque>

#include "commands/system/system_statements.h"
#include "interp/flow.h"
#include "interp/program/flow_state.h"
#include "runtime/code_page.h"
#include "runtime/letters.h"
#include "runtime/messages.h"
#include "runtime/number_text.h"
#include "runtime/passwords.h"
#include "runtime/path_parts.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "screen/cell_output.h"
#include "screen/channels.h"
#include "screen/frames.h"
#include "screen/input.h"
#include "screen/input_client.h"

namespace tuvak::inline commands {
namespace {

constexpr std::size_t kKeptLines = 100;
constexpr std::size_t kLongestLine = 900;
constexpr int kEndOfTraceMessage = 185;

/// Follows the program of the main thread in a window over the whole screen. The window gives way whenever the program
/// needs the screen, so the lines are kept here and drawn again when it comes back.
class Debugger {
public:
    enum class Pace { Running, Stepping };

    void open(InterpreterContext& context, Pace pace) {
        settings().run.trace = true;
        context.variables.watcher = [](const Variable& variable) { instance().showVariable(variable); };
        stepping_ = pace == Pace::Stepping;
        steppedOver_.reset();
        open_ = true;
    }

    /// Lets the user read the last lines first.
    void close(InterpreterContext& context) {
        if (open_) {
            write(msgText(kEndOfTraceMessage));
            if (isShown()) getKeyRaw();
        }
        forget(context);
    }

    void forget(InterpreterContext& context) {
        showProgram();
        if (open_) settings().run.trace = false;
        context.variables.watcher = nullptr;
        *this = {};
    }

    void traceLine(InterpreterContext& context, std::string_view text) {
        if (text.empty() || !isFollowing(context)) return;
        // Only a line of the program is a step; the notes on calls and jumps are not.
        const bool isStep = text == context.line.text();
        if (steppedOver_ && (!isStep || context.flow->frames.size() > *steppedOver_)) return;
        steppedOver_.reset();
        if (!open_) open(context, Pace::Running);
        write(fmt::format("{}{:5} {}", pathSplitName(programName(context)).fileName(), programLineNumber(context),
                          maskPasswords(text.substr(0, kLongestLine))));
        if (stepping_ && isStep && isShown()) askHowToGoOn(context);
    }

    void showProgram() {
        if (runState().threadNumber != kMainThreadNumber || writing_ || !isShown()) return;
        selectTextWindow(std::exchange(window_, kNoWindow));
        closeWindow();
        selectTextWindow(programWindow_);
    }

    /// Shows the trace over a program that waits for input, until a key is pressed.
    bool lookBack() {
        if (!open_ || !showTrace()) return false;
        const OnExit back([this] { showProgram(); });
        getKeyRaw();
        return true;
    }

    static Debugger& instance() {
        static Debugger debugger;
        return debugger;
    }

private:
    bool isShown() const { return window_ != kNoWindow; }

    static bool isFollowing(const InterpreterContext& context) {
        return context.threadNumber == kMainThreadNumber && settings().run.trace && !utilityRunning();
    }

    void showVariable(const Variable& variable) {
        if (variable.object || !isFollowing(*currentContext()) || steppedOver_) return;
        const std::string value = variable.kind == VariableKind::Number ? numToText(variable.number)
                                  : variable.kind == VariableKind::Text
                                      ? '"' + maskPasswords(variable.text.substr(0, kLongestLine)) + '"'
                                      : std::string(1, static_cast<char>(variable.flag));
        write(fmt::format("      {} = {}", variable.name(), value));
    }

    bool showTrace() {
        if (isShown()) return true;
        showTextWindowStack();
        programWindow_ = currentTextWindowIndex();
        const ScreenUpdate update;
        if (!showTextWindow({.area = textWindow(kBaseWindow).outer,
                             .attribute = screenState().defaultAttribute,
                             .frameAttribute = screenState().defaultFrameAttribute,
                             .title = " DBG Super TUVAKu "})) {
            return false;
        }
        window_ = currentTextWindowIndex();
        const TextWindow& window = currentTextWindow();
        const std::size_t shown = std::min<std::size_t>(lines_.size(), window.edges.height() / window.cell.height);
        for (std::size_t index = lines_.size() - shown; index < lines_.size(); ++index) {
            currentTextWindow().pageLines = 0;
            drawTextAtCursor(index + shown == lines_.size() ? lines_[index] : "\r\n" + lines_[index]);
        }
        return true;
    }

    /// While the trace goes to a file, the screen is left alone.
    void write(const std::string& line) {
        const ScopedValue writing(writing_, true);
        if (!outputChannels().traceFile && !showTrace()) return;
        if (isShown()) currentTextWindow().pageLines = 0;
        deviceWriteN(channel::kTrace, line);
        lines_.push_back(line);
        if (lines_.size() > kKeptLines) lines_.pop_front();
    }

    /// S takes one step, G one without entering its calls, Q runs on, and Esc ends the trace.
    void askHowToGoOn(InterpreterContext& context) {
        drawWindowBottomSide(screenState().defaultFrameAttribute, fromUtf8(" S-krok, Q-běž, Esc-konec "));
        const KeyCode code = getKeyRaw();
        drawWindowBottomSide(screenState().defaultFrameAttribute, {});
        if (code == key::kEscape) return close(context);
        if (toLowerCz(code) == 'q') stepping_ = false;
        if (toLowerCz(code) == 'g') steppedOver_ = context.flow->frames.size();
    }

    bool open_ = false;
    bool stepping_ = false;
    bool writing_ = false;
    std::optional<std::size_t> steppedOver_;  ///< Nothing is traced while more calls than this are open.
    std::deque<std::string> lines_;
    int window_ = kNoWindow;
    int programWindow_ = kNoWindow;
};

/// These neither draw nor wait, so the trace can stay in view while they run.
bool leavesScreenAlone(Keyword keyword) {
    return keyword.group == KeywordGroup::Block ||
           isOneOf(keyword,
                   {".if",       ".ifnot", ".ifdf", ".ifndf", ".ift",  ".iff",  ".do",     ".end_do",   ".break",
                    ".continue", ".rep",   ".goto", ".gosub", ".call", ".gt",   ".return", ".end_call", ".inc",
                    ".dec",      ".setn",  ".sets", ".sett",  ".setf", ".data", ".dt"});
}

void connect(Debugger& debugger) {
    runHooks().trace = [&](InterpreterContext& context, std::string_view text) { debugger.traceLine(context, text); };
    runHooks().beforeTracedStatement = [&](Keyword keyword) {
        if (!leavesScreenAlone(keyword)) debugger.showProgram();
    };
    outputChannels().beforeOutput = [&](int) {
        debugger.showProgram();
        return true;
    };
    inputClient().openDebugger = [&] { debugger.open(*currentContext(), Debugger::Pace::Stepping); };
    inputClient().switchDebuggerView = [&] { return debugger.lookBack(); };
    resetRegistry().addFirst([&](InterpreterContext& context) { debugger.forget(context); });
}

}  // namespace

void registerDebugger(StatementRegistry& statements) {
    Debugger& debugger = Debugger::instance();
    connect(debugger);
    statements.add(".et", [&](InterpreterContext& context) {
        debugger.open(context, Debugger::Pace::Running);
        // Every kind of line is traced, whatever kinds are named.
        context.line.seek(context.line.position() + std::min(context.line.rest().find(';'), context.line.length()));
        return Action::Continue;
    });
    statements.add(".dt", [&](InterpreterContext& context) {
        debugger.close(context);
        settings().run.trace = false;
        return Action::Continue;
    });
}

}  // namespace tuvak::inline commands
