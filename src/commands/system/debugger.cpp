#include <fmt/core.h>

#include <algorithm>
#include <deque>

#include "commands/process_state.h"
#include "commands/system/system_statements.h"
#include "interp/flow.h"
#include "interp/functions.h"
#include "interp/program/flow_state.h"
#include "interp/trace.h"
#include "runtime/code_page.h"
#include "runtime/letters.h"
#include "runtime/messages.h"
#include "runtime/number.h"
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

/// What the trace shows.
struct Kinds {
    bool lines = true;
    bool values = true;
    bool answers = true;
    bool records = true;
    bool insideUtilities = false;

    bool has(TraceDetail detail) const {
        switch (detail) {
            case TraceDetail::Value: return values;
            case TraceDetail::Answer: return answers;
            case TraceDetail::RecordStep: return records;
            case TraceDetail::File: break;
        }
        // Files are told of only while their own switch is on.
        return true;
    }
};

}  // namespace

/// Follows the program of the main thread in a window over the whole screen. The window gives way whenever the program
/// needs the screen, so the lines are kept here and drawn again when it comes back.
class Debugger {
public:
    enum class Pace { Running, Stepping };

    void open(InterpreterContext& context, Pace pace, Kinds kinds = {}) {
        context.settings().run.trace = true;
        kinds_ = kinds;
        context.variables.watcher = [](const Variable& variable) {
            commandsProcess().debugger.get().showVariable(variable);
        };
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
        if (open_) context.settings().run.trace = context.settings().files.traceFiles = false;
        context.variables.watcher = nullptr;
        *this = {};
    }

    void traceLine(InterpreterContext& context, std::string_view text) {
        if (text.empty() || !isFollowing() || !kinds_.lines) return;
        // Only a line of the program is a step; the notes on calls and jumps are not.
        const bool isStep = text == context.line.text();
        if (steppedOver_ && (!isStep || context.flow->frames.size() > *steppedOver_)) return;
        steppedOver_.reset();
        if (!open_) open(context, Pace::Running);
        write(fmt::format("{}{:5} {}", pathSplitName(programName(context)).fileName(), programLineNumber(context),
                          maskPasswords(text.substr(0, kLongestLine))));
        if (stepping_ && isStep && isShown()) askHowToGoOn(context);
    }

    void traceDetail(TraceDetail detail, std::string_view text) {
        if (!isFollowing() || writing_ || steppedOver_ || !kinds_.has(detail)) return;
        if (!open_) open(*currentContext(), Pace::Running);
        write("      " + maskPasswords(text.substr(0, kLongestLine)));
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

    bool isOpen() const { return open_; }

private:
    bool isShown() const { return window_ != kNoWindow; }

    bool isFollowing() const {
        const InterpreterContext* context = currentContext();
        return runState().threadNumber == kMainThreadNumber && context && context->settings().run.trace &&
               (kinds_.insideUtilities || !utilityRunning());
    }

    void showVariable(const Variable& variable) {
        if (!variable.object) traceDetail(TraceDetail::Value, describeAssignment(variable.name(), valueOf(variable)));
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
            currentTextWindow().output.pageLines = 0;
            drawTextAtCursor(index + shown == lines_.size() ? lines_[index] : "\r\n" + lines_[index]);
        }
        return true;
    }

    /// While the trace goes to a file, the screen is left alone.
    void write(const std::string& line) {
        const ScopedValue writing(writing_, true);
        if (!outputChannels().traceFile && !showTrace()) return;
        if (isShown()) currentTextWindow().output.pageLines = 0;
        writeLineToChannel(channel::kTrace, line);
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

    Kinds kinds_;
    bool open_ = false;
    bool stepping_ = false;
    bool writing_ = false;
    std::optional<std::size_t> steppedOver_;  ///< Nothing is traced while more calls than this are open.
    std::deque<std::string> lines_;
    int window_ = kNoWindow;
    int programWindow_ = kNoWindow;
};

namespace {

/// These neither draw nor wait, so the trace can stay in view while they run.
[[nodiscard]] bool leavesScreenAlone(Keyword keyword) {
    return keyword.group == KeywordGroup::Block ||
           isOneOf(keyword,
                   {".if",       ".ifnot", ".ifdf", ".ifndf", ".ift",  ".iff",  ".do",     ".end_do",   ".break",
                    ".continue", ".rep",   ".goto", ".gosub", ".call", ".gt",   ".return", ".end_call", ".inc",
                    ".dec",      ".setn",  ".sets", ".sett",  ".setf", ".data", ".dt"});
}

void connect(Debugger& debugger) {
    runHooks().trace = [&](InterpreterContext& context, std::string_view text) { debugger.traceLine(context, text); };
    interpreterProcess().detailTracer = [](TraceDetail detail, std::string_view text) {
        commandsProcess().debugger.get().traceDetail(detail, text);
    };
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

/// .et [word, word ...]. Without a word that names a kind of line, all kinds are shown.
[[nodiscard]] Action startTrace(InterpreterContext& context) {
    StatementLine& line = context.line;
    line.prescanToSemicolon();
    if (context.aborted()) return Action::Failed;
    const std::string_view list = line.rest().substr(0, line.rest().find_first_of(";!"));
    std::string words = ' ' + toLowerCz(list) + ' ';
    std::ranges::replace(words, ',', ' ');
    line.seek(line.position() + list.size());
    const auto named = [&](std::string_view word) { return words.find(fmt::format(" {} ", word)) != words.npos; };

    Kinds kinds{named("lines"), named("values"), named("answers"), named("records")};
    if (!kinds.lines && !kinds.values && !kinds.answers && !kinds.records) kinds = {};
    kinds.insideUtilities = named("utilities") || named("answers");
    kinds.lines = kinds.lines || named("step");
    context.settings().files.traceFiles = named("files");
    commandsProcess().debugger.get().open(context, named("step") ? Debugger::Pace::Stepping : Debugger::Pace::Running,
                                          kinds);
    return Action::Continue;
}

/// dbg(n) starts the trace, and dbg(0) ends it.
std::optional<NumericValue> switchTrace(FunctionCall& call) {
    const bool on = !call.fetchNumOperand().isZero();
    if (aborted()) return std::nullopt;
    InterpreterContext* context = currentContext();
    if (context && runState().threadNumber == kMainThreadNumber) {
        Debugger& debugger = commandsProcess().debugger.get();
        if (!on) {
            debugger.close(*context);
        } else if (!debugger.isOpen()) {
            // Called from a program over records, it is that program which is to be traced.
            debugger.open(*context, Debugger::Pace::Running, {.insideUtilities = utilityRunning()});
        }
    }
    return NumericValue(std::int64_t{0});
}

}  // namespace

void registerDebugger(StatementRegistry& statements) {
    Debugger& debugger = commandsProcess().debugger.get();
    connect(debugger);
    registerFunction("dbg", switchTrace);
    statements.add(".et", startTrace);
    statements.add(".dt", [&](InterpreterContext& context) {
        debugger.close(context);
        context.settings().run.trace = false;
        return Action::Continue;
    });
}

}  // namespace tuvak::inline commands
