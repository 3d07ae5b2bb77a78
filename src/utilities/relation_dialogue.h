#pragma once

#include <memory>
#include <optional>
#include <string>

#include "interp/context.h"
#include "interp/dialogue.h"
#include "runtime/files/file_block.h"
#include "tables/query/condition/condition_list.h"
#include "tables/query/expression/item_program.h"
#include "tables/query/fields/field_list.h"
#include "tables/query/links/table_chain.h"
#include "utilities/relation_records.h"

// The questions that the utilities over relations share. `prompt` is a `Question` or a row of the prompt table. A typed
// answer that is wrong is asked for again. Each function answers nothing when the utility is to end.

namespace tuvak::inline utilities {

inline constexpr Question kSelectionQuestion{"Co? ", "<výběrový výraz>"};
inline constexpr Question kOperationQuestion{"Operace? ", "<podmíněný aritmetický blok>"};
inline constexpr Question kSourceOperationQuestion{"Operace nad zdrojem? ", "<podmíněný aritmetický blok>"};

/// For a relation that the utility writes: its definition file counts before an old data file, and "#" creates it.
inline const ChainOptions kTargetRelation{.search = {.dataFileFirst = false}, .mayCreate = true};

/// Shows the question, starts on the answer and calls `read` with the scanner.
template <typename Prompt, typename Read>
auto askAndRead(InterpreterContext& context, const Prompt& prompt, Read read) {
    using Answer = decltype(read(context.arguments));
    if (aborted()) return Answer();
    return ask(prompt, [&] { return context.arguments.beginLine() > 0 ? read(context.arguments) : Answer(); });
}

/// Lets the table layer put questions of its own.
AskAnswer answersOf(InterpreterContext& context);

/// A relation with its links, its first table not yet open. An empty answer gives null, but leaves `aborted()` alone.
template <typename Prompt>
std::unique_ptr<Layout> askRelation(InterpreterContext& context, const Prompt& prompt, ChainOptions options = {}) {
    options.ask = answersOf(context);
    return askAndRead(context, prompt, [&](ArgumentScanner& answer) { return openTableWithOptions(answer, options); });
}

template <typename Prompt>
[[nodiscard]] std::optional<KeyList> askKeys(InterpreterContext& context, const Prompt& prompt,
                                             const FieldScope& scope) {
    return askAndRead(context, prompt, [&](ArgumentScanner& answer) { return parseKeyList(answer, scope); });
}

template <typename Prompt>
[[nodiscard]] std::optional<FieldList> askFields(InterpreterContext& context, const Prompt& prompt,
                                                 const FieldScope& scope) {
    return askAndRead(context, prompt, [&](ArgumentScanner& answer) { return parseFieldNameList(answer, scope); });
}

/// While a typed condition is faulty, a correction is asked for.
[[nodiscard]] std::optional<ConditionList> readConditionAnswer(InterpreterContext& context, const FieldScope& scope);

template <typename Prompt>
[[nodiscard]] std::optional<ConditionList> askCondition(InterpreterContext& context, const Prompt& prompt,
                                                        const FieldScope& scope) {
    if (aborted()) return std::nullopt;
    showQuestion(prompt);
    return readConditionAnswer(context, scope);
}

/// Asks for a line in place of a faulty statement that was typed, and begins it. False when there is none to be had.
[[nodiscard]] bool askStatementCorrection(InterpreterContext& context);

template <typename Prompt>
[[nodiscard]] std::optional<ItemProgram> askProgram(InterpreterContext& context, const Prompt& prompt,
                                                    const FieldScope& scope, ItemProgramOptions options = {}) {
    options.askCorrection = [&context] { return askStatementCorrection(context); };
    return askAndRead(context, prompt,
                      [&](ArgumentScanner& answer) { return compileItemProgram(answer, scope, options); });
}

/// A file that a utility was given by name.
struct UtilityFile {
    /// With its extension and without the marks.
    std::string name;
    /// Those of "!", "*" and "+" that stood behind the name.
    std::string marks;
    /// The rest of the answer.
    std::string secondArgument;
    /// Open for reading its text.
    FileBlock file;
};

/// Opens a text file for reading, along the search path; else file error 44.
[[nodiscard]] bool openOrReport(FileBlock& file, std::string_view name);

/// Asks for a file, which gets `extension` when it has none, and opens it. An empty answer gives nothing, but leaves
/// `aborted()` alone. File error 44 when it does not open.
[[nodiscard]] std::optional<UtilityFile> openUtilityFile(InterpreterContext& context, const Question& question,
                                                         std::string_view extension);

}  // namespace tuvak::inline utilities
