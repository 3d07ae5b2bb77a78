/*
 * Shows one month in a desk window and lets keys and clicks move the selected day until it is
 * accepted or cancelled. `calendarDialog` runs the loop: it draws the page, reads one input, then
 * changes the CalendarPage or returns. CalendarPage holds just the date and the rules for stepping
 * it, while CalendarWindow turns that date into cells and a click back into a day. Steps that
 * change the date finish with `limited`, so the day drawn is one that the month has. The desk
 * window must be open before a CalendarWindow is made, because its constructor already draws.
 */
#include "menus/desk/calendar.h"

#include <algorithm>
#include <array>

#include <fmt/core.h>

#include "graphics/shapes.h"
#include "host/clock.h"
#include "interp/functions/work_calendar.h"
#include "menus/desk/desk_tools.h"
#include "runtime/code_page.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "screen/canvas.h"
#include "screen/cell_output.h"
#include "screen/drawing.h"
#include "screen/input.h"
#include "screen/screen_state.h"
#include "screen/text_window.h"
#include "screen/window_record.h"

namespace tuvak::inline menus {
namespace {

constexpr int kLowestYearByButton = 1900;
// Also the largest year that fits the four cells `draw` gives it.
constexpr int kHighestYear = 9999;
// Six rows are needed when a long month starts late in the week: with the 1st on a Sunday, day 31
// has slot 6 + 30 = 36, and 36 / 7 is row 5, counted from 0.
constexpr int kWeekRows = 6;
constexpr int kDayWidth = 3;
// The width is seven days of three cells with a free column on either side, 7 * 3 + 2 = 23; the
// height ends with the button row, 10.
constexpr CellSize kInside{11, 23};
constexpr int kHeaderRow = 2;
constexpr int kFirstWeekRow = 3;
constexpr int kGridColumn = 1;
constexpr int kButtonRow = 10;

constexpr CellAttribute kColours = makeAttribute(0, 7);
constexpr CellAttribute kWeekendColours = makeAttribute(4, 7);
constexpr CellAttribute kHolidayColours = makeAttribute(12, 7);

constexpr std::array<const char*, kMonthsPerYear> kMonthNames{
    "Leden",    "Únor",  "Březen", "Duben", "Květen",   "Červen",
    "Červenec", "Srpen", "Září",   "Říjen", "Listopad", "Prosinec",
};
constexpr std::array<const char*, kDaysPerWeek> kWeekdayInitials{"P", "Ú", "S", "Č", "P", "S", "N"};

/// The order of the clickable areas.
enum Area : std::size_t { DayGrid, NextMonth, PreviousMonth, NextYear, PreviousYear, Ok, Cancel };

Date today() {
    const host::LocalTime now = host::localNow();
    return {now.year, now.month, now.day};
}

}  // namespace

// Date codes have gaps after short months, so the weekday has to be taken from the running day
// number.
int weekdayOf(int dateCode) { return weekdayOfDayNumber(dateCodeToDayNumber(dateCode)); }

bool isHoliday(int dateCode) {
    // A range that starts and ends on the same day makes the count a test for that one day.
    const int day = dateCodeToDayNumber(dateCode);
    return countListedDays(DayList::Holidays, day, day) > 0;
}

std::string monthName(int month) {
    // A month out of range takes the nearest name: 0 gives the first, 13 the last.
    return fromUtf8(kMonthNames[static_cast<std::size_t>(std::clamp(month, 1, 12) - 1)]);
}

Date CalendarPage::limited() const {
    // Returns a corrected copy and leaves the page as it is, so callers have to assign it. Day 31
    // in February 2023 becomes 28.
    return {date.year, date.month, std::clamp(date.day, 1, daysInMonth(date.year, date.month))};
}

void CalendarPage::nextMonth() {
    if (date.month == kMonthsPerYear && date.year >= kHighestYear) return;
    // The day is carried over and then limited: 31 January 2023 leads to 28 February. The 31 is
    // not remembered, so the next step gives 28 March.
    date = date.month == kMonthsPerYear ? Date{date.year + 1, 1, date.day} : Date{date.year, date.month + 1, date.day};
    date = limited();
}

void CalendarPage::previousMonth() {
    // The month steps stop at January of kFirstDateYear, a limit separate from the one for the
    // year button.
    if (date.month == 1 && date.year <= kFirstDateYear) return;
    date = date.month == 1 ? Date{date.year - 1, kMonthsPerYear, date.day} : Date{date.year, date.month - 1, date.day};
    date = limited();
}

void CalendarPage::nextYear() {
    if (date.year < kHighestYear) ++date.year;
    // Needed for 29 February, which becomes 28 when the next year is no leap year.
    date = limited();
}

void CalendarPage::previousYear() {
    if (date.year > kLowestYearByButton) --date.year;
    date = limited();
}

bool CalendarPage::move(int code) {
    constexpr int kLastSlot = 31;
    switch (code) {
        case key::kUp:
            if (date.day > kDaysPerWeek) date.day -= kDaysPerWeek;
            break;
        case key::kDown:
            // Down works up to day 24, which goes to 31 and is then limited, so in a month of 30
            // days it ends on the 30th. From day 25 on it does nothing.
            if (date.day <= kLastSlot - kDaysPerWeek) date.day += kDaysPerWeek;
            break;
        case key::kRight: date.day = std::min(date.day + 1, kLastSlot); break;
        case key::kLeft: date.day = std::max(date.day - 1, 1); break;
        case key::kPageUp: nextMonth(); break;
        case key::kPageDown: previousMonth(); break;
        default: return false;
    }
    date = limited();
    return true;
}

namespace {

class CalendarWindow {
public:
    CalendarWindow(CellAttribute attribute) : attribute_(attribute) {
        const auto add = [&](CellPoint cell, int width, const char* label, bool drawn = true) {
            buttons_.add({.area = deskCells(cell, {1, width}), .label = fromUtf8(label), .drawn = drawn});
        };
        // In the order of `Area`.
        buttons_.add(
            {.area = deskCells({kFirstWeekRow, kGridColumn}, {kWeekRows, kDaysPerWeek * kDayWidth}), .drawn = false});
        // The order of these calls gives each button the index that `calendarDialog` compares with
        // `Area`, so "next" comes before "previous" although it stands to the right. Columns 0 to
        // 12 serve the month, 14 to 21 the year.
        add({0, 12}, 1, ">");
        add({0, 0}, 1, "<");
        add({0, 21}, 1, ">");
        add({0, 14}, 1, "<");
        add({kButtonRow, 2}, 8, "OK");
        add({kButtonRow, 13}, 8, "Storno");
        for (const DeskButton& button : buttons_.all()) {
            if (button.drawn) drawDeskButton(button, attribute_);
        }
        drawHeader();
    }

