#include <gtest/gtest.h>

#include "menus/menu_cache.h"

namespace tuvak {
namespace {

TEST(MenuCache, PacksItemsWithLengthsThatCountThemselves) {
    MenuTexts texts;
    texts.heading = "";
    texts.bottomText = "Esc";
    texts.entries = {"a", std::string(200, 'x')};
    const std::string packed = packMenuText(texts);
    // An empty title is its prefix and its NUL; a long entry has a prefix of two bytes, the top bit set.
    EXPECT_EQ(packed.substr(0, 2), std::string("\x02\0", 2));
    EXPECT_EQ(packed.substr(2, 5), std::string("\x05"
                                               "Esc\0",
                                               5));
    EXPECT_EQ(packed.substr(7, 3), std::string("\x03"
                                               "a\0",
                                               3));
    EXPECT_EQ(static_cast<unsigned char>(packed[10]), 0x80);
    EXPECT_EQ(static_cast<unsigned char>(packed[11]), 203);
    EXPECT_EQ(packed.size(), 10u + 203u + 1u);
    EXPECT_EQ(packed.back(), '\0');

    const auto back = unpackMenuText(packed);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->heading, "");
    EXPECT_EQ(back->bottomText, "Esc");
    EXPECT_EQ(back->entries, texts.entries);
}

TEST(MenuCache, RefusesDamagedText) {
    MenuTexts texts;
    texts.heading = "Měsíce";
    texts.entries = {"Leden", "Únor"};
    const std::string packed = packMenuText(texts);
    for (std::size_t cut = 0; cut + 1 < packed.size(); ++cut) {
        EXPECT_FALSE(unpackMenuText(std::string_view(packed).substr(0, cut))) << cut;
    }
    // A length shorter than its own prefix and NUL.
    EXPECT_FALSE(unpackMenuText(std::string("\x01\x02\0\0", 4)));
}

}  // namespace
}  // namespace tuvak
