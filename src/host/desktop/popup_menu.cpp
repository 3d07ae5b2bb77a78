#include "host/desktop/popup_menu.h"

#include <algorithm>

namespace tuvak::host {
namespace {

constexpr int kItemHeight = 26;
constexpr int kSeparatorHeight = 9;
constexpr int kPadding = 4;
constexpr int kTextMargin = 12;
constexpr int kArrowRoom = 26;
constexpr int kShortcutGap = 24;
constexpr int kNarrowest = 140;
constexpr double kRadius = 6;
constexpr double kItemRadius = 4;

int heightOf(const MenuItem& item) {
    if (item.separator) return kSeparatorHeight;
    return std::max(kItemHeight, item.image ? item.image->size.height + kPadding : 0);
}

}  // namespace

std::optional<int> neighbourItem(const Menu& menu, std::optional<int> from, int direction) {
    const int count = static_cast<int>(menu.size());
    int index = from.value_or(direction > 0 ? -1 : 0);
    for (int tries = 0; tries < count; ++tries) {
        index = (index + direction + count) % count;
        if (!menu[index].separator) return index;
    }
    return std::nullopt;
}

std::optional<int> itemWithAccessKey(const Menu& menu, char32_t character) {
    const auto found = std::ranges::find_if(menu, [key = foldAccessKey(character)](const MenuItem& item) {
        return key != 0 && item.enabled && parseMenuLabel(item.text).accessKey == key;
    });
    return found == menu.end() ? std::nullopt : std::optional(static_cast<int>(found - menu.begin()));
}

PopupMenu::PopupMenu(const Menu& items, UiFont& font, PixelRect anchor, Side side, PixelRect bounds)
    : items_(&items), font_(&font), tops_{0} {
    int textWidth = 0;
    for (const MenuItem& item : items) {
        const MenuLabel label = parseMenuLabel(item.separator ? "" : item.text);
        const int shortcut = label.shortcut.empty() ? 0 : kShortcutGap + font.width(label.shortcut);
        textWidth = std::max(textWidth, font.width(label.text) + shortcut);
        if (item.image) textIndent_ = std::max(textIndent_, item.image->size.width + 2 * kPadding);
        tops_.push_back(tops_.back() + heightOf(item));
    }
    area_.height = std::min(tops_.back() + 2 * kPadding, bounds.height);
    area_.width =
        std::min(std::max(2 * kPadding + kTextMargin + textIndent_ + textWidth + kArrowRoom, kNarrowest), bounds.width);

    const bool fitsRight = anchor.right() + area_.width <= bounds.right();
    const int left = side == Side::Below ? anchor.left : fitsRight ? anchor.right() : anchor.left - area_.width;
    const int top = side == Side::Below ? anchor.bottom() : anchor.top - kPadding;
    area_.top = std::clamp(top, bounds.top, bounds.bottom() - area_.height);
    area_.left = std::clamp(left, bounds.left, bounds.right() - area_.width);
}

PixelRect PopupMenu::listArea() const { return area_.inset(kPadding); }

PixelRect PopupMenu::itemArea(int index) const {
    const PixelRect list = listArea();
    return {list.top + tops_[index] - scroll_, list.left, tops_[index + 1] - tops_[index], list.width};
}

std::optional<int> PopupMenu::itemAt(PixelPoint position) const {
    for (int i = 0; listArea().contains(position) && i < std::ssize(*items_); ++i) {
        if (itemArea(i).contains(position) && !(*items_)[i].separator) return i;
    }
    return std::nullopt;
}

void PopupMenu::select(std::optional<int> index) {
    selected_ = index;
    if (!index) return;
    // A glimpse of the neighbours tells that there is more, and lets the pointer reach them.
    const int glimpse = kItemHeight / 2;
    const int visible = listArea().height;
    scroll_ = std::min(std::max(scroll_, tops_[*index + 1] + glimpse - visible), tops_[*index] - glimpse);
    scroll_ = std::clamp(scroll_, 0, std::max(tops_.back() - visible, 0));
}

void PopupMenu::paintItem(Painter& painter, int index) const {
    const MenuItem& item = (*items_)[index];
    const PixelRect row = itemArea(index);
    const int middle = row.top + row.height / 2;
    if (!painter.touches(row)) return;
    if (item.separator) return painter.fill({middle, row.left + kPadding, 1, row.width - 2 * kPadding}, theme::kRule);

    const bool lit = selected_ == index && item.enabled;
    if (selected_ == index) painter.fillRounded(row, kItemRadius, lit ? theme::kAccent : theme::kBar);
    const Colour ink = lit ? theme::kSurface : item.greyed ? theme::kGreyedText : theme::kText;
    if (item.image) painter.drawImage(*item.image, {middle - item.image->size.height / 2, row.left + kTextMargin});

    const MenuLabel label = parseMenuLabel(item.text);
    const int textLeft = row.left + kTextMargin + textIndent_;
    painter.drawLabel(*font_, {row.top, textLeft, row.height, row.right() - textLeft}, label, ink);
    const int shortcutWidth = font_->width(label.shortcut);
    painter.drawLabel(*font_, {row.top, row.right() - kArrowRoom - shortcutWidth, row.height, shortcutWidth},
                      {.text = label.shortcut}, ink == theme::kText ? theme::kSoftText : ink);
    if (!item.children.empty()) {
        const double tip = row.right() - kTextMargin + 2.0;
        const Spot arrow[] = {{tip - 4, middle - 4.0}, {tip, middle + 0.0}, {tip - 4, middle + 4.0}};
        painter.strokeLines(arrow, 1.4, ink);
    }
}

void PopupMenu::paint(Painter painter) const {
    painter.drawShadow(area_);
    painter.drawPanel(area_, kRadius, theme::kSurface, theme::kOutline);
    Painter list = painter.clipped(listArea());
    for (int i = 0; i < std::ssize(*items_); ++i) paintItem(list, i);
}

}  // namespace tuvak::host
