/*
 * Checks how marks on grid rows are set and taken away, and how the status texts name a record. A
 * mark goes the same way as in the grid: the row and a pending operation are set, then
 * applyGridMark carries it out.
 */
#include <gtest/gtest.h>

#include "forms/grid/grid_rows.h"
#include "runtime/code_page.h"

namespace tuvak {
namespace {

using Operation = GridMarks::Operation;

// Sets the row as an existing record, since the mark goes to the current row.
void mark(GridState& grid, RecordNumber number, Operation operation) {
    grid.row.existing = true;
    grid.row.number = number;
    grid.marks.pending = operation;
    applyGridMark(grid);
}

TEST(GridMarks, TogglingTwiceLeavesTheListAsItWasAndTheUnmarkingOnesNeverMark) {
    GridState grid;
    mark(grid, 7, Operation::Toggle);
    mark(grid, 9, Operation::Toggle);
    EXPECT_EQ(grid.marks.numbers(), (std::vector<RecordNumber>{7, 9}));
    mark(grid, 7, Operation::Toggle);
    EXPECT_EQ(grid.marks.numbers(), std::vector<RecordNumber>{9});
    // Neither 4 nor 5 is marked, so both operations must leave the list alone.
    mark(grid, 4, Operation::UnmarkIfMarked);
    mark(grid, 5, Operation::UnmarkOnly);
    EXPECT_EQ(grid.marks.numbers(), std::vector<RecordNumber>{9});
    mark(grid, 9, Operation::UnmarkOnly);
    EXPECT_TRUE(grid.marks.empty());
    // A pending operation is used up once applied.
    EXPECT_EQ(grid.marks.pending, Operation::None);
}

TEST(GridMarks, AFullListRefusesAFurtherMarkButStillUnmarks) {
    GridState grid;
    for (RecordNumber number = 1; number <= static_cast<RecordNumber>(GridMarks::kMaxMarks); ++number)
        ASSERT_TRUE(grid.marks.add(number));
    // 6000 has to lie above kMaxMarks; otherwise it would be marked already and the toggle would
    // take it away.
    mark(grid, 6000, Operation::Toggle);
    EXPECT_EQ(grid.marks.size(), GridMarks::kMaxMarks);
    EXPECT_FALSE(grid.marks.has(6000));
    mark(grid, 17, Operation::Toggle);
    EXPECT_FALSE(grid.marks.has(17));
    EXPECT_EQ(grid.marks.size(), GridMarks::kMaxMarks - 1);
}

TEST(GridStatus, TheRecordIsShownInEightPlaces) {
    GridState grid;
    grid.rows.count = 7;
    // A row not yet stored shows the number it would get: 7 rows give 8.
    EXPECT_EQ(recordStatusText(grid), "VST #00000008");
    grid.row.existing = true;
    grid.row.number = 3;
    EXPECT_EQ(recordStatusText(grid), "OPR #00000003");
    EXPECT_EQ(toUtf8(matchCountText(12345678, false)), "Vyhovuje  12345678 řádků");
    EXPECT_EQ(toUtf8(matchCountText(7, true)), "V tabulce 7 řádků");
}

}  // namespace
}  // namespace tuvak
