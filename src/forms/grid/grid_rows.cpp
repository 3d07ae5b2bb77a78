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

const TextWindow& gridWindow() { return currentTextWindow(); }

/// The table's record `number` when it is a row of the grid.
bool readRow(GridState& grid, RecordNumber number, Record& record) {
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
        default: return static_cast<int>(item.type) <= static_cast<int>(ItemType::Counter);
    }
}

/// "Typ PNG/24 00480x00640" for a stored picture: its format, bits for a pixel, height and width; blanks without one.
std::string pictureDescription(GridState& grid, const ItemDescriptor& item, RecordView record) {
    constexpr std::size_t kDescriptionLength = 24;
    std::string text(kDescriptionLength, ' ');
    MemoStore* store = grid.table().memos();
    const auto bytes = store ? store->load(item, record) : std::nullopt;
    const auto picture = bytes && !bytes->empty() ? readPictureFile(*bytes) : std::nullopt;
    if (!picture) return text;
    static constexpr std::array<std::string_view, 5> kNames{"BMP", "PCX", "TIF", "JPG", "PNG"};
    const std::string description =
        fmt::format("Typ {}/{:02} {:05}x{:05}", kNames[static_cast<std::size_t>(picture->format)],
                    picture->bitsPerPixel, picture->pixels.size().height, picture->pixels.size().width);
    return text.replace(0, description.size(), description);
}

std::int32_t rowTop(const GridState& grid, int row) {
    return gridWindow().edges.top + grid.headerBand + row * gridWindow().cell.height;
}

/// The columns shown, in the order placed: the fixed ones, then from the first scrolled one to the last shown.
std::vector<std::size_t> shownColumns(const GridState& grid) {
    std::vector<std::size_t> shown;
    const std::size_t visible = grid.visibleCount();
    for (std::size_t i = 0; i < std::min(grid.fixedColumns, visible); ++i) shown.push_back(i);
    for (std::size_t i = std::max(grid.firstScrolledColumn, grid.fixedColumns);
         i <= grid.lastShownColumn && i < visible; ++i)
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
    std::int32_t x = gridWindow().edges.left + grid.markColumnOption;
    for (const std::size_t index : shownColumns(grid)) {
        const std::int32_t width = index == grid.lastShownColumn ? grid.lastShownWidth : grid.columns[index].width;
        placed.push_back({index, x, width});
        x += width;
    }
    return placed;
}

void drawTitles(GridState& grid, const std::vector<PlacedColumn>& placed) {
    const TextWindow& window = gridWindow();
    const int cellWidth = window.cell.width;
    clearInWindow({window.edges.top, window.edges.left, grid.headerBand, window.edges.width()},
                  grid.titleAttributeColumns);
    for (const PlacedColumn& column : placed) {
        const GridColumn& entry = grid.columns[column.index];
        const CellAttribute colour =
            column.index == grid.cursorColumn ? grid.cursorTitleColour : grid.titleAttributeColumns;
        const int room = std::max((column.width - cellWidth) / cellWidth, 1);
        std::string title(entry.title.substr(0, std::min<std::size_t>(entry.title.size(), room)));
        if (grid.titleLayoutSwitch) {
            // Turned titles run from the band's bottom, one character to a cell of height.
            const ScopedValue turned(screenState().rotatedText, true);
            clearInWindow({window.edges.top, column.left, grid.headerBand, column.width - cellWidth}, colour);
            writeInWindow({window.edges.top + grid.headerBand - window.cell.descent, column.left + cellWidth / 2},
                          colour, entry.title);
        } else {
            const auto length = static_cast<int>(characterCount(title));
            const int indent = std::max((room - length) / 2, 0) * cellWidth;
            clearInWindow({window.edges.top, column.left, grid.headerBand, column.width - cellWidth / 2}, colour);
            writeInWindow({window.edges.top + window.cell.ascent(), column.left + indent + cellWidth / 2}, colour,
                          title);
        }
        if (entry.sortPriority() > 0) {
            writeInWindow({window.edges.top + window.cell.ascent(), column.left}, colour,
                          std::string(1, static_cast<char>('0' + entry.sortPriority())));
        }
        if (entry.flags & GridColumn::Flag2000)
            writeInWindow({window.edges.top + window.cell.ascent(), column.left + column.width - cellWidth - cellWidth},
                          colour, "+");
    }
}

