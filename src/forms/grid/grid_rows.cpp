/*
 * Finds, steps through and paints the rows of a grid in the current text window. nextGridRow is
 * the search behind stepping, page filling and the count of matches. drawGridFrame settles which
 * columns fit and how many rows a page holds; row drawing and gridSpotAt read that from the grid,
 * so it has to run first after a change of columns or window. redrawGrid passes the other rows of
 * the page through grid.row for drawGridRow, then puts the current row back and draws it last.
 * Coordinates and widths are in tenths.
 */
#include "forms/grid/grid_rows.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "forms/grid/grid_operations.h"
#include "graphics/picture_files.h"
#include "interp/context.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "screen/cell_output.h"
#include "screen/dialogs.h"
#include "screen/drawing.h"
#include "screen/screen_state.h"
#include "screen/text_window.h"
#include "screen/window_record.h"
#include "tables/storage/memo_store.h"
#include "tables/values/value_text.h"

namespace tuvak::inline forms {
namespace {

constexpr int kBeepRefused = 4;
constexpr char kMarkCharacter = '\x10';
constexpr std::size_t kColumnNameLength = 14;
/// The thickness of a grid line, in tenths.
constexpr int kTenthsPerLine = 10;

// Looked up anew at each call, so the grid's own window has to be the current one whenever a
// function here measures or draws.
const TextWindow& gridWindow() { return currentTextWindow(); }

/// The table's record `number` when it is a row of the grid.
bool readRow(GridState& grid, RecordNumber number, Record& record) {
    // The range check comes before the read, so callers may pass 0 or a number past the end. The
    // read fills `record` before the conditions are tested; after false it can hold a record that
    // is not a row, which is why callers search with a scratch copy.
    if (number < 1 || number > grid.table().count()) return false;
    const ReadStatus status = grid.table().read(number, record);
    return isGridRow(grid, record, status);
}

/// Whether the cell's value is a number, which is shown as "#"s when it does not fit.
[[nodiscard]] bool isNumericCell(const ItemDescriptor& item) {
    switch (item.type) {
        case ItemType::Text: return item.textKind() == TextKind::Number || item.textKind() == TextKind::Double;
        case ItemType::Computed:
        case ItemType::CodeList:
        case ItemType::PackedName:
        case ItemType::WideText: return false;
        // This relies on the order of the ItemType enumerators: a type declared up to Counter
        // counts as a number unless a case above names it. A new type placed before Counter that
        // is not a number needs its own case.
        default: return static_cast<int>(item.type) <= static_cast<int>(ItemType::Counter);
    }
}

/// "Typ PNG/24 00480x00640" for a stored picture: its format, bits for a pixel, height and width; blanks without one.
std::string pictureDescription(GridState& grid, const ItemDescriptor& item, RecordView record) {
    constexpr std::size_t kDescriptionLength = 24;
    std::string text(kDescriptionLength, ' ');
    MemoStore* store = grid.table().memos();
    // A table without a memo store, a field without a stored picture and bytes that cannot be read
    // as a picture all end in the same 24 blanks.
    const auto bytes = store ? store->load(item, record) : std::nullopt;
    const auto picture = bytes && !bytes->empty() ? readPictureFile(*bytes) : std::nullopt;
    if (!picture) return text;
    // Indexed by the picture's format value, so the names must stay in the order of that
    // enumeration.
    static constexpr std::array<std::string_view, 5> kNames{"BMP", "PCX", "TIF", "JPG", "PNG"};
    const std::string description =
        fmt::format("Typ {}/{:02} {:05}x{:05}", kNames[static_cast<std::size_t>(picture->format)],
                    picture->bitsPerPixel, picture->pixels.size().height, picture->pixels.size().width);
    // Only the start of the blanks is overwritten, which keeps the length: the 22 characters of
    // "Typ PNG/24 00480x00640" are followed by two blanks.
    return text.replace(0, description.size(), description);
}

// Row 0 begins right below the title band. With a window top of 0, a band of 200 and a cell height
// of 160, row 2 begins at 200 + 2 * 160 = 520.
std::int32_t rowTop(const GridState& grid, int row) {
    return gridWindow().edges.top + grid.header.band + row * gridWindow().cell.height;
}

/// The columns shown, in the order placed: the fixed ones, then from the first scrolled one to the last shown.
std::vector<std::size_t> shownColumns(const GridState& grid) {
    std::vector<std::size_t> shown;
    const std::size_t visible = grid.visibleCount();
    for (std::size_t i = 0; i < std::min(grid.shown.fixed, visible); ++i) shown.push_back(i);
    // Starting at the larger of the two keeps a fixed column from being listed twice when
    // firstScrolled lies among the fixed ones.
    for (std::size_t i = std::max(grid.shown.firstScrolled, grid.shown.fixed); i <= grid.shown.last && i < visible; ++i)
        shown.push_back(i);
    return shown;
}

/// The left edge of each shown column, and its width as drawn.
struct PlacedColumn {
    std::size_t index;
    std::int32_t left;
    std::int32_t width;
};

std::vector<PlacedColumn> placeColumns(const GridState& grid) {
    std::vector<PlacedColumn> placed;
    std::int32_t x = gridWindow().edges.left + grid.marks.columnWidth;
    for (const std::size_t index : shownColumns(grid)) {
        // The last column may be cut off by the window's right edge, so its width is the one that
        // drawGridFrame worked out; the others are drawn at full width.
        const std::int32_t width = index == grid.shown.last ? grid.shown.lastWidth : grid.columns[index].width;
        placed.push_back({index, x, width});
        x += width;
    }
    return placed;
}

void drawTitles(GridState& grid, const std::vector<PlacedColumn>& placed) {
    const TextWindow& window = gridWindow();
    const int cellWidth = window.cell.width;
    clearInWindow({window.edges.top, window.edges.left, grid.header.band, window.edges.width()}, grid.header.colour);
    for (const PlacedColumn& column : placed) {
        const GridColumn& entry = grid.columns[column.index];
        const CellAttribute colour = column.index == grid.cursorColumn ? grid.colours.cursorTitle : grid.header.colour;
        // One cell of the width is kept free for margins: a column 480 wide with cells of 80 has
        // room for 5 characters. At least one character is attempted even in a narrower column.
        const int room = std::max((column.width - cellWidth) / cellWidth, 1);
        std::string title(entry.title.substr(0, std::min<std::size_t>(entry.title.size(), room)));
        if (grid.header.turned) {
            // Turned titles run from the band's bottom, one character to a cell of height.
            const ScopedValue turned(screenState().rotatedText, true);
            clearInWindow({window.edges.top, column.left, grid.header.band, column.width - cellWidth}, colour);
            writeInWindow({window.edges.top + grid.header.band - window.cell.descent, column.left + cellWidth / 2},
                          colour, entry.title);
        } else {
            const auto length = static_cast<int>(characterCount(title));
            // Centres the title in whole cells: 4 characters in a room of 10 are indented by 3
            // cells. A title as long as the room gets no indent.
            const int indent = std::max((room - length) / 2, 0) * cellWidth;
            clearInWindow({window.edges.top, column.left, grid.header.band, column.width - cellWidth / 2}, colour);
            writeInWindow({window.edges.top + window.cell.ascent(), column.left + indent + cellWidth / 2}, colour,
                          title);
        }
        // The sort digit and the plus sign are written after the title, because clearing the
        // title's background would wipe them. The digit is the column's place among the sort keys,
        // so 1 marks the first key.
        if (entry.sortPriority() > 0) {
            writeInWindow({window.edges.top + window.cell.ascent(), column.left}, colour,
                          std::string(1, static_cast<char>('0' + entry.sortPriority())));
        }
        if (entry.summed())
            writeInWindow({window.edges.top + window.cell.ascent(), column.left + column.width - cellWidth - cellWidth},
                          colour, "+");
    }
}

/// Draws the lines of a cell: below it, and at both sides; after the last fixed column a second line.
void drawCellLines(const GridState& grid, const PlacedColumn& column, std::int32_t top) {
    const TextWindow& window = gridWindow();
    // One value holds two colours: the low four bits for the ordinary lines, the next four for the
    // second line after the fixed columns. For example, 0x87 gives 7 and 8.
    const int light = grid.colours.lines & 0x0F;
    const int dark = grid.colours.lines >> 4 & 0x0F;
    // Both lines lie one line's thickness inside the cell, so that clearing the next row or
    // column, which begins at this cell's outer edge, does not erase them.
    const std::int32_t bottom = top + window.cell.height - kTenthsPerLine;
    const std::int32_t right = column.left + column.width - kTenthsPerLine;
    drawLine(Point{bottom, column.left}, Point{bottom, right}, light);
    drawLine(Point{top, right}, Point{bottom, right}, light);
    if (grid.shown.fixed > 0 && column.index + 1 == grid.shown.fixed)
        drawLine(Point{top, right - kTenthsPerLine}, Point{bottom, right - kTenthsPerLine}, dark);
}

}  // namespace

// The search begins one step beyond `from` and does not return `from` itself, so 0 with step 1
// covers the table from record 1, and count + 1 with step -1 covers it from the last record. `by`
// must not be 0. Nothing comes back at the table's end and also when aborted() stops the search;
// `record` may have been overwritten by then.
std::optional<RecordNumber> nextGridRow(GridState& grid, RecordNumber from, int by, Record& record) {
    const RecordNumber count = grid.table().count();
    for (RecordNumber number = from + by; number >= 1 && number <= count && !aborted(); number += by)
        if (readRow(grid, number, record)) return number;
    return std::nullopt;
}

std::optional<GridSpot> gridSpotAt(const GridState& grid, Point point) {
    const TextWindow& window = gridWindow();
    if (point.row < window.edges.top || point.row >= window.edges.bottom) return std::nullopt;
    // Row -1 stands for the title band. With the first row at 200 and a cell height of 160, a
    // point at 530 gives (530 - 200) / 160 = 2. A point in the mark column or to the right of the
    // last column belongs to no spot.
    const int row = point.row < rowTop(grid, 0) ? -1 : (point.row - rowTop(grid, 0)) / window.cell.height;
    if (row >= grid.rows.perPage) return std::nullopt;
    for (const PlacedColumn& column : placeColumns(grid))
        if (point.column >= column.left && point.column < column.left + column.width)
            return GridSpot{column.index, row};
    return std::nullopt;
}

// The minimum of 1 matters because callers divide by this width.
int gridCellWidth() { return std::max(gridWindow().cell.width, 1); }

int gridPageRows(const GridState& grid) {
    const TextWindow& window = gridWindow();
    // At least one row is reported even when the title band fills the window, so that redrawGrid
    // can clamp the place between 0 and perPage - 1.
    return std::max((window.edges.height() - grid.header.band) / std::max(window.cell.height, 1), 1);
}

RowStep gridRowStep(GridState& grid, RowDirection direction) {
    // Searching in a copy leaves the record under edit untouched when no row is found.
    Record record = grid.row.record;
    std::optional<RecordNumber> found;
    // A new record counts as standing just past the table's end, so Previous from it reaches the
    // last row.
    const RecordNumber here = grid.row.existing ? grid.row.number : grid.table().count() + 1;
    switch (direction) {
        case RowDirection::First:
            found = nextGridRow(grid, 0, 1, record);
            if (found) grid.rows.first = *found;
            break;
        case RowDirection::Last:
            found = nextGridRow(grid, grid.table().count() + 1, -1, record);
            if (found) grid.rows.last = grid.rows.count = *found;
            break;
        case RowDirection::Next:
            // rows.last and rows.first remember where an earlier search ended; 0 means not known.
            // If record 7 of 1000 is the last row, the first Next from it reads 8 to 1000 in vain
            // and stores 7, and later ones return at once. Code that changes which records are
            // rows must reset both, or the old bounds would block steps.
            if (grid.rows.last > 0 && here >= grid.rows.last) return RowStep::None;
            found = nextGridRow(grid, here, 1, record);
            if (!found) grid.rows.last = grid.rows.count = here;
            break;
        case RowDirection::Previous:
            if (grid.rows.first > 0 && here <= grid.rows.first) return RowStep::None;
            found = nextGridRow(grid, here, -1, record);
            if (!found && grid.row.existing) grid.rows.first = here;
            break;
        case RowDirection::Again:
            // Reads the same record again; if it is no longer a row, the nearest row after it is
            // taken, and failing that the nearest before it.
            if (readRow(grid, here, record)) found = here;
            if (!found) found = nextGridRow(grid, here, 1, record);
            if (!found) found = nextGridRow(grid, here, -1, record);
            break;
    }
    if (!found) return RowStep::None;
    grid.row.record = std::move(record);
    // Record and saved copy become equal and the change flag falls, so an edit that has not been
    // written by now is lost. Callers write it before stepping.
    grid.row.saved = grid.row.record;
    grid.row.number = *found;
    grid.row.existing = true;
    grid.row.changed = false;
    return RowStep::Read;
}

std::string gridCellText(GridState& grid, const GridColumn& column, RecordView record, int characters) {
    const std::optional<ItemDescriptor> item = gridColumnItem(grid, column);
    if (!item || characters <= 0) return std::string(std::max(characters, 0), ' ');
    std::string text;
    if (item->type == ItemType::Picture) {
        text = pictureDescription(grid, *item, record);
    } else if (item->type != ItemType::File) {
        text = formatFieldText(*item, record);
        // A value stored outside the record can have several lines; only the first one fits a
        // cell. Without a line end the whole text is kept.
        if (item->isOutside()) text = text.substr(0, std::min(text.find_first_of("\r\n"), text.size()));
    }
    const bool numeric = isNumericCell(*item);
    // Numbers lose the blanks on both sides because they are aligned to the right below; leading
    // blanks of a text are part of it and stay.
    const std::string_view shown = numeric ? trim(text) : trimRight(text);
    const auto length = static_cast<int>(characterCount(shown));
    if (length > characters) {
        // A cut number would read as a different value, so 1234 in 3 characters shows as "###" and
        // the full digits go to overflowText. A text is simply cut, "abcdef" in 4 characters to
        // "abcd".
        if (numeric) {
            grid.overflowText = std::string(shown);
            return std::string(static_cast<std::size_t>(characters), '#');
        }
        grid.overflowText.clear();
        return std::string(shown.substr(0, characterOffset(shown, static_cast<std::size_t>(characters))));
    }
    std::string fitted = numeric ? std::string(static_cast<std::size_t>(characters - length), ' ') + std::string(shown)
                                 : std::string(shown) + std::string(static_cast<std::size_t>(characters - length), ' ');
    return fitted;
}

void drawGridFrame(GridState& grid) {
    const TextWindow& window = gridWindow();
    const int cellWidth = gridCellWidth();
    const std::size_t visible = grid.visibleCount();
    grid.cursorColumn = std::min(grid.cursorColumn, visible > 0 ? visible - 1 : 0);
    // At least one visible column stays outside the fixed ones, or there would be nothing to
    // scroll.
    grid.shown.fixed = std::min(grid.shown.fixed, visible > 0 ? visible - 1 : 0);
    // A cursor left of the scrolled part pulls that part back to itself; the loop below handles a
    // cursor too far to the right.
    if (grid.cursorColumn >= grid.shown.fixed && grid.cursorColumn < grid.shown.firstScrolled)
        grid.shown.firstScrolled = grid.cursorColumn;
    grid.shown.firstScrolled = std::max(grid.shown.firstScrolled, grid.shown.fixed);
    // Lays the columns out and scrolls by one until the cursor's column fits whole. Take a window
    // from 0 to 600, cells of 80, no mark column and three columns of 250: the third gets only
    // 100, so with the cursor on it firstScrolled goes from 0 to 1 and the second and third fit.
    // The loop ends because firstScrolled grows each time and stops at the cursor's column.
    for (;;) {
        std::int32_t x = window.edges.left + grid.marks.columnWidth;
        const std::int32_t right = window.edges.right;
        grid.shown.last = 0;
        grid.shown.lastWidth = 0;
        bool cursorClipped = false;
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < std::min(grid.shown.fixed, visible); ++i) order.push_back(i);
        for (std::size_t i = grid.shown.firstScrolled; i < visible; ++i) order.push_back(i);
        for (const std::size_t index : order) {
            const std::int32_t width = std::min(grid.columns[index].width, right - x);
            // A remainder no wider than one cell and a line cannot show a character, so the page
            // ends before that column.
            if (width <= cellWidth + kTenthsPerLine) break;
            grid.shown.last = index;
            grid.shown.lastWidth = width;
            // Only the last column placed can be clipped: it takes all the space left, the next
            // one gets width 0 and ends the loop, so the flag is not overwritten.
            cursorClipped = index == grid.cursorColumn && width < grid.columns[index].width;
            x += width;
        }
        const bool cursorBeyond = grid.cursorColumn > grid.shown.last;
        if ((cursorBeyond || cursorClipped) && grid.shown.firstScrolled + 1 < visible &&
            grid.shown.firstScrolled < grid.cursorColumn) {
            ++grid.shown.firstScrolled;
            continue;
        }
        break;
    }
    // If the cursor's column could not be placed even so, the cursor moves back to the last one
    // that was.
    grid.cursorColumn = std::min(grid.cursorColumn, grid.shown.last);
    grid.rows.perPage = gridPageRows(grid);
    drawTitles(grid, placeColumns(grid));
}