    void draw(const Date& date) {
        drawDeskButton({.area = deskCells({0, 2}, {1, 9}), .label = monthName(date.month)}, attribute_);
        drawDeskButton({.area = deskCells({0, 16}, {1, 4}), .label = fmt::format("{:04}", date.year)}, attribute_);
        const Rect grid = buttons_.all()[DayGrid].area;
        // Months start on different weekdays and differ in length, so numbers of the month drawn
        // before would remain in cells this one leaves blank.
        clearInWindow(grid, attribute_);
        const int first = weekdayOf(dateToCode({date.year, date.month, 1}));
        for (int day = 1; day <= daysInMonth(date.year, date.month); ++day) {
            // Slots count from 0 at the first Monday cell. If the 1st is a Wednesday, `first` is 3
            // and day 10 gets slot 11: second week row, fifth column.
            const int slot = first - 1 + day - 1;
            const int code = dateToCode({date.year, date.month, day});
            CellAttribute colours = attribute_;
            // Tested before the weekend, so a holiday on a Sunday has the holiday colours.
            if (isHoliday(code)) {
                colours = withScheme(kHolidayColours);
            } else if (weekdayOf(code) >= 6) {
                colours = withScheme(kWeekendColours);
            }
            const bool ringed = day == date.day && screenState().graphicScreen;
            // The text screen has no ring, so there the selected day stands out by its colours.
            if (day == date.day && !ringed) colours = inverseAttribute(colours);
            const CellPoint cell{kFirstWeekRow + slot / kDaysPerWeek, kGridColumn + slot % kDaysPerWeek * kDayWidth};
            const Point corner = deskCell(cell);
            writeInWindow({corner.row + cellAscent(), corner.column}, colours, fmt::format(" {:02}", day));
            // Drawn after the text, over the cells just written.
            if (ringed) drawRing(toPixels(deskCells(cell, {1, kDayWidth})), foregroundOf(colours));
        }
        flushScreenUpdate();
    }

