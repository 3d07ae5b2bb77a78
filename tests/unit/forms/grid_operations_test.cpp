/*
 * Runs the operations of a grid on real tables: filtering by values, joining and negating
 * conditions, statistics, writing records, choosing values and fitting widths. Most tests fill a
 * table through makeGrid, change the grid by one operation, and compare the names of the rows that
 * still pass isGridRow with the expected ones. Tables of dBase type are written by a Python
 * script, and one test also has a second reader compute the figures. Tests that draw on the screen
 * first set up scripted input, then the font, then the screen. Conditions, marks and other state
 * of the grid last through a test, so later steps build on earlier ones.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "forms/grid/grid_operations.h"
#include "interp/argument_scanner.h"
#include "interp/context.h"
#include "runtime/settings.h"
#include "screen/screen_fonts.h"
#include "screen/screen_state.h"
#include "screen/text_window.h"
#include "support/scripted_input.h"
#include "support/table_fixture.h"
#include "tables/query/fields/field_names.h"

namespace tuvak::test {
namespace {

/// A grid over a table of names and amounts, with one column for each.
class GridOperations : public TableFixture {
protected:
    // Fills a table and opens it anew for the grid. Only the layout, the columns and the two
    // records of the row are replaced; conditions, marks, row number and options stay, so a test
    // that calls this a second time has to set those it needs. A failed ASSERT leaves only this
    // function, not the test that called it.
    void makeGrid(std::string_view specification, std::initializer_list<std::initializer_list<std::string>> rows,
                  OpenMode mode = OpenMode::Update) {
        {
            // This layout lives in a block of its own, so it is gone, and the table finished,
            // before the same specification is loaded again below.
            std::unique_ptr<Layout> created = load(specification);
            ASSERT_TRUE(created && openLayoutTable(*created, OpenMode::Create));
            for (const auto& row : rows) append(*created->table, row);
            ASSERT_TRUE(created->table->finish());
        }
        std::unique_ptr<Layout> loaded = load(specification);
        ASSERT_TRUE(loaded && openLayoutTable(*loaded, mode));
        grid.layout = std::move(*loaded);
        grid.columns.clear();
        grid.row.record = grid.layout.definition->newRecord();
        // The saved copy starts equal to the record, so the row begins without an edit.
        grid.row.saved = grid.row.record;
        // The last of the own items gets no column.
        for (std::uint16_t item = 0; item < grid.layout.definition->ownItems().size() - 1; ++item) {
            grid.columns.push_back({.title = grid.layout.definition->items[item].name, .itemOffset = item});
        }
    }

    RecordNumber rows() { return columnStatistics(grid, 0).matching; }

    /// The values of the first column in the rows, parted by blanks.
    std::string names() {
        std::string values;
        Record record;
        for (RecordNumber number = 1; number <= grid.table().count(); ++number) {
            const ReadStatus status = grid.table().read(number, record);
            // isGridRow decides with the conditions of the grid, which is what makes this text
            // show the effect of a filter. The value is taken from the field "name" whatever the
            // columns are, so a table used here needs such a field.
            if (!isGridRow(grid, record, status)) continue;
            values += (values.empty() ? "" : " ") + get(*grid.layout.definition, record, "name");
        }
        return values;
    }

    // Returns what the script prints. The shell command uses bare file names, so the test
    // directory has to be the current one. A script that fails shows as an exit status other than
    // 0. The scripts here need the Python packages dbf and dbfread.
    std::string python(const std::string& script) {
        directory.write("judge.py", script);
        EXPECT_EQ(std::system("/usr/bin/python3 -X utf8 judge.py > judge.txt"), 0);
        return directory.read("judge.txt");
    }

    GridState grid;
};

constexpr std::string_view kNames = "(name(re:12),amount(dd:6:2)) names";

TEST_F(GridOperations, AValueWithQuotesAndBackslashesStaysOneLiteral) {
    // The last two names are a\b with one backslash and a\\b with two, so a backslash lost or
    // doubled on the way into the condition would find the wrong row.
    makeGrid(kNames, {{"O\"Neil", "1"}, {"Smith", "2"}, {"O\"Neil", "3"}, {"a\\b", "4"}, {"a\\\\b", "5"}});
    EXPECT_TRUE(filterByValue(grid, settings().numbers, 0, GridRelation::Equal, "O\"Neil", ConditionJoin::Replace));
    EXPECT_EQ(names(), "O\"Neil O\"Neil");
    EXPECT_TRUE(filterByValue(grid, settings().numbers, 0, GridRelation::Equal, "a\\b", ConditionJoin::Replace));
    EXPECT_EQ(names(), "a\\b");
    EXPECT_TRUE(filterByValue(grid, settings().numbers, 0, GridRelation::NotEqual, "a\\b", ConditionJoin::Replace));
    EXPECT_EQ(names(), "O\"Neil Smith O\"Neil a\\\\b");

    // What cannot be written as one literal is refused, and the column keeps what it had.
    const std::string kept = grid.columns[0].condition;
    for (const std::string_view value : {"x\xACy", "two\nlines", "x\r", "ab?c"}) {
        EXPECT_FALSE(filterByValue(grid, settings().numbers, 0, GridRelation::Equal, value, ConditionJoin::Replace))
            << value;
        EXPECT_EQ(grid.columns[0].condition, kept);
    }
    // A text column offers no order.
    EXPECT_FALSE(filterByValue(grid, settings().numbers, 0, GridRelation::Less, "Smith", ConditionJoin::Replace));
}

TEST_F(GridOperations, TheValueOfACellMakesAConditionThatFindsItsRow) {
    // Makes a condition from each cell in turn and expects exactly the row of that cell. This
    // works only while the values of a column differ from row to row; a value found twice would
    // give two names.
    const auto everyCellFindsItsRow = [this] {
        for (std::size_t column = 0; column < grid.columns.size(); ++column) {
            grid.cursorColumn = column;
            for (RecordNumber number = 1; number <= grid.table().count(); ++number) {
                // The condition is made from grid.row.record at cursorColumn, so the row has to be
                // read into it first.
                ASSERT_TRUE(wasRead(grid.table().read(number, grid.row.record)));
                const std::string value = get(*grid.layout.definition, grid.row.record, "name");
                ASSERT_TRUE(filterByCellValue(grid, settings().numbers, GridRelation::Equal, ConditionJoin::Replace))
                    << column << ' ' << number << ' ' << grid.columns[column].condition;
                EXPECT_EQ(names(), value) << grid.columns[column].condition;
            }
            // A condition left on this column would go on narrowing the rows while the next column
            // is tried.
            ASSERT_TRUE(dropColumnCondition(grid, column));
        }
    };
    // Seven kinds of field, each with an ordinary value, and a last row of zeros and empty values,
    // which must make a condition that finds them too.
    makeGrid("(name(re:8),amount(dd:8:2),day(nd),at(hm),kind(kn:2:0 a b c),stamp(dt),period(no)) cells",
             {{"x", "-1234.5", "2.3.2004", "1230", "b", "2.3.2004 10:20:30", "3.2004"},
              {"y", "7", "1.1.2000", "0815", "c", "1.1.2000 00:00:00", "12.1999"},
              {"z", "0", "", "0", "a", "", ""}});
    everyCellFindsItsRow();

    // The same for the fields of a dBase table as another program wrote them.
    python(R"(
import dbf, datetime
table = dbf.Table('cells.dbf', 'name C(8); amount N(9,2); day D; whole N(5,0)', dbf_type='db3')
table.open(dbf.READ_WRITE)
table.append(('x', -1234.5, datetime.date(2004, 3, 2), 7))
table.append(('y', 7, datetime.date(2000, 1, 1), -3))
table.append(('z', 0, None, 0))
table.close()
)");
    std::unique_ptr<Layout> loaded = load("cells.dbf");
    ASSERT_TRUE(loaded && openLayoutTable(*loaded, OpenMode::Read));
    grid.layout = std::move(*loaded);
    // The columns of the first table point at its items, so they are replaced together with the
    // layout.
    grid.columns.clear();
    for (std::uint16_t item = 0; item < 4; ++item) grid.columns.push_back({.itemOffset = item});
    everyCellFindsItsRow();
}

TEST_F(GridOperations, AMarkedPartOfATextFindsTheRowsWithThatPartInItsPlace) {
    makeGrid(kNames, {{"abc", "1"}, {"xbc", "2"}, {"xbz", "3"}, {"bc", "4"}, {"a?c", "5"}});
    grid.cursorColumn = 0;
    ASSERT_TRUE(wasRead(grid.table().read(1, grid.row.record)));
    // Start 1 and length 2 mark "bc" in "abc". The part has to stand at the same place: "xbc"
    // matches, while "bc" has it one character too early.
    EXPECT_TRUE(filterByMarkedText(grid, settings().numbers, 1, 2, GridRelation::Equal, ConditionJoin::Replace));
    EXPECT_EQ(names(), "abc xbc");
    EXPECT_TRUE(filterByMarkedText(grid, settings().numbers, 0, 1, GridRelation::Equal, ConditionJoin::Replace));
    EXPECT_EQ(names(), "abc a?c");
    // The row is still "abc", so the marked part is "b" in second place. Joined to the condition
    // before, it leaves of "abc" and "a?c" only the latter.
    EXPECT_TRUE(filterByMarkedText(grid, settings().numbers, 1, 1, GridRelation::NotEqual, ConditionJoin::And));
    EXPECT_EQ(names(), "a?c");
    // A part that holds the wildcard itself, one outside the text and a number column are refused.
    ASSERT_TRUE(wasRead(grid.table().read(5, grid.row.record)));
    // The row is now "a?c", whose second character is the wildcard. None of the three refusals
    // below may touch this condition.
    const std::string kept = grid.columns[0].condition;
    EXPECT_FALSE(filterByMarkedText(grid, settings().numbers, 1, 1, GridRelation::Equal, ConditionJoin::Replace));
    EXPECT_FALSE(filterByMarkedText(grid, settings().numbers, 7, 1, GridRelation::Equal, ConditionJoin::Replace));
    grid.cursorColumn = 1;
    EXPECT_FALSE(filterByMarkedText(grid, settings().numbers, 0, 1, GridRelation::Equal, ConditionJoin::Replace));
    EXPECT_EQ(grid.columns[0].condition, kept);
}

TEST_F(GridOperations, ConditionsJoinInParenthesesAndDropAgain) {
    makeGrid(kNames, {{"a", "1"}, {"b", "7"}, {"c", "9"}, {"d", "2"}});
    ASSERT_TRUE(filterByValue(grid, settings().numbers, 0, GridRelation::Equal, "a", ConditionJoin::Replace));
    ASSERT_TRUE(filterByValue(grid, settings().numbers, 0, GridRelation::Equal, "b", ConditionJoin::Or));
    ASSERT_TRUE(filterByValue(grid, settings().numbers, 0, GridRelation::Equal, "c", ConditionJoin::Or));
    EXPECT_EQ(names(), "a b c");
    // The "||" of the first column lets no row past the second.
    ASSERT_TRUE(filterByValue(grid, settings().numbers, 1, GridRelation::Greater, "5", ConditionJoin::Replace));
    EXPECT_EQ(names(), "b c");
    // Of b with 7 and c with 9, only b is also at most 8.
    ASSERT_TRUE(filterByValue(grid, settings().numbers, 1, GridRelation::LessOrEqual, "8", ConditionJoin::And));
    EXPECT_EQ(names(), "b");

    EXPECT_TRUE(toggleGlobalNegation(grid));
    // The global negation turns the joined result round: b alone passed, so all but b pass now. A
    // second toggle brings the old state back.
    EXPECT_EQ(names(), "a c d");
    EXPECT_TRUE(toggleGlobalNegation(grid));

    // Negates the column as a whole: the amount is no longer above 5 and at most 8, which a with 1
    // and c with 9 fulfil. d with 2 would as well, but the first column keeps it out.
    ASSERT_TRUE(negateColumnCondition(grid, 1));
    const std::string negated = grid.columns[1].condition;
    EXPECT_TRUE(negated.starts_with("!(")) << negated;
    // A condition that is already one negated parenthesis is not negated again; the call returns
    // false and changes nothing.
    EXPECT_FALSE(negateColumnCondition(grid, 1));
    EXPECT_EQ(grid.columns[1].condition, negated);
    EXPECT_EQ(names(), "a c");
    // One that only begins with a negation and ends with a parenthesis is negated as a whole.
    ASSERT_TRUE(setColumnCondition(grid, 0, "!(name == \"a\") || (name == \")\")", ConditionJoin::Replace));
    EXPECT_TRUE(negateColumnCondition(grid, 0));
    EXPECT_EQ(names(), "a");
    ASSERT_TRUE(dropColumnCondition(grid, 0));
    ASSERT_TRUE(filterByValue(grid, settings().numbers, 0, GridRelation::Equal, "a", ConditionJoin::Replace));
    ASSERT_TRUE(filterByValue(grid, settings().numbers, 0, GridRelation::Equal, "b", ConditionJoin::Or));
    ASSERT_TRUE(filterByValue(grid, settings().numbers, 0, GridRelation::Equal, "c", ConditionJoin::Or));

    // A condition that does not compile changes nothing; its error has been shown, and the grid goes on.
    EXPECT_FALSE(setColumnCondition(grid, 1, "amount >", ConditionJoin::Replace));
    EXPECT_EQ(grid.columns[1].condition, negated);

    // With the names free again, the negated amount alone decides: 1, 9 and 2 pass, 7 does not.
    EXPECT_TRUE(dropColumnCondition(grid, 0));
    EXPECT_EQ(names(), "a c d");
    EXPECT_TRUE(dropAllConditions(grid));
    EXPECT_EQ(names(), "a b c d");
    EXPECT_TRUE(grid.conditions.collected.empty());
}

TEST_F(GridOperations, TheConditionOfAUtilityRunParenthesesEachPart) {
    makeGrid(kNames, {{"a", "1"}});
    struct Case {
        std::string base, window;
        bool deletedToo;
        std::string condition;
    };
    ASSERT_TRUE(setColumnCondition(grid, 1, "amount > 1 || amount < 0", ConditionJoin::Replace));
    // Both sides of the "||" need the outer parentheses, because "&&" binds tighter and would
    // otherwise take only one of them.
    const std::string columns = "(" + grid.conditions.collected + ")";
    for (const Case& c :
         {Case{"", "", true, ".se(" + columns + " )"}, Case{"", "", false, ".se((vm 0) && " + columns + " )"},
          Case{".se(name == \"x\" || name == \"y\")", "amount < 5", false,
               ".se((name == \"x\" || name == \"y\") && (vm 0) && (amount < 5) && " + columns + " )"}}) {
        grid.conditions.base = c.base;
        grid.conditions.window = c.window;
        grid.showDeleted = c.deletedToo;
        // The parts stand in a fixed order: base, "(vm 0)" unless deleted records are shown,
        // window, columns. The base gives up its own ".se" and keeps its parentheses, and an empty
        // part leaves no empty pair behind.
        EXPECT_EQ(utilityRunCondition(grid), c.condition);
    }
    ASSERT_TRUE(dropAllConditions(grid));
    grid.conditions.base.clear();
    grid.conditions.window.clear();
    // showDeleted is still false from the last case, so "(vm 0)" remains as the only part.
    EXPECT_EQ(utilityRunCondition(grid), ".se((vm 0) )");
}

TEST_F(GridOperations, StatisticsCountOnlyTheRowsThatShow) {
    makeGrid(kNames, {{"a", "1.50"}, {"b", "-7"}, {"c", "9.25"}, {"d", "2"}, {"e", "4"}});
    ColumnStatistics all = columnStatistics(grid, 1);
    EXPECT_EQ(all.recordCount, 5);
    EXPECT_EQ(all.matching, 5);
    EXPECT_EQ(number::toText(*all.minimum), "-7.00");
    EXPECT_EQ(number::toText(*all.maximum), "9.25");
    // 1.50 - 7 + 9.25 + 2 + 4 = 9.75.
    EXPECT_EQ(number::toText(*all.sum), "9.75");
    // In the text each count is set in eight places between the bytes 0x14 and 0x13.
    const std::string text = statisticsText(grid, 1, all);
    EXPECT_TRUE(
        text.starts_with(fromUtf8("Celkový počet vět:  \x14       5\x13\nZ toho vyhovuje:    \x14       5\x13\n")))
        << text;
    EXPECT_NE(text.find(fromUtf8("Součet:    \x14")), std::string::npos) << text;

    // In mode 0 the marked rows are the ones that show: 1.50 + 9.25 + 4 = 14.75.
    grid.marks = GridMarks({1, 3, 5});
    const ColumnStatistics marked = columnStatistics(grid, 1);
    EXPECT_EQ(marked.matching, 3);
    EXPECT_EQ(number::toText(*marked.sum), "14.75");
    grid.marks.mode = 1;
    // Mode 1 shows the unmarked rows instead: -7 + 2 = -5.00.
    EXPECT_EQ(number::toText(*columnStatistics(grid, 1).sum), "-5.00");
    grid.marks.clear();
    grid.marks.mode = 0;
    // An empty list of marks in mode 0 holds no row back.
    EXPECT_EQ(columnStatistics(grid, 1).matching, 5);

    // A text column counts its rows and has no figures.
    const ColumnStatistics names = columnStatistics(grid, 0);
    EXPECT_EQ(names.matching, 5);
    EXPECT_FALSE(names.minimum);

    ASSERT_TRUE(filterByValue(grid, settings().numbers, 0, GridRelation::Equal, "nobody", ConditionJoin::Replace));
    const ColumnStatistics none = columnStatistics(grid, 1);
    EXPECT_EQ(none.matching, 0);
    // With no row to count there is no figure at all, rather than a zero, and the text below
    // leaves out the line for it.
    EXPECT_FALSE(none.minimum || none.maximum || none.sum);
    EXPECT_EQ(statisticsText(grid, 1, none).find("Minimum"), std::string::npos);
}

TEST_F(GridOperations, StatisticsOfADbfColumnAgreeWithAnotherReader) {
    // The fixed seed gives the same rows on each run. One record is deleted but stays in the file,
    // so a count of 300 instead of 299 would show that deleted rows slipped in.
    python(R"(
import dbf, random
random.seed(7)
table = dbf.Table('goods.dbf', 'name C(8); price N(9,2); qty N(5,0)', dbf_type='db3')
table.open(dbf.READ_WRITE)
for i in range(300):
    table.append(('g%d' % i, round(random.uniform(-5000, 50000), 2), random.randint(0, 999)))
dbf.delete(table[17])
table.close()
)");
    std::unique_ptr<Layout> loaded = load("goods.dbf");
    ASSERT_TRUE(loaded && openLayoutTable(*loaded, OpenMode::Read));
    grid.layout = std::move(*loaded);
    for (std::uint16_t item = 0; item < 3; ++item) grid.columns.push_back({.itemOffset = item});
    std::string ours;
    for (const std::size_t column : {1, 2}) {
        const ColumnStatistics statistics = columnStatistics(grid, column);
        // Must match the printed line of the script byte for byte: count, minimum, maximum and
        // sum, parted by single blanks.
        ours += std::to_string(statistics.matching) + ' ' + number::toText(*statistics.minimum) + ' ' +
                number::toText(*statistics.maximum) + ' ' + number::toText(*statistics.sum) + '\n';
    }
    // dbfread passes over deleted records by itself. The values are brought to the decimal places
    // of their field, 2 for the price and 0 for the quantity, so that both sides write the same
    // digits.
    EXPECT_EQ(ours, python(R"(
from dbfread import DBF
from decimal import Decimal
rows = [r for r in DBF('goods.dbf')]
for name, places in ('PRICE', 2), ('QTY', 0):
    values = [Decimal(str(r[name])).quantize(Decimal(1).scaleb(-places)) for r in rows]
    print(len(values), min(values), max(values), sum(values))
)"));
}

TEST_F(GridOperations, AWriteThatFailsKeepsTheRecordChanged) {
    makeGrid(kNames, {{"a", "1"}, {"b", "2"}});
    // The row of a fresh grid is not an existing one, so the write appends it as record 3 and
    // makes it existing.
    grid.row.record = recordOf(grid.table(), {"new", "5"});
    grid.row.changed = true;
    EXPECT_EQ(writeGridRecord(grid), GridWrite::Written);
    EXPECT_EQ(grid.row.number, 3);
    EXPECT_EQ(grid.rows.count, 3);
    EXPECT_TRUE(grid.row.existing);
    EXPECT_FALSE(grid.row.changed);
    EXPECT_EQ(grid.row.saved, grid.row.record);

    // The global condition keeps a record back, and the next attempt asks again.
    ArgumentScanner text(fromUtf8("amount < 5"));
    grid.conditions.global = evalConditionClean(text, FieldScope(grid.layout));
    // 9 is not below 5, so the write is refused and the edit stays pending. Once the condition is
    // gone, the same call stores it.
    ASSERT_TRUE(set(*grid.layout.definition, grid.row.record, "amount", "9"));
    grid.row.changed = true;
    EXPECT_EQ(writeGridRecord(grid), GridWrite::Refused);
    EXPECT_TRUE(grid.row.changed);
    grid.conditions.global.reset();
    EXPECT_EQ(writeGridRecord(grid), GridWrite::Written);

    // With "nu" a new record starts cleared once it is stored.
    grid.clearAfterAppend = true;
    // Makes the next write an append again; otherwise it would go over record 3.
    grid.row.existing = false;
    grid.row.record = recordOf(grid.table(), {"cleared", "1"});
    grid.row.changed = true;
    EXPECT_EQ(writeGridRecord(grid), GridWrite::Written);
    EXPECT_EQ(grid.row.number, 4);
    EXPECT_EQ(grid.row.record, grid.layout.definition->newRecord());
    // Four names and no more: the second write of record 3 replaced it and did not append another.
    EXPECT_EQ(column(grid.table(), "name"), "a b new cleared");

    // A table open for reading refuses the write; the edit and the counts stay.
    makeGrid("(name(re:12),amount(dd:6:2)) other", {{"a", "1"}}, OpenMode::Read);
    ASSERT_TRUE(wasRead(grid.table().read(1, grid.row.record)));
    // The saved copy is taken before the edit, so that a failed write can be told by the two still
    // being different.
    grid.row.saved = grid.row.record;
    grid.row.number = 1;
    grid.rows.count = 1;
    grid.row.existing = true;
    ASSERT_TRUE(set(*grid.layout.definition, grid.row.record, "name", "changed"));
    grid.row.changed = true;
    EXPECT_EQ(writeGridRecord(grid), GridWrite::Failed);
    EXPECT_NE(takeError(), 0);
    EXPECT_TRUE(grid.row.changed);
    EXPECT_NE(grid.row.saved, grid.row.record);
    EXPECT_EQ(grid.rows.count, 1);

    grid.readOnly = true;
    // The row still counts as changed here, but a read-only grid does not even try to write it.
    EXPECT_EQ(writeGridRecord(grid), GridWrite::Unchanged);
}

TEST_F(GridOperations, TheValueChoiceOffersEachValueOfTheRowsOnce) {
    makeGrid(kNames, {{"b", "1"}, {"a", "2"}, {"b", "3"}, {"c", "4"}, {"a", "5"}});
    // Leaves out the last row, so "a" is offered because of the second row alone.
    ASSERT_TRUE(filterByValue(grid, settings().numbers, 1, GridRelation::Less, "5", ConditionJoin::Replace));
    InterpreterContext context;
    // The scripted input lives as long as one choice, so no keys are left over for the next.
    const auto choose = [&](std::string script, std::size_t column) {
        const ScriptedInput input(std::move(script));
        chooseTextModeFont(settings());
        initScreen(settings(), 0x0F, 0x07);
        return chooseColumnValue(context, grid, column);
    };
    // The values are offered in order as a, b, c, starting at the first, so one step down reaches
    // "b".
    EXPECT_EQ(choose("{Down}\n", 0), "b");
    EXPECT_EQ(choose("{Down}{Down}\n", 0), "c");
    // An amount is offered with its decimal places, as the column writes it. Four rows are left,
    // so the fourth value is the last.
    EXPECT_EQ(choose("{Down}{Down}{Down}\n", 1), "4.00");
    EXPECT_EQ(choose("{Esc}", 0), std::nullopt);
    // The value chosen makes a condition of its own.
    ASSERT_TRUE(
        filterByValue(grid, settings().numbers, 0, GridRelation::Equal, *choose("\n", 0), ConditionJoin::Replace));
    // One "a" and not two: the filter on the amount still applies.
    EXPECT_EQ(names(), "a");
}

TEST_F(GridOperations, TheStatisticsBoxShowsALineForEachFigure) {
    makeGrid(kNames, {{"a", "1.5"}, {"b", "2"}});
    const ScriptedInput input("{Screen}x");
    chooseTextModeFont(settings());
    initScreen(settings(), 0x0F, 0x07);
    // The box is judged by what reaches standard output, so the capture has to enclose the call.
    testing::internal::CaptureStdout();
    showColumnStatistics(grid, 1, 0);
    const std::string shown = testing::internal::GetCapturedStdout();
    // Each figure stands on a line of its own in a framed box, behind its label.
    const auto lineOf = [&shown](std::string_view label) {
        const std::size_t start = shown.find(label);
        return start == std::string::npos ? std::string() : shown.substr(start, shown.find('\n', start) - start);
    };
    // The bytes 0x14 and 0x13 around the number in the text take no place on the screen.
    EXPECT_EQ(lineOf("Z toho vyhovuje:"), "Z toho vyhovuje:           2│");
    EXPECT_NE(lineOf("Minimum:").find(" 1.50"), std::string::npos) << shown;
    EXPECT_NE(lineOf("Maximum:").find(" 2.00"), std::string::npos) << shown;
    EXPECT_NE(lineOf("Součet:").find(" 3.50"), std::string::npos) << shown;
}

TEST_F(GridOperations, AFittedColumnIsAsWideAsItsWidestValueOrItsHeading) {
    makeGrid(kNames, {{"Bartholomew", "1"}, {"Al", "-12345.75"}});
    const ScriptedInput input("");
    chooseTextModeFont(settings());
    initScreen(settings(), 0x0F, 0x07);
    const int cell = currentTextWindow().cell.width;
    grid.columns[0].title = "N";
    grid.columns[0].displayLength = -3;
    fitColumnWidth(grid, 0);
    // "Bartholomew" has 11 letters. The length was negative before and keeps its sign; only its
    // size is fitted.
    EXPECT_EQ(grid.columns[0].displayLength, -11);
    // The width is one cell more than the characters, here 11 + 1.
    EXPECT_EQ(grid.columns[0].width, 12 * cell);
    grid.columns[1].title = "A heading of twenty";
    fitColumnWidth(grid, 1);
    // The length follows the widest value, the 9 characters of "-12345.75", while the width
    // follows the longer heading: 19 characters and one cell more.
    EXPECT_EQ(grid.columns[1].displayLength, 9);
    EXPECT_EQ(grid.columns[1].width, 20 * cell);
    EXPECT_TRUE(grid.layoutChanged);
}

/// A benchmark, run by hand with --gtest_also_run_disabled_tests: one pass keeps no record but the one read.
TEST_F(GridOperations, DISABLED_StatisticsOfAMillionRows) {
    constexpr RecordNumber kRows = 1'000'000;
    makeGrid(kNames, {});
    // One record is used for all the rows, and only its amount changes.
    Record record = recordOf(grid.table(), {"x", "1"});
    for (RecordNumber row = 1; row <= kRows; ++row) {
        ASSERT_TRUE(set(*grid.layout.definition, record, "amount", std::to_string(row % 1000)));
        ASSERT_TRUE(grid.table().append(record));
    }
    // The clock starts after the table is filled, so the time is that of the statistics alone.
    const auto start = std::chrono::steady_clock::now();
    const ColumnStatistics statistics = columnStatistics(grid, 1);
    const auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%lld rows in %.2f s\n", static_cast<long long>(statistics.matching), took);
    EXPECT_EQ(statistics.matching, kRows);
    // The amounts 0 to 999 add up to 499500 and come round a thousand times.
    EXPECT_EQ(number::toText(*statistics.sum), "499500000.00");
}

}  // namespace
}  // namespace tuvak::test