/// Draws the lines of a cell: below it, and at both sides; after the last fixed column a second line.
void drawCellLines(const GridState& grid, const PlacedColumn& column, std::int32_t top) {
    const TextWindow& window = gridWindow();
    const int light = grid.lineColours & 0x0F;
    const int dark = grid.lineColours >> 4 & 0x0F;
    const std::int32_t bottom = top + window.cell.height - kTenthsPerLine;
    const std::int32_t right = column.left + column.width - kTenthsPerLine;
    drawLine(Point{bottom, column.left}, Point{bottom, right}, light);
    drawLine(Point{top, right}, Point{bottom, right}, light);
    if (grid.fixedColumns > 0 && column.index + 1 == grid.fixedColumns)
        drawLine(Point{top, right - kTenthsPerLine}, Point{bottom, right - kTenthsPerLine}, dark);
}

}  // namespace

std::optional<RecordNumber> nextGridRow(GridState& grid, RecordNumber from, int by, Record& record) {
    const RecordNumber count = grid.table().count();
    for (RecordNumber number = from + by; number >= 1 && number <= count && !aborted(); number += by)
        if (readRow(grid, number, record)) return number;
    return std::nullopt;
}

std::optional<GridSpot> gridSpotAt(const GridState& grid, Point point) {
    const TextWindow& window = gridWindow();
    if (point.row < window.edges.top || point.row >= window.edges.bottom) return std::nullopt;
    const int row = point.row < rowTop(grid, 0) ? -1 : (point.row - rowTop(grid, 0)) / window.cell.height;
    if (row >= grid.rowsVisible) return std::nullopt;
    for (const PlacedColumn& column : placeColumns(grid))
        if (point.column >= column.left && point.column < column.left + column.width)
            return GridSpot{column.index, row};
    return std::nullopt;
}

int gridCellWidth() { return std::max(gridWindow().cell.width, 1); }

int gridPageRows(const GridState& grid) {
    const TextWindow& window = gridWindow();
    return std::max((window.edges.height() - grid.headerBand) / std::max(window.cell.height, 1), 1);
}

RowStep gridRowStep(GridState& grid, RowDirection direction) {
    Record record = grid.record;
    std::optional<RecordNumber> found;
    const RecordNumber here = grid.existingRecord ? grid.recordNumber : grid.table().count() + 1;
    switch (direction) {
        case RowDirection::First:
            found = nextGridRow(grid, 0, 1, record);
            if (found) grid.firstRowNumber = *found;
            break;
        case RowDirection::Last:
            found = nextGridRow(grid, grid.table().count() + 1, -1, record);
            if (found) grid.lastRowNumber = grid.rowCount = *found;
            break;
        case RowDirection::Next:
            if (grid.lastRowNumber > 0 && here >= grid.lastRowNumber) return RowStep::None;
            found = nextGridRow(grid, here, 1, record);
            if (!found) grid.lastRowNumber = grid.rowCount = here;
            break;
        case RowDirection::Previous:
            if (grid.firstRowNumber > 0 && here <= grid.firstRowNumber) return RowStep::None;
            found = nextGridRow(grid, here, -1, record);
            if (!found && grid.existingRecord) grid.firstRowNumber = here;
            break;
        case RowDirection::Again:
            if (readRow(grid, here, record)) found = here;
            if (!found) found = nextGridRow(grid, here, 1, record);
            if (!found) found = nextGridRow(grid, here, -1, record);
            break;
    }
    if (!found) return RowStep::None;
    grid.record = std::move(record);
    grid.savedRecord = grid.record;
    grid.recordNumber = *found;
    grid.existingRecord = true;
    grid.recordChanged = false;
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
        if (item->isOutside()) text = text.substr(0, std::min(text.find_first_of("\r\n"), text.size()));
    }
    const bool numeric = isNumericCell(*item);
    const std::string_view shown = numeric ? trim(text) : trimRight(text);
    const auto length = static_cast<int>(characterCount(shown));
    if (length > characters) {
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
    grid.fixedColumns = std::min(grid.fixedColumns, visible > 0 ? visible - 1 : 0);
    if (grid.cursorColumn >= grid.fixedColumns && grid.cursorColumn < grid.firstScrolledColumn)
        grid.firstScrolledColumn = grid.cursorColumn;
    grid.firstScrolledColumn = std::max(grid.firstScrolledColumn, grid.fixedColumns);
    for (;;) {
        std::int32_t x = window.edges.left + grid.markColumnOption;
        const std::int32_t right = window.edges.right;
        grid.lastShownColumn = 0;
        grid.lastShownWidth = 0;
        bool cursorClipped = false;
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < std::min(grid.fixedColumns, visible); ++i) order.push_back(i);
        for (std::size_t i = grid.firstScrolledColumn; i < visible; ++i) order.push_back(i);
        for (const std::size_t index : order) {
            const std::int32_t width = std::min(grid.columns[index].width, right - x);
            if (width <= cellWidth + kTenthsPerLine) break;
            grid.lastShownColumn = index;
            grid.lastShownWidth = width;
            cursorClipped = index == grid.cursorColumn && width < grid.columns[index].width;
            x += width;
        }
        const bool cursorBeyond = grid.cursorColumn > grid.lastShownColumn;
        if ((cursorBeyond || cursorClipped) && grid.firstScrolledColumn + 1 < visible &&
            grid.firstScrolledColumn < grid.cursorColumn) {
            ++grid.firstScrolledColumn;
            continue;
        }
        break;
    }
    grid.cursorColumn = std::min(grid.cursorColumn, grid.lastShownColumn);
    grid.rowsVisible = gridPageRows(grid);
    drawTitles(grid, placeColumns(grid));
}

