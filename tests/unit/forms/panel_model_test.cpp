/*
 * Checks three parsers of panel text: the choice of a caption's Alt letter, the control type
 * behind a two-letter code, and the splitting of a group into a caption and items. Each test calls
 * plain functions and compares their results, so the tests share no state and may run in any
 * order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/panels/panel_model.h"

namespace tuvak {
namespace {

// Position and key keep their defaults, since the letter alone is enough to mark a candidate as
// taken.
std::vector<HotLetter> holding(std::string_view letters) {
    std::vector<HotLetter> taken;
    for (const char letter : letters) taken.push_back({.letter = letter});
    return taken;
}

TEST(HotLetter, TakesTheFirstFreeCandidate) {
    struct Case {
        std::string caption;
        std::string_view taken;
        char letter;
        std::size_t position;
        KeyCode key;
    };
    // The length 3 keeps the zero byte, at which a plain literal would end. The control characters
    // are passed over but still counted, which puts the O at position 3.
    const std::string escaped = std::string("\x01\x1F\x00", 3) + "Ok";
    const Case cases[] = {
        {"Konec", "", 'K', 0, key::alt('k')},
        {"Kopie", "K", 'O', 1, key::alt('o')},
        {"abc Def", "", 'D', 4, key::alt('d')},  // lower-case letters before the first other character are passed
        {"abc Def", "D", 'E', 5, key::alt('e')},
        {"uloz", "", 'U', 0, key::alt('u')},  // only lower case: scanned again with them
        {"uloz", "UL", 'O', 2, key::alt('o')},
        {",x", "", ',', 0, key::kNone},       // no Alt key has that name
        {"AB", "AB", 'B', 2, key::alt('b')},  // nothing free: no letter is marked
        {escaped, "", 'O', 3, key::alt('o')},
    };
    for (const Case& c : cases) {
        const HotLetter hot = assignHotLetter(c.caption, holding(c.taken));
        EXPECT_EQ(hot.letter, c.letter) << c.caption << " / " << c.taken;
        EXPECT_EQ(hot.position, c.position) << c.caption << " / " << c.taken;
        EXPECT_EQ(hot.key, c.key) << c.caption << " / " << c.taken;
    }
}

TEST(ControlCode, IsFoundWhateverItsCase) {
    EXPECT_EQ(controlTypeOf("Bu"), ControlType::Button);
    EXPECT_EQ(controlTypeOf("rB"), ControlType::RadioGroup);
    EXPECT_EQ(controlTypeOf("WR"), ControlType::RecordList);
    EXPECT_EQ(controlTypeOf("Xy"), ControlType::Unknown);
    EXPECT_EQ(controlTypeOf("B"), ControlType::Unknown);
}

TEST(GroupText, GivesEachItemItsState) {
    const GroupText group = parseGroupText(" Druh |1Jedna|2Dvě|3Tři|0Čtyři|xPět");
    EXPECT_EQ(group.caption, "Druh");
    ASSERT_EQ(group.items.size(), 5U);
    // Each pair is dimmed, then on. The leading digit acts as two bits: 1 is on and 2 is dimmed,
    // so 3 gives both and 0 neither. An x sets neither, yet it is still taken off the caption.
    const bool expected[][2] = {{false, true}, {true, false}, {true, true}, {false, false}, {false, false}};
    for (std::size_t index = 0; index < group.items.size(); ++index) {
        EXPECT_EQ(group.items[index].dimmed, expected[index][0]) << index;
        EXPECT_EQ(group.items[index].on, expected[index][1]) << index;
    }
    EXPECT_EQ(group.items[4].caption, "Pět");
    EXPECT_TRUE(parseGroupText("Bez položek").items.empty());
}

}  // namespace
}  // namespace tuvak
