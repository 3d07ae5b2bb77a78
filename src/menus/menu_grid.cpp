/*
 * Computes where the columns of a menu start and which entries are in view. `layOutColumns` picks
 * one row or equal columns and lets `spread` turn widths into starts; MenuGrid scrolls over such
 * starts and needs at least one column.
 */
#include "menus/menu_grid.h"

#include <algorithm>
#include <numeric>

namespace tuvak::inline menus {
namespace {

/// Shares out what the columns leave of a width, the first ones getting the odd cells.
std::vector<int> spread(std::span<const int> widths, int total) {
    const int count = static_cast<int>(widths.size());
    // Each column takes its width and one cell more. Widths 3 and 4 in a total of 12 leave 4 spare
    // cells and give the starts 0, 6 and 13.
    const int spare = std::max(total + 1 - std::reduce(widths.begin(), widths.end(), count), 0);
    std::vector<int> starts{0};
    for (int i = 0; i < count; ++i)
        starts.push_back(starts.back() + widths[i] + 1 + spare / count + (i < spare % count));
    return starts;
}

}  // namespace

int MenuGrid::lastInView() const { return std::min(first + pageSize(), count) - 1; }

void MenuGrid::moveTo(int index) {
    current = std::max(std::min(index, count - 1), 0);
    const int rowStart = current - columnOf(current);
    // Both bounds are multiples of the column count, so `first` stays at a row's start. With 3
    // columns, 4 rows and `first` 0, entry 20 scrolls to 9.
    first = std::clamp(first, std::max(rowStart - pageSize() + columns(), 0), rowStart);
}

std::vector<int> layOutColumns(std::span<const int> entryWidths, ColumnWishes wishes) {
    const int count = static_cast<int>(entryWidths.size());
    const int room = std::max(wishes.width > 0 ? std::min(wishes.width, wishes.widest) : wishes.widest, 1);
    const int atLeast = wishes.width > 0 ? room : std::min(wishes.narrowest, room);
    if (wishes.columns == 0 && count > 0 && std::reduce(entryWidths.begin(), entryWidths.end(), count - 1) <= room) {
        return spread(entryWidths, atLeast);
    }
    const int widestEntry = count > 0 ? std::max(std::ranges::max(entryWidths), 1) : 1;
    const int wanted = wishes.columns > 0 ? wishes.columns : (room + 1) / (widestEntry + 1);
    const int columns = std::clamp(wanted, 1, (room + 1) / 2);
    return spread(std::vector<int>(columns, std::min(widestEntry, (room + 1) / columns - 1)), atLeast);
}

}  // namespace tuvak::inline menus
