/*
 * Checks that the window, columns, texts and menu of a grid are turned into lines of a layout file
 * and back without loss, and that a picture cell is described in words. The fixture builds a grid
 * with default columns over a small table. The tests change its flags, titles or conditions, write
 * lines from it and read most of them into a second GridState, so that a value left in the first
 * cannot pass for one that was read. Column lines need a table definition to look names up in;
 * window lines are read without one.
 */
#include <gtest/gtest.h>

#include "forms/grid/grid_columns.h"
#include "forms/grid/grid_layout_file.h"
#include "forms/grid/grid_rows.h"
#include "forms/grid/grid_viewer.h"
#include "runtime/code_page.h"
#include "support/table_fixture.h"
#include "tables/storage/memo_store.h"

namespace tuvak {
namespace {

// Width of a character cell in tenths of a pixel, so a cell is 8 pixels wide.
constexpr int kCell = 80;

class GridLayout : public test::TableFixture {
protected:
    GridLayout() {
        create("(cislo(dd:4),jmeno(re:12),mesto(re:10)) zak", {"1", "2"});
        layout = load("zak");
        // buildDefaultColumns gets nothing but the grid and the cell width, so the definition has
        // to be in place before it runs.
        grid.layout.definition = layout->definition;
        grid.window.area = {.top = 0, .left = 0, .height = 4000, .width = 6400};
        buildDefaultColumns(grid, kCell);
    }

