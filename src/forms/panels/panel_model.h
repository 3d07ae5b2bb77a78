#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/geometry.h"
#include "screen/attribute.h"
#include "screen/keys.h"

// A dialog panel as it was declared: its colours and its controls, each a typed object. All measures are tenths of a
// pixel from the corner of the screen.

namespace tuvak::inline interp {
struct InterpreterContext;
}

namespace tuvak::inline panels {

/// The numbers are those of the declarations.
enum class ControlType : std::uint8_t {
    StaticText = 0,     ///< "Tt"
    Button = 1,         ///< "Bu"
    RadioGroup = 2,     ///< "Rb"
    CheckBoxes = 3,     ///< "Za"
    TextField = 4,      ///< "Re"
    Choice = 5,         ///< "Mn": one of the listed items
    NumberField = 6,    ///< "Nu"
    DateField = 7,      ///< "Da"
    PeriodField = 8,    ///< "Ob"
    RecordChoice = 10,  ///< "Mr"
    Rectangle = 11,     ///< "Rm"
    Memo = 12,          ///< "Me"
    PictureFile = 13,   ///< "Os"
    PictureSlot = 14,   ///< "Od"
    OutputWindow = 15,  ///< "Wn"
    RecordList = 16,    ///< "Wr"
    Other = 100,        ///< "O1"
    Unknown = 255,
};

/// The type of a two-letter code, whatever its case.
ControlType controlTypeOf(std::string_view code);

/// The kind of variable that a control edits.
enum class ValueKind { None, Flag, Text, Number, MemoryFile, Record };
ValueKind valueKindOf(ControlType type);

/// Whether the size follows the position on the control's line.
[[nodiscard]] bool hasSize(ControlType type);

/// An item of a radio group or of the check boxes.
struct GroupItem {
    std::string caption;
    bool dimmed = false;
    bool on = false;  ///< as the declaration marks it
    Rect area;        ///< the mark and its caption
    Point mark;       ///< the corner of the mark
};

/// The panel's colours, which all its controls share.
struct PanelColours {
    CellAttribute panel = 0;
    CellAttribute title = 0;
    CellAttribute text = 0;
    CellAttribute field = 0;
    CellAttribute focusedField = 0;
    CellAttribute list = 0;
    CellAttribute focusedList = 0;
};

/// The letter of a caption that Alt presses, as `assignHotLetter` chose it.
struct HotLetter {
    char letter = 0;           ///< upper case; 0 for none
    std::size_t position = 0;  ///< in the caption; its length when no letter is marked
    KeyCode key = key::kNone;
};

struct PanelControl {
    int index = 0;  ///< among the controls that take the focus, from 1; 0 for the others
    ControlType type = ControlType::Unknown;
    bool dimmed = false;  ///< the statement line begins with "!"
    Rect area;
    std::string variable;  ///< in lower case; empty when it names none
    bool typable = false;  ///< a "+" followed the name
    std::string caption;
    std::string text;  ///< what follows the caption: the template, the title, the file name
    std::string statement;

    HotLetter hot;
    Point captionAt;  ///< the top left corner of the caption
    Rect field;       ///< where a field shows its value, or a memo or list its lines
    int fieldLength = 0;
    int decimals = 0;  ///< of a number field
    CellAttribute fieldColour = 0;
    CellAttribute faceColour = 0;     ///< of a button
    CellAttribute captionColour = 0;  ///< of a button's caption
    std::vector<GroupItem> items;     ///< of a group; of a choice, the listed texts
    int current = 0;                  ///< the current item of a group, from 0
    int frameThickness = 0;           ///< of a rectangle, in pixels
    CellAttribute frameColour = 0;
    CellAttribute fillColour = 0;
    bool hasEscape = false;               ///< a rectangle's colours were given
    std::string table;                    ///< of a record list: the data-file variable whose records it lists
    std::vector<std::string> fieldNames;  ///< of a record list: what a line shows
    int rows = 0;                         ///< of a record list that stays open

    [[nodiscard]] bool isField() const {
        return type == ControlType::TextField || type == ControlType::NumberField || type == ControlType::DateField ||
               type == ControlType::PeriodField;
    }
    [[nodiscard]] bool isGroup() const { return type == ControlType::RadioGroup || type == ControlType::CheckBoxes; }
};

struct Panel {
    PanelColours colours;
    bool graphicStyle = false;
    int itemPitch = 0;  ///< of groups in graphic style, in tenths
    std::string ownStatement;
    std::vector<PanelControl> controls;  ///< in the order of the declaration
    std::vector<int> focusable;          ///< indexes into `controls` of the controls that take the focus
    int window = -1;

    PanelControl& focusControl(int index) { return controls[static_cast<std::size_t>(focusable[index - 1])]; }
    int focusCount() const { return static_cast<int>(focusable.size()); }
};

/// Chooses the hot letter of a caption that the earlier controls do not hold yet: the first character that is not a
/// lower-case letter, or any character after it; lower-case letters only when the caption has nothing else.
HotLetter assignHotLetter(std::string_view caption, const std::vector<HotLetter>& taken);

/// The captions and items of a group: "caption|1item|0item...". The first character of an item is its state.
struct GroupText {
    std::string caption;
    std::vector<GroupItem> items;
};
GroupText parseGroupText(std::string_view text);

}  // namespace tuvak::inline panels
