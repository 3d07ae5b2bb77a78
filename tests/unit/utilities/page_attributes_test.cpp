#include <gtest/gtest.h>

#include "runtime/coded_text.h"
#include "utilities/formatter/page_attributes.h"

namespace tuvak {
namespace {

/// A line of one letter after each attribute, as programs write the attributes.
std::string coded(std::initializer_list<int> attributes) {
    std::string line;
    for (const int attribute : attributes) {
        appendAttributeCode(line, static_cast<std::uint16_t>(attrFromLangCode(attribute)));
        line += 'x';
    }
    return line;
}

TEST(PageAttributes, ListedAttributesStayAndOthersTakeTheFallback) {
    struct Case {
        bool onScreen, typedDisplay;
        std::initializer_list<int> line, shown;
    };
    const Case cases[] = {
        // On paper the fallback is no attribute at all.
        {false, false, {0x41, 0xC1, 0x71}, {0x41, 0, 0x71}},
        // One attribute twice running: the second is already in force.
        {false, false, {0x45, 0x45, 0x03}, {0x45, 0, 0x03}},
        {true, false, {0x06, 0x41, 0x44}, {0x06, 0x41, 0x06}},
        {true, true, {0x44, 0x38, 0x41, 0x77}, {0x44, 0x38, 0x41, 0x47}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(mapAttributeCodes(coded(test.line), chosenAttributeMap(test.onScreen, test.typedDisplay)),
                  coded(test.shown));
    }
}

TEST(PageAttributes, ValuesOfTheirOwnReplaceTheListed) {
    AttributeMap map = chosenAttributeMap(false, false);
    map.fallback = 0x07;
    map.values = {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x20, 0x21, 0x22};
    // 0x81 stands twice in the list: its first place counts.
    EXPECT_EQ(mapAttributeCodes(coded({0x41, 0x81, 0x01, 0x55}), map), coded({0x11, 0x12, 0x22, 0x07}));
    // An attribute that the display cannot show is written as the plain one.
    map.values[0] = 0xFF;
    std::string plain;
    appendAttributeCode(plain, 1);
    EXPECT_EQ(mapAttributeCodes(coded({0x41}), map), plain + "x");
}

}  // namespace
}  // namespace tuvak
