#include "utilities/relation_dialogue.h"

#include "runtime/coded_text.h"
#include "runtime/files/file_errors.h"
#include "runtime/path_parts.h"

namespace tuvak::inline utilities {
namespace {

constexpr int kConditionCorrectionPrompt = 95;
constexpr int kStatementCorrectionPrompt = 96;

}  // namespace

AskAnswer answersOf(InterpreterContext& context) {
    return [&context](int prompt) {
        showQuestion(prompt);
        return context.arguments.beginLine() > 0;
    };
}

std::optional<ConditionList> readConditionAnswer(InterpreterContext& context, const FieldScope& scope) {
    for (;; showQuestion(kConditionCorrectionPrompt)) {
        auto condition =
            context.arguments.beginLine() > 0 ? evalConditionClean(context.arguments, scope) : std::nullopt;
        if (!mustAskAgain()) return condition;
    }
}

bool askStatementCorrection(InterpreterContext& context) {
    if (!mustAskAgain()) return false;
    if (answersOf(context)(kStatementCorrectionPrompt)) return true;
    if (!context.aborted()) endDialogue();
    return false;
}

bool openOrReport(FileBlock& file, std::string_view name) {
    if (findOnSearchPath(file, name)) return true;
    if (!aborted()) reportFileErrorByName(name, Error::FileNotFound);
    return false;
}

std::optional<UtilityFile> openUtilityFile(InterpreterContext& context, const Question& question,
                                           std::string_view extension) {
    const std::optional<std::string> answer = askLine(context, question);
    if (!answer || answer->empty()) return std::nullopt;
    const PathParts parts = pathSplitName(*answer, NameEnd::AtSeparator);
    const std::string written = parts.path();
    const std::size_t nameEnd = written.find_last_not_of("!*+") + 1;

    UtilityFile named{.name = withDefaultExtension(written.substr(0, nameEnd), extension),
                      .marks = written.substr(nameEnd),
                      .secondArgument = std::string(trim(parts.rest))};
    if (extension.empty()) named.name = written.substr(0, nameEnd);
    return openOrReport(named.file, named.name) ? std::optional(std::move(named)) : std::nullopt;
}

}  // namespace tuvak::inline utilities
