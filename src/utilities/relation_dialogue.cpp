#include "utilities/relation_dialogue.h"

#include "runtime/coded_text.h"
#include "runtime/files/file_errors.h"
#include "runtime/path_parts.h"

namespace tuvak::inline utilities {

AskAnswer answersOf(InterpreterContext& context) {
    return [&context](int prompt) {
        showQuestion(prompt);
        return context.arguments.argBegin() > 0;
    };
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
    if (findOnSearchPath(named.file, named.name)) return named;
    reportFileErrorByName(named.name, Error::FileNotFound);
    return std::nullopt;
}

}  // namespace tuvak::inline utilities