    std::unique_ptr<Layout> layout;
    GridState grid;
};

TEST_F(GridLayout, TheWindowLineNamesTheCodesThatTheWindowStatementsRead) {
    struct Case {
        unsigned flags;
        std::string_view codes;
    };
    // "up" stands for all four sides, and only the frame code that names the frame exactly is written.
    for (const auto& [flags, codes] : {Case{0x0F, "up"}, Case{0x0D, "ho|le|pr"}, Case{0x6F, "up|ro"},
                                       Case{0x42, "do|r1"}, Case{0x130, "r2|wi|sh"}, Case{0, ""}}) {
        grid.window.flags = static_cast<std::uint16_t>(flags);
        const std::string line = gridWindowLine(grid);
        // Takes what stands between the opening brace and the first comma; without flags that is
        // empty.
        EXPECT_EQ(line.substr(1, line.find(',') - 1), codes) << flags;
        GridState again;
        ASSERT_TRUE(readGridWindowLine(line, again));
        EXPECT_EQ(again.window.flags, flags) << line;
    }
    // The older spellings of the side and the copy codes are read as well.
    GridState older;
    ASSERT_TRUE(readGridWindowLine("{na|vl|vp|pm,0000#,0000#,0100#,0200#,<00000>,<00000>,\"\",\"\")}", older));
    // na, vl and vp give the sides 0x0D, which the writer spells ho|le|pr, and pm adds 0x100.
    EXPECT_EQ(older.window.flags, 0x10D);
    // A line without the opening brace is not taken for a window line.
    EXPECT_FALSE(readGridWindowLine("up,0000#", older));
}

TEST_F(GridLayout, TitlesWithQuotesAndBackslashesComeBackAsTheyWere) {
    grid.window.area = {.top = 120, .left = 80, .height = 2000, .width = 3360};
    grid.window.title = "Zákazníci \"A\" \\ B";
    grid.window.bottomText = "";
    const std::string line = gridWindowLine(grid);
    // The width is written 16 pixels less; without a bottom text the line ends in an empty pair of quotes.
    EXPECT_EQ(line.substr(line.find(',') + 1, 24), "0012#,0008#,0200#,0320#,");
    EXPECT_TRUE(line.ends_with(",\"Zákazníci \\\"A\\\" \\\\ B\",\"\")}")) << line;
    GridState again;
    ASSERT_TRUE(readGridWindowLine(line, again));
    EXPECT_EQ(again.window.title, grid.window.title);
    EXPECT_EQ(again.window.bottomText, "");
    EXPECT_EQ(again.window.area.top, 120);
    // 3360 tenths are 336 pixels and are written as 320. Reading does not add the 16 pixels again,
    // so the width comes back as 3200.
    EXPECT_EQ(again.window.area.width, 3200);
}

TEST_F(GridLayout, HiddenColumnsAreWrittenLastAndReadBackBehindTheVisibleOnes) {
    grid.tableName = "C:\\DATA\\ZAK.RDA";
    grid.columns[0].flags &= ~GridColumn::Visible;
    grid.columns[1].title = "";
    grid.columns[2].condition = "mesto == \"Brno\"";
    grid.columns[2].flags |= 2U << GridColumn::kSortPriorityShift | GridColumn::Descending | GridColumn::Summed;
    const std::vector<std::string> lines = gridLayoutLines(grid);
    // Four lines stand before the columns, then one for each of the three.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "C:\\DATA\\ZAK.RDA");
    EXPECT_EQ(lines[1], "");
    // The sign in front tells a visible column from a hidden one. jmeno holds 12 characters and
    // gets one cell more: 13 cells of 8 pixels make 104.
    EXPECT_EQ(lines[4], "+jmeno                 104#/0013 \"\" \"\"");
    // The suffix "-2?" carries the sort priority 2, the descending order and the sum flag; the
    // quotes inside the condition are escaped.
    EXPECT_EQ(lines[5], "+mesto-2?               88#/0011 \"Mesto\" \"mesto == \\\"Brno\\\"\"");
    EXPECT_EQ(lines[6], "-cislo                  48#/0006 \"Cislo\" \"\"");

    GridState again;
    // Field names are looked up in the definition, so the empty grid needs it before the first
    // column line.
    again.layout.definition = grid.layout.definition;
    // The hidden column stands in the middle of the file, and still ends up behind the visible ones.
    for (const std::size_t line : {4u, 6u, 5u}) ASSERT_TRUE(readGridColumnLine(lines[line], again)) << lines[line];
    // Read as jmeno, cislo, mesto, the columns must stand as jmeno, mesto, cislo.
    ASSERT_EQ(again.columns.size(), 3u);
    EXPECT_EQ(again.hiddenCount, 1u);
    EXPECT_EQ(again.columns[1].condition, "mesto == \"Brno\"");
    EXPECT_EQ(again.columns[1].sortPriority(), 2);
    EXPECT_TRUE(again.columns[1].descending());
    EXPECT_TRUE(again.columns[1].summed());
    EXPECT_FALSE(again.columns[2].visible());
    EXPECT_EQ(again.columns[2].title, "Cislo");

    EXPECT_FALSE(readGridColumnLine("+prijmeni    10#/0001 \"\" \"\"", again));
    EXPECT_EQ(takeError(), static_cast<int>(Error::UnknownField));
}

TEST_F(GridLayout, DamagedLinesGiveNoMoreThanTheyHold) {
    // One window takes all the lines in turn, so the title "x" below can only come from the last
    // one, whose closing quote is missing.
    GridState window;
    for (const std::string_view line :
         {"{", "{up|", "{up,99999999999#,-5#,x,", "{,,,,,<9999999>,<", "{,1,2,3,4,5,6,\"x"})
        EXPECT_TRUE(readGridWindowLine(line, window)) << line;
    EXPECT_EQ(window.window.title, "x");
    for (const std::string_view line :
         {"+cislo", "-jmeno[", "+mesto(99999999999)+99?   99999999999#/9999999 \"", "!cislo[3]((((", "#mesto"})
        EXPECT_TRUE(readGridColumnLine(line, grid)) << line;
    for (const GridColumn& column : grid.columns) {
        EXPECT_GE(column.width, 0);
        EXPECT_LE(column.sortPriority(), 15);
        // cislo is declared without an index, so the "[3]" behind it must leave none in the
        // column.
        EXPECT_EQ(column.arrayIndex, 0);
    }
    EXPECT_FALSE(readGridColumnLine("", grid));
    EXPECT_EQ(takeError(), static_cast<int>(Error::UnknownField));
}

TEST_F(GridLayout, WidthsAreWholeCellsAndThreePixels) {
    // 100 pixels are 12 cells of 80 tenths; a hand-edited count of cells after the slash wins.
    EXPECT_EQ(columnWidthFromFile(100, 12, kCell), 990);
    // Three pixels are 30 tenths: 15 * 80 + 30 = 1230, and above 12 * 80 + 30 = 990.
    EXPECT_EQ(columnWidthFromFile(100, 15, kCell), 1230);
    EXPECT_EQ(columnWidthFromFile(100, std::nullopt, kCell), 990);
}

TEST_F(GridLayout, AFileOfTextsReplacesItemsAndRefusesAWrongNumber) {
    GridTextLists lists = defaultGridTextLists();
    // A "/" moves on to the next list and item numbers count from 1, so "03" behind the first
    // slash replaces index 2 of the Column list and leaves the same index of the Grid list alone.
    ASSERT_TRUE(applyGridTexts(lists, {"/", "03 Reset", "/"}));
    EXPECT_EQ(lists[static_cast<std::size_t>(GridList::Column)][2], "Reset");
    EXPECT_EQ(toUtf8(lists[static_cast<std::size_t>(GridList::Grid)][2]), "Reset třídění");
    EXPECT_FALSE(applyGridTexts(lists, {"12 Dvanáctá"}));
    EXPECT_EQ(takeError(), static_cast<int>(Error::BadGridTextNumber));
}

TEST_F(GridLayout, CommandsBecomeTheActionsOfTheWindowMenu) {
    const std::vector<std::string> lines = windowMenuItemLines({"Konec", "  0400 Konec, hned", "$", "ignored"});
    // The number moves behind the text, parted from it by a comma, so a comma within the text
    // becomes a blank. "$" ends the menu, and the line after it is dropped.
    EXPECT_EQ(lines, (std::vector<std::string>{"Konec", "  Konec  hned,0400", "$"}));
}

}  // namespace
}  // namespace tuvak

