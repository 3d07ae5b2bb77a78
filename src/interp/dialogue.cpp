/*
 * Shows questions on the thread's prompt channel when answers are typed, and takes the answers
 * from the context's argument scanner either way. `ask` shows a question, reads, and repeats while
 * mustAskAgain finds a refused answer. These steps share the thread's run state, where a failure
 * is noted and then cleared for another try.
 */
#include "interp/dialogue.h"

#include "interp/context.h"
#include "interp/thread_state.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/letters.h"
#include "runtime/messages.h"
#include "screen/cell_output.h"
#include "screen/channels.h"
#include "screen/input.h"

namespace tuvak::inline interp {
namespace {

[[nodiscard]] bool failedWithError() {
    const RunStatus status = runState().status;
    return status == RunStatus::Error || status == RunStatus::SystemError;
}

void showPrompt(std::string_view text, const std::optional<std::string>& help) {
    if (!text.empty()) writeLineToChannel(promptChannel(), text);
    // The report generator keeps its list of options in the message line.
    if (help && !runState().policy.display.keepsMessageLine) showMessageLine(*help);
}

}  // namespace

Channel& promptChannel() { return interpreterThread().prompts; }

void showQuestion(const Question& question) {
    if (!answersAreTyped()) return;
    runState().inputKind = kPlainInputKind;
    showPrompt(fromUtf8(question.text), fromUtf8(question.help));
}

void showQuestion(int prompt) {
    if (!answersAreTyped()) return;
    // -12 shows text 12 without a help line and leaves the input kind as it was.
    if (prompt < 0) return showPrompt(msgTextPadded(-prompt), std::nullopt);
    // An unknown row falls back to an empty Prompt, whose fields are then used like those of a
    // found one.
    const Prompt row = findPrompt(prompt).value_or(Prompt{});
    runState().inputKind = row.inputKind ? row.inputKind : kPlainInputKind;
    showPrompt(msgTextPadded(row.text), helpLineText(row.helpLine));
}

bool mustAskAgain() {
    // Escape leaves the error standing, so the loop in `ask` ends and the caller sees the failure.
    if (!answersAreTyped() || !failedWithError() || inputState().lastKey == key::kEscape) return false;
    runState().status = RunStatus::Running;
    return true;
}

std::optional<std::string> readAnswerLine(InterpreterContext& context) {
    context.arguments.beginLine();
    if (context.aborted()) return std::nullopt;
    return std::string(trim(context.arguments.takeRest()));
}

}  // namespace tuvak::inline interp
