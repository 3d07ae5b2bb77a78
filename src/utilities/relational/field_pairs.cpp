/*
 * Builds the lists of transfers that copy fields of one relation into another, either by equal
 * names or by targets asked for in order. A failure gives no list at all, never a partial one.
 */
#include "utilities/relational/field_pairs.h"

#include "runtime/error_report.h"
#include "tables/query/fields/answer_cursor.h"

namespace tuvak::inline utilities {

// No fields give an empty list, which is a success and differs from nothing.
std::optional<FieldTransferList> pairByName(const std::vector<ItemDescriptor>& fields, const FieldScope& target) {
    FieldTransferList pairs;
    for (const ItemDescriptor& field : fields) {
        const std::optional<ItemDescriptor> namesake = target.find({.name = field.name});
        if (!namesake) {
            writeErrorText(field.name);
            return rejectAnswer(Error::TargetFieldMissing);
        }
        pairs.push_back(buildFieldTransfer(field, *namesake));
    }
    return pairs;
}

std::optional<FieldTransferList> askTargets(InterpreterContext& context, const Question& question,
                                            const std::vector<ItemDescriptor>& fields, const FieldScope& target) {
    return askAndRead(context, question, [&](ArgumentScanner& answer) -> std::optional<FieldTransferList> {
        const std::optional<FieldList> targets = parseFieldNameList(answer, target);
        // Equal sizes are required because the loop below indexes both lists with one counter.
        // Three fields and two targets are rejected.
        if (!targets || targets->fields.size() != fields.size()) return rejectAnswer(Error::FieldCountMismatch);
        FieldTransferList pairs;
        for (std::size_t i = 0; i < fields.size(); ++i)
            pairs.push_back(buildFieldTransfer(fields[i], targets->fields[i]));
        return pairs;
    });
}

// The path is not compared, so two elements of one repeated item count as the same.
bool isSameItem(const ItemDescriptor& a, const ItemDescriptor& b) { return a.name == b.name && a.id() == b.id(); }

}  // namespace tuvak::inline utilities
