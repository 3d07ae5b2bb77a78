
#include "commands/menus/menu_statements.h"
#include "commands/text_files.h"
#include "host/system.h"
#include "interp/context.h"
#include "interp/expressions.h"
#include "interp/scanner.h"
#include "menus/desk/desk_tools.h"
#include "menus/desk/screen_keyboards.h"
#include "runtime/bytes.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "runtime/number_text.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "runtime/shell.h"
#include "screen/channels.h"
#include "screen/input.h"
#include "screen/line_editor.h"
#include "screen/text_window.h"
#include "screen/translation.h"
#include "screen/window_record.h"

namespace tuvak::inline commands {
namespace {

constexpr int kEscaped = -1;
constexpr std::size_t kLongestEnvironmentValue = 1000;
constexpr std::chrono::milliseconds kPauseUnit{100};
constexpr std::string_view kCloudFolderKey = "HKEY_CURRENT_USER/Software/Microsoft/SkyDrive=UserFolder";

/// A question with its prompt, which can be asked again.
class Question {
public:
    Question(InterpreterContext& context, std::string_view hint) : context_(context), hint_(hint) {
        context.line.accept(',');
        if (const auto argument = scanStringArg(context)) prompt_ = translateText(argument->text);
        expandCodeTags(prompt_);
        showTextWindowStack();
    }

    /// The answer, which is empty after Esc. Nothing when the statement is to end: see `interruption`.
    std::optional<std::string> ask() {
        while (!context_.aborted()) {
            writeLineToChannel(unsilenced(channel::kScreen), prompt_.empty() ? hint_ : prompt_ + " " + hint_);
            const std::string line = readInputLine(kMaxTextLength + 1, StopKeys::LeftToCaller);
            const KeyCode control =
                line.size() == 1 && line.front() == inputState().lastKey ? line.front() : key::kSpace;
            drainWindowEvents();
            context_.variables.setNumber(SystemVariable::Filerr, control == key::kEscape ? kEscaped : 0);
            // Any other control key asks again, and a refused Ctrl+C or Ctrl+E leaves the statement running.
            if (control < key::kSpace && control != key::kEscape && !interrupts(control)) continue;
            stopOnStopKey();
            if (control >= key::kSpace) return line;
            if (control == key::kEscape) return "";
            break;
        }
        return std::nullopt;
    }

    static Action interruption() { return aborted() ? Action::Failed : Action::EndRun; }
    const std::string& prompt() const { return prompt_; }

private:
    [[nodiscard]] bool interrupts(KeyCode control) const {
        const RunSettings& run = context_.settings().run;
        return run.breakAllowed &&
               (control == key::kBreak || control == key::control('z') || (control == key::kStop && run.editorOnError));
    }

