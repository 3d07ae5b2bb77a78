/*
 * Keeps the groups of a form that show the same file in step, through a list of entries that pair
 * a group with the number of the record it stands on. buildFormTableList() must run first; the
 * other functions pass over a group without an entry. Two marks differ in meaning: 0 is a new
 * record, kNoRecord a group that shows none on purpose and waits to be handed one.
 * setFormTableRecord() hands a number over and pushes the record's bytes, and takeHandedRecord()
 * later collects the number for the receiving group.
 */
#include "forms/form_table_list.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <ranges>
#include <string>
#include <utility>

#include "tables/storage/memo_store.h"
#include "tables/storage/table.h"

namespace tuvak::inline forms {
namespace {

[[nodiscard]] bool hasTable(const FormGroup& group) { return group.layout && group.layout->table; }

[[nodiscard]] bool showSameFile(const FormGroup& one, const FormGroup& other) {
    return hasTable(one) && hasTable(other) && one.table().name() == other.table().name();
}

[[nodiscard]] bool showSameFile(const FormState& form, const FormTableEntry& one, const FormTableEntry& other) {
    return showSameFile(form.groups[one.group], form.groups[other.group]);
}

FormTableEntry* entryOf(FormState& form, std::size_t group) {
    const auto found = std::ranges::find(form.tables, group, &FormTableEntry::group);
    return found == form.tables.end() ? nullptr : &*found;
}

/// Whether `candidate` shows the record that `entry` shows. In push mode any other entry may; else only one of
/// another group.
[[nodiscard]] bool isPartner(const FormState& form, const FormTableEntry& entry, const FormTableEntry& candidate,
                             RecordCopy mode) {
    // Zero never matches, or two groups that both stand on new records would overwrite each
    // other's input.
    if (&entry == &candidate || candidate.recordNumber == 0 || candidate.recordNumber != entry.recordNumber)
        return false;
    if (mode == RecordCopy::Pull && candidate.group == entry.group) return false;
    return showSameFile(form, entry, candidate);
}

/// Copies the table's own part of a record; a joined record holds its linked tables' parts behind it.
void copyOwnPart(const Record& from, Record& to, std::size_t bytes) {
    // The shortest of three lengths bounds the copy: with 120 own bytes, a source of 200 and a
    // target of 90, 90 are copied.
    const std::size_t length = std::min({bytes, from.size(), to.size()});
    std::copy_n(from.begin(), length, to.begin());
}

/// The memo values typed in the source group and not written yet go along with its record, so that both groups show
/// them and either may write them.
void copyHeldMemos(FormGroup& source, FormGroup& target) {
    MemoStore* from = source.table().memos();
    MemoStore* to = target.table().memos();
    // With one store behind both groups the held values are already common to them.
    if (!from || !to || from == to || !from->holdsAny()) return;
    for (const FormField& field : source.fields) {
        if (!field.item.isOutside() || !from->holds(field.item)) continue;
        if (std::optional<std::string> bytes = from->load(field.item, source.record))
            to->hold(field.item, std::move(*bytes));
    }
}

void copyRecord(FormState& form, const FormTableEntry& from, const FormTableEntry& to) {
    FormGroup& source = form.groups[from.group];
    FormGroup& target = form.groups[to.group];
    const std::size_t bytes = source.layout->definition->recordBytes;
    copyOwnPart(source.record, target.record, bytes);
    copyOwnPart(source.shownRecord, target.shownRecord, bytes);
    copyHeldMemos(source, target);
}

}  // namespace

void buildFormTableList(FormState& form) {
    // Set before the early return, so the order 0, 1, 2 and so on exists for forms without shared
    // tables too.
    form.groupOrder.resize(form.groups.size());
    std::iota(form.groupOrder.begin(), form.groupOrder.end(), std::size_t{0});
    form.tables.clear();
    const bool linked =
        std::ranges::any_of(form.groups, [](const FormGroup& group) { return group.option(FormOption::SharedTables); });
    if (!linked) return;
    for (std::size_t index = 0; index < form.groups.size(); ++index) {
        const auto sharesFile = [&](const FormGroup& other) {
            // The address test keeps a group from counting as its own partner.
            return &other != &form.groups[index] && showSameFile(form.groups[index], other);
        };
        // Groups over the files A, B, A give entries for the groups 0 and 2.
        if (std::ranges::any_of(form.groups, sharesFile)) form.tables.push_back({.group = index});
    }
    if (form.tables.size() < 2) form.tables.clear();
}

void noteFormTableRecord(FormState& form, std::size_t group, RecordNumber number) {
    // The sign is dropped: -7 is noted as 7.
    if (FormTableEntry* entry = entryOf(form, group)) entry->recordNumber = number < 0 ? -number : number;
}

void setFormTableRecord(FormState& form, std::size_t group, RecordNumber number) {
    FormTableEntry* entry = entryOf(form, group);
    if (!entry) return;
    entry->recordNumber = number == 0 ? FormTableEntry::kNoRecord : number;
    if (number == 0) return;
    for (FormTableEntry& other : form.tables) {
        if (other.recordNumber != FormTableEntry::kNoRecord || !showSameFile(form, *entry, other)) continue;
        other.recordNumber = number;
        other.handedOver = true;
    }
    // Pushed last, because isPartner() compares numbers: the entries that were just handed this
    // number now match and receive the record too.
    syncFormRecordCopies(form, group, RecordCopy::Push);
}

void syncFormRecordCopies(FormState& form, std::optional<std::size_t> group, RecordCopy mode) {
    for (const FormTableEntry& entry : form.tables) {
        // Without a group given, the current one is meant.
        if (entry.group != group.value_or(form.current)) continue;
        for (const std::size_t candidate : form.groupOrder) {
            const FormTableEntry* partner = entryOf(form, candidate);
            if (!partner || !isPartner(form, entry, *partner, mode)) continue;
            if (mode == RecordCopy::Push) {
                copyRecord(form, entry, *partner);
                continue;
            }
            copyRecord(form, *partner, entry);
            break;
        }
        if (group && mode == RecordCopy::Pull) return;
    }
}

std::optional<RecordNumber> takeHandedRecord(FormState& form, std::size_t group) {
    FormTableEntry* entry = entryOf(form, group);
    // While the group still shows a stored record, the hand-over stays pending for a later call.
    if (!entry || !entry->handedOver || form.groups[group].recordShown) return std::nullopt;
    entry->handedOver = false;
    // The group may have been set to show none after the hand-over; the flag is then dropped with
    // no number to give.
    if (entry->recordNumber == FormTableEntry::kNoRecord) return std::nullopt;
    return entry->recordNumber;
}

}  // namespace tuvak::inline forms
