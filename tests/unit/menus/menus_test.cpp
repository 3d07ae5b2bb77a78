/*
 * Checks how menu entries are laid out and sorted, which keys move and end a list menu, and how
 * the search dialog uses its history. The interactive tests build a Session first, which takes a
 * script of keys and then sets up the screen. Calls made within one session share the script, so
 * each dialog goes on where the one before stopped reading.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "menus/menu.h"
#include "menus/menu_grid.h"
#include "menus/system_menus.h"
#include "runtime/code_page.h"
#include "runtime/settings.h"
#include "screen/screen_fonts.h"
#include "screen/screen_state.h"
#include "support/scratch_directory.h"
#include "support/scripted_input.h"

namespace tuvak {
namespace {

using ::testing::ElementsAre;

/// An empty screen and a user who does what the script says.
struct Session {
    explicit Session(std::string script) : input(std::move(script)) {
        chooseTextModeFont(settings());
        initScreen(settings(), 0x0F, 0x07);
    }
    test::ScriptedInput input;
};

TEST(MenuGrid, LaysEntriesOutInARowOrInColumns) {
    const int widths[] = {3, 5, 2};
    // Each entry takes its width and one more cell, and the last figure is the end of the row: 0,
    // 0 + 4, 4 + 6, 10 + 3.
    EXPECT_THAT(layOutColumns(widths, {.widest = 40}), ElementsAre(0, 4, 10, 13));
    EXPECT_THAT(layOutColumns(widths, {.width = 16, .widest = 40}), ElementsAre(0, 6, 13, 17));
    // The row of 13 does not fit, so the entries fall into equal columns of 5 + 1 cells, two of
    // which end at 12.
    EXPECT_THAT(layOutColumns(widths, {.widest = 11}), ElementsAre(0, 6, 12));
    EXPECT_THAT(layOutColumns(widths, {.columns = 2, .width = 8, .widest = 40}), ElementsAre(0, 5, 9));
}

TEST(MenuTexts, SortInCzechOrder) {
    MenuTexts texts;
    texts.entries = {"b", fromUtf8("č"), "c~z", "A"};
    texts.sort();
    EXPECT_THAT(texts.entries, ElementsAre("A", "b", "c~z", fromUtf8("č")));
}

TEST(ListMenu, KeysMoveAndEndAsTheStyleSays) {
    struct Case {
        std::string style;
        int endKey;
        std::string script;
        int choice;
        KeyCode key;
    };
    // Eleven entries in two columns, of which three rows are in view.
    const Case cases[] = {
        {"r2.", 0, "{Up}{Left}x\n", 1, 13},      {"r2.", 0, "{PgDn}{PgDn}{PgUp}\n", 7, 13},
        {"r2.", 0, "{Right}{Down 9}\n", 11, 13}, {"r2.", 0, "{Down}{End}{Right}{F5}", 5, 319},
        {"r2|lz.", 0, "{Up}\n", 11, 13},         {"r2|do.", 0, "{Up}", 1, 328},
        {"r2|r0.", 0, "{Right 2}", 2, 333},      {"r2|pr.", 0, "{Down} ", 3, ' '},
        {"r2.", 316, "{Esc}{F5}{F2}", 1, 316},   {"r2.", 0, "{RightClick}", 0, 27},
    };
    for (const Case& c : cases) {
        const Session session(c.script);
        MenuTexts texts;
        texts.entries.assign(11, "entry");
        // With an end key of 316, Esc and F5 are passed over, though they end the menu in the
        // cases without one.
        const MenuOutcome outcome = showMenu(
            {.style = *parseMenuStyle(c.style), .colours = {.endKey = c.endKey}, .rows = 3, .columns = 2}, texts);
        EXPECT_EQ(std::pair(outcome.choice, outcome.key), std::pair(c.choice, c.key)) << c.script;
    }
}

TEST(SearchDialog, OffersTheHistoryAndThenAPrompt) {
    const test::ScratchDirectory directory;
    const Session session("12\n{Down}\nn~w\n{Home}{Right}{End}5\n{Esc}");
    std::string text;
    const auto ask = [&] {
        const auto value = searchDialog(text, HistoryList::Lines);
        return std::pair(value.value_or(-1), text);
    };
    EXPECT_EQ(ask(), std::pair(0, std::string("12")));
    historyFilePush(HistoryList::Lines, "12", 120);
    historyFilePush(HistoryList::Lines, "34", 340);
    // The newest entry stands first, so one step down from "34" reaches "12" and returns the value
    // stored with it.
    EXPECT_EQ(ask(), std::pair(120, std::string("12")));
    EXPECT_EQ(ask(), std::pair(0, std::string("n~w")));
    // Right takes "34" into the prompt for editing; the changed text counts as typed, so the value
    // is 0 and not 340.
    EXPECT_EQ(ask(), std::pair(0, std::string("345")));
    EXPECT_EQ(ask().first, -1);
}

}  // namespace
}  // namespace tuvak
