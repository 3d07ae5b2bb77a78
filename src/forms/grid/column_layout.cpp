#include "forms/grid/column_layout.h"

#include <algorithm>

#include "forms/record_display.h"
#include "forms/record_stepping.h"
#include "runtime/coded_text.h"
#include "screen/cell_output.h"
#include "screen/text_window.h"
#include "tables/values/value_text.h"

namespace tuvak::inline forms {
namespace {

/// Pictures, files and memos show no more than this of their text.
constexpr int kWidestOutsideValue = 40;

/// The text filled with blanks, or cut, to `width` characters.
std::string padOrCut(std::string_view text, std::size_t width) {
    const std::size_t count = characterCount(text);
    if (count > width) return std::string(text.substr(0, characterOffset(text, width)));
    std::string filled(text);
    filled.append(width - count, ' ');
    return filled;
}

[[nodiscard]] bool isWide(const ItemDescriptor& item) { return item.isOutside(); }

/// The characters that the item's value takes in its line.
int valueWidth(const ItemDescriptor& item, int width) {
    const int outside = std::min(width, kWidestOutsideValue);
    if (item.type == ItemType::Picture || item.type == ItemType::File) return outside;
    const int shown = displayWidthOf(item);
    if (item.type == ItemType::Memo || item.type == ItemType::DbfMemo) {
        if (shown > 0) return outside;
        return item.length > 0 && item.length < width ? item.length : outside;
    }
    if (shown > 0) return shown;
    if (item.holdsText()) return std::max(item.length, 1);
    // A number as wide as its value: as wide as the value of a cleared record.
    return std::max(static_cast<int>(characterCount(formatItemValue(item, NumericValue()))), 1);
}

/// The items that a record shows: those declared, without the deletion mark and the trailer.
std::span<const ItemDescriptor> shownItems(const RelationDefinition& definition) {
    const std::span<const ItemDescriptor> own = definition.ownItems();
    return own.empty() ? own : own.first(own.size() - 1);
}

/// Gives each entry its line and column in the record's block, from the separators.
void placeEntries(ColumnLayoutList& list) {
    int line = 0;
    int column = 0;
    for (LayoutEntry& entry : list.entries) {
        entry.line = line;
        entry.column = column;
        column += entry.width;
        if (entry.separator == LayoutEntry::Separator::NewLine) {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
    list.lines = list.entries.empty() ? 1 : list.entries.back().line + 1;
}

ColumnLayoutList oneLineLayout(const RelationDefinition& definition, int width) {
    ColumnLayoutList list;
    const std::span<const ItemDescriptor> items = shownItems(definition);
    for (std::size_t place = 0; place < items.size(); ++place) {
        const ItemDescriptor& item = items[place];
        int shown = valueWidth(item, width);
        if (!isWide(item) && shown >= width / 2) shown = width / 2 - 1;
        const std::string name(trimRight(item.name));
        shown = std::max({shown, static_cast<int>(characterCount(name)), 1});
        list.entries.push_back({.item = place, .width = shown});
        std::string heading = name;
        heading.append(static_cast<std::size_t>(shown) - characterCount(name), ' ');
        list.names.push_back(std::move(heading));
    }
    return list;
}

ColumnLayoutList labelledLayout(int mode, const RelationDefinition& definition, int width) {
    ColumnLayoutList list;
    const std::span<const ItemDescriptor> items = shownItems(definition);
    int running = 0;
    for (std::size_t place = 0; place < items.size(); ++place) {
        const ItemDescriptor& item = items[place];
        const std::string name(trimRight(item.name));
        const int nameLength = static_cast<int>(characterCount(name));
        const int shown = std::max(valueWidth(item, width), 1);
        const int needed = shown + nameLength + 3;
        // A memo with a display width of its own always starts a line.
        const bool startsLine =
            (item.type == ItemType::Memo || item.type == ItemType::DbfMemo) && displayWidthOf(item) > 0;
        if (mode == 1 && !list.entries.empty() &&
            (startsLine || (running + needed > width + 1 && (needed <= width || running > width)))) {
            list.entries.back().separator = LayoutEntry::Separator::NewLine;
            running = 0;
        }
        running += needed;
        if (running > width + 1) running %= std::max(width, 1);
        list.entries.push_back(
            {.label = true, .text = name + ":", .width = nameLength + 1, .separator = LayoutEntry::Separator::Blank});
        const auto separator = mode == 2 ? LayoutEntry::Separator::NewLine : LayoutEntry::Separator::Blank;
        list.entries.push_back({.item = place, .width = shown, .separator = separator});
    }
    return list;
}

std::optional<ItemDescriptor> itemOf(const ColumnGrid& grid, const LayoutEntry& entry) {
    const RelationDefinition& definition = *grid.group().layout->definition;
    const std::span<const ItemDescriptor> items = shownItems(definition);
    if (entry.label || entry.item >= items.size()) return std::nullopt;
    return items[entry.item];
}

/// The value as the grid shows it: filled or cut to the field's width, a memo on one line.
std::string cellText(const ItemDescriptor& item, RecordView record, int width) {
    std::string text = formatFieldText(item, record);
    std::ranges::replace(text, '\r', ' ');
    std::ranges::replace(text, '\n', ' ');
    return padOrCut(text, static_cast<std::size_t>(width));
}

[[nodiscard]] bool oneLine(const ColumnGrid& grid) { return grid.list.lines == 1; }

int windowColumns() {
    const TextWindow& window = currentTextWindow();
    return window.edges.width() / std::max(window.cell.width, 1);
}

/// The part of the window that the grid takes, in cells from 0.
struct Cells {
    int top, left, rows, columns;
};

Cells areaOf(const ColumnGrid& grid) {
    const int rows = windowRows();
    const int columns = windowColumns();
    if (!grid.area) return {0, 0, rows, columns};
    const int top = std::clamp(grid.area->top, 0, rows - 1);
    const int left = std::clamp(grid.area->left, 0, columns - 1);
    return {top, left, std::clamp(grid.area->rows, 1, rows - top), std::clamp(grid.area->columns, 1, columns - left)};
}

/// A cell of the grid's area as the text cursor counts it.
Point areaPosition(const ColumnGrid& grid, int row, int column) {
    const Cells area = areaOf(grid);
    return fieldPosition(CellPoint{area.top + row + 1, area.left + column + 1});
}

/// The lines above the records: the line of names, which only a layout of one line to a record has.
int headerLines(const ColumnGrid& grid) { return oneLine(grid) ? 1 : 0; }

/// The line of the grid's area where a record's block begins.
int blockLine(const ColumnGrid& grid, int row) { return headerLines(grid) + row * grid.list.lines; }

/// The page that holds the current field: with one line to a record, the fields that fit the window from the current
/// one forward when it lies right of the page, else backward; with blocks of lines, every field.
void choosePage(ColumnGrid& grid) {
    const std::size_t count = grid.list.entries.size();
    if (!oneLine(grid)) {
        grid.pageFirst = 0;
        grid.pageEnd = count;
        grid.pageOffset = 0;
        return;
    }
    const int columns = areaOf(grid).columns;
    const auto fits = [&](std::size_t first, std::size_t end) {
        if (end <= first) return true;
        const LayoutEntry& last = grid.list.entries[end - 1];
        return last.column + last.width - grid.list.entries[first].column <= columns;
    };
    if (grid.field >= grid.pageFirst && grid.field < grid.pageEnd && fits(grid.pageFirst, grid.pageEnd)) return;
    if (grid.field < grid.pageFirst) {
        std::size_t first = grid.field;
        while (first > 0 && fits(first - 1, grid.field + 1)) --first;
        grid.pageFirst = first;
    } else {
        grid.pageFirst = grid.field;
    }
    std::size_t end = grid.pageFirst + 1;
    while (end < count && fits(grid.pageFirst, end + 1)) ++end;
    grid.pageEnd = std::max(end, grid.field + 1);
    grid.pageOffset = grid.list.entries[grid.pageFirst].column;
}

void drawNames(const ColumnGrid& grid) {
    if (!oneLine(grid)) return;
    std::string line;
    for (std::size_t place = grid.pageFirst; place < grid.pageEnd; ++place) {
        line += grid.list.names[place];
        line += ' ';
    }
    writeInWindow(areaPosition(grid, 0, 0), grid.colours.names,
                  padOrCut(line, static_cast<std::size_t>(areaOf(grid).columns)));
}

void clearRow(const ColumnGrid& grid, int line) {
    writeInWindow(areaPosition(grid, line, 0), grid.colours.rows,
                  std::string(static_cast<std::size_t>(areaOf(grid).columns), ' '));
}

}  // namespace

ColumnLayoutList buildColumnLayoutList(int mode, const RelationDefinition& definition, int width) {
    width = std::max(width, 4);
    ColumnLayoutList list = mode == 0 ? oneLineLayout(definition, width) : labelledLayout(mode, definition, width);
    if (!list.entries.empty()) list.entries.back().separator = LayoutEntry::Separator::NewLine;
    // One line to a record keeps its fields on one line however wide they are; the pages show them by turns.
    if (mode == 0)
        for (std::size_t place = 0; place + 1 < list.entries.size(); ++place)
            list.entries[place].separator = LayoutEntry::Separator::Blank;
    placeEntries(list);
    if (mode == 0) list.lines = 1;
    return list;
}

int layoutRowsShown(const ColumnGrid& grid) {
    return std::max((areaOf(grid).rows - headerLines(grid)) / grid.list.lines, 1);
}

Point layoutFieldPosition(const ColumnGrid& grid) {
    const LayoutEntry& entry = grid.list.entries[grid.field];
    return areaPosition(grid, blockLine(grid, grid.row) + entry.line, entry.column - grid.pageOffset);
}

void drawLayoutRecord(const ColumnGrid& grid, RecordView record, int row, std::optional<CellAttribute> colour) {
    const int top = blockLine(grid, row);
    for (int line = 0; line < grid.list.lines; ++line) clearRow(grid, top + line);
    for (std::size_t place = grid.pageFirst; place < grid.pageEnd; ++place) {
        const LayoutEntry& entry = grid.list.entries[place];
        const Point where = areaPosition(grid, top + entry.line, entry.column - grid.pageOffset);
        if (entry.label) {
            writeInWindow(where, grid.colours.names, entry.text);
        } else if (const std::optional<ItemDescriptor> item = itemOf(grid, entry)) {
            writeInWindow(where, colour, cellText(*item, record, entry.width) + ' ');
        }
    }
}

void drawLayoutField(const ColumnGrid& grid) {
    const LayoutEntry& entry = grid.list.entries[grid.field];
    if (const std::optional<ItemDescriptor> item = itemOf(grid, entry)) {
        const std::optional<CellAttribute> colour =
            grid.colours.currentField ? grid.colours.currentField : grid.colours.currentRow;
        writeInWindow(layoutFieldPosition(grid), colour, cellText(*item, grid.group().current.record, entry.width));
    }
}

void updateLayoutScreen(ColumnGrid& grid) {
    choosePage(grid);
    drawNames(grid);
    FormGroup& group = grid.group();
    const int shown = layoutRowsShown(grid);
    grid.row = std::clamp(grid.row, 0, shown - 1);
    // The records above the current one, as far up as its row lies; fewer when the table begins sooner.
    const RecordNumber here = group.current.stored ? group.current.number : group.current.lastNumber + 1;
    std::vector<Record> above;
    Record neighbour = group.current.record;
    for (RecordNumber from = here; static_cast<int>(above.size()) < grid.row;) {
        const std::optional<RecordNumber> number = neighbourRecord(group, from, -1, neighbour);
        if (!number) break;
        above.push_back(neighbour);
        from = *number;
    }
    grid.row = static_cast<int>(above.size());
    for (int row = 0; row < grid.row; ++row)
        drawLayoutRecord(grid, above[static_cast<std::size_t>(grid.row - 1 - row)], row, grid.colours.rows);
    drawLayoutRecord(grid, group.current.record, grid.row, grid.colours.currentRow);
    int row = grid.row + 1;
    if (group.current.stored) {
        for (RecordNumber from = here; row < shown; ++row) {
            const std::optional<RecordNumber> number = neighbourRecord(group, from, 1, neighbour);
            if (!number) break;
            drawLayoutRecord(grid, neighbour, row, grid.colours.rows);
            from = *number;
        }
    }
    for (; row < shown; ++row)
        for (int line = 0; line < grid.list.lines; ++line) clearRow(grid, blockLine(grid, row) + line);
    drawLayoutField(grid);
}

StepResult stepLayoutRecord(ColumnGrid& grid, StepMode mode) {
    const StepResult result = stepFormRecord(grid.form, mode);
    if (result != StepResult::Show) return result;
    const int shown = layoutRowsShown(grid);
    switch (mode) {
        case StepMode::Forward: grid.row = std::min(grid.row + 1, shown - 1); break;
        case StepMode::Backward: grid.row = std::max(grid.row - 1, 0); break;
        case StepMode::Start: grid.row = 0; break;
    }
    return result;
}

}  // namespace tuvak::inline forms
