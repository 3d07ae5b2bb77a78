/*
 * Runs a menu bar with nested drop-downs, from a flat list of items whose level numbers form the
 * tree. The open menus are a stack of levels, the bar at the front and the deepest drop-down at
 * the back, each level owning its window. The loop draws all levels, reads a key and dispatches
 * it, until a step returns an outcome. Keys work on the deepest level, apart from the shortcuts,
 * which are looked up in the whole definition, while the mouse can reach an item of any open
 * level. An outcome counts the item within its menu; the item's index in the definition is handed
 * back separately.
 */
#include "menus/pull_down_menu.h"

#include <algorithm>
#include <memory>

#include "menus/menu_window.h"
#include "runtime/coded_text.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "screen/cell_output.h"
#include "screen/input.h"
#include "screen/mouse.h"
#include "screen/screen_fonts.h"
#include "screen/text_metrics.h"
#include "screen/window_record.h"

namespace tuvak::inline menus {
namespace {

constexpr char kHotKeyMark = '&';
// The length is given because the text holds zero bytes; without it the view would end after the
// first byte. The last byte is also the character that `drawItem` fills a rule with.
constexpr std::string_view kRulePrefix{"\x01\0\0\xB7", 4};
constexpr std::size_t kNameLength = 3;

/// An item as a menu shows it.
struct Face {
    // The position of the hot key counts in this text, after the "&" is gone.
    std::string shown;  ///< without "&", with attribute codes
    std::string hint;
    std::string keyName;
    std::optional<std::size_t> hotKeyAt;  ///< in `shown`
    KeyCode hotKey = key::kNone;          ///< in lower case
    bool special = false;                 ///< drawn apart, and never chosen
    bool rule = false;
};

// An attribute code at the very start marks the item, if its second byte is zero and its third is
// not.
bool isSpecial(std::string_view text) {
    return text.size() >= 3 && text[0] == kAttributeCode && text[1] == '\0' && text[2] != '\0';
}

Face faceOf(const PullDownItem& item) {
    Face face;
    face.rule = isPullDownRule(item.text);
    face.special = !face.rule && isSpecial(item.text);
    const MenuEntry entry = parseMenuEntry(item.text);
    face.hint = std::string(entry.hint);
    // The walk goes by whole coded units, so a byte inside an attribute code is not mistaken for
    // "&".
    for (std::size_t at = 0; at < entry.shown.size(); at += codedSizeAt(entry.shown, at)) {
        // The first "&" with something behind it is the mark and is dropped; a later one, or one
        // at the very end, is shown. "Save &As" becomes "Save As" with the hot key "a" at 5. The
        // test for a following character also ensures that this position exists in `shown`.
        if (entry.shown[at] == kHotKeyMark && at + 1 < entry.shown.size() && !face.hotKeyAt) {
            face.hotKeyAt = face.shown.size();
            continue;
        }
        face.shown += entry.shown.substr(at, codedSizeAt(entry.shown, at));
    }
    // The cast keeps letters above 127 positive; `hotKeyIn` converts the typed key in the same
    // way, so the two can be compared.
    if (face.hotKeyAt) face.hotKey = static_cast<unsigned char>(toLowerCz(face.shown[*face.hotKeyAt]));
    face.keyName = keyNameText(item.key);
    return face;
}

/// Without "&" an item's hot key is its first character that no earlier item of its menu has taken.
void chooseHotKeys(std::vector<Face>& faces) {
    std::string taken;
    // Marked hot keys are collected before others are given out, so a mark further down wins over
    // an unmarked item above it: with "File" and "&Find", "File" gets "i".
    for (const Face& face : faces) {
        if (face.hotKey) taken += static_cast<char>(face.hotKey);
    }
    for (Face& face : faces) {
        if (face.hotKeyAt || face.rule) continue;
        for (std::size_t at = 0; at < face.shown.size(); at += codedSizeAt(face.shown, at)) {
            // Codes and blanks cannot be typed as hot keys. An item whose characters are all taken
            // is left without one.
            if (isAttributeCodeAt(face.shown, at) || face.shown[at] == ' ') continue;
            const char letter = toLowerCz(face.shown[at]);
            if (taken.find(letter) != std::string::npos) continue;
            face.hotKeyAt = at;
            face.hotKey = static_cast<unsigned char>(letter);
            taken += letter;
            break;
        }
    }
}

/// One open menu: the bar, or a drop-down under its parent item.
struct Level {
    // The index of the parent in the definition, nothing for the bar.
    std::optional<int> parent;
    std::vector<int> items;  ///< of the definition
    std::vector<Face> faces;
    std::vector<Rect> areas;  ///< of the items, within the window
    // The index into `items`, `faces` and `areas`, which have equal length and order.
    std::size_t current = 0;
    // The level owns its window, so removing the level from the stack also destroys the window
    // object.
    std::unique_ptr<MenuWindow> window;
    bool horizontal = false;
};

// Holds references to the menu and the input settings, so both must outlive it. One object serves
// one run.
class PullDown {
public:
    PullDown(const PullDownMenu& menu, const MenuColours& colours, const InputSettings& input)
        : menu_(menu), colours_(colours.completed()), cell_(fontOf(colours_.normal).cell), input_(input) {}