namespace tuvak {
namespace {

/// A BMP of 24 bits, one row of two pixels.
std::string tinyBitmap() {
    std::string bytes = "BM";
    // Appends the low bytes of the value, lowest first, which is the byte order of a BMP.
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
    };
    // Headers of 14 and 40 bytes put the pixels at offset 54. Two pixels of 3 bytes take 6, padded
    // to 8 because a BMP row fills whole groups of four bytes.
    put(14 + 40 + 8, 4), put(0, 4), put(54, 4);
    put(40, 4), put(2, 4), put(1, 4), put(1, 2), put(24, 2), put(0, 4), put(8, 4), put(0, 4), put(0, 4), put(0, 4),
        put(0, 4);
    bytes += std::string(8, '\x7F');
    return bytes;
}

class GridPictures : public test::TableFixture {};

TEST_F(GridPictures, APictureCellTellsTheFormatAndSizeAndAnEmptyOneIsBlank) {
    create("(nazev(re:4),foto(ob)) obr", {"a", "b"});
    GridState grid;
    auto layout = load("obr");
    ASSERT_TRUE(layout && openLayoutTable(*layout, OpenMode::Update));
    grid.layout = std::move(*layout);
    Record record;
    ASSERT_EQ(grid.table().read(1, record), ReadStatus::Live);
    const ItemDescriptor& picture = *grid.layout.definition->findItem("foto");
    MemoStore* store = grid.table().memos();
    ASSERT_TRUE(store);
    // The order matters: the store holds the picture, writeHeld stores it for this record, and
    // only then does rewrite put the record back into the table, from where it is read again
    // below.
    store->hold(picture, tinyBitmap());
    ASSERT_TRUE(store->writeHeld(record));
    ASSERT_TRUE(grid.table().rewrite(1, record));

    grid.window.area = {.top = 0, .left = 0, .height = 4000, .width = 6400};
    buildDefaultColumns(grid, kCell);
    ASSERT_EQ(grid.columns.size(), 2u);
    EXPECT_EQ(grid.columns[1].displayLength, 24);
    ASSERT_EQ(grid.table().read(1, record), ReadStatus::Live);
    // The height comes before the width, so one row of two pixels is 00001x00002. The text has 22
    // characters and is filled up to 24.
    EXPECT_EQ(gridCellText(grid, grid.columns[1], record, 24), "Typ BMP/24 00001x00002  ");
    ASSERT_EQ(grid.table().read(2, record), ReadStatus::Live);
    EXPECT_EQ(gridCellText(grid, grid.columns[1], record, 24), std::string(24, ' '));
    releaseLayoutChain(grid.layout);
}

}  // namespace
}  // namespace tuvak
