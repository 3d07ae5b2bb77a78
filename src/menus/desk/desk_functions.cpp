// The functions that show the desk tools from an expression.

#include "menus/desk/desk_functions.h"

#include "interp/functions.h"
#include "interp/functions/families.h"
#include "interp/registries.h"
#include "menus/desk/calculator.h"
#include "menus/desk/calendar.h"
#include "menus/desk/desk_tools.h"
#include "menus/desk/screen_keyboards.h"
#include "runtime/dates.h"
#include "runtime/error_report.h"
#include "screen/text_window.h"

namespace tuvak::inline menus {
namespace {

/// The first two operands: row and column in cells, where 0 takes that of the current window.
Point fetchCorner(FunctionCall& call) {
    const int row = fetchInt(call);
    const int column = fetchInt(call);
    const TextWindow& window = currentTextWindow();
    const CellMetrics cell = screenState().cell;
    return {row == 0 ? window.outer.top : row * cell.height, column == 0 ? window.outer.left : column * cell.width};
}

/// kale(row, column, date, colour set)
NumberResult showCalendar(FunctionCall& call) {
    const Point corner = fetchCorner(call);
    const int date = number::toDateCode(call.fetchNumOperand());
    const int colourSet = fetchInt(call);
    if (aborted()) return std::nullopt;
    return whole(calendarDialog(corner, date, colourSet));
}

/// kalk(row, column, colour set): the value after Ins, 999,999,999,999,999,999 after Esc.
NumberResult showCalculator(FunctionCall& call) {
    const Point corner = fetchCorner(call);
    const int colourSet = fetchInt(call);
    if (aborted()) return std::nullopt;
    const auto value = calculator(corner, colourSet, true);
    if (aborted()) return std::nullopt;
    return value.value_or(NumericValue(0));
}

/// numk(row, column, colour set): opens the pad beside the input that follows; 0 shows nothing.
NumberResult showKeypad(FunctionCall& call) {
    const Point corner = fetchCorner(call);
    const int colourSet = fetchInt(call);
    if (!aborted() && colourSet != 0) numericKeypad(corner, colourSet);
    return whole(0);
}

/// txtk(row, column, state): opens the keyboard, shifted for a negative state; 0 shows nothing.
NumberResult showKeyboard(FunctionCall& call) {
    const Point corner = fetchCorner(call);
    const int state = fetchInt(call);
    if (!aborted() && state != 0) textKeyboard(corner, state < 0);
    return whole(0);
}

/// logk(row, column, colour set): 1 for yes, -1 for Esc, else 0; 0 shows nothing.
NumberResult askQuestion(FunctionCall& call) {
    const Point corner = fetchCorner(call);
    const int colourSet = fetchInt(call);
    if (aborted() || colourSet == 0) return whole(0);
    const KeyCode answer = askYesNoEsc(corner, colourSet, {});
    if (aborted()) return std::nullopt;
    return whole(answer == key::kEscape ? -1 : answer == 'a' ? 1 : 0);
}

}  // namespace

void registerDeskTools() {
    registerFunction("kale", showCalendar);
    registerFunction("kalk", showCalculator);
    registerFunction("numk", showKeypad);
    registerFunction("txtk", showKeyboard);
    registerFunction("logk", askQuestion);
    resetRegistry().add([](InterpreterContext&) { closeScreenKeyboard(); });
}

}  // namespace tuvak::inline menus