    MenuOutcome run(std::optional<int>& chosen) {
        if (!openBar()) return {.key = key::kEscape};
        if (menu_.preselected) openPathTo(*menu_.preselected);
        while (true) {
            // Everything is drawn again before each key, so the steps below just change the levels
            // and leave the screen alone.
            draw();
            const Level& level = levels_.back();
            const Rect area = screenArea(levels_.size() - 1, level.current);
            const KeyCode code = readMenuKey(level.faces.empty() ? "" : level.faces[level.current].hint,
                                             {area.top + cell_.ascent(), area.right()}, restingUntil());
            if (aborted()) return {.key = key::kEscape};
            if (code == kRestTimeUp) {
                // The time is cleared first. If the menu does not open, the past time would
                // otherwise end the next wait at once, over and over.
                resting_.reset();
                openSubMenu();
                continue;
            }
            if (const auto outcome = dispatch(code)) {
                // Set by `activate` alone, so after Esc the caller gets nothing here.
                chosen = chosen_;
                closeAll();
                return *outcome;
            }
        }
    }

private:
    /// When the pointer rests on an item of the deepest drop-down that has a menu of its own, the time at which that
    /// menu opens by itself (`.delay`, in ticks, counted from the last move); nothing while no menu is to open so.
    std::optional<std::chrono::steady_clock::time_point> restingUntil() const {
        // The delay is read through the reference on each turn. With just the bar open nothing
        // opens by resting, since fewer than two levels end the check.
        const int delay = input_.hoverDelay;
        if (!resting_ || delay <= 0 || levels_.size() < 2) return std::nullopt;
        const Level& level = levels_.back();
        if (!hasSubMenu(level.items[level.current])) return std::nullopt;
        return *resting_ + delay * kTick;
    }

    // The next item decides: it has to lie exactly one level deeper. With the levels 0, 1, 1, 0
    // the first item has a menu and the others have none.
    bool hasSubMenu(int item) const {
        const auto& items = menu_.items;
        return item + 1 < std::ssize(items) && items[item + 1].level == items[item].level + 1;
    }

    /// The items of the menu under a parent, which end where an item of a lower level begins.
    std::vector<int> childrenOf(std::optional<int> parent) const {
        const auto& items = menu_.items;
        const int level = parent ? items[*parent].level + 1 : 0;
        std::vector<int> children;
        // Deeper items are passed over without ending the walk. For the first of the levels 0, 1,
        // 2, 1, 0 the children are items 1 and 3, and item 4 ends it. Items beyond the most that
        // one menu holds are left out.
        for (int i = parent ? *parent + 1 : 0; i < std::ssize(items) && items[i].level >= level; ++i) {
            if (items[i].level == level && std::ssize(children) < kMostItemsInOneMenu) children.push_back(i);
        }
        return children;
    }

    // Of the two extra cells one is for the blank that `drawItem` puts before the text; the other
    // keeps space at the end.
    int itemWidth(const Face& face) const {
        return measureText(face.shown, colours_.normal).width + measureText(face.keyName, colours_.normal).width +
               2 * cell_.width;
    }

    Level makeLevel(std::optional<int> parent, bool horizontal) const {
        Level level{.parent = parent, .items = childrenOf(parent), .horizontal = horizontal};
        for (const int item : level.items) level.faces.push_back(faceOf(menu_.items[item]));
        chooseHotKeys(level.faces);
        // `along` runs to the right on the bar and downwards in a drop-down. Items 40 and 56 wide
        // start at 0 and 40 on the bar and keep their own widths; in a drop-down both are 56 wide,
        // so the lit item fills its row and the key names end in one column.
        int along = 0;
        int widest = 0;
        for (const Face& face : level.faces) widest = std::max(widest, itemWidth(face));
        for (const Face& face : level.faces) {
            const int height = cell_.height;
            level.areas.push_back(horizontal ? Rect{0, along, height, itemWidth(face)}
                                             : Rect{along, 0, height, widest});
            along += horizontal ? itemWidth(face) : height;
        }
        return level;
    }

