/*
 * Builds a grid's columns straight from its table's definition and supplies their default titles,
 * lengths and widths. buildDefaultColumns formats against one cleared record and makes a column
 * per item or array element: the title and the display length come first, because the width is
 * computed from both. Titles, lengths and type names depend on the item alone; the width also
 * needs the grid's window and the cell width.
 */
#include "forms/grid/grid_columns.h"

#include <fmt/format.h>

#include <algorithm>

#include "runtime/coded_text.h"
#include "runtime/letters.h"
#include "tables/values/value_text.h"

namespace tuvak::inline forms {
namespace {

constexpr int kMemoLength = 40;
constexpr int kPictureLength = 24;
// Kept free beside a column when its width is limited, so that one long text cannot fill the whole
// window.
constexpr int kFewestRightOfColumn = 5;

[[nodiscard]] bool isTrailerName(std::string_view name) { return name.starts_with('#'); }

}  // namespace

// Memos and pictures get fixed lengths before any display width of the item is looked at. Other
// items take their own display width, or else the length of the cleared record's formatted value,
// never less than 1.
int displayLengthOf(const ItemDescriptor& item, RecordView empty) {
    switch (item.type) {
        case ItemType::Memo:
        case ItemType::DbfMemo: return kMemoLength;
        case ItemType::Picture: return kPictureLength;
        default: break;
    }
    if (const int width = displayWidthOf(item); width > 0) return width;
    return std::max(static_cast<int>(characterCount(formatFieldText(item, empty))), 1);
}

std::string defaultColumnTitle(std::string_view itemName, int arrayIndex) {
    std::string title(trimRight(itemName));
    if (!title.empty()) title[0] = toUpperCz(title[0]);
    if (arrayIndex > 0) title += fmt::format("[{}]", arrayIndex);
    return title;
}

std::int32_t defaultColumnWidth(const GridState& grid, const GridColumn& column, int cellWidth) {
    const int margin = cellWidth;
    const auto titleCells = static_cast<int>(characterCount(column.title));
    const int cells = std::max(std::abs(column.displayLength), titleCells);
    // With cells 8 wide, 10 characters ask for 10 * 8 + 8 = 88. A window 100 wide allows only 100
    // - 40 = 60, so the column gets 60. In a very narrow window the limit stays at two cells
    // instead of falling to zero or below.
    const std::int32_t widest = std::max(grid.window.area.width - kFewestRightOfColumn * cellWidth, 2 * cellWidth);
    return std::min(cells * cellWidth + margin, widest);
}

void buildDefaultColumns(GridState& grid, int cellWidth) {
    grid.columns.clear();
    grid.hiddenCount = 0;
    const RelationDefinition& definition = *grid.layout.definition;
    const Record empty = definition.newRecord();
    for (std::size_t place = 0; place < definition.items.size(); ++place) {
        const ItemDescriptor& item = definition.items[place];
        // The trailer items are the last ones: with 10 items and a trailer of 4, places 6 to 9.
        const bool trailer = place + definition.trailerItemCount >= definition.items.size();
        // The deletion mark is no column; it shows as the colour of a deleted row.
        if (!trailer && equalsNoCase(trimRight(item.name), "vm")) continue;
        // A plain item passes the inner loop once with array index 0; an array of 3 gives three
        // columns with indexes 1 to 3.
        const int elements = std::max(item.arrayCount, 1);
        for (int element = 0; element < elements; ++element) {
            GridColumn column;
            // This is the item's place in the definition's list, not a byte offset in the record.
            column.itemOffset = static_cast<std::uint16_t>(place);
            column.arrayIndex = static_cast<std::uint16_t>(item.arrayCount > 0 ? element + 1 : 0);
            column.title = defaultColumnTitle(item.name, column.arrayIndex);
            column.displayLength = displayLengthOf(item.arrayCount > 0 ? itemElement(item, element + 1) : item, empty);
            if (trailer || isTrailerName(item.name)) column.flags |= GridColumn::Trailer;
            column.width = defaultColumnWidth(grid, column, cellWidth);
            grid.columns.push_back(std::move(column));
        }
    }
}

std::string_view columnTypeName(ItemType type) {
    switch (type) {
        case ItemType::Integer:
        case ItemType::Digits: return "Numerický nezáporný";
        case ItemType::Text:
        case ItemType::Computed:
        case ItemType::PackedName:
        case ItemType::Binary:
        case ItemType::VariableText: return "Textový";
        case ItemType::ShortPeriod:
        case ItemType::Period: return "Období";
        case ItemType::Decimal:
        case ItemType::Date:
        // Leaves the switch for the return below it, unlike the default case, whose empty text
        // means that the type has no name.
        case ItemType::LongDecimal: break;
        case ItemType::CodeList: return "Knihovní";
        case ItemType::ShortDate: return "Datumový";
        case ItemType::DateTime: return "Datum a čas";
        case ItemType::Memo:
        case ItemType::DbfMemo: return "Memo";
        default: return {};
    }
    // Types 4 and 16 are numbers, 14 a date.
    return type == ItemType::Date ? "Datumový" : "Numerický";
}

}  // namespace tuvak::inline forms
