/*
 * Runs a cascade of menus over the nodes of a MenuFile until an item without a menu of its own is
 * chosen, the first level is left or the run is aborted. `runMenuFile` makes a CascadeRun, whose
 * `run` keeps the open levels as a stack: `show` displays the last one, and the key and choice it
 * gives back push a level, pop one or end the loop. The current and ticked items are stored in the
 * nodes themselves, so they outlast the call. The windows of all levels still open are closed
 * before the result is returned.
 */
#include <algorithm>

#include "menus/menu_file.h"
#include "runtime/run_state.h"
#include "screen/input.h"
#include "screen/screen_state.h"
#include "screen/text_window.h"

// Showing a cascade menu: each level is a menu of its own, opened at the item that leads to it.

namespace tuvak::inline menus {
namespace {

/// The windows of the levels are found again by these numbers.
constexpr int kFirstLevelWindowId = -7000;

// Made for a single run: `levels_` must be empty at its start, since the size of the stack decides
// which level counts as the top.
class CascadeRun {
public:
    CascadeRun(MenuFile& file, const MenuColours& colours) : file_(file), colours_(colours) {}

    MenuFileOutcome run(const MenuFilePlace& place, int path) {
        const CellMetrics cell = screenState().cell;
        levels_.push_back({.header = 0, .items = itemsOfMenu(file_, 0), .corner = place.corner, .width = place.width});
        if (levels_.back().items.empty()) return {};
        int autoOpen = path;
        std::optional<int> chosen;
        // This is the key reported if the run is aborted before a menu was shown.
        KeyCode lastKey = key::kEscape;
        while (!levels_.empty() && !chosen && !aborted()) {
            Level& level = levels_.back();
            // A path of 2 opens the menus of the current items on the first two levels. The queued
            // Enter answers the menu that `show` is about to display. An item without a menu gets
            // no Enter, because that would choose it.
            const bool opensItself = autoOpen > 0 && hasSubMenu(level.items[currentOf(level)]);
            if (opensItself) {
                --autoOpen;
                keyQueuePut(key::kEnter);
            }
            const MenuOutcome shown = show(level);
            lastKey = shown.key;
            // The levels stay on the stack here; the loop after this one closes their windows.
            if (aborted()) break;
            const int depth = static_cast<int>(levels_.size()) - 1;
            const int index = shown.choice - 1;
            if (shown.choice <= 0 || shown.key == key::kEscape) {
                close(level);
                levels_.pop_back();
                continue;
            }
            select(level, index);
            const int item = level.items[index];
            const bool sideways = shown.key == key::kLeft || shown.key == key::kRight;
            // In a menu directly below the top row, Left and Right go to the neighbouring top item
            // and open its menu, by way of `autoOpen`. Right on an item with a menu of its own is
            // left out and descends instead. `level` refers into the stack and must not be used
            // after the pop.
            if (depth == 1 && sideways && !(shown.key == key::kRight && hasSubMenu(item))) {
                close(level);
                levels_.pop_back();
                moveAlongTop(shown.key == key::kLeft ? -1 : 1);
                autoOpen = 1;
                continue;
            }
            if (shown.key == key::kLeft) {
                close(level);
                levels_.pop_back();
                continue;
            }
            if (hasSubMenu(item)) {
                descend(level, item, shown, cell);
                continue;
            }
            // Right has nothing to open here and does not choose, so the same level is shown again
            // with this item current.
            if (shown.key == key::kRight) continue;
            chosen = item;
        }
        MenuFileOutcome result;
        // Counted before the levels are closed: an item chosen in a second-level menu gives 2, or
        // 1 if its node has `stopsPath`.
        result.openLevels = static_cast<int>(levels_.size());
        while (!levels_.empty()) {
            close(levels_.back());
            levels_.pop_back();
        }
        result.outcome.key = lastKey;
        if (!chosen) return result;
        const MenuNode& node = file_.nodes[*chosen];
        // The choice is the item's place among the items of its own menu, from 1, and not its
        // index in the file: the third item gives 3.
        const std::vector<int> siblings = itemsOfMenu(file_, headerOf(file_, *chosen));
        result.outcome.choice = static_cast<int>(std::ranges::find(siblings, *chosen) - siblings.begin()) + 1;
        result.outcome.placeInPage = result.outcome.choice;
        result.outcome.text = resultValue(*chosen);
        result.outcome.key = lastKey == key::kRight ? key::kEnter : lastKey;
        if (node.stopsPath) --result.openLevels;
        return result;
    }

private:
    struct Level {
        int header = 0;
        std::vector<int> items;
        Point corner;
        int width = 0;
        int windowId = 0;
    };

    bool hasSubMenu(int item) const { return file_.nodes[item].subMenu >= 0; }

    // If several items are selected the last one wins, and if none is, the first item is current.
    // After `select` exactly one is.
    int currentOf(const Level& level) const {
        for (int i = static_cast<int>(level.items.size()); i-- > 0;) {
            if (file_.nodes[level.items[i]].selected) return i;
        }
        return 0;
    }

