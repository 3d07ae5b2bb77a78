// The utilities that work on the repeated groups of a grouped relation.

#include <algorithm>

#include "interp/options.h"
#include "runtime/coded_text.h"
#include "runtime/files/file_errors.h"
#include "runtime/messages.h"
#include "runtime/run_state.h"
#include "screen/channels.h"
#include "tables/format/group_entries.h"
#include "tables/format/value_tree.h"
#include "tables/query/fields/answer_cursor.h"
#include "tables/query/fields/field_transfer.h"
#include "tables/query/sort/group_sort.h"
#include "utilities/relational/key_merge.h"
#include "utilities/relational/relational.h"

namespace tuvak::inline utilities {
namespace {

constexpr std::string_view kExtendCodes = "00000000000000000000000000imsk";

// "im" asks for a group by name instead of a list of fields. "sk" carries a number that governs
// several partners with one key: 0 takes the first alone, 2 makes new group occurrences when there
// is a group, and other values apply the partners one after another to the same record.
enum class ExtendOption : OptionCode {
    ByGroup = optionCode("im"),
    OccurrenceRule = optionCode("sk"),
};

/// The value of "sk" by which each partner becomes an occurrence of a group.
constexpr int kPartnersAsGroups = 2;
constexpr int kByMessage = 140;

/// File error 407 when the definition has no such group.
const GroupEntry* readGroupName(ArgumentScanner& answer, const RelationDefinition& definition) {
    // Without a name nothing is reported here; the null result alone tells the caller to stop.
    const std::optional<FieldName> name = replaceNameBySubstitution(answer, {});
    const GroupEntry* group = name ? findGroupByName(definition, name->name) : nullptr;
    if (name && !group) reportFileErrorByName(name->name, Error::GroupNotFound);
    return group;
}

/// What the extending relation gives the result, and the way to the group that it goes into.
struct Addition {
    FieldTransferList fields;
    // The last step is the group itself, the ones before it lead there. Empty when the fields go
    // into no group.
    std::vector<GroupStep> group;
};

// The whole path is searched, so an item in a group nested deeper also lies in this one.
[[nodiscard]] bool liesIn(const ItemDescriptor& item, const GroupEntry& group) {
    return std::ranges::find(item.path, group.id, &GroupStep::id) != item.path.end();
}

/// Every field that has a namesake within the group goes there.
std::optional<Addition> askGroup(InterpreterContext& context, const JoinRelations& relations) {
    const RelationDefinition& result = *relations.result->definition;
    const GroupEntry* group = askAndRead(context, Question{"Doplnit? ", "<jméno skupiny>"},
                                         [&](ArgumentScanner& answer) { return readGroupName(answer, result); });
    if (!group) return std::nullopt;
    Addition addition{.group = pathOf(result, *group)};
    // A field without a namesake in the group is passed over silently, unlike in pairByName. Where
    // several items of the group match, the first one is taken.
    for (const ItemDescriptor& field : FieldScope(*relations.extending.relation).items()) {
        const auto namesake = std::ranges::find_if(result.items, [&](const ItemDescriptor& item) {
            return liesIn(item, *group) && result.sameName(item.name, field.name);
        });
        if (namesake != result.items.end()) addition.fields.push_back(buildFieldTransfer(field, *namesake));
    }
    return addition;
}

/// The group is the one that holds the first of the fields.
std::optional<Addition> askFieldsToAdd(InterpreterContext& context, const JoinRelations& relations,
                                       FieldTransferList namesakes) {
    std::optional<FieldTransferList> named = relations.askAddedFields(context);
    if (!named) return std::nullopt;
    Addition addition{.fields = std::move(*named)};
    // The namesakes go behind the named fields, so they decide the group only when no field was
    // named.
    addition.fields.insert(addition.fields.end(), namesakes.begin(), namesakes.end());
    if (!addition.fields.empty()) addition.group = addition.fields.front().target.path;
    // A path ends with the step of the field itself. Without it {3, 7} leaves the group {3}, and a
    // field outside groups, with {7}, leaves nothing.
    if (!addition.group.empty()) addition.group.pop_back();
    return addition;
}

// Fills the fields in an empty tree first and then appends the group's subtree, so the occurrences
// already in the record are not overwritten. The group's path must not be empty, and fields
// outside that group do not reach the record.
[[nodiscard]] bool addOccurrence(Record& record, RecordView partner, const Addition& addition) {
    Record single;
    resetValueTree(single);
    if (!applyFieldTransferList(single, partner, addition.fields)) return false;
    // Transfers that left no node for the group add no occurrence, which is not a failure.
    if (const std::optional<ValueNode> node = findValueNode(single, addition.group.back().id)) {
        appendValueSubtree(record, std::span(addition.group).first(addition.group.size() - 1), node->subtree());
    }
    return true;
}

[[nodiscard]] bool addPartners(Record& record, std::span<const Record> partners, const Addition& addition,
                               int gathering) {
    // Only the first partner counts with 0. With no partners the record passes through unchanged
    // and the result is true.
    if (gathering == 0 && !partners.empty()) partners = partners.first(1);
    // The check for an empty path is needed because addOccurrence reads the last step.
    const bool asGroups = gathering == kPartnersAsGroups && !addition.group.empty();
    return std::ranges::all_of(partners, [&](const Record& partner) {
        return asGroups ? addOccurrence(record, partner, addition)
                        : applyFieldTransferList(record, partner, addition.fields);
    });
}

struct GroupOrder {
    std::uint32_t group = 0;
    KeyList keys;
};

// Reads the group, an optional comma or backslash, and the keys. "G, A, B" sorts the occurrences
// of G by A and then by B.
std::optional<GroupOrder> readGroupOrder(ArgumentScanner& answer, const RelationDefinition& definition) {
    const GroupEntry* group = readGroupName(answer, definition);
    if (!group) return std::nullopt;
    AnswerCursor cursor(answer);
    if (cursor.atOneOf(",\\")) cursor.advance();
    cursor.skipToContent();

    // A name that the relation has several times means the one in this group.
    RelationDefinition members = definition;
    // Only a copy is reordered: the group's items move to the front, and both parts keep their
    // order. The relation's own definition must stay as it is, since its records are read by it.
    std::ranges::stable_partition(members.items, [&](const ItemDescriptor& item) { return liesIn(item, *group); });
    members.grouped = false;
    std::optional<KeyList> keys = parseKeyList(answer, members);
    return keys ? std::optional(GroupOrder{group->id, std::move(*keys)}) : std::nullopt;
}

}  // namespace

// Writes the records of the extended relation to the result, with values added from the records of
// the extending one that share their key. The questions come in a fixed order, because the
// operation is compiled against the result and the fields to add depend on the namesakes. The
// writer opens last, so a refused answer leaves an old result in place.
void extendRelationUtility(InterpreterContext& context) {
    Options<ExtendOption> options(kExtendCodes);
    JoinRelations relations;
    if (!parseOptions(context, options) || !relations.askRelations(context)) return;
    Layout& result = *relations.result;
    if (!result.definition->grouped)
        return reportFileErrorByName(relations.extended.relation->fileName, Error::NoRepeatedGroups);
    // The first list carries the extended relation's own fields to the result, the second those of
    // the extending relation.
    const auto namesakes = relations.askKey(context) ? relations.pairNamesakes(false) : std::nullopt;
    if (!namesakes) return;
    // A grouped extending relation is asked for the group even without "im".
    const bool byGroup = options.has(ExtendOption::ByGroup) || relations.extending.relation->definition->grouped;
    const auto addition =
        byGroup ? askGroup(context, relations) : askFieldsToAdd(context, relations, namesakes->second);
    const auto operation = addition ? askProgram(context, kOperationQuestion, *result.definition) : std::nullopt;
    RelationWriter writer(result);
    if (!operation || !writer.open()) return;

    // A record that has the result's structure already keeps all occurrences of its groups.
    Layout& extended = *relations.extended.relation;
    const bool copied = sameFieldLayout(*extended.definition, *result.definition);
    const auto extend = [&](const Record& own, std::span<const Record> partners) {
        // An equal layout lets the record be copied whole, and then only the memo values need
        // carrying. Otherwise an empty record of the result is filled field by field. The order
        // below matters: the operation runs after the partners are added, so it can use their
        // values, and the append comes last.
        Record record = copied ? own : result.definition->newRecord();
        return (copied ? carryMemoValues(*extended.table, writer.table(), own)
                       : applyFieldTransferList(record, own, namesakes->first)) &&
               addPartners(record, partners, *addition, options.value(ExtendOption::OccurrenceRule)) &&
               runItemProgram(*operation, record) && writer.append(record);
    };
    mergeByKey(relations, DeletedRecords::Skip, {extend, [](const Record&) { return true; }});
    leaveToRunState(writer.finish());
}

void groupSortUtility(InterpreterContext& context) {
    const std::unique_ptr<Layout> relation = askRelation(context, kRelationQuestion);
    if (!relation) return;
    // A relation with an index is refused along with one that has no groups.
    if (!relation->definition->grouped || relation->index)
        return reportFileErrorByName(relation->fileName, Error::RelationNotSortable);
    const auto order =
        askAndRead(context, Question{"Třídit dle? ", "<seznam třídících klíčů>"},
                   [&](ArgumentScanner& answer) { return readGroupOrder(answer, *relation->definition); });
    if (!order) return;
    if (!answersAreTyped()) {
        const std::string_view answer = context.arguments.text();
        writeLineToChannel(channel::kScreen, relation->fileName + msgTextPadded(kByMessage) +
                                                 std::string(trim(answer.substr(0, answer.size() - 1))));
    }

    RelationReader reader(*relation);
    // Opened exclusively before the reader, which opens a table only when there is none and then
    // just for reading.
    if (!openLayoutTable(*relation, OpenMode::Exclusive) || !reader.open()) return;
    while (reader.next()) {
        // Sorts within one record. The records keep their places, as each is rewritten under its
        // own number, so the reading goes on undisturbed.
        sortGroupEntries(reader.record(), order->group, order->keys);
        if (!reader.table().rewrite(reader.table().current(), reader.record())) return;
    }
    leaveToRunState(finishWrittenTable(reader.table()));
}

}  // namespace tuvak::inline utilities
