#include <algorithm>
#include <cstdlib>
#include <limits>

#include "commands/masks/mask_browse.h"
#include "commands/masks/mask_program.h"
#include "commands/masks/mask_statements.h"
#include "commands/thread_state.h"
#include "editor/memo_editor.h"
#include "interp/expressions.h"
#include "interp/program/flow_state.h"
#include "interp/references.h"
#include "interp/scanner.h"
#include "interp/value_format.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "runtime/number_text.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "screen/attribute.h"
#include "screen/cell_output.h"
#include "screen/cursor.h"
#include "screen/input.h"
#include "screen/input_history.h"
#include "screen/line_editor.h"
#include "screen/mouse.h"
#include "screen/screen_fonts.h"
#include "screen/text_window.h"
#include "tables/variables/data_file_variable.h"

// The field statements of the input mask, and the walk from field to field.

namespace tuvak::inline commands {
namespace {

constexpr std::uint8_t kDefaultFieldColour = 15;
constexpr std::uint8_t kDefaultInputColour = 240;
constexpr std::size_t kLongestField = 255;
constexpr KeyCode kShiftDelete = 419;
constexpr int kTenthsPerPixel = 10;

/// A mask field, or an input on its own; with the on-screen keyboard, or without.
struct FieldKind {
    bool inMask = false;
    bool keyboard = false;
};

/// A coordinate of a field statement: a place counted from 1, a step from the previous field, or 0 to stay.
struct Coordinate {
    enum class Kind { Absolute, Relative, Pixels };
    Kind kind = Kind::Absolute;
    int value = 0;
    bool bare = false;  ///< a "+" with no number behind it
};

std::optional<Coordinate> readCoordinate(InterpreterContext& context) {
    Coordinate coordinate;
    if (context.line.accept('+')) {
        coordinate.kind = Coordinate::Kind::Relative;
        const int next = context.line.peek();
        if (next == ' ' || next == ',' || next == 0) {
            coordinate.bare = true;
            context.line.accept(',');
            return coordinate;
        }
    }
    const auto value = evalIntArgument(context);
    if (!value) return std::nullopt;
    coordinate.value = value->value;
    if (value->end == '#' && coordinate.kind == Coordinate::Kind::Absolute) {
        coordinate.kind = Coordinate::Kind::Pixels;
        context.line.accept(',');
    }
    return coordinate;
}

/// Where the next relative field starts: behind the previous one.
Point& nextFieldCell() { return commandsThread().nextMaskField; }

int placeRow(const Coordinate& row, int cellHeight) {
    const int previous = nextFieldCell().row;
    switch (row.kind) {
        case Coordinate::Kind::Relative: return row.bare ? previous : previous + std::max(row.value - 1, 0);
        case Coordinate::Kind::Pixels: return 1 + row.value * kTenthsPerPixel / std::max(cellHeight, 1);
        case Coordinate::Kind::Absolute: return row.value == 0 ? previous : row.value;
    }
    return previous;
}

int placeColumn(const Coordinate& column, int cellWidth) {
    const int previous = nextFieldCell().column;
    switch (column.kind) {
        case Coordinate::Kind::Relative: return previous + (column.bare ? 1 : column.value);
        case Coordinate::Kind::Pixels: return 1 + column.value * kTenthsPerPixel / std::max(cellWidth, 1);
        case Coordinate::Kind::Absolute: return column.value == 0 ? previous : column.value;
    }
    return previous;
}

/// The letters behind the width that choose how a typed text becomes a value.
struct FieldFormat {
    char conversion = 0;  ///< the last of "o", "d", "u", "k", "t"
    bool removesBlanks = false;
};

FieldFormat readFormatLetters(InterpreterContext& context) {
    FieldFormat format;
    context.line.skipBlanks();
    while (true) {
        const int letter = toLowerCz(context.line.peek());
        if (letter < 'a' || letter > 'z') break;
        context.line.nextChar();
        if (std::string_view("oduk t").find(static_cast<char>(letter)) != std::string_view::npos) {
            format.conversion = static_cast<char>(letter);
        }
        if (letter == 'k' || letter == 'u') format.removesBlanks = true;
    }
    return format;
}

/// A field statement, read.
struct FieldStatement {
    Point cell;
    VariableReference variable;
    std::size_t padding = 0;
    int width = 0;
    int boxRows = 0;  ///< "width x rows": a memo is edited in a box of that size
    FieldFormat format;
};

std::optional<FieldStatement> readFieldStatement(InterpreterContext& context) {
    const CellMetrics& metrics = currentTextWindow().cell;
    const auto row = readCoordinate(context);
    const auto column = row ? readCoordinate(context) : std::nullopt;
    const auto variable = column ? parseNameArgument(context) : std::nullopt;
    if (!variable) return std::nullopt;
    FieldStatement statement{.cell = {placeRow(*row, metrics.height), placeColumn(*column, metrics.width)},
                             .variable = *variable};
    if (context.line.accept('%')) {
        const auto padding = evalIntArgument(context);
        if (!padding) return std::nullopt;
        statement.padding = static_cast<std::size_t>(std::max(padding->value, 0));
    } else {
        context.line.accept(',');
    }
    if (statementRest(context) && std::isdigit(context.line.skipBlanks())) {
        // The width stops at the letters behind it, which choose the conversion.
        const auto width = evalIntExpression(context);
        if (!width) return std::nullopt;
        statement.width = std::max(width->value, 0);
        if (toLowerCz(static_cast<char>(width->end)) == 'x' && std::isdigit(context.line.peekAfter())) {
            context.line.nextChar();
            const auto rows = evalIntArgument(context);
            if (!rows) return std::nullopt;
            statement.boxRows = std::max(rows->value, 0);
        }
    }
    statement.format = readFormatLetters(context);
    if (statement.cell.row < 1 || statement.cell.column < 1) {
        fail(Error::BadNumber);
        return std::nullopt;
    }
    return statement;
}

Point placeOf(Point cell) {
    const TextWindow& window = currentTextWindow();
    const Point home = window.home();
    return {home.row + (cell.row - 1) * window.cell.height, home.column + (cell.column - 1) * window.cell.width};
}

std::string shownValue(InterpreterContext& context, const FieldStatement& statement) {
    std::string text;
    if (findVariable(context, statement.variable)) {
        if (const auto value = readValue(context, statement.variable)) text = formatPlainValue(*value, {});
    }
    if (text.size() < statement.padding) text.append(statement.padding - text.size(), ' ');
    return text;
}

CellAttribute maskColour(const Mask& mask, MaskColour which) {
    const std::uint8_t given = mask.colours[static_cast<std::size_t>(which)];
    const bool input = which == MaskColour::Editing || which == MaskColour::BrowseRow;
    const std::uint8_t colour = given ? given : input ? kDefaultInputColour : kDefaultFieldColour;
    return attrWithScheme(colour, currentTextWindow().style.text);
}

void drawField(Point position, std::string_view text, int width, CellAttribute colour) {
    const int cellWidth = fontOf(colour).cell.width;
    drawTextAt(position, text, colour,
               {.layout = {.limit = width * cellWidth, .fill = true}, .keepCursor = true, .wrap = false});
}

/// Whether the field is a memo of a table that is edited in a box.
bool isBoxField(InterpreterContext& context, const FieldStatement& statement) {
    if (statement.boxRows <= 0 || !statement.variable.field) return false;
    Variable* variable = findVariable(context, statement.variable);
    DataFileVariable* table = variable ? asDataFileVariable(*variable) : nullptr;
    const ItemDescriptor* item = table ? table->itemOf(*statement.variable.field) : nullptr;
    return item && item->isOutside();
}

/// A memo in a box: its first lines, each in the width of the box.
void drawBox(Point position, std::string_view text, int width, int rows, CellAttribute colour) {
    const int cellHeight = fontOf(colour).cell.height;
    for (int row = 0; row < rows; ++row) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        text.remove_prefix(std::min(end + 1, text.size()));
        drawField({position.row + row * cellHeight, position.column}, line, width, colour);
    }
}

/// The box of a memo field: the field is its inside, and the frame lies one cell around it.
Rect boxArea(Point position, int width, int rows) {
    const CellMetrics& cell = currentTextWindow().cell;
    const int top = std::max(position.row - cell.ascent() - cell.height, 0);
    const int left = std::max(position.column - cell.width, 0);
    return Rect::fromEdges(top, left, position.row - cell.ascent() + (rows + 1) * cell.height,
                           position.column + (width + 1) * cell.width);
}

/// The value that a typed text gives the variable; nothing when it is refused.
std::optional<Value> typedValue(InterpreterContext& context, const FieldStatement& statement, std::string typed) {
    if (statement.format.removesBlanks) std::erase(typed, ' ');
    const Variable* variable = findVariable(context, statement.variable);
    const auto current = variable ? readValue(context, statement.variable) : std::nullopt;
    if (current && std::holds_alternative<NumericValue>(*current)) {
        const std::string_view number = trim(typed);
        if (number.empty()) return number::fromInt(0);
        const auto value = number::fromText(number);
        return value ? std::optional<Value>(*value) : std::nullopt;
    }
    if (current && std::holds_alternative<bool>(*current)) {
        const char letter = trim(typed).empty() ? 'n' : toLowerCz(trim(typed).front());
        if (letter != 'a' && letter != 'y' && letter != 'n') return std::nullopt;
        return letter != 'n';
    }
    return typed;
}

/// How a key begins the input of a field.
enum class KeyStart { Edit, EndsField };

KeyStart startOf(const Mask& mask, KeyCode code, FieldKind kind) {
    if (code == key::kInsert || code == key::kPaste || code == kShiftDelete) return KeyStart::Edit;
    if (code >= key::kSpace && code < key::kExtended) return KeyStart::Edit;
    if ((mask.editKeysEdit || kind.keyboard) && !isNotLineEditKey(code)) return KeyStart::Edit;
    if (kind.keyboard && !kind.inMask && (code == key::kUp || code == key::kControlUp)) return KeyStart::Edit;
    return KeyStart::EndsField;
}

/// What became of one field: the key that ended it, and whether its value changed.
struct FieldInput {
    KeyCode key = key::kNone;
    bool changed = false;
    bool failed = false;
};

/// A click inside the field is End, outside it Enter; the right button is Esc.
KeyCode readFieldKey(Point position, int width) {
    setCursorChar(kDefaultCaret);
    refreshCursor(position);
    const KeyCode code = getButtonKey();
    if (code != key::kLeftRelease) return code;
    const CellPoint at = mouseToCell(MouseOrigin::Window).cell;
    const Point cell = nextFieldCell();
    const int first = cell.column - width;
    return at.row == cell.row && at.column >= first && at.column < cell.column ? key::kEnd : key::kEnter;
}

/// The memo editor in the field's box. Leaving it goes on to the next field, as Enter does.
FieldInput inputBox(InterpreterContext& context, const FieldStatement& statement, Point position, int width) {
    const auto value = readValue(context, statement.variable);
    const std::string text = value ? formatPlainValue(*value, {}) : std::string();
    const auto edited = editMemoTextIn(boxArea(position, width, statement.boxRows), "", text);
    if (context.aborted()) return {.failed = true};
    const bool changed = edited && *edited != text;
    if (changed && !assignVariable(context, statement.variable, *edited)) return {.failed = true};
    return {.key = key::kEnter, .changed = changed};
}

FieldInput inputField(InterpreterContext& context, Mask& mask, const FieldStatement& statement, Point position,
                      FieldKind kind) {
    const int width = statement.width > 0 ? statement.width : std::max<int>(shownValue(context, statement).size(), 1);
    std::string text = shownValue(context, statement);
    const OnExit hideCaret([] { setCursorChar(kNoCaret); });
    FieldInput input;
    for (KeyCode first = readFieldKey(position, width);; first = key::kNone) {
        if (context.aborted()) return {.failed = true};
        if (first != key::kNone && startOf(mask, first, kind) == KeyStart::EndsField) return {.key = first};
        std::string edited = text;
        if (first == key::kPaste || first == kShiftDelete) edited.clear();
        EditField field{.position = position,
                        .visibleWidth = width,
                        .maxLength = std::max<std::size_t>(kLongestField, characterCount(edited)),
                        .attribute = maskColour(mask, MaskColour::Editing),
                        .firstKey = first == kShiftDelete ? key::kNone : first};
        // Up and Down leave the field for the next row, so the history is not offered on them.
        const bool entered = editTextField(edited, field) >= 0;
        input.key = entered ? inputState().lastKey : key::kEscape;
        if (context.aborted()) return {.failed = true};
        if (!entered) return input;
        if (!edited.empty()) inputHistoryAdd(edited);
        auto value = typedValue(context, statement, edited);
        if (!value) {
            beep();
            continue;
        }
        const bool changed = edited != text;
        if (changed && !assignVariable(context, statement.variable, std::move(*value))) return {.failed = true};
        input.changed = changed;
        return input;
    }
}

// The walk between fields. Rows and columns count from 1.
using FieldIndex = std::optional<std::size_t>;

/// The field in the nearest row above or below, in that row the one nearest to the current column.
FieldIndex fieldInNextRow(const Mask& mask, int direction) {
    const Point from = mask.fields[mask.current].cell;
    FieldIndex best;
    for (std::size_t index = 0; index < mask.fields.size(); ++index) {
        const Point cell = mask.fields[index].cell;
        if ((cell.row - from.row) * direction <= 0) continue;
        if (!best) {
            best = index;
            continue;
        }
        const Point chosen = mask.fields[*best].cell;
        const int nearer = (chosen.row - cell.row) * direction;
        const bool closer = std::abs(cell.column - from.column) <= std::abs(chosen.column - from.column);
        if (nearer > 0 || (nearer == 0 && closer)) best = index;
    }
    return best;
}

/// The field nearest to the current one within its row, to the right or to the left.
FieldIndex fieldInRow(const Mask& mask, int direction) {
    const Point from = mask.fields[mask.current].cell;
    FieldIndex best;
    for (std::size_t index = 0; index < mask.fields.size(); ++index) {
        const Point cell = mask.fields[index].cell;
        if (index == mask.current || cell.row != from.row) continue;
        const bool beyond = direction > 0 ? cell.column >= from.column : cell.column < from.column;
        if (!beyond) continue;
        if (!best || (cell.column - mask.fields[*best].cell.column) * direction < 0) best = index;
    }
    return best;
}

/// The field at the end of the nearest row in a direction: its first field below, its last one above.
FieldIndex rowEnd(const Mask& mask, int direction) {
    const FieldIndex any = fieldInNextRow(mask, direction);
    if (!any) return any;
    const int row = mask.fields[*any].cell.row;
    FieldIndex best;
    for (std::size_t index = 0; index < mask.fields.size(); ++index) {
        const Point cell = mask.fields[index].cell;
        if (cell.row != row) continue;
        if (!best || (cell.column - mask.fields[*best].cell.column) * direction < 0) best = index;
    }
    return best;
}

/// The field that a key leads to; nothing leaves the mask.
FieldIndex targetOf(const Mask& mask, KeyCode code) {
    const std::size_t last = mask.fields.size() - 1;
    switch (code) {
        case key::kEnter: return mask.current < last ? FieldIndex(mask.current + 1) : std::nullopt;
        case key::kHome: return 0;
        case key::kEnd: return last;
        case key::kDown: return fieldInNextRow(mask, 1);
        case key::kUp: return fieldInNextRow(mask, -1);
        case key::kRight: {
            const FieldIndex beside = fieldInRow(mask, 1);
            return beside ? beside : rowEnd(mask, 1);
        }
        case key::kLeft: {
            const FieldIndex beside = fieldInRow(mask, -1);
            return beside ? beside : rowEnd(mask, -1);
        }
        default: return std::nullopt;
    }
}

MaskField registerField(InterpreterContext& context, const FieldStatement& statement, Point position, int length) {
    return {.cell = statement.cell,
            .position = position,
            .statement = statementPosition(context),
            .length = length,
            .width = statement.width > 0 ? statement.width : length};
}

/// Finds or adds the entry of the running field statement; null after an error.
MaskField* maskEntry(InterpreterContext& context, Mask& mask, const MaskField& made) {
    if (MaskField* field = mask.fieldAt(made.statement)) return field;
    if (mask.replaying) {
        fail(Error::MaskFieldUnknown);
        return nullptr;
    }
    if (mask.fields.size() == kMostMaskFields) {
        fail(Error::TooManyMaskFields);
        return nullptr;
    }
    if (mask.fields.empty()) mask.text = context.flow->cursor.text;
    MaskField field = made;
    if (mask.pendingStart) field.start = std::exchange(mask.pendingStart, 0);
    if (!mask.pendingName.empty()) field.name = std::exchange(mask.pendingName, {});
    mask.fields.push_back(field);
    mask.exit = nextLinePosition(context);
    return &mask.fields.back();
}

void setResults(InterpreterContext& context, Mask& mask, const FieldInput& input, std::size_t length, bool inMask) {
    MaskResults& results = mask.results;
    results.lastKey = input.key;
    results.length = static_cast<std::uint32_t>(length);
    results.flags &= MaskResults::kChangedSinceClear;
    results.flags |= MaskResults::kKeyRead;
    if (input.changed) results.flags |= MaskResults::kChangedSinceClear | MaskResults::kFieldChanged;
    if (inMask) results.field = static_cast<std::uint32_t>(mask.current + 1);
    publishMaskResults(context, results, inMask);
}

bool maskFieldFollows(InterpreterContext& context) {
    const ProgramCursor& cursor = context.flow->cursor;
    if (!cursor.text || cursor.next >= cursor.text->size()) return false;
    const ProgramLine& line = (*cursor.text)[cursor.next];
    if (line.kind != ProgramLine::Kind::Statement) return false;
    const Keyword word = matchKeyword(std::string_view(line.text).substr(line.start)).keyword;
    return word == keywordNamed(".rda") || word == keywordNamed(".vsna");
}

/// In a browse, a key that finds no field goes on to the first field of the next row or the previous one: 0 when it
/// does not.
int browseRowStep(const Mask& mask, KeyCode code) {
    if (!mask.browse.active() || !mask.editing) return 0;
    if (code == key::kEnter || code == key::kRight || code == key::kDown) return 1;
    return code == key::kUp || code == key::kLeft ? -1 : 0;
}

/// After the input of a mask field: goes on at the field that the key leads to, or leaves the mask.
Action moveOn(InterpreterContext& context, Mask& mask, KeyCode code) {
    if (const FieldIndex target = targetOf(mask, code)) {
        mask.current = *target;
        return jumpTo(context, mask, mask.fields[*target].entry()) ? Action::NextLine : Action::Continue;
    }
    if (const int step = browseRowStep(mask, code); step && mask.replaying && stepBrowseRow(context, mask, step)) {
        mask.current = 0;
        return jumpTo(context, mask, mask.fields.front().entry()) ? Action::NextLine : Action::Continue;
    }
    if (context.aborted()) return Action::Failed;
    // While the fields are being registered, the next one may be the statement behind.
    if (!mask.replaying && code == key::kEnter && maskFieldFollows(context)) return Action::Continue;
    mask.replaying = true;
    mask.results.flags |= MaskResults::kLeft;
    publishMaskResults(context, mask.results, true);
    mask.leaving = true;
    return jumpTo(context, mask, mask.exit) ? Action::NextLine : Action::Continue;
}

/// Outside edit mode a field only shows itself, and the program goes on with the next field.
Action showOnly(InterpreterContext& context, Mask& mask, const MaskField& field) {
    if (!mask.replaying) return Action::Continue;
    const auto at = std::ranges::find_if(mask.fields, [&](const MaskField& f) { return &f == &field; });
    const std::size_t index = static_cast<std::size_t>(at - mask.fields.begin());
    if (index + 1 >= mask.fields.size()) {
        mask.shownInPass = true;
        return Action::Continue;
    }
    return jumpTo(context, mask, mask.fields[index + 1].statement) ? Action::NextLine : Action::Continue;
}

StatementHandler fieldStatement(FieldKind kind) {
    return [=](InterpreterContext& context) {
        Mask& mask = currentMask();
        if (kind.inMask && mask.editing) {
            if (mask.pendingJump && jumpTo(context, mask, std::exchange(mask.pendingJump, 0))) return Action::NextLine;
            if (mask.chosen && mask.chosen <= mask.fields.size()) {
                mask.current = std::exchange(mask.chosen, 0) - 1;
                if (jumpTo(context, mask, mask.fields[mask.current].entry())) return Action::NextLine;
            }
        }
        const auto statement = readFieldStatement(context);
        if (!statement) return Action::Failed;
        const bool browses = kind.inMask && mask.browse.active();
        const int rowOffset = browses ? mask.browse.rowOffset(mask.browse.current) : 0;
        const Point position = placeOf({statement->cell.row + rowOffset, statement->cell.column});
        const std::string text = shownValue(context, *statement);
        const int length = static_cast<int>(characterCount(text));
        const int width = statement->width > 0 ? statement->width : std::max(length, 1);
        const bool boxed = isBoxField(context, *statement);
        // Behind the field, in its last row.
        const int lastRow = statement->cell.row + (boxed ? statement->boxRows - 1 : 0);
        nextFieldCell() = {lastRow, statement->cell.column + width};
        const auto show = [&](Point place, std::string_view shown, CellAttribute colour) {
            if (boxed) return drawBox(place, shown, width, statement->boxRows, colour);
            drawField(place, shown, width, colour);
        };

        MaskField* field = nullptr;
        if (kind.inMask) {
            field = maskEntry(context, mask, registerField(context, *statement, position, length));
            if (!field) return Action::Failed;
            if (mask.collecting) return Action::Continue;
            if (mask.editing) mask.current = static_cast<std::size_t>(field - mask.fields.data());
        }
        const CellAttribute resting = maskColour(mask, kind.keyboard ? MaskColour::Keyboard : MaskColour::Field);
        if (browses && !mask.editing) {
            // The first field fills the rows from the table; each field then shows itself in every row.
            if (field == mask.fields.data() && !fillBrowse(context, mask)) return Action::Failed;
            forEachBrowseRow(context, mask, [&](int offset) {
                const Point place = placeOf({statement->cell.row + offset, statement->cell.column});
                show(place, shownValue(context, *statement), resting);
            });
            return context.aborted() ? Action::Failed : showOnly(context, mask, *field);
        }
        show(position, text, resting);
        if (kind.inMask && !mask.editing) return showOnly(context, mask, *field);

        FieldInput input;
        if (kind.inMask && mask.autoAccept > 0) {
            --mask.autoAccept;
            input.key = key::kEnter;
        } else {
            input = boxed ? inputBox(context, *statement, position, width)
                          : inputField(context, mask, *statement, position, kind);
        }
        if (input.failed) return Action::Failed;
        const std::string now = shownValue(context, *statement);
        const CellAttribute after = maskColour(mask, input.changed ? MaskColour::Changed : MaskColour::Field);
        show(position, now, after);
        if (field) field->length = static_cast<int>(characterCount(now));
        setResults(context, mask, input, characterCount(now), kind.inMask);
        return kind.inMask ? moveOn(context, mask, input.key) : Action::Continue;
    };
}

}  // namespace

void registerMaskFieldStatements(StatementRegistry& statements) {
    statements.add(".rd", fieldStatement({}));
    statements.add(".rda", fieldStatement({.inMask = true}));
    statements.add(".vsn", fieldStatement({.keyboard = true}));
    statements.add(".vsna", fieldStatement({.inMask = true, .keyboard = true}));
}

}  // namespace tuvak::inline commands