    // The size is that of the smallest area that holds the items, without a frame; no items give 0
    // by 0.
    static Size innerSize(const Level& level) {
        Size size;
        for (const Rect& area : level.areas) {
            size.height = std::max(size.height, area.bottom());
            size.width = std::max(size.width, area.right());
        }
        return size;
    }

    // A kept bar still lets its drop-downs close; they stay just when everything is kept.
    MenuStyle::Ending endingFor(bool bar) const {
        const bool keeps =
            menu_.kept == PullDownMenu::Kept::Everything || (bar && menu_.kept == PullDownMenu::Kept::Bar);
        return keeps ? MenuStyle::Ending::Stay : MenuStyle::Ending::Close;
    }

    // The window object is set even if opening fails, so a caller that gets false has to drop the
    // level. The menu's width, in cells, can widen the bar but not make it narrower than its
    // items. The bar has no frame, drop-downs have one on all sides.
    bool openWindow(Level& level, const MenuPlace& place, bool bar) {
        level.window = std::make_unique<MenuWindow>(endingFor(bar));
        Size inner = innerSize(level);
        if (bar && menu_.width > 0) inner.width = std::max(inner.width, menu_.width * cell_.width);
        const TitledWindow look{.attribute = colours_.normal,
                                .flags = bar ? 0u : window_flag::kAllSides | window_flag::kSingleFrame,
                                .frameAttribute = colours_.frame};
        return level.window->open(look, inner, place);
    }

    bool openBar() {
        Level bar = makeLevel(std::nullopt, true);
        // Without items of level 0 there is nothing to select, and `step` would divide by zero.
        if (bar.items.empty() || !openWindow(bar, menu_.place, true)) return false;
        levels_.push_back(std::move(bar));
        skipRules(levels_.back(), 1);
        return true;
    }

    /// The area of an item of an open level on the screen.
    Rect screenArea(std::size_t level, std::size_t index) const {
        const Level& open = levels_[level];
        // A level without items gives an empty area, so there is no access to an index that does
        // not exist.
        if (open.areas.empty()) return {};
        const Edges edges = textWindow(open.window->index()).edges;
        const Rect area = open.areas[index];
        return {edges.top + area.top, edges.left + area.left, area.height, area.width};
    }

    /// Opens the menu under the current item of the deepest level; false when it has none.
    bool openSubMenu() {
        // This reference points into `levels_` and ends its life at the `push_back` below, which
        // may move the levels; it must not be used after that.
        const Level& from = levels_.back();
        const int parent = from.items[from.current];
        if (!hasSubMenu(parent)) return false;
        Level level = makeLevel(parent, false);
        const Rect at = screenArea(levels_.size() - 1, from.current);
        const CellMetrics cell = screenState().cell;
        // The frame is one cell thick, hence the shift by a cell: under the bar the inner area
        // starts at the left edge of the item, and beside a drop-down its first row is level with
        // the parent item.
        Point corner =
            from.horizontal ? Point{at.bottom(), at.left - cell.width} : Point{at.top - cell.height, at.right()};
        const Size outer{innerSize(level).height + 2 * cell.height, innerSize(level).width + 2 * cell.width};
        const int screenWidth = currentWindowRecord().screenSize.width;
        // Under the bar a window that is too wide moves left until it ends at the screen's edge:
        // 200 wide on a screen of 640, it starts at 440. Beside a drop-down it goes to the other
        // side of the parent, so that it does not cover the item it belongs to.
        if (corner.column + outer.width > screenWidth) {
            corner.column = from.horizontal ? screenWidth - outer.width : at.left - outer.width;
        }
        // This comes after the shift, which can give a negative column for a wide window.
        corner.column = std::max(corner.column, 0);
        corner.row = std::max(corner.row, 0);
        if (!openWindow(
                level, {.corner = corner, .vertical = MenuPlace::Align::Corner, .horizontal = MenuPlace::Align::Corner},
                false)) {
            return false;
        }
        levels_.push_back(std::move(level));
        skipRules(levels_.back(), 1);
        return true;
    }

    // The bar stays, so `levels_.back()` remains valid for the steps that follow.
    void closeDeepest() {
        if (levels_.size() > 1) levels_.pop_back();
    }

