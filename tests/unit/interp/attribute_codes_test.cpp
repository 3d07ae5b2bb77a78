/*
 * Checks the parsers that turn two-letter codes, joined by bars, or a plain number into window
 * flags and menu options.
 */
#include "interp/attribute_codes.h"

#include <gtest/gtest.h>

namespace tuvak {
namespace {

TEST(AttributeCodes, WindowFlagsComeFromCodesOrANumber) {
    const std::pair<std::string_view, std::optional<int>> cases[] = {
        {"ho|pr,rest", 0x09}, {"up|r1|sh.,rest", 0x5F}, {"15,rest", 0x2F}, {"1103,rest", 0x53},
        {"0,rest", 0},        {"zz,rest", {}},
    };
    // The pair is copied because the call moves text forward to the comma, even for an unknown
    // code. That code gives no value, whereas "0" gives a valid 0.
    for (auto [text, flags] : cases) {
        EXPECT_EQ(lookupTwoLetterCode(text), flags);
        EXPECT_EQ(text, ",rest");
    }
}

TEST(AttributeCodes, MenuOptionsComeFromCodesOrANumber) {
    std::string_view text = "3";
    EXPECT_EQ(parseSettingsOptions(text)->windowFlags, '/');
    text = "r2|w1|vl|ku:2|nu:7.";
    const MenuOptions options = *parseSettingsOptions(text);
    EXPECT_EQ(options.windowFlags, 'O' + 16);
    EXPECT_FALSE(options.endingEdges.top);
    EXPECT_TRUE(options.endingEdges.bottom);
    // The number after a colon is the option's value: 7 here and 2 for HotKeys.
    EXPECT_EQ(options.rowSpacing, 7);
    EXPECT_EQ(options.value(MenuOption::HotKeys), 2);
}

}  // namespace
}  // namespace tuvak
