/*
 * Gives programs access by name to the fields of a table's current record, joined with those of
 * its linked tables. One variable owns the open table in `file_`; an alias has a record of its own
 * and finds the owner by name. `findField` resolves a name once and keeps it in `fields_`; the
 * caller then works with a `RecordField` whose id is the position there. Number reads and both
 * kinds of write first try the record's bytes directly and fall back on the general accessors
 * through `itemOf`. Marked records reach the next variable through state kept per thread.
 */
#include "tables/variables/data_file_variable.h"

#include <algorithm>

#include "interp/context.h"
#include "interp/substitution.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/directory.h"
#include "runtime/letters.h"
#include "runtime/number_text.h"
#include "tables/format/group_entries.h"
#include "tables/query/index/indexed_table.h"
#include "tables/query/links/table_chain.h"
#include "tables/storage/table_file.h"
#include "tables/thread_state.h"
#include "tables/values/field_access.h"
#include "tables/values/value_text.h"

namespace tuvak::inline tables {

/// Records marked in a list of a table, for the next variable of that table to walk through.
struct MarkedRecords {
    struct Marks {
        std::string fileName;
        std::deque<RecordNumber> numbers;
    };
    std::optional<Marks> pending;
};

namespace {

/// The file that holds the records, whether the table is open through an index or not.
std::string recordFileName(Table& table) {
    // Keeping and taking marked records both use this name, so a list marked through an index is
    // also found when the table is opened without one.
    const TableFile* file = table.file();
    return resolveFilePath(file ? file->name() : table.name());
}

// Hands the list over once: it empties the slot, so a second variable on the same table reads
// normally. A list kept for another table stays in the slot.
std::optional<std::deque<RecordNumber>> takeMarkedRecords(Table& table) {
    auto& marked = tablesThread().markedRecords.get().pending;
    if (!marked || compareFileNames(marked->fileName, recordFileName(table)) != 0) return {};
    return std::exchange(marked, std::nullopt)->numbers;
}

}  // namespace

void keepMarkedRecords(Table& table, std::deque<RecordNumber> numbers) {
    auto& marked = tablesThread().markedRecords.get().pending;
    if (numbers.empty()) {
        marked.reset();
        return;
    }
    marked = MarkedRecords::Marks{.fileName = recordFileName(table), .numbers = std::move(numbers)};
}

namespace {

// The order of the tests matters: an item stored outside the record is a memo even if it holds
// text. The last test relies on the order of `ItemType`, where every type from `Opaque` on counts
// as `Other`.
FieldClass classOf(const ItemDescriptor& item) {
    if (item.isOutside()) return FieldClass::Memo;
    if (item.holdsText()) return FieldClass::Text;
    return item.type >= ItemType::Opaque ? FieldClass::Other : FieldClass::Number;
}

/// An index behind a member of a repeated group counts the occurrences of that group.
int stepsToRepeatedGroup(const ItemDescriptor& item, const RelationDefinition& definition) {
    // Walks from the last group of the path to the first and counts the groups passed before a
    // repeated one: for the path a, b, c with only b repeated it gives 1. An item with an array
    // count gives 0 at once, as does a path without any repeated group.
    for (int above = 0; item.arrayCount == 0 && above < std::ssize(item.place.path); ++above) {
        const GroupEntry* entry =
            findStructureItemById(definition, item.place.path[item.place.path.size() - 1 - above].id);
        if (entry && (entry->flags & GroupEntry::kRepeated)) return above;
    }
    return 0;
}

/// Takes the groups of "group\member" out of the name.
FieldName splitPath(FieldName name) {
    // Each round moves one group out and erases it with its separator, so "a\b\c" ends as the
    // groups a and b and the name c.
    for (std::size_t end; (end = name.name.find('\\')) != std::string::npos; name.name.erase(0, end + 1)) {
        name.groups.push_back(name.name.substr(0, end));
    }
    return name;
}

std::string listedText(const ValueList::Entry& entry, const ItemDescriptor& item) {
    return encodeTextCodePage(trimRight(entry.text), codePageOf(item.codePage), internalCodePage());
}

// The text table comes first, so a text that may be empty keeps its text code: subtype 2 gives 14.
// A subtype beyond the table falls through to the general rule, as other types do.
int typeCodeOf(const ItemDescriptor& item) {
    constexpr int kFieldCodeBase = 10;
    constexpr int kMayBeEmptyCode = 26;
    // The dBase fields, by their `TextKind`.
    constexpr std::array kTextCodes = {12, 12, 14, 24, 23, 11, 15, 18, 14, 14};
    if (item.type == ItemType::Text && item.subtype.byte() < kTextCodes.size()) return kTextCodes[item.subtype.byte()];
    return item.mayBeEmpty ? kMayBeEmptyCode : static_cast<int>(item.type) + kFieldCodeBase;
}

}  // namespace

// `claimed` can be set without a record number, so it is cleared whether or not there was a lock
// to release. A second call changes nothing.
void DataFile::unlock() {
    if (lockedRecord) table().unlock(*lockedRecord);
    lockedRecord.reset();
    claimed = false;
}

// The initializers read `layout` before the body moves it away, and `storedCopy_` copies
// `record_`, which must therefore stay declared before it.
DataFileVariable::DataFileVariable(std::unique_ptr<Layout> layout, OpenMode mode)
    : ownerSerial_(serial()),
      recordBytes_(joinedRecordBytes(*layout)),
      record_(newJoinedRecord(*layout)),
      storedCopy_(record_) {
    // Has to be asked before the move below, after which `layout` is null. The pointer stays good,
    // as the table itself does not move.
    const IndexedTable* index = asIndexed(*layout->table);
    file_ = std::make_unique<DataFile>(
        DataFile{.layout = std::move(layout), .mode = mode, .keyed = index && index->isTree()});
    // A table that is being created leaves the marked records for a later variable.
    if (mode != OpenMode::Create) file_->foundRecords = takeMarkedRecords(file_->table());
}

// The owner's layout must be available here, as it shapes the alias's own record. `file_` stays
// null, which is how the other methods know that they must go to the owner.
DataFileVariable::DataFileVariable(Symbol& ownerName, const DataFileVariable& owner)
    : ownerName_(&ownerName),
      ownerSerial_(owner.serial()),
      recordBytes_(owner.recordBytes_),
      record_(newJoinedRecord(*owner.layout())),
      storedCopy_(record_) {}

Variable* DataFileVariable::owner() const {
    return ownerName_ ? currentContext()->variables.findVariable(*ownerName_) : nullptr;
}

// An alias gets a layout only while its name stands for a data-file variable that holds a table
// itself and whose record has as many bytes as this one. Without the size check, descriptors of a
// table opened anew could reach beyond `record_`.
const Layout* DataFileVariable::layout() const {
    if (file_) return file_->layout.get();
    const Variable* variable = owner();
    const DataFileVariable* named = variable ? asDataFileVariable(*variable) : nullptr;
    return named && named->file_ && named->recordBytes_ == recordBytes_ ? named->layout() : nullptr;
}

/// The owner is known by its name alone, so it may have been closed and opened again since.
DataFile* DataFileVariable::fileOfOwner() {
    const Variable* variable = owner();
    // `layout()` has already tested the variable, its kind and its `file_`, so past this check the
    // cast and the dereference below cannot meet null.
    if (!layout()) {
        raiseRuntimeError(!variable                               ? Error::UndefinedVariable
                          : variable->kind != VariableKind::Table ? Error::WrongVariableKind
                                                                  : Error::LayoutMismatch);
        return nullptr;
    }
    DataFileVariable& named = *asDataFileVariable(*variable);
    // Another serial means that the name now stands for a newly opened variable. The descriptors
    // are looked up again in place, so the ids already given out stay valid; a name that is no
    // longer found keeps its old item. The exchange stores the new serial, so this happens once
    // for each change.
    if (std::exchange(ownerSerial_, named.serial()) != named.serial()) {
        for (KnownField& field : fields_) {
            field.item = lookUp(field.name).value_or(field.item);
            field.placeInLine();
        }
    }
    return named.file_.get();
}

std::optional<ItemDescriptor> DataFileVariable::lookUp(const FieldName& name) const {
    const Layout* first = layout();
    if (!first) return std::nullopt;
    const FieldScope scope(*first);
    auto item = scope.find(splitPath(name));
    // A long name that was not found gets a second try, cut to `kItemNameWidth`. A path is not
    // cut, as its length includes the names of its groups.
    if (!item && name.name.size() > kItemNameWidth && name.name.find('\\') == std::string::npos) {
        item = scope.find({.qualifier = name.qualifier, .name = name.name.substr(0, kItemNameWidth)});
    }
    if (item && item->isGrouped()) item->place.repeatedAbove = stepsToRepeatedGroup(*item, *first->definition);
    return item;
}

// The key is the qualifier and name exactly as asked for, path included. A name that is not found
// is not remembered and is looked up again next time.
std::optional<RecordField> DataFileVariable::findField(std::string_view qualifier, std::string_view name) {
    auto known = std::ranges::find_if(
        fields_, [&](const KnownField& field) { return field.name.name == name && field.name.qualifier == qualifier; });
    if (known == fields_.end()) {
        FieldName wanted{.qualifier = std::string(qualifier), .name = std::string(name)};
        auto item = lookUp(wanted);
        if (!item) return std::nullopt;
        // `known` is the end here, so the new field goes last and no id shifts. The vector may
        // reallocate, so a pointer that `itemOf` gave earlier must not be used after a new name
        // has been added.
        known = fields_.insert(known, {std::move(wanted), std::move(*item)});
        known->placeInLine();
    }
    const ItemDescriptor& item = known->item;
    return RecordField{.id = static_cast<std::uint64_t>(known - fields_.begin()),
                       .valueClass = classOf(item),
                       .indexed = item.arrayCount > 0 || item.isGrouped()};
}

// Numbers start at 1 and cover the items of the first table in the layout only, not those of
// linked tables.
std::optional<RecordField> DataFileVariable::fieldAt(int number) {
    const Layout* first = layout();
    if (!first || number < 1 || number > std::ssize(first->definition->items)) return std::nullopt;
    return findField({}, first->definition->items[number - 1].name);
}

// The result lives in `element_` and is overwritten by the next call for an element. For an item
// without an array count, only the range up to 32767 is checked here, not the number of
// occurrences of its group.
const ItemDescriptor* DataFileVariable::elementOf(const RecordField& field) {
    const ItemDescriptor& item = fields_[field.id].item;
    const int count = item.arrayCount > 0 ? item.arrayCount : std::numeric_limits<std::int16_t>::max();
    if (field.element < 0 || field.element > count) {
        raiseRuntimeError(Error::IndexAboveCount);
        return nullptr;
    }
    element_ = itemElement(item, field.element);
    // Elements count from 1 and occurrences from 0, so element 3 stands in occurrence 2.
    if (item.isGrouped()) element_.place.occurrence = field.element - 1;
    return &element_;
}

const FieldTransferList* DataFileVariable::transferListTo(DataFileVariable& target) {
    // Must come before the comparison: for an alias, `file()` brings `ownerSerial_` up to date and
    // raises the error when the owner is gone.
    if (!file() || !target.file()) return nullptr;
    // The list is rebuilt only when either table has changed. The serials are stored after the
    // build has succeeded, so a failure leaves the old list with the serials it belongs to.
    if (const std::pair ends(ownerSerial_, target.ownerSerial_); ends != transferEnds_) {
        auto list = buildChainTransferList(*layout(), *target.layout()->definition);
        if (!list) return nullptr;
        transferList_ = std::move(*list);
        transferEnds_ = ends;
    }
    return &transferList_;
}

// Must run again whenever `item` changes, since `inLineField` relies on these values without
// looking at the item. A text of 20 characters with shift 100 and offset 8 starts at byte 108 and
// has 20 bytes.
void DataFileVariable::KnownField::placeInLine() {
    const bool isGroups = isPlainGroupedDecimal(item) && item.length >= 1 &&
                          item.length <= static_cast<int>(stored_detail::kGroupsInLine);
    // As `fittingTextPart` takes them.
    const bool isCharacters =
        item.type == ItemType::Text && item.textKind() < TextKind::Number && !item.isGrouped() && item.length >= 1;
    inLine = isGroups ? InLine::Groups : isCharacters ? InLine::Characters : InLine::None;
    start = inLine != InLine::None ? static_cast<std::size_t>(item.shift + item.offset) : 0;
    bytes = isGroups       ? static_cast<std::size_t>(groupedDecimalBytes(item))
            : isCharacters ? static_cast<std::size_t>(item.length)
                           : 0;
}

// When the direct decoding declines the bytes, the general accessor decides. After a bad element
// the result is a default `NumericValue`.
NumericValue DataFileVariable::readNumber(const RecordField& field) {
    RecordSpan bytes;
    if (const KnownField* known = inLineField(field, InLine::Groups, bytes)) {
        if (NumericValue value; decodeGroupsInLine(known->item.decimals, bytes, value)) return value;
    }
    const ItemDescriptor* item = itemOf(field);
    return item ? fetchFieldValue(*item, record_) : NumericValue();
}

void DataFileVariable::appendText(const RecordField& field, std::string& text) {
    if (const ItemDescriptor* item = itemOf(field)) text += fetchFieldText(*item, record_);
}

void DataFileVariable::appendFormatted(const RecordField& field, int widthCode, std::string& text) {
    const ItemDescriptor* item = itemOf(field);
    if (!item) return;
    const bool isCalendar = item->holdsDate() || item->holdsDateTime() || item->holdsPeriod();
    const bool hasOwnLook = isCalendar || item->isTimeOfDay() || item->values;
    // A plain number takes the caller's width code as it is. Dates, times, periods, items with a
    // value list and fields of other classes go on to `formatFieldText`.
    if (field.valueClass == FieldClass::Number && !hasOwnLook) {
        return appendFormattedNumber(fetchFieldValue(*item, record_), widthCode, text);
    }
    WidthCode code = splitWidthCode(static_cast<std::int16_t>(widthCode));
    if (static_cast<WidthStyle>(code.modifier) == WidthStyle::ZeroFilled) code.modifier = 0;
    // A calendar item asked for with width 0 falls back on its own width code, and a negative
    // width counts by its size.
    code.width = std::abs(isCalendar && code.width == 0 ? item->display.widthCode : code.width);
    // Works on a copy, so that the caller's width does not stay behind in `fields_`.
    ItemDescriptor shown = *item;
    shown.display.widthCode = static_cast<std::int16_t>(code.modifier * kWidthModifierStep + code.width);
    text += formatFieldText(shown, record_);
}

// Uses the item itself, whatever the element, so a bad index raises no error here. Texts A, B and
// C give "A|B|C"; without a list, `text` stays as it was.
bool DataFileVariable::appendCodeList(const RecordField& field, std::string& text) {
    const ItemDescriptor& item = fields_[field.id].item;
    if (!item.values) return false;
    for (const ValueList::Entry& entry : item.values->entries) {
        if (&entry != item.values->entries.data()) text += '|';
        text += listedText(entry, item);
    }
    return true;
}

std::string DataFileVariable::codeListText(const RecordField& field, std::optional<int> code) {
    const ItemDescriptor* item = itemOf(field);
    if (!item || !item->values) return {};
    // Without a given code, the field's present value is the code. A code that the list lacks
    // gives an empty text, as an item without a list does.
    const ValueList::Entry* entry = item->values->find(code ? *code : fetchBitField(*item, record_));
    return entry ? listedText(*entry, *item) : std::string();
}

// When this gives null, the error has already been raised, by `itemOf` for a bad element or here,
// so callers add none of their own.
const ItemDescriptor* DataFileVariable::writableItem(const RecordField& field) {
    const ItemDescriptor* item = itemOf(field);
    if (!item || item->type != ItemType::Computed) return item;
    raiseRuntimeError(Error::ComputedItemAsTarget);
    return nullptr;
}

// The result comes from `aborted()`, not from the store itself. A value that the direct encoding
// refuses is tried by the general accessor, and only its refusal counts as an overflow.
bool DataFileVariable::writeNumber(const RecordField& field, const NumericValue& value) {
    RecordSpan bytes;
    if (const KnownField* known = inLineField(field, InLine::Groups, bytes);
        known && encodeGroupsInLine(known->item.decimals, value, bytes))
        return !aborted();
    const ItemDescriptor* item = writableItem(field);
    if (item && !storeFieldValue(*item, value, record_)) raiseRuntimeError(Error::NumberOverflow);
    return !aborted();
}

bool DataFileVariable::writeText(const RecordField& field, std::string_view text) {
    RecordSpan bytes;
    // A text of 8 bytes for a field of 8 is copied directly; one of 9 goes to `storeFieldText`,
    // which decides what happens to a text that is too long.
    if (const KnownField* known = inLineField(field, InLine::Characters, bytes); known && text.size() <= bytes.size()) {
        field_detail::copyFittingText(known->item, text, bytes);
        return !aborted();
    }
    const ItemDescriptor* item = writableItem(field);
    if (item && !storeFieldText(*item, text, record_)) raiseRuntimeError(Error::ValueTypeMismatch);
    return !aborted();
}

FieldDescription DataFileVariable::describe(const RecordField& field) {
    const ItemDescriptor* item = itemOf(field);
    if (!item) return {};
    const int width = displayWidthOf(*item);
    // Some members change their meaning with the item: for one stored outside the record,
    // `decimals` carries the size of its text, which has to be fetched for that. `width` is the
    // stored length for a text and the display width otherwise.
    return {.typeCode = typeCodeOf(*item),
            .length = item->type == ItemType::PackedName ? width : item->length,
            .decimals = item->isOutside() ? static_cast<int>(fetchFieldText(*item, record_).size()) : item->decimals,
            .width = field.valueClass == FieldClass::Text && item->length > 0 ? item->length : width,
            .position = (item->shift + item->offset) / kWordBytes,
            .name = item->name};
}

}  // namespace tuvak::inline tables
