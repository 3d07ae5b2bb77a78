/*
 * Drives a grid's sorting, conditions, write-out and print preview against a real table of five
 * rows, and checks the results by reading tables and the work file back. The fixture's constructor
 * creates and fills the table, reopens it through a layout, and hands that layout to the grid.
 * Each test then changes the one grid step by step, so later expectations depend on the sorting,
 * conditions and marks left by earlier steps.
 */
#include <gtest/gtest.h>

#include "forms/grid/grid_operations.h"
#include "interp/context.h"
#include "runtime/files/file_operations.h"
#include "runtime/files/station.h"
#include "runtime/settings.h"
#include "support/table_fixture.h"
#include "utilities/utilities.h"

namespace tuvak::test {
namespace {

/// A grid over a table of names and amounts, whose sorting and writing out run the utilities.
class GridRuns : public TableFixture {
protected:
    GridRuns() {
        // The fixture is built anew for each test, but the static initialiser runs once per
        // process, so the utilities are registered a single time. The comma expression gives the
        // variable its value.
        static const bool registered = (registerUtilities(utilityRegistry()), true);
        (void)registered;
        create("(name(re:8),amount(dd:6)) names", {});
        const TablePtr table = open("names", OpenMode::Update);
        for (const auto& [name, amount] : {std::pair{"d", "4"}, {"a", "9"}, {"c", "1"}, {"b", "9"}, {"e", "2"}}) {
            append(*table, {name, amount});
        }
        EXPECT_TRUE(table->finish());
        std::unique_ptr<Layout> loaded = load("names");
        EXPECT_TRUE(loaded && openLayoutTable(*loaded, OpenMode::Update));
        grid.layout = std::move(*loaded);
        // The record is made from the definition the grid now holds, so this must follow the move
        // above.
        grid.row.record = grid.layout.definition->newRecord();
        // Column 0 is the name and column 1 the amount, which is what the column numbers in the
        // tests refer to.
        for (std::uint16_t item = 0; item < 2; ++item) grid.columns.push_back({.itemOffset = item});
    }

    /// The names of the grid's rows in the order shown.
    std::string rows() {
        std::string names;
        forEachGridRow(grid, [&](RecordView record) {
            names += (names.empty() ? "" : " ") + get(*grid.layout.definition, record, "name");
        });
        return names;
    }

    InterpreterContext context;
    GridState grid;
};

TEST_F(GridRuns, SortingOrdersTheRowsByTheMarkedColumnsAndResettingRestoresFileOrder) {
    // Amount descending leaves a and b tied at 9. The name then sorts as second key and settles
    // the tie: a b d e c.
    ASSERT_TRUE(sortByColumn(context, grid, 1, true));
    EXPECT_EQ(column(grid.table(), "amount"), "9 9 4 2 1");
    ASSERT_TRUE(sortByColumn(context, grid, 0, false));
    EXPECT_EQ(grid.columns[0].sortPriority(), 2);
    EXPECT_EQ(column(grid.table(), "name"), "a b d e c");
    ASSERT_TRUE(dropColumnSort(context, grid, 1));
    EXPECT_EQ(grid.columns[0].sortPriority(), 1);
    EXPECT_EQ(column(grid.table(), "name"), "a b c d e");

    // The column conditions hide rows of the order, and dropping them brings the rows back in the same order.
    ASSERT_TRUE(filterByValue(grid, settings().numbers, 1, GridRelation::Greater, "3", ConditionJoin::Replace));
    // Sorting again by a column already in the order turns its direction. Of d 4, a 9 and b 9,
    // which pass the condition, the names now run downwards.
    ASSERT_TRUE(sortByColumn(context, grid, 0, true));
    EXPECT_EQ(rows(), "d b a");
    ASSERT_TRUE(dropAllConditions(grid));
    EXPECT_EQ(rows(), "e d c b a");

    EXPECT_TRUE(dropAllSorting(grid));
    EXPECT_EQ(column(grid.table(), "name"), "d a c b e");
    EXPECT_EQ(grid.columns[0].sortPriority(), 0);
}

TEST_F(GridRuns, WritingOutTakesTheShownRowsAndWithMarksOnlyTheMarkedOnes) {
    grid.writeOut.option = 2;
    grid.writeOut.parameters = "(name(re:8),amount(dd:6)) chosen";
    // Marks count rows from 1 in file order: 2 is a and 5 is e.
    grid.marks = GridMarks({2, 5});
    ASSERT_TRUE(writeOutRows(context, grid));
    const TablePtr chosen = open("chosen");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(column(*chosen, "name"), "a e");

    grid.writeOut.option = 0;
    grid.writeOut.selected = true;
    grid.writeOut.parameters = "(name(re:8),amount(dd:6)) selected";
    // Row b is the fourth, outside the marks set above, so its presence in the result shows that
    // the condition chose the rows.
    ASSERT_TRUE(filterByValue(grid, settings().numbers, 1, GridRelation::Equal, "9", ConditionJoin::Replace));
    ASSERT_TRUE(writeOutRows(context, grid));
    const TablePtr selected = open("selected");
    ASSERT_TRUE(selected);
    EXPECT_EQ(column(*selected, "name"), "a b");
}

TEST_F(GridRuns, ThePreviewListsTheShownColumnsOfTheShownRows) {
    // Only the first column gets a title; the listing falls back on the item name for the second.
    grid.columns[0].title = fromUtf8("Jméno");
    grid.columns[1].flags |= GridColumn::Summed;
    ASSERT_TRUE(filterByValue(grid, settings().numbers, 1, GridRelation::Greater, "3", ConditionJoin::Replace));
    grid.marks = GridMarks({1, 2, 3});
    EXPECT_TRUE(printGridRows(context, grid, true));
    // The listing read its answers, one to a line, from the station's work file.
    EXPECT_EQ(readWholeFile(stationFileName("###000.bak")),
              fromUtf8("ti,id,et.\nnames.rda\nname:008 amount:007+ en\nJméno\namount\nnames\n.se((vm 0) && ((amount > "
                       "3)) )\n.\n"));
}

}  // namespace
}  // namespace tuvak::test