    // Takes the levels from the back, so that a drop-down goes before the menu it hangs from.
    void closeAll() {
        while (!levels_.empty()) levels_.pop_back();
    }

    // Expects just the bar to be open, as the search starts in the deepest level. The way up looks
    // backwards for the nearest item of a lower level, which relies on the first item having level
    // 0. For the last of the levels 0, 1, 1, 2 the path is 3, 2, 0, turned round to 0, 2, 3.
    void openPathTo(int item) {
        std::vector<int> path{item};
        for (int at = item; menu_.items[at].level > 0;) {
            do --at;
            while (menu_.items[at].level >= menu_.items[path.back()].level);
            path.push_back(at);
        }
        std::ranges::reverse(path);
        for (std::size_t depth = 0; depth < path.size(); ++depth) {
            // Fetched anew on each turn, because opening a menu may move the levels.
            Level& level = levels_.back();
            const auto at = std::ranges::find(level.items, path[depth]);
            if (at == level.items.end()) return;
            level.current = static_cast<std::size_t>(at - level.items.begin());
            // The menu of the last item is not opened: the item is just made current.
            if (depth + 1 < path.size() && !openSubMenu()) return;
        }
    }

    // Special items can be made current, though `activate` does not choose them; rules are stepped
    // over.
    bool selectable(const Level& level, std::size_t index) const { return !level.faces[index].rule; }

    void skipRules(Level& level, int direction) {
        const std::size_t count = level.items.size();
        // The number of tries is bounded, so a menu of nothing but rules does not loop forever.
        for (std::size_t tries = 0; tries < count && !selectable(level, level.current); ++tries) {
            level.current = (level.current + count + direction) % count;
        }
    }

    void step(Level& level, int direction) {
        const std::size_t count = level.items.size();
        // The added count keeps a step back from the first item in range: with 4 items, (0 + 4 -
        // 1) % 4 is 3. The count must not be 0.
        level.current = (level.current + count + direction) % count;
        skipRules(level, direction);
    }

    /// Moves along the bar and opens the drop-down of its new item.
    void stepBar(int direction) {
        while (levels_.size() > 1) closeDeepest();
        // The bar is at the front and, with the drop-downs closed, also at the back, where
        // `openSubMenu` looks for its item.
        step(levels_.front(), direction);
        openSubMenu();
    }

    /// Chooses an item, or opens its menu; nothing for an item that cannot be chosen.
    std::optional<MenuOutcome> activate(KeyCode code) {
        Level& level = levels_.back();
        const int item = level.items[level.current];
        // On success the levels may have moved and `level` is no longer valid, so the method has
        // to return at once.
        if (openSubMenu()) return std::nullopt;
        if (level.faces[level.current].special || level.faces[level.current].rule) return std::nullopt;
        int number = 0;
        // Rules are not counted: the item after one item and a rule is number 2, although its
        // index is 2 counted from 0.
        for (std::size_t i = 0; i <= level.current; ++i) number += level.faces[i].rule ? 0 : 1;
        const Rect area = screenArea(levels_.size() - 1, level.current);
        chosen_ = item;
        return MenuOutcome{.choice = number,
                           .key = code,
                           .text = plainMenuText(level.faces[level.current].shown),
                           .placeInPage = number,
                           .row = area.top,
                           .column = area.left};
    }

    // Letters match in either case. Extended keys and an empty code match nothing, so items
    // without a hot key are not hit by them.
    std::optional<std::size_t> hotKeyIn(const Level& level, KeyCode code) const {
        const KeyCode wanted =
            code < key::kExtended ? static_cast<unsigned char>(toLowerCz(static_cast<char>(code))) : key::kNone;
        for (std::size_t i = 0; i < level.faces.size(); ++i) {
            if (wanted && level.faces[i].hotKey == wanted && !level.faces[i].rule) return i;
        }
        return std::nullopt;
    }

    std::optional<MenuOutcome> byKey(KeyCode code) {
        const KeyCode letter = altLetter(code);
        // Hot keys, with or without Alt, are those of the deepest open menu and go before
        // shortcuts. The item is made current first because `activate` works on the current one.
        // It gets the code as typed, which becomes the key of the outcome.
        if (const auto hot = hotKeyIn(levels_.back(), letter ? letter : code)) {
            levels_.back().current = *hot;
            return activate(code);
        }
        const auto& items = menu_.items;
        for (int i = 0; i < std::ssize(items); ++i) {
            if (items[i].key == code && code != key::kNone) {
                while (levels_.size() > 1) closeDeepest();
                // Shortcuts reach items of menus that are not open: the levels are taken down to
                // the bar and the path to the item is opened from there.
                openPathTo(i);
                return activate(code);
            }
        }
        return std::nullopt;
    }

