/*
 * Carries a record between a group of the form and the data-file variable that gave the group its
 * structure. copyNamedFields finds the variable by name on each call and hands it to one of two
 * mirrored helpers. Both copy the record and its before-copy, and then bring the record numbers
 * into line if group and variable are over the same table.
 */
#include "forms/named_structures.h"

#include <algorithm>
#include <ranges>

#include "tables/storage/definition_search.h"
#include "tables/variables/data_file_variable.h"

namespace tuvak::inline forms {
namespace {

// The target grows when it is too short but does not shrink, and what it holds behind `bytes`
// stays. With 40 bytes asked and a source of 30, only the first 30 are replaced.
void copyOwnPart(const Record& from, Record& to, std::size_t bytes) {
    if (to.size() < bytes) to.resize(bytes);
    std::copy_n(from.begin(), std::min(bytes, from.size()), to.begin());
}

// Tables are compared by name, so two separate openings of one table count as the same. The
// group's layout must not be null, which copyNamedFields checks before it calls the helpers.
[[nodiscard]] bool overSameFile(const FormGroup& group, DataFileVariable& variable) {
    const DataFile* file = variable.file();
    return file && file->layout && file->layout->table && group.layout->table &&
           file->table().name() == group.table().name();
}

void giveToVariable(FormGroup& group, DataFileVariable& variable, std::size_t bytes) {
    copyOwnPart(group.current.record, variable.record(), bytes);
    copyOwnPart(group.current.read, variable.storedCopy(), bytes);
    // The bytes are carried over in any case, but a record number has a meaning only within one
    // table.
    if (!overSameFile(group, variable)) return;
    // A new record gets the number behind the last one.
    const RecordNumber number = group.current.stored ? group.current.number : group.table().count() + 1;
    variable.file()->table().setCurrent(number);
}

void takeFromVariable(FormGroup& group, DataFileVariable& variable, std::size_t bytes) {
    copyOwnPart(variable.record(), group.current.record, bytes);
    copyOwnPart(variable.storedCopy(), group.current.read, bytes);
    if (!overSameFile(group, variable)) return;
    const RecordNumber number = variable.file()->table().current();
    // A number behind the last known one means that the table has grown: with lastNumber 12 and
    // the variable on 13, lastNumber becomes 13 and the record counts as stored.
    if (number > group.current.lastNumber) {
        group.current.lastNumber = number;
        group.current.stored = true;
    }
    group.current.number = number;
    // Number 0 stands for no record, so the group must not treat its record as a stored one.
    if (number == 0) group.current.stored = false;
}

}  // namespace

std::string structureNameOf(std::string_view tableLine) {
    const std::optional<TableName> name = parseTableName(tableLine);
    return name && name->marks.fromVariable ? name->name : std::string();
}

int copyNamedFields(FormState& form, std::size_t group, FieldCopy direction) {
    // The count covers the whole form and is the result even if the group asked for has no
    // variable and nothing is copied.
    const auto named =
        std::ranges::count_if(form.groups, [](const FormGroup& each) { return !each.structureName.empty(); });
    if (named == 0 || group >= form.groups.size()) return 0;
    FormGroup& shown = form.groups[group];
    StructureVariable* found = shown.structureName.empty() ? nullptr : findStructureVariable(shown.structureName);
    // The name may by now belong to no variable or to a structure variable of another kind; the
    // cast gives null for both, and the copy is left out.
    if (auto* variable = dynamic_cast<DataFileVariable*>(found); variable && shown.layout) {
        const std::size_t bytes = shown.layout->definition->recordBytes;
        if (direction == FieldCopy::ToVariables)
            giveToVariable(shown, *variable, bytes);
        else
            takeFromVariable(shown, *variable, bytes);
    }
    return static_cast<int>(named);
}

}  // namespace tuvak::inline forms