void drawGridRow(GridState& grid, CellAttribute colour) {
    const TextWindow& window = gridWindow();
    const int cellWidth = gridCellWidth();
    const std::int32_t top = rowTop(grid, grid.rows.place);
    // The kind of row is told by the colour passed in, so this has to be worked out before the
    // deleted colour or the cell rule replaces it.
    const bool currentRow = colour == grid.colours.cursor || colour == grid.colours.newRecord;
    if (grid.colours.deleted > 1 && grid.row.existing && grid.layout.definition->isDeleted(grid.row.record))
        colour = grid.colours.deleted;
    if (grid.colours.cellRule)
        if (const auto ruled = grid.colours.cellRule(grid.row.record)) colour = completedAttribute(*ruled, colour);
    if (grid.marks.columnWidth > 0) {
        const bool marked = grid.row.existing && grid.marks.has(grid.row.number);
        // In mode 0 the sign stands at marked records, in the other modes at those without a mark.
        const bool shows = grid.marks.mode == 0 ? marked : !marked;
        writeInWindow({top + window.cell.ascent(), window.edges.left}, colour,
                      std::string(1, shows ? kMarkCharacter : ' '));
    }
    for (const PlacedColumn& column : placeColumns(grid)) {
        const int characters = std::max((column.width - cellWidth) / cellWidth, 1);
        const bool current = column.index == grid.cursorColumn && currentRow;
        const CellAttribute cellColour = current ? grid.colours.currentCell : colour;
        // The background takes the row's colour and only the text takes the cell's, so the current
        // cell is highlighted over its padded characters while its margins stay in the row's
        // colour. The lines come last because this clearing would remove them.
        clearInWindow({top, column.left, window.cell.height, column.width}, colour);
        writeInWindow({top + window.cell.ascent(), column.left + cellWidth / 2}, cellColour,
                      gridCellText(grid, grid.columns[column.index], grid.row.record, characters));
        drawCellLines(grid, column, top);
    }
}

