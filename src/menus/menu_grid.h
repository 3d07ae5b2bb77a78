#pragma once

#include <span>
#include <vector>

namespace tuvak::inline menus {

/// How the entries of a menu lie in rows and columns, and which of them is current. Widths are in cells.
struct MenuGrid {
    int count = 0;
    int rows = 1;             ///< in view
    std::vector<int> starts;  ///< of each column, and where one more would start
    int current = 0;
    int first = 0;  ///< the first entry in view

    int columns() const { return static_cast<int>(starts.size()) - 1; }
    int width() const { return starts.back() - 1; }
    int widthOf(int column) const { return starts[column + 1] - starts[column] - 1; }
    int pageSize() const { return rows * columns(); }
    int rowCount() const { return (count + columns() - 1) / columns(); }
    int lastInView() const;
    int columnOf(int index) const { return index % columns(); }
    int rowInView(int index) const { return (index - first) / columns(); }

    /// Makes an entry current, or the nearest one that exists, and scrolls just enough to show it.
    void moveTo(int index);
};

struct ColumnWishes {
    int columns = 0;  ///< 0: a single row if all entries fit in one, else as many as fit
    int width = 0;    ///< of them all; 0 for what they need
    int narrowest = 1;
    int widest = 1;  ///< the room there is
};

/// The starts of the columns for entries of these widths, a cell apart.
std::vector<int> layOutColumns(std::span<const int> entryWidths, ColumnWishes wishes);

}  // namespace tuvak::inline menus