    /// The letter of an Alt key, by the rows of the keyboard; 0 for another key.
    static KeyCode altLetter(KeyCode code) {
        for (char letter = 'a'; letter <= 'z'; ++letter) {
            if (key::alt(letter) == code) return letter;
        }
        return key::kNone;
    }

    std::optional<MenuOutcome> escape() {
        // On the bar there is no level left to close, so Esc ends the whole menu.
        if (levels_.size() == 1) return MenuOutcome{.key = key::kEscape};
        closeDeepest();
        return std::nullopt;
    }

    std::optional<MenuOutcome> dispatch(KeyCode code) {
        // Only a pointer that rests where it moved to opens a menu by itself.
        if (code != kPointerMoved) resting_.reset();
        Level& level = levels_.back();
        const bool onBar = levels_.size() == 1;
        switch (code) {
            case key::kUp:
            case key::kDown:
                // On the bar both keys work like Enter: they open the drop-down, or choose an item
                // that has none.
                if (onBar) return activate(key::kEnter);
                step(level, code == key::kUp ? -1 : 1);
                return std::nullopt;
            case key::kLeft:
                // From the first drop-down the bar moves to its previous item; from a deeper one
                // just that menu closes.
                if (onBar)
                    step(level, -1);
                else if (levels_.size() == 2)
                    stepBar(-1);
                else
                    closeDeepest();
                return std::nullopt;
            case key::kRight:
                // In a drop-down an item's own menu goes first. Without one the bar moves on, from
                // whatever depth.
                if (onBar)
                    step(level, 1);
                else if (!openSubMenu())
                    stepBar(1);
                return std::nullopt;
            case key::kEnter: return activate(code);
            case key::kEscape: return escape();
            default: break;
        }
        // Mouse codes are sorted out before the lookup by key, so they are not compared with hot
        // keys and shortcuts.
        if (isMouseKey(code)) return mouse(code);
        return byKey(code);
    }

    // The range relies on the codes from the left press to the right drag lying next to each
    // other.
    static bool isMouseKey(KeyCode code) {
        return code == kPointerMoved || (code >= key::kLeftPress && code <= key::kRightDrag) ||
               code == key::kDoubleClick;
    }

    /// The open level and the item under the pointer, the deepest first.
    std::optional<std::pair<std::size_t, std::size_t>> itemUnderPointer() const {
        const Point pointer = mouseState().position;
        // Stacked menus can overlap, and the deepest is drawn last, so it has to be asked first.
        // The decrement in the condition lets the unsigned counter end after 0.
        for (std::size_t depth = levels_.size(); depth-- > 0;) {
            for (std::size_t i = 0; i < levels_[depth].items.size(); ++i) {
                if (screenArea(depth, i).contains(pointer)) return std::pair{depth, i};
            }
        }
        return std::nullopt;
    }

    std::optional<MenuOutcome> mouse(KeyCode code) {
        const auto under = itemUnderPointer();
        // The right button works like Esc wherever the pointer is.
        if (code == key::kRightRelease) return escape();
        if (!under) {
            if (code == key::kLeftRelease && menu_.clickOutsideLeaves) return MenuOutcome{.key = key::kEscape};
            return std::nullopt;
        }
        // Over an item even a plain move closes the menus deeper than that item's and makes it
        // current, after which `levels_.back()` is its level. A rule under the pointer changes
        // nothing.
        const auto [depth, index] = *under;
        if (!selectable(levels_[depth], index)) return std::nullopt;
        while (levels_.size() > depth + 1) closeDeepest();
        levels_.back().current = index;
        // A further move onto an item starts the waiting time again.
        if (code == kPointerMoved) resting_ = std::chrono::steady_clock::now();
        // Releasing the button chooses, not pressing it, so the pointer can be dragged to an item.
        // The outcome names Enter as its key.
        if (code == key::kLeftRelease || code == key::kDoubleClick) return activate(key::kEnter);
        return std::nullopt;
    }