    DeskInput read() { return readDeskInput(buttons_, attribute_); }

    /// The day under a point of the grid, if the month has it.
    std::optional<int> dayAt(const Date& date, Point point) const {
        const Rect grid = buttons_.all()[DayGrid].area;
        const CellMetrics cell = currentTextWindow().cell;
        const int row = (point.row - grid.top) / cell.height;
        const int column = (point.column - grid.left) / (cell.width * kDayWidth);
        const int first = weekdayOf(dateToCode({date.year, date.month, 1}));
        // Undoes the slot formula of `draw`: with the 1st on a Wednesday, row 1 and column 4 give
        // 7 + 4 - 2 + 1 = 10. Blank cells before or after the month give a number outside it and
        // so no day.
        const int day = row * kDaysPerWeek + column - (first - 1) + 1;
        if (day < 1 || day > daysInMonth(date.year, date.month)) return std::nullopt;
        return day;
    }

private:
    /// An ellipse around the two digits of a day, which stand in the last two of its three cells.
    static void drawRing(PixelRect area, int colour) {
        const int cell = area.width / kDayWidth;
        const PixelSize radii{std::max(area.height / 2, 1), std::max(cell + cell / 2, 1)};
        // The centre lies on the border between the two digits. With cells of 8 by 16 pixels the
        // area is 24 wide, the centre is 16 from its left edge, and the radii are 8 down and 12
        // across.
        const PixelPoint centre{area.top + area.height / 2, area.left + area.width - cell};
        ellipsePlot(centre, radii, [colour](PixelPoint point) { fillPixels(PixelRect::at(point, {1, 1}), colour); });
    }

    CellAttribute withScheme(CellAttribute colours) const { return withFontSlot(colours, fontSlotOf(attribute_)); }
    int cellAscent() const { return currentTextWindow().cell.ascent(); }

    void drawHeader() {
        for (int weekday = 0; weekday < kDaysPerWeek; ++weekday) {
            const Point corner = deskCell({kHeaderRow, kGridColumn + weekday * kDayWidth});
            // `weekday` counts from 0 here, so 5 and 6 are the Saturday and Sunday that
            // `weekdayOf` calls 6 and 7.
            const CellAttribute colours = weekday >= 5 ? withScheme(kHolidayColours) : attribute_;
            writeInWindow({corner.row + cellAscent(), corner.column}, colours,
                          "  " + fromUtf8(kWeekdayInitials[static_cast<std::size_t>(weekday)]));
        }
    }

    CellAttribute attribute_;
    DeskButtons buttons_;
};

}  // namespace

int calendarDialog(Point corner, int dateCode, int colourSet) {
    const DeskToolClaim claim;
    if (!claim.opened() || !threadDrawsOnScreen()) return 0;
    const CellAttribute attribute = deskAttribute(colourSet, kColours);
    const int previous = currentTextWindowIndex();
    if (!openDeskWindow(placeDeskTool(corner, deskWindowSize(kInside)), kInside, attribute)) return 0;
    const OnExit close([previous] {
        closeWindow();
        selectTextWindow(previous);
    });

    CalendarPage page{dateCode > 0 ? dateFromCode(dateCode) : today()};
    // A date code has 31 slots for every month, so the day it names may not exist; it is corrected
    // before the first drawing.
    page.date = page.limited();
    CalendarWindow window(attribute);
    while (true) {
        window.draw(page.date);
        const DeskInput input = window.read();
        if (aborted()) return 0;
        // Without a button the input is a key. Enter and Esc end the dialog and are tested before
        // `move` gets the rest.
        if (!input.button) {
            if (input.key == key::kEnter) return dateToCode(page.date);
            if (input.key == key::kEscape) return 0;
            [[maybe_unused]] const bool moved = page.move(input.key);  // other keys are ignored
            continue;
        }
        switch (*input.button) {
            // A click in the grid only selects, and one on a blank cell keeps the day; Enter or OK
            // is still needed to return it.
            case DayGrid: page.date.day = window.dayAt(page.date, input.pressedAt).value_or(page.date.day); break;
            case NextMonth: page.nextMonth(); break;
            case PreviousMonth: page.previousMonth(); break;
            case NextYear: page.nextYear(); break;
            case PreviousYear: page.previousYear(); break;
            case Ok: return dateToCode(page.date);
            default: return 0;
        }
    }
}

}  // namespace tuvak::inline menus