void redrawGrid(GridState& grid) {
    const ScreenUpdate update;
    drawGridFrame(grid);
    const TextWindow& window = gridWindow();
    clearInWindow({rowTop(grid, 0), window.edges.left, window.edges.bottom - rowTop(grid, 0), window.edges.width()},
                  grid.colours.normal);
    // The page may have become shorter, or moveGridRows may have counted the place beyond it.
    grid.rows.place = std::clamp(grid.rows.place, 0, grid.rows.perPage - 1);

    // Walk back from the current row to the first row of the page.
    const Record current = grid.row.record;
    const Record saved = grid.row.saved;
    const RecordNumber number = grid.row.number;
    const bool existing = grid.row.existing;
    const bool changed = grid.row.changed;
    const RecordNumber from = existing ? number : grid.table().count() + 1;
    std::vector<std::pair<RecordNumber, Record>> above;
    Record record = current;
    for (RecordNumber at = from; static_cast<int>(above.size()) < grid.rows.place;) {
        const auto found = nextGridRow(grid, at, -1, record);
        if (!found) break;
        above.emplace_back(*found, record);
        at = *found;
    }
    // With fewer rows above than wanted the current row moves up: place 5 with three rows found
    // becomes 3, and the page begins with the first row.
    grid.rows.place = static_cast<int>(above.size());
    std::vector<std::pair<RecordNumber, Record>> below;
    for (RecordNumber at = from;
         existing && grid.rows.place + 1 + static_cast<int>(below.size()) < grid.rows.perPage;) {
        const auto found = nextGridRow(grid, at, 1, record);
        if (!found) break;
        below.emplace_back(*found, record);
        at = *found;
    }

    const int currentRow = grid.rows.place;
    const auto drawOther = [&](int row, std::pair<RecordNumber, Record>& entry) {
        grid.rows.place = row;
        grid.row.record = std::move(entry.second);
        grid.row.number = entry.first;
        grid.row.existing = true;
        drawGridRow(grid, grid.colours.normal);
    };
    // `above` was filled walking backwards, so its first entry belongs directly over the current
    // row and its last at the top of the page.
    for (int row = 0; row < static_cast<int>(above.size()); ++row) drawOther(currentRow - 1 - row, above[row]);
    for (int row = 0; row < static_cast<int>(below.size()); ++row) drawOther(currentRow + 1 + row, below[row]);
    grid.rows.place = currentRow;
    grid.row.record = current;
    grid.row.saved = saved;
    grid.row.number = number;
    grid.row.existing = existing;
    grid.row.changed = changed;
    // The exception is a read-only grid with no rows, which has neither a current record nor a new
    // one to draw.
    if (grid.rows.count > 0 || existing || !grid.readOnly)
        drawGridRow(grid, existing ? grid.colours.cursor : grid.colours.newRecord);
    showGridStatus(grid);
}

