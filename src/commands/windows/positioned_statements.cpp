/*
 * Carries out the statements that work at a row and column given by the program: writing text,
 * placing the cursor, asking for an answer, moving a window and rolling a rectangle. Except for
 * aligned text, which alignTextPosition places, text goes through readPlace, where locate gives a
 * Place: a baseline in tenths of a pixel and a colour. Handlers consume context.line from left to
 * right, so the order of the reads is the syntax. A reader without a result has raised its error
 * already, and the handler then only returns Action::Failed.
 */
#include <algorithm>

#include "commands/windows/window_arguments.h"
#include "commands/windows/window_statements.h"
#include "interp/context.h"
#include "interp/date_input.h"
#include "interp/placement.h"
#include "interp/references.h"
#include "interp/registries.h"
#include "interp/scanner.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "runtime/number_text.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "screen/cell_output.h"
#include "screen/channels.h"
#include "screen/console.h"
#include "screen/cursor.h"
#include "screen/frames.h"
#include "screen/input.h"
#include "screen/line_editor.h"
#include "screen/screen_fonts.h"
#include "screen/translation.h"
#include "screen/virtual_area.h"

namespace tuvak::inline commands {
namespace {

// Screen counts in screen cells from gridOrigin(), Window in the current window's own cells from
// the corner of its content area.
enum class Origin { Screen, Window };

/// Where a text goes, and its colour unless it brings its own.
using Place = AlignedText;

/// Reads a value and the comma that may follow it.
std::optional<Coordinate> readListedValue(InterpreterContext& context) {
    const auto value = readCoordinate(context);
    context.line.accept(',');
    return value;
}

/// Around the base panel the first and the last two rows are its bars and the message line.
std::optional<Place> placeOnBasePanel(int row) {
    // The row is counted from the top by now, since locate resolves negative ones first. With 25
    // rows, 1, 24 and 25 belong to the panel and 2 gives nothing.
    const int rows = screenState().textSize.height;
    if (!usesPanels() || (row != 1 && row != rows - 1 && row != rows)) return std::nullopt;
    if (row == rows) return Place{textWindow(kMessageWindow).home(), textWindow(kMessageWindow).style.text};
    const TextWindowScope base(kBaseWindow);
    return alignTextPosition(text_align::kOnFrame, {row == 1 ? 1 : 2}, {}, {}, 0);
}

// Row and column are copies, so a negative row stays negative for the caller; moveWindow relies on
// that.
std::optional<Place> locate(Origin origin, Coordinate row, Coordinate column) {
    const TextWindow& window = currentTextWindow();
    const bool onScreen = origin == Origin::Screen;
    const CellMetrics& cell = onScreen ? screenState().cell : window.cell;
    const Rect area = onScreen ? Rect::at({}, currentWindowRecord().screenSize) : window.contentArea();
    // With 25 rows, -1 becomes 25 and -25 becomes 1. Pixel rows are left alone, so a negative one
    // fails the range check below.
    if (!row.inPixels && row.value < 0) {
        row.value += 1 + (onScreen ? screenState().textSize.height : area.height / cell.height);
    }
    // The row is taken as a length and the column as an offset: row 3 gives three cell heights,
    // its bottom edge, and column 3 gives two cell widths, its left edge. Taking off the descent
    // below turns the bottom edge into the baseline.
    const Point offset{lengthOf(row, cell.height), offsetOf(column, cell.width)};
    // On the screen a whole cell must fit to the right of the position, in a window a tenth of a
    // pixel is enough. Column 0 gives a negative offset and is refused, while 0# is the left edge.
    const int lastColumn = area.width - (onScreen ? cell.width : 1);
    if (offset.row < 0 || offset.row > area.height || offset.column < 0 || offset.column > lastColumn) {
        fail(Error::BadNumber);
        return std::nullopt;
    }

    const Point grid = onScreen ? gridOrigin() : area.corner();
    Place place{{offset.row - cell.descent + (row.inPixels ? area.top : grid.row),
                 offset.column + (column.inPixels ? area.left : grid.column)},
                window.style.text};
    // The bar replaces only the row and the colour; the column stays as the program asked.
    if (const auto bar = onScreen && !row.inPixels ? placeOnBasePanel(row.value) : std::nullopt) {
        place = {{bar->position.row, place.position.column}, bar->attribute};
    }
    return place;
}

/// Reads a row and a column. The comma behind them is left unread.
std::optional<Place> readPlace(InterpreterContext& context, Origin origin) {
    showTextWindowStack();
    const auto row = readListedValue(context);
    // The comma stays because writeAt tells by it whether a text follows.
    const auto column = row ? readCoordinate(context) : std::nullopt;
    return column ? locate(origin, *row, *column) : std::nullopt;
}

/// Positions on the screen do not scroll with the content of a window.
class OriginScope {
public:
    explicit OriginScope(Origin origin) {
        if (origin == Origin::Screen) onScreen_.emplace();
    }

private:
    // Empty for Window. When filled, it holds until the OriginScope is destroyed, so the scope has
    // to outlive the drawing.
    std::optional<OutsideVirtualArea> onScreen_;
};

void placeCursor(Point position) {
    TextWindow& window = currentTextWindow();
    // A position outside the content area moves only the visible cursor; the window's own writing
    // position stays as it was.
    if (window.contentArea().contains(position)) {
        window.cursor = position;
        inputState().lastKey = key::kNone;
        // The next text starts here, and not on a new line.
        outputChannels().pendingLineBreak = false;
        endConsoleLine();
    }
    refreshCursor(position);
}

void writeText(Origin origin, Place place, std::string_view text) {
    const OriginScope scope(origin);
    writeInWindow(place.position, place.attribute, translateText(text));
}

/// .xy row,column[,text] and .xyr; without a text they place the cursor.
[[nodiscard]] Action writeAt(InterpreterContext& context, Origin origin) {
    const auto place = readPlace(context, origin);
    if (!place) return Action::Failed;
    // The comma before the text may be missing, as long as something is left of the statement.
    // After a comma a text is read in any case.
    if (!context.line.accept(',') && !statementRest(context)) {
        placeCursor(place->position);
        return Action::Continue;
    }
    const auto text = readDisplayText(context);
    if (text) writeText(origin, *place, *text);
    return continueIf(text.has_value());
}

/// .xy with a sign of alignment straight behind it.
[[nodiscard]] Action writeAligned(InterpreterContext& context) {
    const auto flags = static_cast<unsigned>(operandPrefix(context));
    // Without a sign, free mode treats the statement as a plain .xy.
    if (flags == 0) return context.settings().run.free ? writeAt(context, Origin::Screen) : fail(Error::BadPrefix);
    showTextWindowStack();
    const auto row = readListedValue(context);
    const auto column = row ? readListedValue(context) : std::nullopt;
    const auto given = column ? readDisplayText(context) : std::nullopt;
    if (!given) return Action::Failed;

    // Translated before placing, because the alignment depends on the text that is drawn. For the
    // same reason writeText is not used below: it would translate a second time.
    const std::string text = translateText(*given);
    const Place place = alignTextPosition(flags, *row, *column, text, currentTextWindow().style.text);
    const OriginScope scope(flags & text_align::kInBaseWindow ? Origin::Screen : Origin::Window);
    writeInWindow(place.position, place.attribute, text);
    return Action::Continue;
}

/// .xyx row,column,the rest of the line
StatementHandler writingRestOfLine(Origin origin) {
    return [=](InterpreterContext& context) {
        const auto place = readPlace(context, origin);
        if (!place) return Action::Failed;
        context.line.accept(',');
        context.line.prescanStatement();
        // The rest is taken as it stands, commas included, so nothing is left to run and the
        // handler ends with NextLine.
        std::string text(context.line.rest());
        expandCodeTags(text);
        if (!context.aborted()) writeText(origin, *place, text);
        return Action::NextLine;
    };
}

/// .xywr row,column,pixels above,pixels below,width,colour,text: a text on a cleared box.
[[nodiscard]] Action writeOnBox(InterpreterContext& context) {
    const auto place = readPlace(context, Origin::Window);
    context.line.accept(',');
    const auto box = place ? readCoordinates(context, 4) : std::nullopt;
    context.line.accept(',');
    const auto given = box ? readDisplayText(context) : std::nullopt;
    if (!given) return Action::Failed;

    const std::string text = translateText(*given);
    const CellAttribute colour = completedAttribute(colourOr((*box)[3].value, place->attribute), place->attribute);
    // The width counts in cells unless it has a "#"; the two heights before it are taken as pixels
    // either way.
    const int width = lengthOf((*box)[2], currentTextWindow().cell.width);
    const TextExtent extent = measureText(text, colour, width);
    const Point start = place->position;
    const ScreenUpdate update;
    // The start is a baseline: with an ascent of 120 and 3 pixels above, the box begins 120 + 30 =
    // 150 tenths higher. A width of 0 or less makes the box as wide as the text.
    clearInWindow(Rect::fromEdges(start.row - extent.ascent - (*box)[0].value * kTenthsPerPixel, start.column,
                                  start.row + extent.descent + (*box)[1].value * kTenthsPerPixel,
                                  start.column + (width > 0 ? width : extent.width)),
                  colour);
    // The box is painted already, so the text is drawn over it with this setting on; the scope
    // ends with the method.
    const ScopedValue overBox(context.settings().screen.transparent, true);
    drawTextAt(start, text, colour, {.layout = {.limit = width}, .keepCursor = true});
    return Action::Continue;
}

enum class Answer { Text, Number, YesOrNo };

// An empty answer counts as 0. A number is tried before a date, so only a text that is no number
// and has exactly two dots, such as 24.12.2020, reaches readMoment, and midnight is added to
// complete it.
std::optional<Value> typedNumber(std::string_view typed) {
    if (typed.empty()) return number::fromInt(0);
    if (const auto number = number::fromText(typed)) return *number;
    if (std::ranges::count(typed, '.') != 2) return std::nullopt;
    const auto moment = readMoment(std::string(typed) + " 0:00");
    if (moment && isValidDate(moment->date)) return number::fromInt(dateToCode(moment->date));
    return std::nullopt;
}

/// Nothing for an answer that is refused.
std::optional<Value> typedValue(Answer kind, const std::string& typed) {
    // A text keeps its blanks; the other kinds are trimmed first.
    if (kind == Answer::Text) return typed;
    if (kind == Answer::Number) return typedNumber(trim(typed));
    // Only the first letter counts: "Ano" and "yes" give true, "No" gives false. An empty answer
    // becomes a blank and is refused.
    const char letter = trim(typed).empty() ? ' ' : toLowerCz(trim(typed).front());
    if (letter == 'a' || letter == 'y' || letter == 'n') return letter != 'n';
    return std::nullopt;
}

/// Lets the user edit a field; false after Esc or the key that stops the program. A negative length is only the width
/// in view.
[[nodiscard]] bool editAnswer(InterpreterContext& context, Place place, int length, std::string& text) {
    constexpr std::size_t kScrolledLength = 128;
    constexpr KeyCode kStopKey = 5;
    // A length of -20 shows 20 characters and takes up to 128. A length of 10 with a first text of
    // 15 characters allows 15, so that text still fits.
    EditField field{.position = place.position,
                    .visibleWidth = std::abs(length),
                    .maxLength = std::max(length < 0 ? kScrolledLength : length, characterCount(text)),
                    .attribute = place.attribute};
    const TextOptions filled{.layout = {.limit = field.visibleWidth * fontOf(place.attribute).cell.width, .fill = true},
                             .keepCursor = true};
    drawTextAt(place.position, text, place.attribute, filled);
    setFontSlot(place.attribute);
    setCursorChar(kDefaultCaret);
    refreshCursor(place.position);
    // Runs on each way out, the early return below included.
    const OnExit hideCaret([] { setCursorChar(kNoCaret); });

    // The first key is read here because it chooses the editor; the field passes it on, so it is
    // not lost.
    field.firstKey = getKey();
    if (field.firstKey == kStopKey) context.runState().status = RunStatus::Break;
    if (context.aborted()) return false;
    const bool withHistory = field.firstKey == key::kUp && length >= 0;
    const bool entered = (withHistory ? editLine(text, field) : editTextField(text, field)) >= 0;
    drawTextAt(place.position, text, place.attribute, filled);
    return entered;
}

/// .xyz variable length,row,column,first text
StatementHandler askingAt(Origin origin, Answer kind) {
    return [=](InterpreterContext& context) {
        const auto variable = parseNameArgument(context);
        context.line.accept(',');
        const auto length = variable ? readCoordinate(context) : std::nullopt;
        if (!length) return Action::Failed;
        // The length and the row may be parted by a blank instead of a comma.
        if (!context.line.accept(',') && context.line.previous() != ' ') return fail(Error::BadArgumentSyntax);
        auto place = readPlace(context, origin);
        context.line.accept(',');
        const auto first = place ? readDisplayText(context) : std::nullopt;
        if (!first) return Action::Failed;

        const OriginScope scope(origin);
        // The cursor is set to its own value just to have it put back at the end, so that asking
        // does not shift the window's writing position.
        const ScopedValue cursor(currentTextWindow().cursor, currentTextWindow().cursor);
        place->attribute = completedAttribute(leadingAttribute(*first, place->attribute), place->attribute);
        // The beep is the loop's step, so it sounds only before a repeated try, and each try
        // starts from the first text again.
        for (;; beep()) {
            std::string text = withoutAttributeCodes(translateText(*first));
            const bool entered = editAnswer(context, *place, length->value, text);
            if (context.aborted()) return Action::Failed;
            // Tested before `entered`, so a readable text is assigned even when the editing was
            // broken off with Esc. An unreadable one is asked for again after Enter, and after Esc
            // it leaves the variable unchanged.
            if (auto value = typedValue(kind, text)) {
                if (kind == Answer::Text) context.variables.setNumber(SystemVariable::Strlen, std::ssize(text));
                return continueIf(assignVariable(context, *variable, std::move(*value)));
            }
            if (!entered) return Action::Continue;
        }
    };
}

/// .movwin row,column; a window that would leave the screen stays.
[[nodiscard]] Action moveWindow(InterpreterContext& context) {
    showTextWindowStack();
    const auto row = readListedValue(context);
    const auto column = row ? readCoordinate(context) : std::nullopt;
    // Here locate only checks the range. Its row is a baseline, while the window needs a top edge,
    // so the corner is worked out anew.
    if (!column || !locate(Origin::Screen, *row, *column)) return Action::Failed;

    const CellMetrics& cell = screenState().cell;
    const Size room = currentWindowRecord().screenSize;
    const TextWindow& window = currentTextWindow();
    const Size shadow = window.frame.shadow ? shadowSize() : Size{};
    Point corner{offsetOf(*row, cell.height), offsetOf(*column, cell.width)};
    // With 25 rows, -1 has given an offset of -2 cells; adding 26 makes 24, the top of row 25.
    if (row->value < 0) corner.row += (screenState().textSize.height + 1) * cell.height;
    const Rect area = Rect::at(corner, window.outer.size());
    if (area.bottom() + shadow.height <= room.height && area.right() + shadow.width <= room.width)
        moveTextWindow(corner);
    return Action::Continue;
}

/// .roll row,column,height,width,rows up,colour; 0 stands for what the current window has.
[[nodiscard]] Action rollArea(InterpreterContext& context) {
    std::array<Coordinate, 6> values;
    for (Coordinate& value : values) {
        const auto read = readCoordinate(context);
        if (!read) return Action::Failed;
        // The addresses tell the last value, behind which no comma is wanted.
        if (&value != &values.back() && !context.line.accept(',')) return fail(Error::BadNumber);
        value = *read;
    }
    const auto& [row, column, height, width, shift, colour] = values;
    if (row.value < 0 || column.value < 0) return fail(Error::BadNumber);

    const TextWindow& window = currentTextWindow();
    const CellMetrics& cell = screenState().cell;
    const Rect own = window.contentArea();
    // With a virtual area the positions count from the window's content, otherwise from the corner
    // of the screen.
    const Point origin = window.virtualArea ? own.corner() : Point{};
    // Only a plain 0 stands for the window's own value; 0# is a real zero.
    const auto isOwn = [](Coordinate value) { return value.value == 0 && !value.inPixels; };
    screenRectFill({isOwn(row) ? own.top : origin.row + offsetOf(row, cell.height),
                    isOwn(column) ? own.left : origin.column + offsetOf(column, cell.width),
                    isOwn(height) ? own.height : lengthOf(height, cell.height),
                    isOwn(width) ? own.width : lengthOf(width, cell.width)},
                   lengthOf(shift, isOwn(row) ? window.cell.height : cell.height),
                   colourOr(colour.value, window.style.fill));
    return Action::Continue;
}

}  // namespace

void registerPositionedStatements(StatementRegistry& statements) {
    statements.add(".xy", [](InterpreterContext& context) {
        // A blank straight behind the name marks the plain form; in other cases writeAligned looks
        // for signs there.
        return context.line.peek() == ' ' ? writeAt(context, Origin::Screen) : writeAligned(context);
    });
    statements.add(".xyr", [](InterpreterContext& context) { return writeAt(context, Origin::Window); });
    statements.add(".xyx", writingRestOfLine(Origin::Screen));
    statements.add(".xyrx", writingRestOfLine(Origin::Window));
    statements.add(".xywr", writeOnBox);
    statements.add(".xyz", askingAt(Origin::Screen, Answer::Text));
    statements.add(".xyzn", askingAt(Origin::Screen, Answer::Number));
    statements.add(".xyzl", askingAt(Origin::Screen, Answer::YesOrNo));
    statements.add(".xyzr", askingAt(Origin::Window, Answer::Text));
    statements.add(".xyznr", askingAt(Origin::Window, Answer::Number));
    statements.add(".xyzlr", askingAt(Origin::Window, Answer::YesOrNo));
    statements.add(".movwin", moveWindow);
    statements.add(".roll", rollArea);
}

}  // namespace tuvak::inline commands
