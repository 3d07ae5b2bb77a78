/*
 * Scans a grid's rows once to gather counts, the minimum, maximum and sum of one column and the
 * length of its widest text, then either shows the figures in a box or sets the column's width
 * from them. forEachGridRow drives the pass and columnStatistics collects from it. The box's text
 * marks its figures with two control characters, which the drawing code turns into inverse colour.
 * A user abort stops the pass early, so both users of the figures check aborted() before using
 * them.
 */
#include <algorithm>

#include "forms/grid/grid_operations.h"
#include "forms/record_display.h"
#include "runtime/coded_text.h"
#include "runtime/number_text.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "screen/cell_output.h"
#include "screen/frames.h"
#include "screen/input.h"
#include "screen/mouse.h"
#include "screen/text_metrics.h"
#include "screen/text_window.h"
#include "tables/query/index/indexed_table.h"
#include "tables/query/links/linked_records.h"
#include "tables/values/field_access.h"
#include "tables/values/value_text.h"

// The statistics of a column over the grid's rows, and the width that fits its widest value. Both take one pass over
// the table and keep no record but the one being looked at.

namespace tuvak::inline forms {
namespace {

constexpr char kHighlightOn = 20;
constexpr char kHighlightOff = 19;
constexpr int kCountPlaces = 8;
/// The sum may outgrow the width of the column's values by this much.
constexpr int kSumWidening = 5;

/// Columns whose values can be compared and, unless they are moments in time, added up.
[[nodiscard]] bool isNumeric(const ItemDescriptor& item) {
    // The last test relies on the order of ItemType's enumerators: where a new type is placed
    // decides whether its columns get a minimum and maximum.
    return !item.holdsText() && item.type != ItemType::CodeList && item.type <= ItemType::VariableText;
}

// Makes no test for text itself, so columnStatistics combines it with isNumeric.
[[nodiscard]] bool isSummed(const ItemDescriptor& item) {
    return !item.holdsDate() && !item.holdsPeriod() && !item.holdsDateTime() && item.type != ItemType::ShortPeriod;
}

void appendLine(std::string& text, std::string_view label, std::string_view value) {
    text += fromUtf8(label);
    text += kHighlightOn;
    text += value;
    text += kHighlightOff;
    text += '\n';
}

std::string countText(RecordNumber count) {
    std::string text(kCountPlaces, ' ');
    formatIntRight(count, text, 0, kCountPlaces);
    return text;
}

// Widths are measured on this form, since the two control characters take no place on the screen.
std::string withoutHighlight(std::string_view text) {
    std::string plain(text);
    std::erase(plain, kHighlightOn);
    std::erase(plain, kHighlightOff);
    return plain;
}

int cellWidth() { return std::max(currentTextWindow().cell.width, 1); }

}  // namespace

// Reads into a record of its own, leaving `grid.record` and any edits in it alone. That record is
// reused for each row, so `visit` must not keep the view it is given.
void forEachGridRow(GridState& grid, const std::function<void(RecordView)>& visit) {
    Table& table = grid.table();
    const KeptPosition kept(table);
    Record record = grid.layout.definition->newRecord();
    table.rewind();
    for (ReadStatus status; (status = readRecordByKey(grid.layout, record, Step::Next)) != ReadStatus::End;) {
        if (aborted() || status == ReadStatus::Failed) return;
        if (!isGridRow(grid, record, status)) continue;
        // Marked rows are left out even when they meet the conditions: with 10 such rows and 3 of
        // them marked, `visit` runs 7 times.
        if (isMarkedRecord(grid, currentRecordNumber(table))) continue;
        visit(RecordView(record));
    }
}

ColumnStatistics columnStatistics(GridState& grid, std::size_t column) {
    ColumnStatistics statistics;
    // Set before the early returns, so a column out of range or without an item still reports the
    // table's total.
    statistics.recordCount = grid.table().count();
    if (column >= grid.columns.size()) return statistics;
    const std::optional<ItemDescriptor> item = gridColumnItem(grid, grid.columns[column]);
    if (!item) return statistics;
    statistics.numeric = isNumeric(*item);
    const bool summed = statistics.numeric && isSummed(*item);
    forEachGridRow(grid, [&](RecordView record) {
        ++statistics.matching;
        statistics.widestLength =
            std::max(statistics.widestLength, static_cast<int>(characterCount(trim(formatFieldText(*item, record)))));
        if (!statistics.numeric) return;
        const NumericValue value = fetchFieldValue(*item, record);
        // The first value seeds the minimum, maximum and sum, so no artificial start value can
        // leak into the result. An empty minimum therefore also means that no numeric value was
        // seen.
        if (!statistics.minimum) {
            statistics.minimum = statistics.maximum = value;
            if (summed) statistics.sum = value;
            return;
        }
        if (number::compare(value, *statistics.minimum) < 0) statistics.minimum = value;
        if (number::compare(value, *statistics.maximum) > 0) statistics.maximum = value;
        if (summed) statistics.sum = number::add(*statistics.sum, value);
    });
    return statistics;
}

std::string statisticsText(const GridState& grid, std::size_t column, const ColumnStatistics& statistics) {
    std::string text;
    appendLine(text, "Celkový počet vět:  ", countText(statistics.recordCount));
    appendLine(text, "Z toho vyhovuje:    ", countText(statistics.matching));
    if (!statistics.minimum || column >= grid.columns.size()) return text;
    const std::optional<ItemDescriptor> item = gridColumnItem(grid, grid.columns[column]);
    if (!item) return text;
    appendLine(text, "Minimum:        ", formatItemValue(*item, *statistics.minimum));
    appendLine(text, "Maximum:        ", formatItemValue(*item, *statistics.maximum));
    if (statistics.sum) {
        ItemDescriptor wider = *item;
        // Widens a positive width code only, for example from 8 to 13; zero and negative codes
        // stay as they are.
        if (wider.display.widthCode > 0)
            wider.display.widthCode = static_cast<std::int16_t>(wider.display.widthCode + kSumWidening);
        std::string sum = formatItemValue(wider, *statistics.sum);
        // A sum that the column's own format cannot hold is shown in full.
        if (sum.find('#') != std::string::npos) sum = number::toText(*statistics.sum);
        appendLine(text, "Součet:    ", sum);
    }
    return text;
}

void showColumnStatistics(GridState& grid, std::size_t column, CellAttribute attribute) {
    const int shape = mouseCursorShape();
    setMouseCursor(pointer_shape::kWait);
    const ColumnStatistics statistics = columnStatistics(grid, column);
    // Restored ahead of the abort check, so that an aborted pass does not leave the wait pointer
    // behind.
    setMouseCursor(shape);
    if (aborted()) return;
    const std::string text = statisticsText(grid, column, statistics);
    std::vector<std::string_view> lines;
    // The lines are views into `text`, which must outlive them. The newline that ends the text
    // adds no empty line: "ab\n" gives the single line "ab".
    for (std::string_view rest = text; !rest.empty();) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        lines.push_back(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    std::size_t width = 0;
    for (const std::string_view line : lines) width = std::max(width, characterCount(withoutHighlight(line)));
    // A framed box over the top of the grid's rows, each figure highlighted, until a key is pressed.
    const TextWindow& window = currentTextWindow();
    const CellMetrics cell = window.cell;
    const CellAttribute colour = attribute != 0 ? attribute : window.style.text;
    // Two cells are added each way for the frame: the five lines of a summed column make a box
    // seven cells high.
    const Rect area{window.edges.top + grid.header.height, window.edges.left,
                    (static_cast<int>(lines.size()) + 2) * cell.height, (static_cast<int>(width) + 2) * cell.width};
    if (!showTextWindow({.area = area,
                         .attribute = colour,
                         .flags = window_flag::kAllSides | window_flag::kSingleFrame,
                         .frameAttribute = colour})) {
        return;
    }
    // Set up after the box has opened, so the early return above closes nothing.
    const OnExit close([] { closeWindow(); });
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const std::string_view line = lines[row];
        // Splits the line where its figure begins; the label is drawn first and the figure
        // continues from the point where it ended. Without a highlight the second part is empty.
        const std::size_t on = std::min(line.find(kHighlightOn), line.size());
        const Point end =
            writeInWindow(fieldPosition(CellPoint{static_cast<int>(row) + 1, 1}), colour, line.substr(0, on));
        writeInWindow(end, inverseAttribute(colour), withoutHighlight(line.substr(on)));
    }
    (void)getKey();
}

void fitColumnWidth(GridState& grid, std::size_t column) {
    if (column >= grid.columns.size()) return;
    const ColumnStatistics statistics = columnStatistics(grid, column);
    if (aborted()) return;
    GridColumn& shown = grid.columns[column];
    const int cell = cellWidth();
    int length = statistics.widestLength;
    if (statistics.minimum) {
        // A minimum exists only if columnStatistics found this column's item, which is why the
        // item is used here without a test.
        const std::optional<ItemDescriptor> item = gridColumnItem(grid, shown);
        for (const std::optional<NumericValue>& value : {statistics.minimum, statistics.maximum}) {
            length = std::max(length, static_cast<int>(characterCount(trim(formatItemValue(*item, *value)))));
        }
    }
    // Keeps a column without rows, or with blank values, at least one character wide.
    length = std::max(length, 1);
    // The sign carries over: -12 with a new length of 7 becomes -7.
    shown.displayLength = shown.displayLength < 0 ? -length : length;
    // The heading needs its width across the column; turned by 90 degrees it needs its height, and its width sets
    // the height of the band of headings.
    const TextExtent heading = measureText(shown.title, grid.header.colour);
    const int headingHeight = std::max(heading.ascent + heading.descent, currentTextWindow().cell.height);
    const int across = grid.header.turned ? headingHeight : heading.width;
    // The band is shared by the columns, so it may grow here but does not shrink below what
    // another heading needs.
    grid.header.height = std::max(grid.header.height, grid.header.turned ? heading.width : headingHeight);
    // One cell is added as margin. With a cell of 80, a length of 7 and a heading of 600, the
    // width is 80 + max(560, 600) = 680.
    shown.width = cell + std::max(cell * length, across);
    grid.layoutChanged = true;
}

}  // namespace tuvak::inline forms
