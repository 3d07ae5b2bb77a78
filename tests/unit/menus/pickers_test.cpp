#include <gtest/gtest.h>

#include "menus/pickers/directory_listing.h"
#include "menus/pickers/pickers.h"
#include "runtime/code_page.h"

namespace tuvak {
namespace {

/// Each line that holds the text once, with its number from 1; a CR before the line feed is no part of the line.
TEST(FindLines, FindsEachLineOnceWhateverItsCase) {
    struct Case {
        const char* text;
        const char* searched;
        bool ignoreCase;
        std::vector<std::size_t> lines;
    };
    const Case cases[] = {
        {"první řádek\nnic\r\nDRUHÝ ŘÁDEK\r\nřádek řádek", "řádek", true, {1, 3, 4}},
        {"první řádek\nnic\r\nDRUHÝ ŘÁDEK\r\nřádek řádek", "řádek", false, {1, 4}},
        {"Šťáva\nšťÁVA", "ŠŤÁVA", true, {1, 2}},
        {"konec bez zalomení", "zalomení", false, {1}},
        {"a\n\nb", "", true, {}},
        {"řádky\nřáde\nk", "řádek", true, {}},
    };
    for (const Case& c : cases) {
        const std::string text = fromUtf8(c.text);
        std::vector<std::size_t> found;
        for (const MatchedLine& line : findLines(text, fromUtf8(c.searched), c.ignoreCase)) {
            found.push_back(line.number);
            EXPECT_FALSE(line.line.ends_with('\r')) << c.text;
        }
        EXPECT_EQ(found, c.lines) << c.text << " / " << c.searched;
    }
}

TEST(FindLines, GivesTheOffsetOfTheMatchAndTheWholeLine) {
    const std::string text = "alfa\r\nbeta gama\r\n";
    const std::vector<MatchedLine> lines = findLines(text, "gama", false);
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0].offset, text.find("gama"));
    EXPECT_EQ(lines[0].line, "beta gama");
}

/// Names longer than eight characters are told apart by all of them.
TEST(DirectoryNames, AreComparedWhole) {
    EXPECT_LT(compareDirNames("Faktury2024", "Faktury2025"), 0);
    EXPECT_GT(compareDirNames(fromUtf8("účetnictví zima"), fromUtf8("účetnictví jaro")), 0);
    EXPECT_EQ(compareDirNames("Archiv", "ARCHIV"), 0);
    EXPECT_LT(compareDirNames(fromUtf8("cukr"), fromUtf8("čaj")), 0);
}

TEST(FileCountLine, PutsTheFiguresRightAligned) {
    EXPECT_EQ(toUtf8(formatFileCountLine(3, 1234)), "       3 souborů       1234 kB ");
    EXPECT_EQ(toUtf8(formatFileCountLine(1234567, 1234567890)), " 1234567 souborů 1234567890 kB ");
    EXPECT_EQ(summaryKilobytes(499), 0U);
    EXPECT_EQ(summaryKilobytes(500), 1U);
}

/// A drive of a thousand units or more widens the column rather than losing digits.
TEST(DriveSize, KeepsEveryDigit) {
    EXPECT_EQ(driveSizeText(0), "  0.000");
    EXPECT_EQ(driveSizeText(512), "  0.500");
    EXPECT_EQ(driveSizeText(48'640), " 48.625");
    EXPECT_EQ(driveSizeText(1'953'000), "1953.000");
}

}  // namespace
}  // namespace tuvak
