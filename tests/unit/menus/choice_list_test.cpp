#include <gtest/gtest.h>

#include "menus/choice_list.h"
#include "menus/pull_down_menu.h"
#include "screen/keys.h"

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
