/*
 * Reads single answers of a dialogue and redirects, for the life of an object, where answers come
 * from. The number questions fall back to a default for an empty answer or after an error. The
 * echo wraps the scanner's source and copies its lines to the screen, while the terminal object
 * swaps in a scanner that reads the keyboard.
 */
#include "utilities/reports/report_questions.h"

#include <algorithm>

#include "interp/line_source.h"
#include "runtime/error_report.h"
#include "screen/channels.h"
#include "utilities/relation_dialogue.h"

namespace tuvak::inline utilities {

int askNumber(InterpreterContext& context, const Question& question, int whenEmpty) {
    if (context.aborted()) return whenEmpty;
    return ask(question, [&] {
        const std::string answer = readAnswerLine(context).value_or("");
        if (answer.empty()) return whenEmpty;
        const ArgumentNumber number = ArgumentScanner(answer).readSignedDigits();
        // The digits may end at a blank, a point or a comma: 12,5 gives 12, while 12x is a bad
        // number.
        if (number.end > ' ' && number.end != '.' && number.end != ',')
            handleRuntimeErrorAfterCleanup(Error::BadNumber);
        return context.aborted() ? whenEmpty : number.value;
    });
}

int askWidth(InterpreterContext& context, int whenEmpty) {
    constexpr int kWidest = kMaxLineLength - 3;
    const int width = askNumber(context, {"Maximální šířka výpisu bez okraje? ", "<číslo 5 až 280>"}, whenEmpty);
    return width > 0 ? std::min(width, kWidest) : whenEmpty;
}

ConditionList askSelectionCondition(InterpreterContext& context, const FieldScope& scope) {
    return askCondition(context, Question{"Co? ", "<výběrový výraz>"}, scope).value_or(ConditionList());
}

std::optional<std::string> askRawLine(InterpreterContext& context, const Question& question) {
    return askAndRead(context, question, [](ArgumentScanner& answer) {
        return answer.atSourceEnd() ? std::nullopt : std::optional(answer.takeRest());
    });
}

std::optional<std::string> EchoedAnswers::readArgumentLine() {
    std::optional<std::string> answer = source_.readArgumentLine();
    // Typed answers are already on the screen, so only those from another source are shown.
    if (answer && !answersAreTyped()) writeLineToChannel(unsilenced(channel::kScreen), *answer);
    return answer;
}

TerminalAnswers::TerminalAnswers(InterpreterContext& context)
    : keyboard_(terminalSource()),
      scanner_(context.arguments, ArgumentScanner()),
      prompts_(promptChannel(), channel::kScreen) {
    // The fresh scanner is in place by now, so this leaves the saved one alone. Members are
    // destroyed in reverse order, so the old scanner is back before keyboard_ goes.
    context.arguments.setSource(&keyboard_);
}

}  // namespace tuvak::inline utilities
