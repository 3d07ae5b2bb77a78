#include <gtest/gtest.h>

#include <tuple>

#include "menus/choice_list.h"
#include "menus/pull_down_menu.h"
#include "runtime/settings.h"
#include "screen/keys.h"
#include "screen/screen_fonts.h"
#include "screen/screen_state.h"
#include "screen/text_window.h"
#include "support/scripted_input.h"

namespace tuvak {
namespace {

int sign(int value) { return (value > 0) - (value < 0); }

/// CH is one letter, after H and before I; a typed "c" alone is the letter C.
TEST(ChoiceKey, KnowsTheLetterCh) {
    struct Case {
        const char* typed;
        const char* entry;
        int expected;
    };
    const Case cases[] = {
        {"ch", "chata", 0}, {"CH", "chléb", 0}, {"c", "cena", 0},  {"c", "chata", -1},
        {"h", "chata", -1}, {"i", "chata", 1},  {"ch", "hora", 1}, {"ch", "ihned", -1},
        {"b", "alfa", 1},   {"hor", "ho", 1},   {"", "cokoli", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(compareChoiceKey(c.typed, c.entry)), c.expected) << c.typed << " / " << c.entry;
    }
}

/// A menu chooses an entry; the other kinds report the current one whatever ends them, and the marking kinds mark.
TEST(ChoiceList, ModesEndAndReportAsTheirUseAsks) {
    struct Case {
        ChoiceMode mode;
        std::string script;
        int choice;
        KeyCode key;
        int placeInPage;
        int marks;
    };
    // Eight entries, three rows in view, the fifth current at the start.
    const Case cases[] = {
        {ChoiceMode::Menu, "{Down}\t", 0, key::kTab, 3, -1},
        {ChoiceMode::FixedMarking, "{Down}\t", 6, key::kTab, 3, 0},
        {ChoiceMode::General, "{Down}{Esc}", 6, key::kEscape, 3, -1},
        {ChoiceMode::Menu, "\n", 5, key::kEnter, 3, -1},
        {ChoiceMode::FromFirstRow, "\n", 5, key::kEnter, 1, -1},
        {ChoiceMode::Marking, "{Ins}{Ins}{Esc}", 7, key::kEscape, 3, 2},
    };
    for (const Case& c : cases) {
        chooseTextModeFont(settings());
        initScreen(settings(), 0x0F, 0x07);
        const test::ScriptedInput input(c.script);
        MenuTexts texts;
        for (char letter = 'a'; letter < 'i'; ++letter) texts.entries.push_back(std::string(1, letter) + " entry");
        const MenuOutcome outcome = showChoiceList({.rows = 3, .preselected = 5}, texts, 0, c.mode);
        EXPECT_EQ(std::tuple(outcome.choice, outcome.key, outcome.placeInPage, outcome.markCount.value_or(-1)),
                  std::tuple(c.choice, c.key, c.placeInPage, c.marks))
            << static_cast<int>(c.mode) << " " << c.script;
    }
}

/// A panel's list is as tall as asked, and opens even when empty, where any key ends it as Esc. A menu is no taller
/// than its entries.
TEST(ChoiceList, PanelListKeepsItsSize) {
    struct Case {
        ChoiceMode mode;
        int entries;
        int rows;
        KeyCode key;
    };
    const Case cases[] = {
        {ChoiceMode::Panel, 2, 5, key::kEnter},
        {ChoiceMode::Menu, 2, 2, key::kEnter},
        {ChoiceMode::Panel, 0, 5, key::kEscape},
    };
    for (const Case& c : cases) {
        chooseTextModeFont(settings());
        initScreen(settings(), 0x0F, 0x07);
        const test::ScriptedInput input(c.entries ? "\n" : "x");
        MenuTexts texts;
        for (int i = 0; i < c.entries; ++i) texts.entries.push_back("entry " + std::to_string(i));
        const MenuOutcome outcome = showChoiceList({.rows = 5}, texts, 0, c.mode);
        // The list's window stays in view, on top.
        const TextWindow& list = textWindow(textWindows().displayOrder.back());
        EXPECT_EQ(std::tuple(outcome.key, list.edges.height() / list.cell.height), std::tuple(c.key, c.rows))
            << static_cast<int>(c.mode) << " " << c.entries;
    }
}

TEST(PullDown, NamesKeysAsMenusShowThem) {
    EXPECT_EQ(keyNameText(key::function(3)), " F3");
    EXPECT_EQ(keyNameText(key::function(10)), " F10");
    EXPECT_EQ(keyNameText(key::shiftFunction(12)), " Shift+F12");
    EXPECT_EQ(keyNameText(key::controlFunction(1)), " Ctrl+F1");
    EXPECT_EQ(keyNameText(key::control('a')), " Ctrl+A");
    EXPECT_EQ(keyNameText(key::alt('x')), " Alt+X");
    EXPECT_EQ(keyNameText(key::kEnter), " CR");
    EXPECT_EQ(keyNameText(key::kEscape), " ESC");
    EXPECT_EQ(keyNameText(5000), "");
}

}  // namespace
}  // namespace tuvak
