/*
 * Compares the column layouts built for small definitions with a compact text of their entries.
 * The first argument of buildColumnLayoutList chooses the arrangement, and the last is the
 * window's width.
 */
#include <gtest/gtest.h>

#include "forms/grid/column_layout.h"
#include "support/table_fixture.h"

namespace tuvak::test {
namespace {

class ColumnLayout : public TableFixture {
protected:
    // Writes each entry as its label or width, then "@line,column" and the separator that follows
    // it, so "39@0,40 " is a field 39 wide at column 40 with a blank behind it.
    static std::string shape(const ColumnLayoutList& list) {
        std::string text;
        for (const LayoutEntry& entry : list.entries) {
            text += (entry.label ? entry.text : std::to_string(entry.width)) + "@" + std::to_string(entry.line) + "," +
                    std::to_string(entry.column) + static_cast<char>(entry.separator);
        }
        return text;
    }
};

TEST_F(ColumnLayout, OneLineToARecordKeepsEachFieldBelowHalfTheWindowAndAsWideAsItsName) {
    const auto layout = load("(half(re:40),less(re:39),quantity(dd:2)) items");
    ASSERT_TRUE(layout);
    const ColumnLayoutList list = buildColumnLayoutList(0, *layout->definition, 80);
    // The first field is cut from 40 to 39, and each next column is the last one plus its width
    // and a blank: 0, 40, 80.
    EXPECT_EQ(shape(list), "39@0,0 39@0,40 8@0,80\r");
    EXPECT_EQ(list.lines, 1);
    ASSERT_EQ(list.names.size(), 3u);
    EXPECT_EQ(list.names[2], "quantity");
    EXPECT_EQ(list.names[1].size(), 39u);
}

TEST_F(ColumnLayout, LabelledFieldsBreakTheirLinesAtTheWindowsWidth) {
    const auto layout = load("(a(re:10),b(re:10),c(re:10)) items");
    ASSERT_TRUE(layout);
    // Each label and field take 10 + 1 + 3 characters: two fit into 30.
    EXPECT_EQ(shape(buildColumnLayoutList(1, *layout->definition, 30)),
              "a:@0,0 10@0,3 b:@0,14 10@0,17\rc:@1,0 10@1,3\r");
    EXPECT_EQ(shape(buildColumnLayoutList(2, *layout->definition, 30)),
              "a:@0,0 10@0,3\rb:@1,0 10@1,3\rc:@2,0 10@2,3\r");
    EXPECT_EQ(buildColumnLayoutList(2, *layout->definition, 30).lines, 3);

    // A memo that has a display width of its own begins a line of its own.
    const auto memo = load("(a(re:2),m(tx:5),b(re:2)) memos");
    ASSERT_TRUE(memo);
    // The field after the memo stays on its line: 3 + 40 + 1 gives column 44.
    EXPECT_EQ(shape(buildColumnLayoutList(1, *memo->definition, 60)), "a:@0,0 2@0,3\rm:@1,0 40@1,3 b:@1,44 2@1,47\r");
}

}  // namespace
}  // namespace tuvak::test