void drawGridRow(GridState& grid, CellAttribute colour) {
    const TextWindow& window = gridWindow();
    const int cellWidth = gridCellWidth();
    const std::int32_t top = rowTop(grid, grid.gridScroll);
    const bool currentRow = colour == grid.cursorColour || colour == grid.newRecordColour;
    if (grid.deletedColour > 1 && grid.existingRecord && grid.layout.definition->isDeleted(grid.record))
        colour = grid.deletedColour;
    if (grid.cellColourRule)
        if (const auto ruled = grid.cellColourRule(grid.record)) colour = completedAttribute(*ruled, colour);
    if (grid.markColumnOption > 0) {
        const bool marked = grid.existingRecord && isMarked(grid, grid.recordNumber);
        const bool shows = grid.markMode == 0 ? marked : !marked;
        writeInWindow({top + window.cell.ascent(), window.edges.left}, colour,
                      std::string(1, shows ? kMarkCharacter : ' '));
    }
    for (const PlacedColumn& column : placeColumns(grid)) {
        const int characters = std::max((column.width - cellWidth) / cellWidth, 1);
        const bool current = column.index == grid.cursorColumn && currentRow;
        const CellAttribute cellColour = current ? grid.currentCellColour : colour;
        clearInWindow({top, column.left, window.cell.height, column.width}, colour);
        writeInWindow({top + window.cell.ascent(), column.left + cellWidth / 2}, cellColour,
                      gridCellText(grid, grid.columns[column.index], grid.record, characters));
        drawCellLines(grid, column, top);
    }
}