void moveGridRows(GridState& grid, int count) {
    const int step = count < 0 ? -1 : 1;
    // The place follows each successful step and may leave the page: place 8 plus 5 steps gives
    // 13, which redrawGrid brings back to 9 on a page of 10. A count of 0 only redraws.
    for (int moved = 0; moved != count; moved += step) {
        if (gridRowStep(grid, step < 0 ? RowDirection::Previous : RowDirection::Next) != RowStep::Read) break;
        grid.rows.place += step;
    }
    redrawGrid(grid);
}

std::string matchCountText(RecordNumber count, bool inTable) {
    const std::string number = fmt::format("{}", count);
    return fromUtf8(inTable ? "V tabulce " : "Vyhovuje  ") + number + fromUtf8(" řádků");
}

std::string recordStatusText(const GridState& grid) {
    // A new record shows the number after the last known row; a negative count is taken as 0,
    // which gives 1.
    const RecordNumber number = grid.row.existing ? grid.row.number : std::max(grid.rows.count, RecordNumber{0}) + 1;
    return fmt::format("{} #{:08}", grid.row.existing ? "OPR" : "VST", number);
}

void showGridStatus(GridState& grid) {
    const TextWindow& window = gridWindow();
    const int cells = std::max(window.edges.width() / gridCellWidth(), 1);
    const bool filtered = grid.conditions.filter || grid.conditions.record || grid.conditions.global;
    // A negative count means not counted yet. Counting reads the whole table, so the result is
    // kept for later calls, and code that changes the conditions has to make it negative again.
    if (filtered && grid.rows.matching < 0) {
        Record record = grid.row.record;
        grid.rows.matching = 0;
        for (auto number = nextGridRow(grid, 0, 1, record); number; number = nextGridRow(grid, *number, 1, record))
            ++grid.rows.matching;
    }
    std::string left = matchCountText(filtered ? grid.rows.matching : grid.table().count(), !filtered);
    const std::string right = recordStatusText(grid);
    const auto used = static_cast<int>(characterCount(left) + right.size());
    // The blanks push the record number to the right edge: 80 cells less 20 characters on the left
    // and 13 on the right leave 47. One blank always separates the two.
    left += std::string(static_cast<std::size_t>(std::max(cells - used, 1)), ' ');
    showMessageLine(left + right, MessageLine::CurrentWindow);
}

