/*
 * Turns records into lines of text and such lines back into records, through a view read from a
 * file or made from a whole relation. The relation has to be open before the rest of a view is
 * read, because the field list and the item programs are compiled against it. Writing and reading
 * mirror each other: the quotes, escapes and line breaks put in on the way out are undone on the
 * way in, so a change to one side needs its match on the other. Grouped relations take a path of
 * their own in both directions, with names in the line instead of positions.
 */
#include "utilities/relational/view.h"

#include <algorithm>

#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/number_text.h"
#include "runtime/path_parts.h"
#include "tables/format/group_entries.h"
#include "tables/format/value_tree.h"
#include "tables/query/expression/literals.h"
#include "tables/values/field_access.h"
#include "tables/values/field_input.h"
#include "tables/values/value_text.h"
#include "utilities/relational/record_editing.h"

namespace tuvak::inline utilities {
namespace {

// The widths at which dates show their whole year.
constexpr std::int16_t kFullDateWidth = 10;
constexpr std::int16_t kFullPeriodWidth = 7;
constexpr std::int16_t kFullStampWidth = 21;

std::vector<ItemDescriptor> elementsOf(std::span<const ItemDescriptor> items) {
    std::vector<ItemDescriptor> elements;
    for (const ItemDescriptor& item : items) {
        // A plain item counts as an array of one: an arrayCount of 0 or 1 gives one element, and 3
        // gives the elements 1 to 3.
        for (int i = 1; i <= std::max(item.arrayCount, 1); ++i) elements.push_back(itemElement(item, i));
    }
    return elements;
}

/// A name with an extension may find the relation itself, whose header must not be read as a view.
bool holdsText(FileBlock& file) {
    constexpr std::uint64_t kHeadSize = 32;
    if (file.encoding() != TextEncoding::Bytes) return true;
    // Bounded by the end of the file, so that a view shorter than the head can be read too.
    const std::optional<std::string> head = files::readBytes(file, 0, std::min(kHeadSize, file.end()));
    // The length has to be given, since a string made from this literal alone would be empty. A
    // zero byte in the head, or a head that cannot be read, means that the file is not a view.
    return head && findOutsideTokens(*head, {"\0", 1}) == std::string::npos;
}

[[nodiscard]] bool readViewBody(ArgumentScanner& text, View& view) {
    const FieldScope scope(*view.relation);
    const std::optional<FieldList> list = text.beginLine() > 0 ? parseFieldNameList(text, scope) : std::nullopt;
    if (!list) return false;
    // The enterable fields that readView has already put in stay as they are, no programs are
    // read, and keepsRecord remains false.
    if (list->fields.empty() && list->open) return true;
    view.fields = elementsOf(list->fields);
    view.keepsRecord = list->open;
    if (!view.keepsRecord) return true;
    // The line before the record's values comes first in the file, then the one after them. Once
    // the list is open both must be there and compile, or the view fails.
    for (ItemProgram* program : {&view.beforeLine, &view.afterLine}) {
        std::optional<ItemProgram> compiled = text.beginLine() > 0 ? compileItemProgram(text, scope) : std::nullopt;
        if (!compiled) return false;
        *program = std::move(*compiled);
    }
    return true;
}

std::string quoted(std::string_view text) {
    std::string written(text);
    // Backslashes go first, because the next step adds some of its own that must not be doubled.
    // a"b becomes a\"b; in the other order it would become a\\"b.
    replaceOutsideTokens(written, '\\', "\\\\");
    replaceOutsideTokens(written, '"', "\\\"");
    // A line break shrinks to one character, so the record stays on one line. storeViewValue turns
    // that character back into CR and LF.
    replaceOutsideTokens(written, '\r', "");
    replaceOutsideTokens(written, '\n', {&kMemoLineBreak, 1});
    return '"' + written + '"';
}

[[nodiscard]] bool needsQuotes(std::string_view text) {
    // A leading blank would be lost when splitValues trims the value, and a bare ";" would split
    // it in two.
    return text.empty() || text.front() == ' ' || text.find_first_of(";\"\xAC\r\n") != std::string_view::npos;
}

/// Whatever the item's display form, the value is written so that it reads back the same.
std::string exactValue(const ItemDescriptor& item, RecordView record) {
    const NumericValue value = fetchFieldValue(item, record);
    // Times of day are written as their stored number, ahead of the test for empty values, so they
    // never become "?".
    if (item.isTimeOfDay()) return std::to_string(fetchBitField(item, record));
    // For an item with a selector zero counts as no value, too.
    if (value.isEmpty() || (lastSelectorOf(item) > 0 && value.isZero())) return "?";
    // The text of a code is used only if the list knows the number; otherwise the number itself is
    // written below.
    if (item.type == ItemType::CodeList && item.values && item.values->find(number::toInt(value))) {
        return std::string(trim(fetchFieldText(item, record)));
    }
    if (lastSelectorOf(item) == 0) return number::toText(value);
    // The descriptors made here carry just a type and a full width, so a short display width of
    // the item cannot cut the year.
    if (item.holdsDateTime())
        return formatItemValue({.type = ItemType::DateTime, .display = {.widthCode = kFullStampWidth}}, value);
    if (item.holdsPeriod())
        return formatItemValue({.type = ItemType::Period, .display = {.widthCode = kFullPeriodWidth}}, value);
    return formatItemValue({.type = ItemType::Date, .display = {.widthCode = kFullDateWidth}}, value);
}

std::string formatViewValue(const ItemDescriptor& item, RecordView record, ValueWidths widths, bool alwaysQuoted) {
    std::string text =
        item.holdsText() ? std::string(trimRight(fetchFieldText(item, record))) : exactValue(item, record);
    // In a grouped line a blank parts the words, so there a blank inside a value calls for quotes
    // as well.
    if (needsQuotes(text) || (alwaysQuoted && text.find(' ') != std::string::npos)) text = quoted(text);
    // Measured after quoting, so the quotes count towards the width. In a width of 5 the number 12
    // gets three blanks in front and the text ab three behind; longer values are not cut.
    const int padding = widths == ValueWidths::Displayed ? displayWidthOf(item) - static_cast<int>(text.size()) : 0;
    if (padding > 0) text.insert(item.holdsText() ? text.size() : 0, padding, ' ');
    return text;
}

std::string formatGroupedLine(const RelationDefinition& definition, RecordView record) {
    std::string line;
    std::optional<ValueNode> node = ValueNode::root(record);
    // The walk starts behind the root, which has no word of its own in the line.
    for (node = node ? node->next() : node; node; node = node->next()) {
        const GroupEntry* entry = findStructureItemById(definition, node->id());
        if (!entry) continue;
        line += (line.empty() ? "" : " ") + entry->name;
        // A group has no item and gives just its name: group A with item B of value 5 becomes "A
        // B=5;".
        const ItemDescriptor* item = itemOf(definition, *entry);
        if (item) line += '=' + formatViewValue(*item, node->subtree(), ValueWidths::Minimal, true);
    }
    return line + kValueSeparator;
}

[[nodiscard]] bool storeViewValue(const ItemDescriptor& item, std::string_view written, Record& record) {
    ArgumentScanner scanner(written);
    AnswerCursor cursor(scanner);
    std::string text = cursor.atQuote() ? readQuotedText(cursor) : std::string(written);
    replaceOutsideTokens(text, kMemoLineBreak, "\r\n");
    // Accepted and ignored, so that a line written with computed fields can be read back.
    if (item.type == ItemType::Computed) return true;
    if (item.holdsText()) return storeFieldText(item, text, record);
    // An empty value leaves such a field as the record had it, whereas a text field is really
    // emptied.
    return text.empty() || parseFieldValue(item, text, record) != FieldInput::Bad;
}

int readGroupedValues(const RelationDefinition& definition, std::string_view line, Record& record) {
    line = trim(line);
    if (line.ends_with(kValueSeparator)) line.remove_suffix(1);
    const GroupEntry* group = &definition.entries.front();
    int place = 0;
    for (const std::string& word : splitValues(line, ' ')) {
        // Several blanks in a row give empty words, which do not count towards the place that is
        // reported.
        if (word.empty()) continue;
        ++place;
        // A word without "=" is a name as a whole, and its value is then empty.
        const std::size_t equals = std::min(word.find('='), word.size());
        const std::string name = word.substr(0, equals);
        // The same name may occur in several groups, so the group of the word before is searched
        // first and the whole definition after it.
        const GroupEntry* entry = findStructureItem(definition, name, *group);
        if (!entry) entry = findStructureItem(definition, name);
        if (!entry) {
            writeErrorText(name + " Neznamy identifikator");
            handleRuntimeError(Error::UnknownField);
            return place;
        }
        // The value is stored in a blank record first, so that its bytes alone can be taken from
        // there and put into the structure.
        Record single = definition.newRecord();
        const ItemDescriptor* item = itemOf(definition, *entry);
        if (item && !storeViewValue(*item, std::string_view(word).substr(std::min(equals + 1, word.size())), single))
            return place;
        structureExtend(record, pathOf(definition, *entry), item ? fieldBytes(*item, single) : RecordView());
        // Behind a group the search starts inside it, behind an item among its neighbours in the
        // same group.
        group = entry->isGroup() ? entry : &definition.entries[entry->parent];
    }
    return 0;
}

}  // namespace

std::vector<ItemDescriptor> enterableFields(const RelationDefinition& definition) {
    std::vector<ItemDescriptor> fields = elementsOf(definition.ownItems());
    std::erase_if(fields, [](const ItemDescriptor& item) {
        return item.type == ItemType::Computed || (item.isOutside() && !item.holdsText()) || item.countsRecords ||
               item.name == kDeletionMarkName;
    });
    return fields;
}

// Without a file the relation must be given, for there is nothing else to open it from. findView
// keeps to this.
std::optional<View> readView(FileBlock* file, std::unique_ptr<Layout> relation) {
    View view{.relation = std::move(relation)};
    if (file) {
        FileLineSource lines(*file);
        LineParameters source(lines);
        ArgumentScanner text;
        text.beginLine(&source);
        if (!view.relation && !(view.relation = openTableWithOptions(text))) return rejectAnswer(Error::EmptyView);
        // The rest of the first line is passed over, whether or not the relation was opened from
        // it, so that the list is read from the next line.
        if (!text.atSourceEnd()) text.takeRest();
        view.fields = enterableFields(*view.relation->definition);
        if (!readViewBody(text, view)) return std::nullopt;
    } else {
        view.fields = enterableFields(*view.relation->definition);
    }
    return view.fields.empty() ? rejectAnswer(Error::EmptyView) : std::optional(std::move(view));
}

std::optional<View> findView(std::string_view name, std::string_view relationText) {
    FileBlock file;
    const bool exists =
        !name.starts_with('(') && findOnSearchPath(file, withDefaultExtension(name, "rvs")) && holdsText(file);
    std::unique_ptr<Layout> relation;
    // If a view file exists and no relation text is given, the relation stays null here and
    // readView opens the one that the file names. A relation text wins over both the file and the
    // name.
    if (!relationText.empty() || !exists) {
        relation = openTableFromText(relationText.empty() ? name : relationText);
        if (!relation) return rejectAnswer(Error::EmptyView);
    }
    return readView(exists ? &file : nullptr, std::move(relation));
}

std::string formatViewLine(const View& view, RecordView record, ValueWidths widths) {
    if (view.relation->definition->grouped) return formatGroupedLine(*view.relation->definition, record);
    std::string line;
    for (const ItemDescriptor& field : view.fields) {
        if (&field != view.fields.data()) line += kValueSeparator;
        line += formatViewValue(field, record, widths, false);
    }
    return line;
}

int readFieldValues(const View& view, std::string_view line, char separator, Record& record) {
    if (view.relation->definition->grouped) return readGroupedValues(*view.relation->definition, line, record);
    const std::vector<std::string> values = splitValues(line, separator);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Surplus values are taken only if empty, so a separator at the end does no harm: with two
        // fields "1;2;" gives 0 and "1;2;3" gives 3. Missing values leave their fields untouched.
        const bool taken =
            i < view.fields.size() ? storeViewValue(view.fields[i], values[i], record) : values[i].empty();
        if (!taken) return static_cast<int>(i) + 1;
    }
    return 0;
}

std::vector<std::string> splitValues(std::string_view line, char separator) {
    ArgumentScanner scanner(line);
    AnswerCursor cursor(scanner);
    std::vector<std::string> values;
    // The body runs at least once, so an empty line gives one empty value, and "a;" gives two.
    do {
        const std::size_t start = cursor.position();
        // A quote counts only where a value starts.
        for (bool atStart = true; !cursor.atLineEnd() && cursor.peek() != separator;) {
            const char c = cursor.peek();
            if (atStart && cursor.atQuote()) {
                readQuotedText(cursor);
            } else {
                cursor.takeCharacter();
            }
            // Blanks before a value do not end its start. When blanks part the values, a quote
            // right behind "=" counts too, which keeps B="x y" together as one word.
            atStart = (atStart && c == ' ') || (separator == ' ' && c == '=');
        }
        values.emplace_back(trim(line.substr(start, cursor.position() - start)));
    } while (cursor.accept(separator));
    return values;
}

}  // namespace tuvak::inline utilities