void redrawGrid(GridState& grid) {
    const ScreenUpdate update;
    drawGridFrame(grid);
    const TextWindow& window = gridWindow();
    clearInWindow({rowTop(grid, 0), window.edges.left, window.edges.bottom - rowTop(grid, 0), window.edges.width()},
                  grid.normalColour);
    grid.gridScroll = std::clamp(grid.gridScroll, 0, grid.rowsVisible - 1);

    // Walk back from the current row to the first row of the page.
    const Record current = grid.record;
    const Record saved = grid.savedRecord;
    const RecordNumber number = grid.recordNumber;
    const bool existing = grid.existingRecord;
    const bool changed = grid.recordChanged;
    const RecordNumber from = existing ? number : grid.table().count() + 1;
    std::vector<std::pair<RecordNumber, Record>> above;
    Record record = current;
    for (RecordNumber at = from; static_cast<int>(above.size()) < grid.gridScroll;) {
        const auto found = nextGridRow(grid, at, -1, record);
        if (!found) break;
        above.emplace_back(*found, record);
        at = *found;
    }
    grid.gridScroll = static_cast<int>(above.size());
    std::vector<std::pair<RecordNumber, Record>> below;
    for (RecordNumber at = from; existing && grid.gridScroll + 1 + static_cast<int>(below.size()) < grid.rowsVisible;) {
        const auto found = nextGridRow(grid, at, 1, record);
        if (!found) break;
        below.emplace_back(*found, record);
        at = *found;
    }

    const int currentRow = grid.gridScroll;
    const auto drawOther = [&](int row, std::pair<RecordNumber, Record>& entry) {
        grid.gridScroll = row;
        grid.record = std::move(entry.second);
        grid.recordNumber = entry.first;
        grid.existingRecord = true;
        drawGridRow(grid, grid.normalColour);
    };
    for (int row = 0; row < static_cast<int>(above.size()); ++row) drawOther(currentRow - 1 - row, above[row]);
    for (int row = 0; row < static_cast<int>(below.size()); ++row) drawOther(currentRow + 1 + row, below[row]);
    grid.gridScroll = currentRow;
    grid.record = current;
    grid.savedRecord = saved;
    grid.recordNumber = number;
    grid.existingRecord = existing;
    grid.recordChanged = changed;
    if (grid.rowCount > 0 || existing || !grid.readOnly)
        drawGridRow(grid, existing ? grid.cursorColour : grid.newRecordColour);
    showGridStatus(grid);
}

void moveGridRows(GridState& grid, int count) {
    const int step = count < 0 ? -1 : 1;
    for (int moved = 0; moved != count; moved += step) {
        if (gridRowStep(grid, step < 0 ? RowDirection::Previous : RowDirection::Next) != RowStep::Read) break;
        grid.gridScroll += step;
    }
    redrawGrid(grid);
}

std::string matchCountText(RecordNumber count, bool inTable) {
    const std::string number = fmt::format("{}", count);
    return fromUtf8(inTable ? "V tabulce " : "Vyhovuje  ") + number + fromUtf8(" řádků");
}

std::string recordStatusText(const GridState& grid) {
    const RecordNumber number = grid.existingRecord ? grid.recordNumber : std::max(grid.rowCount, RecordNumber{0}) + 1;
    return fmt::format("{} #{:08}", grid.existingRecord ? "OPR" : "VST", number);
}

void showGridStatus(GridState& grid) {
    const TextWindow& window = gridWindow();
    const int cells = std::max(window.edges.width() / gridCellWidth(), 1);
    const bool filtered = grid.filterCondition || grid.recordCondition || grid.globalCondition;
    if (filtered && grid.matchCount < 0) {
        Record record = grid.record;
        grid.matchCount = 0;
        for (auto number = nextGridRow(grid, 0, 1, record); number; number = nextGridRow(grid, *number, 1, record))
            ++grid.matchCount;
    }
    std::string left = matchCountText(filtered ? grid.matchCount : grid.table().count(), !filtered);
    const std::string right = recordStatusText(grid);
    const auto used = static_cast<int>(characterCount(left) + right.size());
    left += std::string(static_cast<std::size_t>(std::max(cells - used, 1)), ' ');
    showMessageLine(left + right, MessageLine::CurrentWindow);
}

bool isMarked(const GridState& grid, RecordNumber number) {
    return std::ranges::find(grid.markList, number) != grid.markList.end();
}

void applyGridMark(GridState& grid) {
    using Operation = GridState::MarkOperation;
    const Operation operation = std::exchange(grid.markOperation, Operation::None);
    if (operation == Operation::None || !grid.existingRecord) return;
    const auto found = std::ranges::find(grid.markList, grid.recordNumber);
    if (found != grid.markList.end()) {
        grid.markList.erase(found);
        return;
    }
    if (operation != Operation::Toggle) return;
    if (grid.markList.size() >= GridState::kMaxMarks) {
        beep(kBeepRefused);
        return;
    }
    grid.markList.push_back(grid.recordNumber);
}

void publishGridPosition(InterpreterContext& context, const GridState& grid) {
    context.variables.setNumber(SystemVariable::Veta, grid.existingRecord ? grid.recordNumber : 0);
    std::string name;
    if (grid.cursorColumn < grid.columns.size()) name = gridColumnName(grid, grid.columns[grid.cursorColumn]);
    name.resize(kColumnNameLength, ' ');
    context.variables.setText(SystemVariable::Vstpol, name);
}

}  // namespace tuvak::inline forms
