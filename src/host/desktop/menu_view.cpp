/*
 * Runs and paints a menu bar, the popup menus opened from it or at a point, and the tooltips of
 * both. popups_ is a stack whose last entry has the keyboard; with no popup open, current_ marks
 * the item in the bar. Pointer and key handling change this state through enterBarItem and
 * selectInPopup, and a chosen command leaves through finish, which clears the menus before it
 * reports. layOut keeps places_ parallel to bar_, so hit tests and painting share the same
 * rectangles.
 */
#include "host/desktop/menu_view.h"

#include <algorithm>

#include "host/desktop/icons.h"

namespace tuvak::host {
namespace {

constexpr int kBarMargin = 3;
// At 20 pixels a grid unit of a symbol is one pixel, at 40 it is two.
constexpr int kIconSize = 20;
constexpr int kLargeIconSize = 40;
constexpr int kButtonSideRoom = 5;
constexpr int kTextSideRoom = 10;
constexpr int kGapWidth = 13;
constexpr double kRadius = 4;

constexpr std::chrono::seconds kTooltipDelay{1};
constexpr int kTooltipPadding = 5;
constexpr int kTooltipDistance = 6;

}  // namespace

void MenuView::setBar(Menu bar) {
    if (bar == bar_) return;
    // current_, hovered_ and pressed_ are indices into bar_, so they must not outlive the old one.
    // An equal bar has returned above and leaves an open menu alone.
    if (current_) close();
    hovered_.reset();
    pressed_.reset();
    tooltip_.reset();
    bar_ = std::move(bar);
    layOut(window_);
}

void MenuView::setLarge(bool large) {
    if (std::exchange(large_, large) != large) layOut(window_);
}

// The cases must come in the same order as in paintBarItem, which works the icon size back out of
// the width: 20 + 10 = 30 pixels, or 50 when large.
int MenuView::widthOf(const MenuItem& item) const {
    if (item.separator) return kGapWidth;
    if (item.icon != Icon::None) return (large_ ? kLargeIconSize : kIconSize) + 2 * kButtonSideRoom;
    if (item.image && item.text.empty()) return item.image->size.width + 2 * kButtonSideRoom;
    return fonts_.regular.width(parseMenuLabel(item.text).text) + 2 * kTextSideRoom;
}

void MenuView::layOut(PixelSize window) {
    // A popup from the bar was placed for the old window size, so a new size closes it.
    if (std::exchange(window_, window) != window && current_) close();
    places_.clear();
    // Starts without width, so the first item begins at place.right(), which is 3.
    PixelRect place{kBarMargin, kBarMargin + 1, rowHeight() - 2 * kBarMargin - 1, 0};
    for (const MenuItem& item : bar_) {
        place = {place.top, place.right(), place.height, widthOf(item)};
        // Wraps to a new row, except for the first item, however wide. In a window 80 wide, three
        // icons of 30 would end at 33, 63 and 93, so the third starts again at 3.
        if (place.right() > window_.width && !places_.empty()) {
            place.top += place.height;
            place.left = places_.front().left;
        }
        places_.push_back(place);
    }
    barHeight_ = bar_.empty() ? 0 : place.bottom() + kBarMargin + 1;
    damageAll();
}

std::optional<int> MenuView::barItemAt(PixelPoint position) const {
    for (int i = 0; i < std::ssize(bar_); ++i) {
        if (places_[i].contains(position) && !bar_[i].separator) return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> MenuView::popupAt(PixelPoint position) const {
    // Searches from the end, because submenus are painted over their parents.
    for (std::size_t depth = popups_.size(); depth-- > 0;) {
        if (popups_[depth].area().contains(position)) return depth;
    }
    return std::nullopt;
}

void MenuView::openPopup(Menu menu, PixelPoint position, PopupEnd onEnd) {
    // Ends the menu that is open while ownMenu_ and onPopupEnd_ still belong to it.
    close();
    ownMenu_ = std::move(menu);
    onPopupEnd_ = std::move(onEnd);
    popups_.emplace_back(ownMenu_, fonts_.regular, PixelRect{position.y, position.x, 0, 0}, PopupMenu::Side::Below,
                         PixelRect::of(window_));
    damageAll();
}

// A null command means that nothing was chosen: onPopupEnd_ is told of that too, onCommand_ is
// not.
void MenuView::finish(std::optional<int> command) {
    // Must precede the clearing, after which nothing would tell that a menu or tooltip was on the
    // screen.
    if (active() || tooltip_) damageAll();
    popups_.clear();
    current_.reset();
    tooltip_.reset();
    pointerEntered_ = false;
    // The menu state is already reset here, so the callback may open another menu without losing
    // it. The exchange keeps an ending from being reported twice.
    if (const PopupEnd onEnd = std::exchange(onPopupEnd_, nullptr)) {
        onEnd(command);
    } else if (command) {
        onCommand_(*command);
    }
}

// When open is false, or the item is disabled or has no children, the item becomes current without
// a popup.
void MenuView::enterBarItem(std::optional<int> index, bool open) {
    popups_.clear();
    tooltip_.reset();
    current_ = index;
    if (index && open && bar_[*index].enabled && !bar_[*index].children.empty()) {
        // Reaches 3 pixels up into the bar: with a bar of 31 in a window of 600 it spans 28 to
        // 600.
        const PixelRect below{barHeight_ - kBarMargin, 0, window_.height - barHeight_ + kBarMargin, window_.width};
        popups_.emplace_back(bar_[*index].children, fonts_.regular, places_[*index], PopupMenu::Side::Below, below);
    }
    damageAll();
}

void MenuView::selectInPopup(std::size_t depth, std::optional<int> index) {
    // Closes the menus deeper than depth, which makes back() the one at depth. depth must be a
    // valid index.
    popups_.erase(popups_.begin() + static_cast<std::ptrdiff_t>(depth) + 1, popups_.end());
    PopupMenu& popup = popups_.back();
    popup.select(index);
    aimTooltip(index ? &popup.items()[*index] : nullptr, index ? popup.itemArea(*index) : PixelRect{});
    damageAll();
}

void MenuView::openSubmenu() {
    // Marks no damage itself: pointerMoved calls selectInPopup just before this, activate just
    // after.
    const PopupMenu& parent = popups_.back();
    const auto index = parent.selected();
    if (!index || !parent.items()[*index].enabled || parent.items()[*index].children.empty()) return;
    popups_.emplace_back(parent.items()[*index].children, fonts_.regular, parent.itemArea(*index),
                         PopupMenu::Side::Right, PixelRect::of(window_));
}

/// Carries out the item that has the keyboard: opens its menu, or reports its command.
void MenuView::activate() {
    const auto index = popups_.empty() ? current_ : popups_.back().selected();
    if (!index) return;
    const MenuItem& item = (popups_.empty() ? bar_ : popups_.back().items())[*index];
    if (!item.enabled) return;
    if (item.children.empty()) return finish(item.command);
    popups_.empty() ? enterBarItem(index, true) : openSubmenu();
    // The checks above ensure that a popup has been opened, so size() - 1 cannot wrap around.
    selectInPopup(popups_.size() - 1, neighbourItem(item.children, std::nullopt, 1));
}

void MenuView::pointerMoved(PixelPoint position) {
    if (const auto depth = popupAt(position)) {
        pointerEntered_ = true;
        const auto index = popups_[*depth].itemAt(position);
        // Staying on the same item keeps its submenu open and lets the tooltip delay run on.
        if (index == popups_[*depth].selected()) return;
        selectInPopup(*depth, index);
        return openSubmenu();
    }
    // The bar does not react while a menu from openPopup is open.
    const auto index = onPopupEnd_ ? std::nullopt : barItemAt(position);
    if (std::exchange(hovered_, index) == index) return;
    damageBar();
    // Once a menu is open, passing over another bar item switches to it; off the bar index is null
    // and the menu stays.
    if (current_ && index && index != current_) return enterBarItem(index, true);
    if (!active()) aimTooltip(index ? &bar_[*index] : nullptr, index ? places_[*index] : PixelRect{});
}

void MenuView::pointerLeft() {
    if (!std::exchange(hovered_, std::nullopt)) return;
    damageBar();
    hideTooltip();
}

void MenuView::pointerPressed(PixelPoint position) {
    hideTooltip();
    // Inside a popup a press selects, and the release carries the item out.
    if (popupAt(position)) return pointerMoved(position);
    const auto index = onPopupEnd_ ? std::nullopt : barItemAt(position);
    // Must be read before close(). A second press on a title whose menu is open then just closes
    // it.
    const bool wasOpen = index == current_ && !popups_.empty();
    close();
    if (!index || wasOpen || !bar_[*index].enabled) return;
    if (!bar_[*index].children.empty()) return enterBarItem(index, true);
    // Sets hovered_ too, since paintBarItem wants both for the pressed look and no motion need
    // have come first.
    pressed_ = hovered_ = index;
    damageBar();
}

// A bar button acts when released over the item that was pressed. A popup can open right under the
// pointer, so a release there chooses nothing until a move or press inside it has set
// pointerEntered_.
void MenuView::pointerReleased(PixelPoint position) {
    if (const auto index = std::exchange(pressed_, std::nullopt)) {
        damageBar();
        if (barItemAt(position) == index) finish(bar_[*index].command);
    } else if (const auto depth = popupAt(position); depth && pointerEntered_) {
        const auto chosen = popups_[*depth].itemAt(position);
        const MenuItem* item = chosen ? &popups_[*depth].items()[*chosen] : nullptr;
        if (item && item->enabled && item->children.empty()) finish(item->command);
    }
}

void MenuView::toggleKeyboard() {
    if (active()) return close();
    enterBarItem(neighbourItem(bar_, std::nullopt, 1), false);
}

bool MenuView::typeAccessKey(char32_t character) {
    // With no popup open this searches the bar, even if it lacks the keyboard. A match returns
    // true although activate does nothing for a disabled item.
    const auto index = itemWithAccessKey(popups_.empty() ? bar_ : popups_.back().items(), character);
    if (!index) return false;
    popups_.empty() ? enterBarItem(index, false) : selectInPopup(popups_.size() - 1, index);
    activate();
    return true;
}

void MenuView::pressKey(Key key) {
    // Taken before any change: enterBarItem clears popups_, and moveInBar must still know whether
    // a menu was open to open the next one.
    const std::size_t depth = popups_.size();
    const auto moveInPopup = [&](std::optional<int> from, int direction) {
        selectInPopup(depth - 1, neighbourItem(popups_.back().items(), from, direction));
    };
    const auto moveInBar = [&](int direction) {
        // Null for a menu from openPopup, which has no neighbours in the bar.
        if (!current_) return;
        enterBarItem(neighbourItem(bar_, current_, direction), false);
        if (depth > 0 && !bar_[*current_].children.empty()) activate();
    };
    const auto selected = depth > 0 ? popups_.back().selected() : std::nullopt;
    const bool hasSubmenu = selected && !popups_.back().items()[*selected].children.empty();

    // Tested before the move along the bar, so that Right enters a submenu where there is one.
    if (key == Key::Enter || (key == Key::Right && hasSubmenu)) {
        activate();
    } else if ((key == Key::Escape || key == Key::Left) && depth > 1) {
        // Selecting the parent's item again drops the submenu: with depth 3 it selects in popup 1
        // and erases popup 2.
        selectInPopup(depth - 2, popups_[depth - 2].selected());
    } else if (key == Key::Escape) {
        close();
    } else if (key == Key::Left || key == Key::Right) {
        moveInBar(key == Key::Left ? -1 : 1);
    } else if (depth == 0) {
        if ((key == Key::Down || key == Key::Up) && current_ && !bar_[*current_].children.empty()) activate();
    } else if (key == Key::Down || key == Key::Up) {
        moveInPopup(selected, key == Key::Down ? 1 : -1);
    } else if (key == Key::Home || key == Key::End) {
        moveInPopup(std::nullopt, key == Key::Home ? 1 : -1);
    }
}

void MenuView::aimTooltip(const MenuItem* item, PixelRect anchor) {
    hideTooltip();
    // Sets the tooltip waiting; passTime shows it when the delay is over.
    if (item && !item->tooltip.empty()) tooltip_ = Tooltip{item->tooltip, anchor, Clock::now() + kTooltipDelay};
}

void MenuView::hideTooltip() {
    if (tooltip_ && tooltip_->shown) damageAll();
    tooltip_.reset();
}

std::optional<MenuView::Clock::time_point> MenuView::deadline() const {
    // Null once the tooltip is shown, so passTime acts once for each and the caller need not wake
    // for it again.
    return tooltip_ && !tooltip_->shown ? std::optional(tooltip_->due) : std::nullopt;
}

void MenuView::passTime() {
    if (!deadline() || Clock::now() < *deadline()) return;
    tooltip_->shown = true;
    damageAll();
}

void MenuView::paintBarItem(Painter& painter, int index) const {
    const MenuItem& item = bar_[index];
    const PixelRect place = places_[index];
    if (item.separator) {
        return painter.fill({place.top + kBarMargin, place.left + place.width / 2, place.height - 2 * kBarMargin, 1},
                            theme::kRule);
    }
    // The pressed look goes while the pointer is off the item, just as a release there would not
    // carry it out.
    if (current_ == index || (pressed_ == index && hovered_ == index)) {
        painter.fillRounded(place, kRadius, theme::kPressed);
    } else if (hovered_ == index && item.enabled) {
        painter.drawPanel(place, kRadius, theme::kHover, theme::kPressed);
    }
    if (item.icon != Icon::None) {
        const int size = place.width - 2 * kButtonSideRoom;
        // The + 1 puts an odd spare pixel above the icon: a place 23 high with an icon of 20
        // leaves 2 above and 1 below.
        drawIcon(painter, item.icon,
                 {place.top + (place.height - size + 1) / 2, place.left + kButtonSideRoom, size, size},
                 item.greyed ? IconLook::Greyed : IconLook::Normal);
    } else if (item.image && item.text.empty()) {
        const PixelPoint corner{place.top + (place.height - item.image->size.height) / 2, place.left + kButtonSideRoom};
        // Cuts off an image that is higher than the row.
        painter.clipped(place).drawImage(*item.image, corner);
    } else {
        painter.drawLabel(fonts_.regular, {place.top, place.left + kTextSideRoom, place.height, place.width},
                          parseMenuLabel(item.text), item.greyed ? theme::kGreyedText : theme::kText);
    }
}

void MenuView::paintTooltip(Painter& painter) const {
    UiFont& font = fonts_.regular;
    const std::vector<std::string> lines = font.wrap(tooltip_->text, window_.width - 4 * kTooltipPadding);
    int textWidth = 0;
    // A line that starts with a space is measured with another at its end, for equal room on both
    // sides.
    for (const std::string& line : lines)
        textWidth = std::max(textWidth, font.width(line + (line.starts_with(' ') ? " " : "")));

    PixelRect box{tooltip_->anchor.bottom() + kTooltipDistance, tooltip_->anchor.left,
                  static_cast<int>(lines.size()) * font.lineHeight() + 2 * kTooltipPadding,
                  textWidth + 2 * kTooltipPadding};
    // Without room below, the box goes above the anchor, but not beyond the window's top.
    if (box.bottom() > window_.height) box.top = std::max(tooltip_->anchor.top - box.height, 0);
    // Shifts the box left to fit: 200 wide at 700 in a window of 800, it moves to 600. The limit
    // of 0 comes last, so a box that is too wide still shows its beginning.
    box.left = std::max(std::min(box.left, window_.width - box.width), 0);
    painter.drawShadow(box);
    painter.drawPanel(box, kRadius, theme::kTooltip, theme::kRed);
    PixelPoint corner{box.top + kTooltipPadding, box.left + kTooltipPadding};
    for (const std::string& line : lines) {
        painter.drawText(font, corner, line, theme::kBlack);
        corner.y += font.lineHeight();
    }
}

void MenuView::paint(Painter painter) const {
    if (const PixelRect bar{0, 0, barHeight_, window_.width}; painter.touches(bar)) {
        painter.fill(bar, theme::kBar);
        painter.fill({barHeight_ - 1, 0, 1, window_.width}, theme::kRule);
        for (int i = 0; i < std::ssize(bar_); ++i) paintBarItem(painter, i);
    }
    // Parents come before their submenus, the order that popupAt relies on, and the tooltip goes
    // over them all.
    for (const PopupMenu& popup : popups_) popup.paint(painter);
    if (tooltip_ && tooltip_->shown) paintTooltip(painter);
}

}  // namespace tuvak::host