    void drawItem(const Level& level, std::size_t index, bool current) const {
        const Face& face = level.faces[index];
        const Rect area = level.areas[index];
        const Edges edges = currentTextWindow().edges;
        // Text is placed by its baseline, so the ascent is added to the top of the area; the fill
        // for a rule takes it off again.
        const Point start{edges.top + area.top + cell_.ascent(), edges.left + area.left};
        const TextOptions options{.layout = {.limit = area.width, .fill = true}, .keepCursor = true, .wrap = false};
        if (face.rule) {
            fillInWindow({start.row - cell_.ascent(), start.column, area.height, area.width}, colours_.frame,
                         kRulePrefix.back());
            return;
        }
        // A special item keeps the inactive colours and shows them inverted when it is current.
        const CellAttribute resting = face.special ? colours_.inactive : colours_.normal;
        const CellAttribute lit = face.special ? inverseAttribute(colours_.inactive) : colours_.current;
        const CellAttribute attribute = current ? lit : resting;
        std::string text = face.shown;
        if (face.hotKeyAt && !current && !face.special) {
            // The code behind the hot key goes in first. The other order would push the letter
            // along and make its position wrong.
            text.insert(*face.hotKeyAt + codedSizeAt(text, *face.hotKeyAt), attributeEscape(attribute));
            text.insert(*face.hotKeyAt, attributeEscape(colours_.hotKey));
        }
        drawTextAt(start, " " + text, attribute, options);
        if (!face.keyName.empty()) {
            // The key name ends one blank before the right edge: 48 wide with that blank in an
            // area of 120, it starts at 72. It is drawn after the text, which fills the whole
            // width.
            const int width = measureText(face.keyName + " ", attribute).width;
            drawTextAt({start.row, start.column + area.width - width}, face.keyName, attribute,
                       {.keepCursor = true, .wrap = false});
        }
    }

    void draw() const {
        const ScreenUpdate update;
        const int current = currentTextWindowIndex();
        // The bar comes first and deeper menus cover it where they overlap. Since each level
        // lights its own current item, the path to the deepest menu stays visible. `drawItem`
        // works in the selected window, so each one is selected in turn and the former one
        // restored.
        for (std::size_t depth = 0; depth < levels_.size(); ++depth) {
            const Level& level = levels_[depth];
            selectTextWindow(level.window->index());
            for (std::size_t i = 0; i < level.items.size(); ++i) drawItem(level, i, i == level.current);
        }
        selectTextWindow(current);
    }

    const PullDownMenu& menu_;
    const MenuColours colours_;
    // Initialised from `colours_`, so it must stay declared after it.
    const CellMetrics cell_;
    const InputSettings& input_;
    std::vector<Level> levels_;
    std::optional<int> chosen_;
    std::optional<std::chrono::steady_clock::time_point> resting_;  ///< the pointer's last move onto an item
};

}  // namespace

bool isPullDownRule(std::string_view text) { return text.starts_with(kRulePrefix); }

MenuOutcome runPullDownMenu(const PullDownMenu& menu, const MenuColours& colours, const InputSettings& input,
                            std::optional<int>& chosenItem) {
    // Cleared before anything else, so an earlier choice does not survive when the user leaves or
    // the menu is empty.
    chosenItem.reset();
    if (menu.items.empty()) return {.key = key::kEscape};
    return PullDown(menu, colours, input).run(chosenItem);
}

// A name that is not empty comes back with a blank in front, which separates it from the item's
// text. The digit is expanded before the modifier: "CF0" turns into "CF10" and then into "
// Ctrl+F10".
std::string keyNameText(KeyCode code) {
    std::string name(trimRight(keyNameOf(code)));
    if (name.empty()) return {};
    // F10 to F12 have a letter or 0 for their last digit.
    if (name.size() == kNameLength && name[1] == 'F' && std::string_view("0AB").find(name[2]) != std::string::npos) {
        name = name.substr(0, 2) + (name[2] == '0' ? "10" : name[2] == 'A' ? "11" : "12");
    }
    if (name.size() < kNameLength) return " " + name;
    const auto modified = [&](std::string_view modifier, std::size_t skip) {
        return " " + std::string(modifier) + "+" + name.substr(skip);
    };
    // Doubled letters are tested before single ones; otherwise "AAB" would become " Alt+AB"
    // instead of " Alt+B".
    if (name.starts_with("CC")) return modified("Ctrl", 2);
    if (name.starts_with("AA")) return modified("Alt", 2);
    if (name[0] == 'C') return modified("Ctrl", 1);
    if (name[0] == 'S') return modified("Shift", 1);
    if (name[0] == 'A') return modified("Alt", 1);
    return " " + name;
}

}  // namespace tuvak::inline menus
