/*
 * Asks for a relation and its keys, sorts the table, and repeats this until no relation is given
 * or a sort does not succeed. Other threads than the main one sort without progress messages and
 * leave Strlen alone.
 */
#include "runtime/coded_text.h"
#include "runtime/files/file_errors.h"
#include "runtime/messages.h"
#include "runtime/settings.h"
#include "screen/channels.h"
#include "tables/query/sort/table_sort.h"
#include "tables/query/table_info.h"
#include "utilities/ordering.h"
#include "utilities/relation_dialogue.h"

namespace tuvak::inline utilities {
namespace {

constexpr Question kKeysQuestion{"Třídit dle? ", "<seznam třídících klíčů>"};
constexpr int kDamageMessage = 137;
constexpr int kStartMessage = 138;
constexpr int kSortedMessage = 139;
constexpr int kByMessage = 140;

[[nodiscard]] bool sortRelation(InterpreterContext& context, Layout& relation) {
    // Neither a relation opened through an index nor an index itself can be sorted. In the first
    // case the error names the index file, not the relation.
    if (relation.index || relation.definition->isIndex) {
        reportFileErrorByName(relation.index ? relation.index->fileName : relation.fileName,
                              Error::RelationNotSortable);
        return false;
    }
    const std::optional<KeyList> keys = askKeys(context, kKeysQuestion, *relation.definition);
    if (!keys) return false;
    const bool foreground = context.threadNumber == kMainThreadNumber;
    if (foreground && !answersAreTyped()) {
        std::string_view answer = context.arguments.text();
        answer.remove_suffix(1);
        writeLineToChannel(channel::kScreen, relation.fileName + msgTextPadded(kByMessage) + std::string(trim(answer)));
    }

    const auto tell = [&](int message) {
        if (foreground && !context.settings().run.quiet)
            writeLineToChannel(channel::kMessage, relation.fileName + msgText(message));
    };
    // Unlike the start and end messages, damage is reported even when the run is quiet.
    const auto tellOfDamage = [&](RecordNumber number, RecordNumber count) {
        if (foreground) writeLineToChannel(channel::kScreen, counterLine(number, count) + msgText(kDamageMessage));
    };
    const std::optional<SortResult> result = sortTableByKeys(
        relation, *keys, context.settings(), {.onStart = [&] { tell(kStartMessage); }, .onDamage = tellOfDamage});
    if (!result) return false;
    // The closing message appears only if the sort moved something, while the count is stored in
    // Strlen either way.
    if (result->moved) tell(kSortedMessage);
    if (foreground) context.variables.setNumber(SystemVariable::Strlen, result->count);
    return true;
}

}  // namespace

void sortRelationUtility(InterpreterContext& context) {
    while (const std::unique_ptr<Layout> relation = askRelation(context, kRelationQuestion)) {
        releaseLayoutChain(*relation);
        // One refused or failed relation ends the whole utility, so no further relation is asked
        // for.
        if (!sortRelation(context, *relation)) return;
    }
}

}  // namespace tuvak::inline utilities
