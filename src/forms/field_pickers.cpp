/*
 * Decides which kind of choice a form field offers and carries out the one from a related table.
 * The three predicates look only at the field's description. The chooser scans the related table
 * for the record that the form already names, opens the list there, reads the chosen record with
 * its linked ones and transfers its values into the form's current record.
 */
#include "forms/field_pickers.h"

#include "menus/desk/pick_list.h"
#include "runtime/error_report.h"
#include "runtime/run_state.h"
#include "tables/query/fields/field_transfer.h"
#include "tables/query/links/linked_records.h"
#include "tables/query/links/table_chain.h"
#include "tables/values/field_access.h"
#include "tables/values/value_text.h"

namespace tuvak::inline forms {
namespace {

/// The position of the related record that the form's record names: by the transfer list back, else by the related
/// table's namesake of the field. 0 when none does.
RecordNumber namedRecord(const FormGroup& group, const FormField& field) {
    const FieldColumn& column = *field.column;
    Table& table = *column.layout->table;
    Record candidate = newJoinedRecord(*column.layout);
    Record probe = candidate;
    const ItemDescriptor* namesake = column.layout->definition->findItem(field.item.name);
    const std::string value(trim(formatFieldText(field.item, group.current.record)));
    // With a transfer list back, the probe receives the form's values in the related table's
    // layout, ready for the key comparison below. Without one, an empty field names no record,
    // since it would otherwise match the first record whose namesake is blank.
    if (column.toColumn ? !applyFieldMapping(RecordRef(probe), RecordView(group.current.record), *column.toColumn)
                        : !namesake || value.empty())
        return 0;
    // Positions count from 1, which leaves 0 free for "none". If record 2 of 3 cannot be read and
    // record 3 matches, the result is 3; an abort ends the scan with 0.
    for (RecordNumber position = 1; position <= table.count() && !aborted(); ++position) {
        if (!wasRead(table.read(position, candidate))) continue;
        const bool named = column.toColumn
                               ? compareRecordKeys(RecordView(candidate), RecordView(probe), column.toColumn->keys) == 0
                               : trim(formatFieldText(*namesake, candidate)) == value;
        if (named) return position;
    }
    return 0;
}

}  // namespace

bool offersValues(const FormField& field) {
    return field.item.type == ItemType::CodeList && field.item.values && !field.item.values->entries.empty();
}

bool offersCalendar(const FormField& field) {
    constexpr int kWidthWithTime = 16;
    return field.item.type == ItemType::Date && field.width != kWidthWithTime;
}

bool offersRecords(const FormField& field) { return field.column != nullptr; }

bool chooseRelatedRecord(FormGroup& group, const FormField& field, Point beside) {
    // The column is dereferenced unchecked, so offersRecords must hold for the field.
    const FieldColumn& column = *field.column;
    Table& table = *column.layout->table;
    std::vector<const ItemDescriptor*> shown;
    for (const ItemDescriptor& item : column.layout->definition->items)
        if (item.name != kDeletionMarkName) shown.push_back(&item);
    const std::optional<RecordNumber> chosen = chooseTableRecord(table, shown, beside, namedRecord(group, field));
    if (!chosen || aborted()) return false;
    Record record = newJoinedRecord(*column.layout);
    if (!wasRead(table.read(*chosen, record))) return false;
    // The linked records have to be in place before the transfer, which may take values from them
    // too.
    if (column.layout->next && !fetchLinkedChain(*column.layout, record)) return false;
    bool stored = false;
    if (column.toForm) {
        // An explicit transfer list takes precedence; equal names serve only in its absence.
        stored = applyFieldMapping(RecordRef(group.current.record), RecordView(record), *column.toForm);
    } else if (const auto byName =
                   buildChainTransferList(*column.layout, *group.layout->definition, {.withDeletionMark = false})) {
        stored = applyFieldTransferList(RecordRef(group.current.record), RecordView(record), *byName);
    }
    if (!stored) beep();
    return stored;
}

}  // namespace tuvak::inline forms