bool GridMarks::has(RecordNumber number) const { return std::ranges::find(numbers_, number) != numbers_.end(); }

// Adding a number that is already there succeeds without storing it twice, so a single erase in
// remove is enough. False means that the list is full.
bool GridMarks::add(RecordNumber number) {
    if (has(number)) return true;
    if (numbers_.size() >= kMaxMarks) return false;
    numbers_.push_back(number);
    return true;
}

bool GridMarks::remove(RecordNumber number) {
    const auto found = std::ranges::find(numbers_, number);
    if (found == numbers_.end()) return false;
    numbers_.erase(found);
    return true;
}

void applyGridMark(GridState& grid) {
    using Operation = GridMarks::Operation;
    // The request is taken out before anything else, so it runs once even when it has no effect on
    // a new record.
    const Operation operation = std::exchange(grid.marks.pending, Operation::None);
    // A marked record loses its mark whichever operation was asked for; only Toggle goes on to
    // mark one that had none, with a beep when the list is full.
    if (operation == Operation::None || !grid.row.existing || grid.marks.remove(grid.row.number)) return;
    if (operation == Operation::Toggle && !grid.marks.add(grid.row.number)) beep(kBeepRefused);
}

void publishGridPosition(InterpreterContext& context, const GridState& grid) {
    context.variables.setNumber(SystemVariable::Veta, grid.row.existing ? grid.row.number : 0);
    std::string name;
    if (grid.cursorColumn < grid.columns.size()) name = gridColumnName(grid, grid.columns[grid.cursorColumn]);
    // The name is always 14 long: a shorter one is filled with blanks, a longer one cut, and
    // without a column under the cursor it is all blanks.
    name.resize(kColumnNameLength, ' ');
    context.variables.setText(SystemVariable::Vstpol, name);
}

}  // namespace tuvak::inline forms
