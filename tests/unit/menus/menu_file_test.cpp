/*
 * Compiles a menu definition into linked nodes, writes the nodes as a byte image and reads them
 * back. One definition of six lines serves the tests of whole and damaged images, and short faulty
 * ones show which error and line are reported. Two blanks of indent lead one level down, '+' ticks
 * an item and '*' selects it.
 */
#include <gtest/gtest.h>

#include "menus/menu_file.h"
#include "runtime/bytes.h"

namespace tuvak {
namespace {

const std::vector<std::string> kDefinition = {
    R"("Soubor")",  R"(  "Otevřít","open")", R"(  "Tisk"+,"print")",
    R"("Úpravy"*)", R"(  "Další")",          R"(    "Hledat","find")",
};

TEST(MenuFile, LinksMenusAndKeepsItsBytes) {
    MenuFileFault fault;
    const auto file = compileMenuFile(kDefinition, fault);
    ASSERT_TRUE(file) << static_cast<int>(fault.error);
    // The top header, its two items, and a header for each of the three menus below.
    ASSERT_EQ(file->nodes.size(), 10u);
    const std::vector<int> top = itemsOfMenu(*file, 0);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(file->nodes[top[1]].text, "Úpravy");
    EXPECT_TRUE(file->nodes[top[1]].selected);
    // subMenu is the index of the lower menu's header, which repeats the item's text.
    // itemsOfMenu() goes from a header to its items, and headerOf() leads back.
    const int sub = file->nodes[top[0]].subMenu;
    ASSERT_GE(sub, 0);
    EXPECT_EQ(file->nodes[sub].text, "Soubor");
    const std::vector<int> first = itemsOfMenu(*file, sub);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_TRUE(file->nodes[first[0]].stopsPath);
    EXPECT_TRUE(file->nodes[first[1]].ticked);
    EXPECT_EQ(file->nodes[first[1]].value, "print");
    EXPECT_EQ(headerOf(*file, first[1]), sub);

    const std::string image = menuFileImage(*file);
    // The first four bytes hold the length of what follows, without themselves.
    EXPECT_EQ(loadLittle<std::uint32_t>(image.data()), image.size() - 4);
    const auto again = menuFileFromImage(image);
    ASSERT_TRUE(again);
    // Comparing the second image with the first covers whatever the image stores, with no need to
    // compare node by node.
    EXPECT_EQ(menuFileImage(*again), image);
    // "Úpravy" is marked, but the first item of its menu stops the path there.
    EXPECT_EQ(defaultMenuPath(*file), 0);
}

TEST(MenuFile, RefusesDamagedBytes) {
    MenuFileFault fault;
    const std::string image = menuFileImage(*compileMenuFile(kDefinition, fault));
    // One byte less, and the length at the front no longer fits the rest.
    EXPECT_FALSE(menuFileFromImage(image.substr(0, image.size() - 1)));
    EXPECT_FALSE(menuFileFromImage(image.substr(0, 40)));
    // Each kind of damage gets its own copy, so only one thing is wrong at a time. The 4 in the
    // offsets passes over the length.
    std::string looping = image;
    storeLittle<std::int32_t>(looping.data() + 4 + 32, -4);  // the top's chain runs backwards
    EXPECT_FALSE(menuFileFromImage(looping));
    std::string astray = image;
    storeLittle<std::int32_t>(astray.data() + 4 + 36, 3);  // a sub-menu inside a node
    EXPECT_FALSE(menuFileFromImage(astray));
}

TEST(MenuFile, ReportsTheFaultyLine) {
    struct Case {
        std::vector<std::string> lines;
        Error error;
        int line;
    };
    // "B" is refused with four blanks because it skips a level, and with none because the first
    // line was indented. The value of 34 characters is over the limit. Lines count from 1.
    const Case cases[] = {
        {{R"("A")", R"(    "B")"}, Error::BadMenuIndent, 2},
        {{R"(  "A")", R"("B")"}, Error::BadMenuIndent, 2},
        {{R"("A")", "bez uvozovek"}, Error::MenuLineWithoutText, 2},
        {{R"("A","nedokončená)"}, Error::UnterminatedMenuValue, 1},
        {{R"("A","0123456789012345678901234567890123")"}, Error::MenuValueTooLong, 1},
    };
    for (const Case& c : cases) {
        MenuFileFault fault;
        EXPECT_FALSE(compileMenuFile(c.lines, fault));
        EXPECT_EQ(fault.error, c.error) << c.lines.back();
        EXPECT_EQ(fault.line, c.line) << c.lines.back();
    }
}

}  // namespace
}  // namespace tuvak
