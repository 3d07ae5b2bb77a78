#pragma once

#include <functional>
#include <span>

#include "utilities/relation_dialogue.h"

namespace tuvak::inline utilities {

/// One of the two relations of a join, with what is done to each of its records before it counts.
struct MergeSide {
    std::unique_ptr<Layout> relation;
    ItemProgram program;
    ConditionList selection;
};

/// The three relations of a join and its key, as both join utilities ask for them.
struct JoinRelations {
    MergeSide extended;
    MergeSide extending;
    std::unique_ptr<Layout> result;
    FieldMapping key;

    /// False when the utility is to end.
    [[nodiscard]] bool askRelations(InterpreterContext& context);
    [[nodiscard]] bool askKey(InterpreterContext& context);

    /// The pairs of the extended relation's fields with their namesakes in the result, and those of the extending one
    /// for the names that the extended one lacks.
    [[nodiscard]] std::optional<std::pair<FieldTransferList, FieldTransferList>> pairNamesakes(bool withTrailer) const;
    /// Asks for further fields of the extending relation and, behind the mark "!", for the fields that take them.
    [[nodiscard]] std::optional<FieldTransferList> askAddedFields(InterpreterContext& context) const;
};

/// Both answer false to stop.
struct MergeVisitor {
    /// A record of the extended relation with all records of the other that have its key.
    std::function<bool(const Record& extended, std::span<const Record> partners)> extended;
    /// A record of the extending relation whose key the extended one lacks.
    std::function<bool(const Record& extending)> lone;
};

/// Reads both relations side by side, and closes them. One that is not in the order of the key is file error 386.
void mergeByKey(JoinRelations& relations, DeletedRecords deleted, const MergeVisitor& visitor);

}  // namespace tuvak::inline utilities
