/*
 * Appends the records of one or more files to a target file, with one relation definition
 * describing them all. The definition, the target and the first source name are asked for before
 * the target is opened, so an empty answer to one of them leaves it untouched. The target then
 * stays open exclusively while the sources are read one after another.
 */
#include "runtime/path_parts.h"
#include "runtime/run_state.h"
#include "tables/storage/open_table.h"
#include "utilities/relation_dialogue.h"
#include "utilities/relational/relational.h"

namespace tuvak::inline utilities {
namespace {

constexpr std::string_view kFileHelp = "<jméno souboru>";

/// Nothing for an empty answer.
std::optional<std::string> askFileName(InterpreterContext& context, std::string_view text) {
    const std::optional<std::string> answer = askLine(context, Question{text, kFileHelp});
    if (!answer || answer->empty()) return std::nullopt;
    return copyPathFolded(pathSplitName(*answer).path());
}

[[nodiscard]] bool appendFile(InterpreterContext& context, Table& target, const std::string& name) {
    Layout source{.definition = target.sharedDefinition(), .fileName = name};
    // Deleted records are carried over too, and Keep appends without a new stamp.
    RelationReader reader(source, DeletedRecords::Take);
    if (!reader.open()) return false;
    while (reader.next()) {
        if (!carryMemoValues(reader.table(), target, reader.record()) ||
            !target.append(reader.record(), Stamping::Keep))
            break;
    }
    return !context.aborted();
}

}  // namespace

void appendFileUtility(InterpreterContext& context) {
    const auto relation =
        askRelation(context, Question{"Relace? ", "<jméno definice relace>"}, {.mainTableOnly = true});
    const auto targetName = relation ? askFileName(context, "K souboru? ") : std::nullopt;
    auto name = targetName ? askFileName(context, "Přidat soubor? ") : std::nullopt;
    const TablePtr target = name ? openTable(*targetName, relation->definition, OpenMode::Exclusive) : nullptr;
    if (!target) return;
    // Typed answers give one file per run; otherwise further names are read until an empty one.
    while (name && appendFile(context, *target, *name) && !answersAreTyped())
        name = askFileName(context, "Přidat soubor? ");
    leaveToRunState(finishWrittenTable(*target));
}

}  // namespace tuvak::inline utilities
