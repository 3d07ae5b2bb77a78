/*
 * Asks for the relations and key of a join and merges the two sources by that key. mergeByKey
 * reads each through a KeyedReader, which runs the side's program, applies its condition and
 * builds the key as a string; comparing the strings tells partners from lone records. Nothing is
 * sorted here, so both sides must already be in key order.
 */
#include "utilities/relational/key_merge.h"

#include "runtime/files/file_errors.h"
#include "utilities/relational/field_pairs.h"

namespace tuvak::inline utilities {
namespace {

/// The selected records of one side, each with its key.
class KeyedReader {
public:
    /// Builds the key of a record; false when it has none that the other side could have.
    using KeyBuilder = std::function<bool(RecordView, std::string&)>;

    KeyedReader(MergeSide& side, DeletedRecords deleted, KeyBuilder buildKey)
        : side_(side), reader_(*side.relation, deleted), buildKey_(std::move(buildKey)) {}

    bool open() { return reader_.open(); }

    // Moves on to the next record that passes the condition. The program runs first, so condition
    // and key see its changes. False means the end, a failed program or an abort.
    bool next() {
        while (reader_.next() && runItemProgram(side_.program, record())) {
            if (!evalRecordConditions(record(), side_.selection)) continue;
            keyed_ = buildKey_(record(), fresh_);
            // Leaves before the order check, and `key_` remains that of an earlier record; hence
            // isKeyed must be tested before key is used.
            if (!keyed_) return true;
            // Equal neighbours are in order: A, A, C passes, while A, C, B is reported at B.
            if (fresh_ < key_) reportFileErrorByName(reader_.table().name(), Error::NotInKeyOrder);
            key_.swap(fresh_);
            return !aborted();
        }
        return false;
    }

    Record& record() { return reader_.record(); }
    const std::string& key() const { return key_; }
    bool isKeyed() const { return keyed_; }

private:
    MergeSide& side_;
    RelationReader reader_;
    KeyBuilder buildKey_;
    std::string key_;
    std::string fresh_;
    bool keyed_ = false;
};

}  // namespace

bool JoinRelations::askRelations(InterpreterContext& context) {
    constexpr std::string_view kHelp = kRelationQuestion.help;
    return (extended.relation = askRelation(context, Question{"Rozšiřovaná? ", kHelp})) &&
           (extending.relation = askRelation(context, Question{"Rozšiřující? ", kHelp})) &&
           (result = askRelation(context, Question{"Rozšířená? ", kHelp}, kTargetRelation));
}

bool JoinRelations::askKey(InterpreterContext& context) {
    std::optional<FieldMapping> mapping;
    do {
        mapping =
            parseFieldTransferList(context.arguments, answersOf(context), *extended.relation, *extending.relation);
    } while (mustAskAgain());
    if (mapping) key = std::move(*mapping);
    return mapping.has_value();
}

std::optional<std::pair<FieldTransferList, FieldTransferList>> JoinRelations::pairNamesakes(bool withTrailer) const {
    auto own = buildChainTransferList(*extended.relation, *result->definition, {.withTrailer = withTrailer});
    auto added = own ? buildChainTransferList(*extending.relation, *result->definition) : std::nullopt;
    if (!added) return std::nullopt;
    const FieldScope extendedFields(*extended.relation);
    // A field that both sources have is thus filled from the extended relation.
    std::erase_if(*added, [&](const FieldTransferEntry& entry) {
        return extendedFields.find({.name = entry.source.name}).has_value();
    });
    return std::pair(std::move(*own), std::move(*added));
}

std::optional<FieldTransferList> JoinRelations::askAddedFields(InterpreterContext& context) const {
    constexpr std::string_view kHelp = "<seznam položek>";
    const std::optional<FieldList> list = askFields(context, Question{"Doplnit? ", kHelp}, *extending.relation);
    if (!list) return std::nullopt;
    // An open list without fields has nothing to find targets for, so the second question is left
    // out.
    if (!list->open || list->fields.empty()) return pairByName(list->fields, *result->definition);
    return askTargets(context, {"Nadpis? ", kHelp}, list->fields, *result->definition);
}

void mergeByKey(JoinRelations& relations, DeletedRecords deleted, const MergeVisitor& visitor) {
    const FieldMapping& mapping = relations.key;
    Record probe = newJoinedRecord(*relations.extended.relation);
    KeyedReader left(relations.extended, deleted, [&](RecordView record, std::string& key) {
        buildSortKey(record, mapping.keys, key);
        return true;
    });
    KeyedReader right(relations.extending, deleted, [&](RecordView record, std::string& key) {
        // Carries the key fields into a record of the extended layout, so that both sides build
        // keys from the same fields and the strings can be compared directly.
        const bool fits = applyFieldMapping(probe, record, mapping);
        buildSortKey(probe, mapping.keys, key);
        return fits;
    });
    if (!left.open() || !right.open()) return;

    std::vector<Record> partners;
    std::optional<std::string> partnersKey;
    bool waiting = right.next();
    while (left.next()) {
        // Left records may share a key, and the right side has by then been read past it, so the
        // partners are kept until the key changes. With left A, A, C and right A, B, C, both left
        // A get the right A; then B goes out as lone and C finds its partner.
        if (partnersKey != left.key()) {
            partnersKey = left.key();
            partners.clear();
        }
        // A right record without a key matches nothing and goes out as lone as soon as it comes
        // up.
        for (; waiting && (!right.isKeyed() || right.key() <= left.key()); waiting = right.next()) {
            if (right.isKeyed() && right.key() == left.key()) {
                partners.push_back(right.record());
            } else if (!visitor.lone(right.record())) {
                return;
            }
        }
        if (aborted() || !visitor.extended(left.record(), partners)) return;
    }
    // The rest is read in any case: a record out of order there may have been somebody's partner.
    while (waiting && !aborted() && visitor.lone(right.record())) waiting = right.next();
}

}  // namespace tuvak::inline utilities
