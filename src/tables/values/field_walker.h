#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tables/format/definition.h"
#include "tables/values/output_line.h"
#include "tables/values/value_text.h"

// Records as lines of text: in the default listing of their definition, or by a compiled print format.

namespace tuvak::inline tables {

/// The printed or shown form of an item that may hold a picture (types "ob", "os" and the memos), which the printing
/// floor fills in; nothing when the item is to show as any other value, which for a picture is nothing at all.
using PictureFieldText = std::function<std::optional<std::string>(const ItemDescriptor& item, RecordView record)>;
PictureFieldText& pictureFieldText();

/// Writes one field: its label, its colour, its value as `formatFieldText` gives it, and its separator. The label is
/// the name cut to |labelWidth|, with a capital when that is positive; 0 asks for none.
void formatValue(OutputLine& line, const ItemDescriptor& item, RecordView record, int labelWidth = 0,
                 const CharacterSlice& slice = {});

enum class Labels : std::uint8_t { With, Without };

/// Writes every field in the order of the definition and ends the last line. An array has a line of its own, and a
/// grouped record is an indented list of names and values.
void forEachField(OutputLine& line, const RelationDefinition& definition, RecordView record,
                  Labels labels = Labels::With);

/// The trailer's four items on a line; nothing for a record that has none.
void listTrailerFields(OutputLine& line, const RelationDefinition& definition, RecordView record);

/// The item names, as help for somebody who is asked for one.
void printLayoutNames(OutputLine& line, const RelationDefinition& definition);

/// One entry of a compiled print format.
struct PrintEntry {
    enum class Kind : std::uint8_t {
        Field,    ///< `item`, which may also be a register or a slot as a computed item
        Text,     ///< `text`, `count` times
        Control,  ///< `text` takes no column: a tag, a printer's sequence or one of the commands below
        Advance,  ///< ends `count` lines
        Group,    ///< `members` for each occurrence of the group `groupId` that `takes`
    };

    Kind kind = Kind::Field;
    /// Of a `Text` only `attribute` and `separator` count. A separator of 0 is none.
    ItemDescriptor item{.display = {.separator = 0}};
    /// Of a text field: the part of its text that is printed.
    CharacterSlice slice;
    /// The column (from 0) to go to first; going back cuts the line.
    std::optional<int> column;
    std::string text;
    int count = 1;

    std::uint32_t groupId = 0;
    /// Is given the occurrence's subtree, which serves as a record. Empty: all are taken.
    std::function<bool(RecordView occurrence)> takes;
    std::vector<PrintEntry> members;
};

using PrintFormat = std::vector<PrintEntry>;

/// Writes a record by a print format. A line that the format leaves open stays in `line`.
void forEachField(OutputLine& line, const PrintFormat& format, RecordView record);

/// The screen's command that moves to a column ('='), or by a distance to the right ('+') or left ('-').
std::string columnCommand(char direction, int column);

/// The screen's command that draws a line or, with a text, an element.
struct DrawingCommand {
    std::array<int, 7> numbers{};
    /// In place of the signs of the first numbers: 'P' for a coordinate in pixels, 'A' before the fifth; else 0.
    std::array<char, 5> marks{};
    std::optional<std::string> text;
};
std::string drawingCommand(const DrawingCommand& command);

/// The screen's command that sets the position of the next value.
std::string positionCommand(int first, int second);

}  // namespace tuvak::inline tables
