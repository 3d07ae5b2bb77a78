/*
 * Writes records as text into an OutputLine, either in the order of a definition or by a compiled
 * print format. Single fields go through formatValue, which puts label, attribute, value and
 * separator together, but a grouped record listed by its definition is printed by a walk over its
 * tree of value nodes. A group in a print format starts the format walk again with the
 * occurrence's subtree as the record, so groups can nest. The loops over nodes and format entries
 * stop when the run is aborted. The last functions build screen commands as strings and touch no
 * line.
 */
#include "tables/values/field_walker.h"

#include "runtime/coded_text.h"
#include "runtime/letters.h"
#include "runtime/number_text.h"
#include "runtime/run_state.h"
#include "screen/attention.h"
#include "tables/format/group_entries.h"
#include "tables/format/value_tree.h"
#include "tables/process_state.h"
#include "tables/values/value_text.h"

namespace tuvak::inline tables {
namespace {

constexpr int kCommandDigits = 4;

// The first match decides: the marks of pictures and files come before that of an outside item, so
// an outside picture still gets '\2'. printLayoutNames relies on '=' being the mark of an ordinary
// item.
char labelDelimiter(const ItemDescriptor& item) {
    if (item.type == ItemType::Picture) return '\2';
    if (item.type == ItemType::File) return '\3';
    if (item.isOutside()) return '|';
    if (item.type == ItemType::Text && item.textKind() == TextKind::Logical) return '?';
    return item.display.picture.labelMarkOr('=');
}

void writeInLabelColour(OutputLine& line, std::string_view text) {
    const auto& colours = line.style().colours;
    if (colours) line.appendAttribute(colours->label);
    line.append(text);
    if (colours) line.appendAttribute(colours->value);
}

void writeLabel(OutputLine& line, const ItemDescriptor& item, int labelWidth) {
    // The size of the width cuts the name and its sign chooses the capital: with '=' as the mark,
    // "amount" gives "Amou =" at 4 and "amou =" at -4. The test for an empty name guards front().
    std::string label = item.name.substr(0, std::abs(labelWidth));
    if (labelWidth > 0 && !label.empty()) label.front() = toUpperCz(label.front());
    writeInLabelColour(line, label + ' ' + labelDelimiter(item));
}

void writeSeparator(OutputLine& line, std::uint16_t separator) {
    const char c = static_cast<char>(separator);
    if (separator == kNewLineSeparator) {
        line.endLine();
    } else if (separator != 0) {
        line.append({&c, 1});
    }
}

/// A listing also shows the items that forms hide, whose width is negative.
void listItem(OutputLine& line, const ItemDescriptor& item, RecordView record, int labelWidth) {
    if (item.arrayCount == 0 && item.display.widthCode >= 0) return formatValue(line, item, record, labelWidth);
    if (item.arrayCount > 0) line.flush();
    // An array of 3 gets its label before element 1, blanks after 1 and 2 and a new line after 3.
    // A hidden single item passes once and keeps its own separator.
    for (int index = 1; index <= std::max(item.arrayCount, 1); ++index) {
        ItemDescriptor shown = itemElement(item, index);
        shown.display.widthCode = static_cast<std::int16_t>(std::abs(shown.display.widthCode));
        if (item.arrayCount > 0)
            shown.display.separator = index == item.arrayCount ? kNewLineSeparator : kBlankSeparator;
        formatValue(line, shown, record, index == 1 ? labelWidth : 0);
    }
}

// ---- Grouped records. The two lowest pairs of a node's flags are states: 1 deleted, 2 and 3 changed.

std::string nodeLabel(const GroupEntry& entry, const ValueNode& node) {
    constexpr int kValueStateShift = 2;
    constexpr int kChanged = 2;

    const int state = node.flags() & ValueNode::kStateMask;
    const int valueState = node.flags() >> kValueStateShift & ValueNode::kStateMask;
    const bool hasOwnValue = node.flags() & ValueNode::kOwnValue;
    std::string label = entry.name;
    if (hasOwnValue) label += static_cast<char>('0' + valueState);
    // A node "ab" with its own value and both states 0 gives "ab0:"; with state 1, value state 0
    // and no own value it gives "ab#".
    if (state != 0 || valueState != 0) return label + (state >= kChanged || valueState == kChanged ? '=' : '#');
    return node.level() < 0 || hasOwnValue ? label + ':' : label;
}

void dumpStructureValue(OutputLine& line, const RelationDefinition& definition, RecordView record) {
    constexpr int kIndentPerLevel = 2;

    const auto root = ValueNode::root(record);
    if (!root) return;
    if (const int state = root->flags() & ValueNode::kStateMask)
        line.append(state == ValueNode::kDeletedState ? "#" : "=");
    int level = 0;
    for (auto node = root->firstChild(); node && !aborted();) {
        const GroupEntry* entry = findStructureItemById(definition, node->id());
        // Nodes unknown to the definition, and deleted ones at level 0 or above without a value of
        // their own, are passed over with behind() before they can change the current level.
        if (!entry || (node->level() >= 0 && node->isDeleted() && !(node->flags() & ValueNode::kOwnValue))) {
            node = node->behind();
            continue;
        }
        // The exchange stands first so that the level is updated even for a group, which starts a
        // new line in any case. Level 3 is indented by 4 columns, levels 0 and 1 by none.
        if (std::exchange(level, node->level()) != node->level() || entry->isGroup()) {
            line.flush();
            line.moveToColumn(kIndentPerLevel * std::max(std::abs(level) - 1, 0));
        }
        writeInLabelColour(line, nodeLabel(*entry, *node));
        if (const ItemDescriptor* item = itemOf(definition, *entry)) {
            ItemDescriptor shown = *item;
            if (shown.holdsText()) shown.display.widthCode = 0;
            line.append('"' + std::string(trim(formatFieldText(shown, node->subtree()))) + "\" ");
        }
        if (attentionNeeded()) serveAttention();
        node = node->next();
    }
}

void printGroup(OutputLine& line, const PrintEntry& group, RecordView record) {
    for (auto node = findValueNode(record, group.groupId); node && !aborted(); node = nextItemOccurrence(*node)) {
        if (!group.takes || group.takes(node->subtree())) forEachField(line, group.members, node->subtree());
    }
}

// A mark takes the place of the sign, so a number with a mark is written by its size alone.
std::string signedField(int number, char mark = 0) {
    return (mark != 0 ? mark : number < 0 ? '-' : '+') + intToDec(std::abs(number), -kCommandDigits);
}

}  // namespace

struct PictureFields {
    PictureFieldText text;
};

// The routine lives in the process state and is handed out by reference, so whoever assigns to it
// changes how later pictures are formatted; while it is empty, formatFieldText is used.
PictureFieldText& pictureFieldText() { return tablesProcess().pictureFields.get().text; }

void formatValue(OutputLine& line, const ItemDescriptor& item, RecordView record, int labelWidth,
                 const CharacterSlice& slice) {
    if (aborted()) return;
    if (labelWidth != 0) writeLabel(line, item, labelWidth);
    // The attribute comes after the label because a coloured label ends by switching to the value
    // colour, which would otherwise override it.
    if (item.display.attribute != 0) line.appendAttribute(item.display.attribute);
    const bool mayBePicture = item.type == ItemType::Picture || item.type == ItemType::PictureName ||
                              item.type == ItemType::Memo || item.type == ItemType::DbfMemo;
    const auto picture = mayBePicture && pictureFieldText() ? pictureFieldText()(item, record) : std::nullopt;
    line.append(picture ? *picture : formatFieldText(item, record, slice));
    writeSeparator(line, item.display.separator);
}

void forEachField(OutputLine& line, const RelationDefinition& definition, RecordView record, Labels labels) {
    if (definition.grouped) {
        dumpStructureValue(line, definition, record);
    } else {
        const int labelWidth = definition.caseSensitive ? -kGroupedNameWidth : kGroupedNameWidth;
        for (const ItemDescriptor& item : definition.ownItems()) {
            listItem(line, item, record, labels == Labels::With ? labelWidth : 0);
        }
    }
    line.flush();
}

void listTrailerFields(OutputLine& line, const RelationDefinition& definition, RecordView record) {
    for (const ItemDescriptor& item : std::span(definition.items).last(definition.trailerItemCount)) {
        formatValue(line, item, record, kItemNameWidth);
    }
}

void printLayoutNames(OutputLine& line, const RelationDefinition& definition) {
    const auto items = definition.ownItems();
    for (const ItemDescriptor& item : items) {
        const char delimiter = labelDelimiter(item);
        line.append(delimiter == '=' ? item.name : item.name + delimiter);
        // The last item is found by its address, so the loop has to run over references, not
        // copies.
        line.append(&item == &items.back() ? "." : ", ");
    }
    line.flush();
}

void forEachField(OutputLine& line, const PrintFormat& format, RecordView record) {
    for (const PrintEntry& entry : format) {
        if (aborted()) return;
        // The move is made for every kind of entry, even for a field that is then left out.
        if (entry.column) line.moveToColumn(*entry.column);
        switch (entry.kind) {
            case PrintEntry::Kind::Field:
                // What a grouped record lacks is left out with its separator.
                if (entry.item.isGrouped() && !findValueNode(record, entry.item.id())) break;
                formatValue(line, entry.item, record, 0, entry.slice);
                break;
            case PrintEntry::Kind::Text:
                if (entry.item.display.attribute != 0) line.appendAttribute(entry.item.display.attribute);
                for (int i = 0; i < entry.count; ++i) line.append(entry.text);
                writeSeparator(line, entry.item.display.separator);
                break;
            case PrintEntry::Kind::Control: line.appendControl(entry.text); break;
            case PrintEntry::Kind::Advance:
                for (int i = 0; i < entry.count; ++i) line.endLine();
                break;
            case PrintEntry::Kind::Group: printGroup(line, entry, record); break;
        }
    }
}

std::string columnCommand(char direction, int column) { return "\2{" + signedField(column, direction) + '}'; }

std::string drawingCommand(const DrawingCommand& command) {
    std::string text = command.text ? "\2{F" : "\2{L";
    // Only the first five numbers can have marks; the sixth and seventh always carry their sign.
    for (std::size_t i = 0; i < command.numbers.size(); ++i) {
        text += signedField(command.numbers[i], i < command.marks.size() ? command.marks[i] : 0);
    }
    return text + (command.text ? '+' + *command.text : "") + '}';
}

std::string positionCommand(int first, int second) {
    return "\x14\2{" + signedField(first, '=') + signedField(second) + '}';
}

}  // namespace tuvak::inline tables
