/*
 * Exercises the calculator, the calendar and the screen keyboard, mostly through their logic and,
 * for the calendar, also through the cells it draws. The calculator is driven key by key and
 * judged by its display text or value. CalendarPage holds the date that keys move, while
 * calendarDialog() draws a month and waits for input. A key hook looks at the screen during that
 * wait and then supplies the key that ends the dialog.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/clock.h"
#include "interp/functions/work_calendar.h"
#include "menus/desk/calculator.h"
#include "menus/desk/calendar.h"
#include "menus/desk/screen_keyboards.h"
#include "runtime/code_page.h"
#include "runtime/settings.h"
#include "screen/cell_output.h"
#include "screen/input.h"
#include "screen/keys.h"
#include "screen/screen_fonts.h"
#include "support/scripted_input.h"

namespace tuvak {
namespace {

/// Presses the keys of a text, "E" standing for Enter (the power), "B" for BS and "~" for "+/-".
std::string calculate(std::string_view keys) {
    CalculatorEngine engine;
    for (const char key : keys) {
        // Going through unsigned char keeps a code above 127 from turning negative. Characters not
        // replaced below, such as '=' or 'C', are pressed as themselves.
        KeyCode code = static_cast<unsigned char>(key);
        if (key == 'E') code = calculator_key::kPower;
        if (key == 'B') code = calculator_key::kBackspace;
        if (key == '~') code = calculator_key::kChangeSign;
        if (key == 'R') code = calculator_key::kRoot;
        if (key == 'Q') code = calculator_key::kSquare;
        if (key == 'I') code = calculator_key::kReciprocal;
        if (key == 'P') code = calculator_key::kMemoryPlus;
        if (key == 'M') code = calculator_key::kMemoryRecall;
        static_cast<void>(engine.press(code));
    }
    return engine.displayText();
}

TEST(Calculator, ComputesByRank) {
    struct Case {
        const char* keys;
        const char* shown;
    };
    // Operators of one rank work from left to right (8:2:2 is 2) and a higher rank goes first, so
    // 2+3*2E3 is 2 + 3 * 8 = 26. Quotients are rounded to six places, but the root of 2,
    // 1.41421356, is cut to 1.414213. "1.5B" loses its point together with the 5. "9+=" uses 9
    // twice, and C clears just the 5 in "4+5C6=", while A clears the whole sum.
    const Case cases[] = {
        {"2+3*4=", "14"},     {"7:2=", "3.5"},    {"8:2:2=", "2"},   {"2*3+4=", "10"}, {"2+3*4*5=", "62"},
        {"2+3*4-1=", "13"},   {"2+3*2E3=", "26"}, {"2E10=", "1024"}, {"10-2-3=", "5"}, {"1:3=", "0.333333"},
        {"2:3=", "0.666667"}, {"1.5B", "1"},      {"1.25B", "1.2"},  {"12BB", "0"},    {"5~", "-5"},
        {"5~+1=", "-4"},      {"2R", "1.414213"}, {"1.5Q", "2.25"},  {"4I", "0.25"},   {"0I", "0"},
        {"50%", "0.5"},       {"5:0=", "0"},      {"0E2=", "2"},     {"3P4PM", "7"},   {"0.1+0.2=", "0.3"},
        {"9+=", "18"},        {"4+5C6=", "10"},   {"4+5A", "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(calculate(c.keys), c.shown) << c.keys;
}

TEST(Calculator, InsAndEscEndIt) {
    CalculatorEngine engine;
    EXPECT_EQ(engine.press('4'), CalculatorEngine::Outcome::GoOn);
    EXPECT_EQ(engine.press(calculator_key::kInsert), CalculatorEngine::Outcome::Done);
    EXPECT_EQ(engine.value(), NumericValue(4));
    EXPECT_EQ(engine.press(calculator_key::kEscape), CalculatorEngine::Outcome::Done);
    // After Esc the value is eighteen nines and no longer the 4 that was typed, so a caller can
    // tell the two endings apart.
    EXPECT_EQ(engine.value(), NumericValue(999'999'999'999'999'999));
}

TEST(Calendar, WeekdaysAndMonths) {
    // Weekdays count from Monday as 1, so a Thursday is 4.
    EXPECT_EQ(weekdayOf(dateToCode({2024, 2, 1})), 4);
    EXPECT_EQ(weekdayOf(dateToCode({2024, 2, 29})), 4);
    EXPECT_EQ(weekdayOf(dateToCode({1830, 1, 1})), 5);
    EXPECT_EQ(monthName(2), fromUtf8("Únor"));
}

TEST(Calendar, KeysAndButtonsKeepTheDayInTheMonth) {
    struct Case {
        Date from;
        int key;
        Date to;
    };
    // PageUp goes to the next month and PageDown to the one before, and 31 January becomes 29
    // February because the day is cut to the month's length. Down from the 24th would reach 31 and
    // stops at 29; from the 25th it would reach 32 and stays. January 1830 is the earliest month.
    const Case cases[] = {
        {{2024, 1, 31}, key::kPageUp, {2024, 2, 29}}, {{2024, 3, 31}, key::kPageDown, {2024, 2, 29}},
        {{2024, 12, 5}, key::kPageUp, {2025, 1, 5}},  {{2024, 1, 5}, key::kPageDown, {2023, 12, 5}},
        {{2024, 2, 29}, key::kRight, {2024, 2, 29}},  {{2024, 2, 5}, key::kUp, {2024, 2, 5}},
        {{2024, 2, 8}, key::kUp, {2024, 2, 1}},       {{2024, 2, 24}, key::kDown, {2024, 2, 29}},
        {{2024, 2, 25}, key::kDown, {2024, 2, 25}},   {{2024, 2, 1}, key::kLeft, {2024, 2, 1}},
        {{1830, 1, 1}, key::kPageDown, {1830, 1, 1}},
    };
    for (const Case& c : cases) {
        CalendarPage page{c.from};
        // A key the calendar knows returns true even when the date stays as it was; 'x' below
        // returns false.
        EXPECT_TRUE(page.move(c.key));
        EXPECT_EQ(page.date, c.to) << c.from.year << "-" << c.from.month << "-" << c.from.day << " key " << c.key;
    }
    // Two steps back from 1901 end at 1900, where stepping by years stops.
    CalendarPage page{{1901, 3, 1}};
    page.previousYear();
    page.previousYear();
    EXPECT_EQ(page.date.year, 1900);
    EXPECT_FALSE(page.move('x'));
}

/// The cell of the screen that shows the units digit of a day of February 2024 in a calendar at the corner.
Cell februaryCell(int day) {
    constexpr int kFirstSlot = 3;  // Thursday
    // Slots count from the Monday of the first week, seven to a row and three columns to a day.
    // The 15th has slot 3 + 14 = 17, so it lies in the third week (17 / 7 = 2) under Thursday (17
    // % 7 = 3).
    const int slot = kFirstSlot + day - 1;
    return cellAt(cellPosition({1 + 3 + slot / 7, 1 + 1 + slot % 7 * 3 + 2}));
}

TEST(Calendar, ColoursWeekendsHolidaysAndTheSelectedDay) {
    const test::ScriptedInput input("");
    chooseTextModeFont(settings());
    initScreen(settings(), 0x0F, 0x07);
    WorkCalendar calendar;
    // The list holds day numbers, not date codes, hence the second conversion.
    calendar[static_cast<std::size_t>(DayList::Holidays)] = {dateCodeToDayNumber(dateToCode({2024, 2, 3}))};
    setWorkCalendars({calendar});
    std::vector<Cell> seen;
    // The hook runs when the dialog asks for a key, so the month is already drawn. It must be set
    // before the dialog starts, which would otherwise find no key in the empty script.
    inputState().keyHook = [&seen] {
        for (const int day : {1, 3, 4, 15}) seen.push_back(februaryCell(day));
        return KeyCode{key::kEscape};
    };
    EXPECT_EQ(calendarDialog({}, dateToCode({2024, 2, 15}), 0), 0);
    // The calendars are shared by the whole program, so they are emptied again before an assertion
    // can leave the test.
    setWorkCalendars({});
    // Four cells mean that the dialog asked for a key once; the indexing below relies on it.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].character, u'1');
    EXPECT_EQ(seen[0].attribute & 0xFF, 0x70);  // a Thursday
    EXPECT_EQ(seen[1].attribute & 0xFF, 0x7C);  // a Saturday on the holiday list
    EXPECT_EQ(seen[2].attribute & 0xFF, 0x74);  // a Sunday
    EXPECT_EQ(seen[3].attribute & 0xFF, 0x07);  // the selected day, in reverse

    // Without a date the calendar starts at today.
    inputState().keyHook = [] { return KeyCode{key::kEnter}; };
    const host::LocalTime now = host::localNow();
    // Enter returns the code of the current day, where Esc above gave 0.
    EXPECT_EQ(calendarDialog({}, 0, 0), dateToCode({now.year, now.month, now.day}));
}

TEST(ScreenKeyboard, ComposesAccentsAndLaysOutRows) {
    // Gives the one-byte code of a letter in the internal code page, kept positive by the unsigned
    // cast.
    const auto internal = [](const char* utf8) {
        return static_cast<KeyCode>(static_cast<unsigned char>(fromUtf8(utf8)[0]));
    };
    EXPECT_EQ(composeKeyChar(tool_key::kCaron, 1, 'c'), internal("č"));
    EXPECT_EQ(composeKeyChar(tool_key::kAcute, 1, 'E'), internal("É"));
    EXPECT_EQ(composeKeyChar(tool_key::kRing, 1, 'u'), internal("ů"));
    // A count of 2 makes this accent a caron.
    EXPECT_EQ(composeKeyChar(tool_key::kCountedAccent, 2, 'r'), internal("ř"));
    // A letter that has no form with the accent gives no character at all, not the bare letter.
    EXPECT_EQ(composeKeyChar(tool_key::kRing, 1, 'a'), std::nullopt);
    EXPECT_EQ(composeKeyChar(tool_key::kCaron, 1, '1'), std::nullopt);

    for (int language = 0; language < 3; ++language) {
        for (const bool shifted : {false, true}) {
            const auto layout = keyboardLayout(language, shifted);
            // Five rows are needed before row 1 can be looked at. Labels of equal width keep the
            // keys of a row in step.
            ASSERT_EQ(layout.size(), 5u);
            for (const auto& row : layout) {
                for (const KeyboardKey& key : row) EXPECT_EQ(key.label.size(), 3u) << language << shifted;
            }
            // The number row: fourteen keys, BS, a gap and the three keys beside it.
            EXPECT_EQ(layout[1].size(), 19u) << language << shifted;
        }
    }
    EXPECT_EQ(keyboardLayout(1, false)[1][2].code, internal("ě"));
    EXPECT_EQ(keyboardLayout(2, false)[0].back().label, "Slv");
}

}  // namespace
}  // namespace tuvak