    void select(const Level& level, int index) {
        for (int i = 0; i < std::ssize(level.items); ++i) file_.nodes[level.items[i]].selected = i == index;
    }

    MenuOutcome show(Level& level) {
        // A level shown before still has its window, as the style lets it stay, so that one goes
        // before another opens under the same number. The numbers follow the depth: -7001 for the
        // top, -7002 for the next. `level` must therefore be the last on the stack.
        close(level);
        level.windowId = kFirstLevelWindowId - static_cast<int>(levels_.size());
        const bool top = levels_.size() == 1;
        MenuTexts texts;
        for (const int item : level.items) texts.entries.push_back(file_.nodes[item].text);
        MenuRequest request{.style = {.windowFlags = window_flag::kAllSides | window_flag::kSingleFrame,
                                      .ending = MenuStyle::Ending::Stay,
                                      .hotKeys = MenuStyle::HotKeys::FirstCharacter,
                                      .endingEdges = {.bottom = top, .left = !top, .right = !top},
                                      .wraps = true},
                            .colours = colours_,
                            .place = {.corner = level.corner,
                                      .vertical = MenuPlace::Align::Corner,
                                      .horizontal = MenuPlace::Align::Corner},
                            .rows = top ? 1 : 0,
                            .width = top ? std::max(level.width - 2, 0) : 0,
                            .columns = top ? 0 : 1,
                            .preselected = currentOf(level) + 1,
                            .windowId = level.windowId};
        MenuOutcome outcome = showMenu(request, texts);
        // A move down from the top row opens the menu below, as Enter does.
        if (top && outcome.key == key::kDown && outcome.choice == 0) outcome.choice = currentOf(level) + 1;
        return outcome;
    }

    // Does nothing for a level that was not shown yet or whose window is gone. Closing works on
    // the current window, so the level's window is made current first; the one that was current
    // before becomes so again, unless it is the closed one or no longer exists.
    void close(const Level& level) {
        const int index = level.windowId ? findTextWindow(level.windowId) : kNoWindow;
        if (index == kNoWindow) return;
        const int current = currentTextWindowIndex();
        selectTextWindow(index);
        closeWindow();
        if (current != index && textWindow(current).state != WindowState::Free) selectTextWindow(current);
    }

    void descend(const Level& level, int item, const MenuOutcome& shown, CellMetrics cell) {
        // A menu under the top row starts on the last row of that window, so the two overlap by
        // one row: with cells 16 high and a bottom at 48 it starts at 32. Deeper menus start at
        // the right edge of their parent, level with the chosen row.
        const int index = findTextWindow(level.windowId);
        const Rect outer = index == kNoWindow ? Rect{} : textWindow(index).outer;
        const bool fromTop = levels_.size() == 1;
        const Point corner = fromTop ? Point{outer.bottom() - cell.height, (shown.column - 2) * cell.width}
                                     : Point{(shown.row - 2) * cell.height, outer.right()};
        const int header = file_.nodes[item].subMenu;
        // The new level can move the stack in memory, so `level` is not to be used from here on. A
        // menu without items is taken off again, and its parent is shown once more.
        levels_.push_back({.header = header, .items = itemsOfMenu(file_, header), .corner = corner});
        if (levels_.back().items.empty()) levels_.pop_back();
    }

    void moveAlongTop(int direction) {
        Level& top = levels_.front();
        const int count = static_cast<int>(top.items.size());
        // Adding `count` keeps the sum from going negative: from item 0 of 5, a step of -1 gives
        // 4. `run` has made sure that the top has items.
        select(top, (currentOf(top) + direction + count) % count);
    }

    /// The chosen value, then "," and the value of each ticked item. Menus whose option block does not keep
    /// ticks lose them.
    std::string resultValue(int chosen) {
        constexpr std::size_t kKeepsTicks = 10;
        std::string value = file_.nodes[chosen].value;
        for (int i = 0; i < std::ssize(file_.nodes); ++i) {
            MenuNode& node = file_.nodes[i];
            if (!node.ticked || node.header) continue;
            // Ticks are gathered from all menus of the file, in node order. A chosen item that is
            // ticked itself appears twice. As ticks may be cleared here, a second call can give a
            // shorter text.
            value += "," + node.value;
            if (file_.nodes[headerOf(file_, i)].options[kKeepsTicks] == 0) node.ticked = false;
        }
        return value;
    }

    MenuFile& file_;
    const MenuColours& colours_;
    std::vector<Level> levels_;
};

}  // namespace

MenuFileOutcome runMenuFile(MenuFile& file, const MenuFilePlace& place, int path, const MenuColours& colours) {
    if (file.nodes.empty()) return {};
    return CascadeRun(file, colours).run(place, path);
}

}  // namespace tuvak::inline menus