    InterpreterContext& context_;
    std::string hint_;
    std::string prompt_;
};

/// Where the desk tools of touch mode open: at the bottom of the screen, out of the way of the question.
Point touchToolCorner() { return {currentWindowRecord().screenSize.height, 0}; }

/// In touch mode the keyboard or the pad stays open while the answer is typed.
class [[nodiscard]] TouchKeyboard {
public:
    TouchKeyboard(const InterpreterContext& context, bool numeric) : open_(context.settings().input.touch) {
        if (!open_) return;
        numeric ? numericKeypad(touchToolCorner(), 0) : textKeyboard(touchToolCorner(), false);
    }
    ~TouchKeyboard() {
        if (open_) closeScreenKeyboard();
    }
    TouchKeyboard(const TouchKeyboard&) = delete;
    TouchKeyboard& operator=(const TouchKeyboard&) = delete;

private:
    const bool open_;
};

/// In touch mode a yes/no question is a box of buttons: the letter of the one pressed, or of the key typed, and Esc
/// as an empty answer with $filerr -1. Nothing when no box could be shown.
std::optional<std::string> answerByButtons(InterpreterContext& context, std::string_view prompt) {
    if (!context.settings().input.touch) return std::nullopt;
    const KeyCode pressed = askYesNoEsc(touchToolCorner(), 0, prompt);
    if (pressed == key::kNone || context.aborted()) return std::nullopt;
    context.variables.setNumber(SystemVariable::Filerr, pressed == key::kEscape ? kEscaped : 0);
    if (pressed == key::kEscape) return std::string();
    return pressed < key::kExtended ? std::string(1, static_cast<char>(pressed)) : std::string(" ");
}

/// .ask variable prompt
[[nodiscard]] Action askYesOrNo(InterpreterContext& context, bool byDefault) {
    const auto target = parseNameArgument(context);
    if (!target) return Action::Failed;
    Question question(context, byDefault ? "? [a/n]: " : "? [n/a]: ");
    while (const auto answer =
               context.settings().input.touch ? answerByButtons(context, question.prompt()) : question.ask()) {
        const char letter = answer->empty() ? (byDefault ? 'y' : 'n') : toLowerCz(answer->front());
        if (letter == 'a' || letter == 'y' || letter == 'n')
            return continueIf(assignVariable(context, *target, letter != 'n'));
    }
    return Question::interruption();
}

/// The rest of the line is the menu's program if it is a call.
[[nodiscard]] Action askThroughMenu(InterpreterContext& context, const VariableReference& target, AnswerKind kind) {
    context.line.accept(',');
    context.line.skipBlanks();
    const std::string rest(context.line.rest());
    const bool isProgram = startsWithNoCase(rest, ".call ") || startsWithNoCase(rest, ".gosub ");
    if (!rest.starts_with(';')) context.line.seekToEnd();
    return storeChoice(context, target, kind, runPendingMenu(context, isProgram ? rest : ""));
}

[[nodiscard]] Action askNumber(InterpreterContext& context) {
    const auto target = readQuestionTarget(context);
    if (!target) return Action::Failed;
    if (isMenuPending()) return askThroughMenu(context, *target, AnswerKind::Number);
    Question question(context, "? [d]: ");
    const TouchKeyboard pad(context, true);
    while (const auto answer = question.ask()) {
        const std::string_view text = trim(*answer);
        const auto number = text.empty() ? number::fromInt(0) : number::fromText(text);
        if (!number) continue;
        context.variables.setNumber(SystemVariable::Strlen, std::ssize(*answer));
        return continueIf(assignVariable(context, *target, *number));
    }
    return Question::interruption();
}

[[nodiscard]] Action askText(InterpreterContext& context) {
    const auto target = readQuestionTarget(context);
    if (!target) return Action::Failed;
    if (isMenuPending()) return askThroughMenu(context, *target, AnswerKind::Text);
    Question question(context, "? [s]: ");
    const TouchKeyboard keyboard(context, false);
    const auto answer = question.ask();
    if (!answer) return Question::interruption();
    context.variables.setNumber(SystemVariable::Strlen, std::ssize(*answer));
    return continueIf(assignVariable(context, *target, *answer));
}

/// .wait: as `.read $key`, but F10 counts too.
[[nodiscard]] Action waitForKey(InterpreterContext& context) {
    showTextWindowStack();
    const ScopedValue calculator(inputState().returnsCalculatorKey, true);
    return readKey(context);
}

/// .pause tenths: with a negative number the buttons and menus work meanwhile, and a key ends the pause.
[[nodiscard]] Action pause(InterpreterContext& context) {
    const auto tenths = evalIntArgument(context);
    if (!tenths) return Action::Failed;
    if (tenths->value >= 0) {
        sleepAttentively(kPauseUnit * tenths->value);
    } else {
        waitForEventFor(-(kPauseUnit * tenths->value));
    }
    return Action::Continue;
}

/// .sete variable: takes the value of the environment variable of that name.
[[nodiscard]] Action readEnvironment(InterpreterContext& context) {
    const auto target = parseNameArgument(context);
    if (!target) return Action::Failed;
    std::string value = fromUtf8(host::environmentVariable(toUtf8(target->name())).value_or(""));
    value.resize(characterOffset(value, kLongestEnvironmentValue));
    return continueIf(assignVariable(context, *target, value));
}

/// Four bytes that end in a control character are a number.
[[nodiscard]] Action storeRegistryValue(InterpreterContext& context, const VariableReference& target,
                                        std::string_view path) {
    const auto bytes = readRegistryTree(path);
    if (!bytes) return Action::Failed;
    const bool isNumber = bytes->size() == sizeof(std::int32_t) && static_cast<unsigned char>(bytes->back()) < ' ';
    return continueIf(
        assignVariable(context, target, isNumber ? Value(number::fromInt(ByteReader(*bytes).i32())) : Value(*bytes)));
}

/// .getkey variable, path
[[nodiscard]] Action readRegistry(InterpreterContext& context) {
    const auto target = parseNameArgument(context);
    if (target) context.line.accept(',');
    const auto path = target ? scanStringArg(context) : std::nullopt;
    return path ? storeRegistryValue(context, *target, path->text) : Action::Failed;
}

[[nodiscard]] Action readCloudFolder(InterpreterContext& context) {
    const auto target = parseNameArgument(context);
    return target ? storeRegistryValue(context, *target, kCloudFolderKey) : Action::Failed;
}

}  // namespace

std::optional<VariableReference> readQuestionTarget(InterpreterContext& context) {
    if (context.line.accept('[') && skipBalanced(context, ']')) context.line.accept(']');
    return parseNameArgument(context);
}

Action storeChoice(InterpreterContext& context, const VariableReference& target, AnswerKind kind,
                   const MenuOutcome& outcome) {
    if (context.aborted()) return Action::Failed;
    const Value answer =
        kind == AnswerKind::Number ? Value(number::fromInt(outcome.choice)) : Value(menuAnswerText(outcome.text));
    return continueIf(assignVariable(context, target, answer));
}

void registerQuestionStatements(StatementRegistry& statements) {
    statements.add(".ask", [](InterpreterContext& context) { return askYesOrNo(context, false); });
    statements.add(".askt", [](InterpreterContext& context) { return askYesOrNo(context, true); });
    statements.add(".askn", askNumber);
    statements.add(".asks", askText);
    statements.add(".wait", waitForKey);
    statements.add(".pause", pause);
    statements.add(".clear $key", [](InterpreterContext&) { return drainWindowEvents(), Action::Continue; });
    statements.add(".sete", readEnvironment);
    statements.add(".getkey", readRegistry);
    statements.add(".get_path_onedrive", readCloudFolder);
}

}  // namespace tuvak::inline commands
