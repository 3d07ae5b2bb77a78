#pragma once

#include <optional>

#include "host/desktop/painter.h"

namespace tuvak::host {

/// The next item in a direction (1 or -1) that is no separator, going round the ends.
[[nodiscard]] std::optional<int> neighbourItem(const Menu& menu, std::optional<int> from, int direction);

[[nodiscard]] std::optional<int> itemWithAccessKey(const Menu& menu, char32_t character);

/// One open list of menu items. It scrolls where the window is too low for all of them.
class PopupMenu {
public:
    enum class Side { Below, Right };

    /// Opens beside `anchor`, inside `bounds`. The items must outlive it.
    PopupMenu(const Menu& items, UiFont& font, PixelRect anchor, Side side, PixelRect bounds);

    const Menu& items() const { return *items_; }
    PixelRect area() const { return area_; }
    PixelRect itemArea(int index) const;
    [[nodiscard]] std::optional<int> itemAt(PixelPoint position) const;

    [[nodiscard]] std::optional<int> selected() const { return selected_; }
    /// Scrolls the item into view.
    void select(std::optional<int> index);

    void paint(Painter painter) const;

private:
    PixelRect listArea() const;
    void paintItem(Painter& painter, int index) const;

    const Menu* items_;
    UiFont* font_;
    std::vector<int> tops_;  ///< of each item, and of what would follow the last
    int textIndent_ = 0;
    PixelRect area_;
    int scroll_ = 0;
    std::optional<int> selected_;
};

}  // namespace tuvak::host
