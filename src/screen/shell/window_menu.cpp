#include "screen/window_menu.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "host/display.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "runtime/scoped.h"
#include "screen/input.h"
#include "screen/input/polling.h"
#include "screen/input_client.h"
#include "screen/main_window.h"
#include "screen/process_state.h"
#include "screen/shell/commands.h"
#include "screen/shell/picture_files.h"
#include "screen/window_record.h"

namespace tuvak::inline screen {
namespace {

constexpr char kQuote = '\xAC';
constexpr char kHintMark = '~';
constexpr char kSeparatorMark = '_';
constexpr std::size_t kBlanksPerLevel = 2;
constexpr std::size_t kMostItems = 5000;
/// What the program gets for an item that ran a statement.
constexpr KeyCode kStatementRan = 1;

struct WindowMenuItem {
    std::size_t level = 0;
    MenuItemLine line;
    std::shared_ptr<const host::Image> picture;
    MenuItemState state = MenuItemState::Enabled;
};

}  // namespace

struct WindowMenu {
    std::vector<WindowMenuItem> items;
    bool installed = false;
    bool awaited = false;  ///< `waitWindowMenu` takes the choice itself
    bool runningAction = false;
    std::optional<std::size_t> chosen;
};

namespace {

WindowMenu& menu() { return screenProcess().windowMenu.get(); }

/// Takes the text up to the next comma; between quotes a comma is text.
std::string_view takeField(std::string_view& rest) {
    const std::string_view start = trim(rest);
    const auto closing = start.starts_with(kQuote) ? start.find(kQuote, 1) : std::string_view::npos;
    const bool quoted = closing != std::string_view::npos;
    if (quoted) rest = start.substr(closing);
    const auto comma = rest.find(',');
    const std::string_view field = quoted ? start.substr(1, closing - 1) : rest.substr(0, comma);
    rest = comma == std::string_view::npos ? "" : rest.substr(comma + 1);
    return field;
}

void splitHint(std::string_view marked, MenuItemLine& item) {
    std::string* part = &item.text;
    for (std::size_t i = 0; i < marked.size(); ++i) {
        if (marked[i] != kHintMark) {
            *part += marked[i];
        } else if (marked.substr(i + 1).starts_with(kHintMark)) {
            *part += marked[++i];
        } else if (std::exchange(part, &item.hint) == &item.hint) {
            return;
        }
    }
}

/// Builds the items of one level, from `next` on.
host::Menu buildLevel(std::size_t level, std::size_t& next) {
    host::Menu built;
    while (next < menu().items.size() && menu().items[next].level == level) {
        const WindowMenuItem& item = menu().items[next];
        const std::string_view text = trimRight(item.line.text);
        built.push_back({.command = kFirstProgramCommand + static_cast<int>(next++),
                         .text = toUtf8(text),
                         .tooltip = toUtf8(item.line.hint),
                         .image = item.picture,
                         .separator = text.starts_with(kSeparatorMark),
                         .enabled = item.state == MenuItemState::Enabled,
                         .greyed = item.state == MenuItemState::Greyed});
        built.back().children = buildLevel(level + 1, next);
    }
    return built;
}

[[nodiscard]] bool isStatement(std::string_view action) {
    const std::string lower = toLowerCz(action);
    return lower.find(".call ") != std::string::npos || lower.find(".gosub ") != std::string::npos ||
           lower.find('@') != std::string::npos;
}

/// The event that the item leaves for the program.
KeyCode carryOut(std::size_t index) {
    const MenuItemLine item = menu().items[index].line;
    const InputClient& client = inputClient();
    if (item.action.empty()) return item.key;
    if (!isStatement(item.action)) {
        if (client.setMenuVariable) client.setMenuVariable(item.action);
        return key::kNone;
    }
    const ScopedValue running(menu().runningAction, true);
    const ScopedValue awaited(menu().awaited, false);
    if (client.runMenuStatement) client.runMenuStatement(item.action);
    return kStatementRan;
}

std::optional<std::size_t> itemOfKey(KeyCode code) {
    const auto found = std::ranges::find_if(menu().items, [code](const WindowMenuItem& item) {
        return item.line.key == code && item.state == MenuItemState::Enabled;
    });
    if (!menu().installed || code == key::kNone || found == menu().items.end()) return std::nullopt;
    return found - menu().items.begin();
}

int choosePopupItemByKeys(std::span<const PopupItem> items) {
    const int count = static_cast<int>(items.size());
    int current = 0;
    const auto step = [&](int direction) {
        for (int tries = 0; tries < count; ++tries) {
            current = (current + direction + count) % count;
            if (!items[current].separator) return;
        }
    };
    if (items.front().separator) step(1);
    while (true) {
        const KeyCode code = getKey();
        if (code == key::kUp || code == key::kDown) step(code == key::kUp ? -1 : 1);
        if (code == key::kEnter && items[current].enabled) return current + 1;
        if (code == key::kEscape || code == key::kNone) return 0;
    }
}

}  // namespace

std::optional<MenuItemLine> parseMenuItemLine(std::string_view line) {
    MenuItemLine item;
    splitHint(takeField(line), item);
    item.action = trim(takeField(line));
    if (const std::string_view name = trim(takeField(line)); !name.empty()) {
        const auto code = keyCodeOfName(name);
        if (!code) return std::nullopt;
        item.key = *code;
    }
    item.pictureFile = trim(takeField(line));
    return item;
}

bool parseWindowMenuDefinition(const std::function<std::optional<std::string>()>& nextLine) {
    std::vector<WindowMenuItem> items;
    for (auto line = nextLine(); line && !line->starts_with('$'); line = nextLine()) {
        const std::size_t indent = line->find_first_not_of(' ');
        if (indent == std::string::npos || line->substr(indent).starts_with(".;")) continue;
        const std::size_t level = indent / kBlanksPerLevel;
        const auto item = parseMenuItemLine(std::string_view(*line).substr(indent));
        if (!item || level > (items.empty() ? 0 : items.back().level + 1) || items.size() == kMostItems) {
            raiseRuntimeError(Error::BadMenuDefinition);
            return false;
        }
        items.push_back({level, *item, item->pictureFile.empty() ? nullptr : loadBitmapFile(item->pictureFile)});
    }
    menu().items = std::move(items);
    menu().chosen.reset();
    reinstallWindowMenu();
    return true;
}

void reinstallWindowMenu() {
    menu().installed = !menu().items.empty();
    if (!menu().installed) return refreshToolbar();
    std::size_t next = 0;
    host::display().setMenuBar(host::kMainWindow, buildLevel(0, next));
}

void removeWindowMenu() {
    menu().chosen.reset();
    if (std::exchange(menu().installed, false)) refreshToolbar();
}

bool hasWindowMenu() { return menu().installed; }

void enableWindowMenuItem(std::string_view action, MenuItemState state) {
    for (WindowMenuItem& item : menu().items) {
        if (action.empty() ? item.level != 0 : !equalsNoCase(item.line.action, action)) continue;
        item.state = state;
        if (!action.empty()) break;
    }
    if (menu().installed) reinstallWindowMenu();
}

void chooseWindowMenuItem(int index) {
    const bool exists = menu().installed && static_cast<std::size_t>(index) < menu().items.size();
    if (exists && inputState().listMode == ListMode::None) menu().chosen = index;
}

void runMenuItemAction() {
    if (!menu().chosen || menu().awaited || menu().runningAction) return;
    const KeyCode left = carryOut(*std::exchange(menu().chosen, std::nullopt));
    inputState().pendingEvent = left;
}

KeyCode waitWindowMenu() {
    const ScopedValue awaited(menu().awaited, true);
    const ScopedValue mode(inputState().mouseKeyMode, MouseKeyMode::Raw);
    while (!aborted()) {
        const KeyCode event = pollOrEscape();
        takePendingEvent();
        const auto item = menu().chosen ? std::exchange(menu().chosen, std::nullopt) : itemOfKey(event);
        if (!item && mainWindowIsMinimized()) return key::kEscape;
        if (item) {
            const KeyCode left = carryOut(*item);
            if (left != kStatementRan && !runKeyRequest(left)) return left;
        } else if (event != key::kNone && event < key::kMouseFlag) {
            return event;
        } else {
            waitForInputStep();
        }
    }
    return key::kNone;
}

int showPopupMenu(std::span<const PopupItem> items, Point position) {
    if (items.empty()) return 0;
    if (!hasDesktopWindow()) return choosePopupItemByKeys(items);
    host::Menu popup;
    for (const PopupItem& item : items) {
        popup.push_back({.command = static_cast<int>(popup.size()) + 1,
                         .text = toUtf8(item.text),
                         .tooltip = toUtf8(item.hint),
                         .separator = item.separator,
                         .enabled = item.enabled,
                         .greyed = !item.enabled});
    }
    flushScreenUpdate();
    const PixelPoint at = toPixels(position);
    const auto chosen =
        host::display().showPopupMenu(currentWindowRecord().number, std::move(popup), {at.row, at.column});
    throwIfShuttingDown();
    return chosen.value_or(0);
}

}  // namespace tuvak::inline screen
