/*
 * Runs menus in two steps: a beginning statement reads a definition and leaves it pending, text
 * lines and .txtmen( fill its entries, and runPendingMenu takes it out and shows it. At most one
 * menu is pending at a time. Numbered menus are also entered in a table that shares the
 * definition, and their windows carry the negated number, so later statements can raise, hide,
 * close or ask them again. All of this lives in the state of the command thread and is dropped on
 * a reset.
 */
#include "commands/menus/menu_statements.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

#include "commands/menus/menu_arguments.h"
#include "commands/thread_state.h"
#include "interp/context.h"
#include "interp/expressions.h"
#include "interp/flow.h"
#include "interp/scanner.h"
#include "menus/choice_list.h"
#include "menus/list_browser.h"
#include "menus/menu_cache.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/file_operations.h"
#include "runtime/settings.h"
#include "screen/input.h"
#include "screen/text_metrics.h"
#include "screen/text_window.h"
#include "screen/window_menu.h"

namespace tuvak::inline commands {
namespace {

constexpr int kHighestMenuNumber = 20;
constexpr Error kNoSuchWindow = Error::PrintFailed;

// beginMenu turns Browsed and Shown into Numbered plus flags in the definition, so a pending menu
// is Plain, Numbered or Popup.
enum class MenuKind { Plain, Numbered, Popup, Browsed, Shown };

// For a numbered menu the definition is shared with the table: entries added while it is pending
// are there when .askn( shows it later.
struct PendingMenu {
    MenuKind kind = MenuKind::Plain;
    std::shared_ptr<MenuDefinition> definition;
};

}  // namespace

struct MenuStatementState {
    std::optional<PendingMenu> pending;
    /// The numbered menus. One lives as long as its window, which carries the negated number.
    std::map<int, std::shared_ptr<MenuDefinition>> kept;
    // Numbers of the raised menus, the latest at the back, each at most once. A 0 in place of a
    // menu number refers to this stack.
    std::vector<int> openStack;
    // Copied into a request when the menu is shown, so a .setmen( between beginning and end still
    // counts.
    MenuColours colours;
    int popupMode = 0;  ///< `.setmenw`: 0 the desktop's pop-up menu, else one drawn on the screen
};

namespace {

MenuStatementState& state() { return commandsThread().menus.get(); }

// Also kNoWindow when the table knows the number but its window is gone. 0 is never in the table.
int windowOf(int number) { return state().kept.contains(number) ? findTextWindow(-number) : kNoWindow; }

// Goes by windows, not by the table: a definition without a window gives up its number and is
// overwritten by beginMenu. With all numbers taken the result is 21, which the caller must refuse.
int freeMenuNumber() {
    int number = 1;
    while (number <= kHighestMenuNumber && findTextWindow(-number) != kNoWindow) ++number;
    return number;
}

// Beginning a menu

[[nodiscard]] Action beginMenu(InterpreterContext& context, MenuKind kind) {
    if (state().pending) return fail(Error::MenuTextOutOfOrder);
    auto menu = readMenuDefinition(context);
    if (!menu) return Action::Failed;
    const auto definition = std::make_shared<MenuDefinition>(std::move(*menu));
    MenuRequest& request = definition->request;
    definition->browsed = kind == MenuKind::Browsed || kind == MenuKind::Shown;
    definition->shownOnly = kind == MenuKind::Shown;
    if (definition->browsed) kind = MenuKind::Numbered;
    if (kind == MenuKind::Numbered) {
        const int number = freeMenuNumber();
        if (number > kHighestMenuNumber) return fail(Error::TooManyWindows);
        request.windowId = -number;
        state().kept[number] = definition;
        // The program learns the number at once, before the menu has its window.
        context.variables.setNumber(SystemVariable::Strlen, number);
    } else {
        // No statement could name the window of a menu without a number, so it does not stay.
        request.style.ending = MenuStyle::Ending::Close;
        // A width below 1000 carries no column count and arrives here as 0.
        request.columns = std::max(request.columns, 1);
    }
    state().pending = {kind, definition};
    return Action::Continue;
}

/// .wmenu(row, column)
[[nodiscard]] Action beginPopupMenu(InterpreterContext& context) {
    if (state().pending) return fail(Error::MenuTextOutOfOrder);
    const auto place = readPopupPlace(context);
    if (place) state().pending = {MenuKind::Popup, std::make_shared<MenuDefinition>(MenuRequest{.place = *place})};
    return continueIf(place.has_value());
}

/// .txtmen(text, ...): the texts go in front of the entries there are.
[[nodiscard]] Action addMenuTexts(InterpreterContext& context) {
    if (!state().pending) return fail(Error::MenuTextOutOfOrder);
    const auto texts = readMenuTexts(context);
    // The arguments were evaluated since the first check, so the pending menu is looked for again
    // before it is used.
    if (!texts || !state().pending) return Action::Failed;
    std::vector<std::string>& entries = state().pending->definition->texts.entries;
    // .txtmen(a,b) followed by .txtmen(c) gives the order c, a, b.
    entries.insert(entries.begin(), texts->begin(), texts->end());
    return Action::Continue;
}

// The result tells whether the line was taken as menu text. An empty line is taken too but adds no
// entry.
[[nodiscard]] bool collectMenuLine(InterpreterContext&, std::string_view text) {
    if (!state().pending) return false;
    if (!text.empty()) expandCodeTags(state().pending->definition->texts.entries.emplace_back(text));
    return true;
}

// Showing it

MenuOutcome showDesktopPopup(const MenuDefinition& menu) {
    std::vector<PopupItem> items;
    // Worked out beforehand because cornerFor() places the menu by it: one cell of height for each
    // entry, and the width of the widest text. Hints are not measured.
    Size size;
    for (const std::string& text : menu.texts.entries) {
        const MenuEntry entry = parseMenuEntry(text);
        items.push_back({plainMenuText(entry.shown), std::string(entry.hint), entry.kind == MenuEntry::Kind::Rule,
                         entry.kind == MenuEntry::Kind::Active});
        size.height += screenState().cell.height;
        size.width = std::max(size.width, measureText(items.back().text, 0).width);
    }
    MenuOutcome outcome{.choice = showPopupMenu(items, menu.request.place.cornerFor(size))};
    outcome.placeInPage = outcome.choice;
    outcome.key = outcome.choice > 0 ? key::kEnter : key::kEscape;
    // Choices count from 1, hence the index choice - 1. The "&" is removed from the text handed
    // back, so "E&xit" becomes "Exit".
    if (outcome.choice > 0) std::erase(outcome.text = items[outcome.choice - 1].text, '&');
    return outcome;
}

// Shows a menu other than a popup and notes the choice in its definition for the next showing. The
// request is copied, so the colours and the callback do not stay in the definition.
MenuOutcome showListMenu(InterpreterContext& context, MenuDefinition& menu, std::string_view program) {
    MenuRequest request = menu.request;
    request.colours = state().colours;
    if (!program.empty()) {
        // The outcome is published first so that the program can read it. The callback returns
        // true only if the program ran well and left Filerr other than 0. It holds references to
        // the context and the program, so it must not be called after this function has returned.
        request.goesOn = [&](const MenuOutcome& outcome) {
            publishMenuOutcome(outcome);
            context.variables.setNumber(SystemVariable::Strlen, outcome.placeInPage);
            return runWithSavedContext(context, program) &&
                   number::toInt64(context.variables.system(SystemVariable::Filerr).number) != 0;
        };
    }
    // The flag is cleared as it is read: the first showing only draws the rows, and the next one
    // browses them.
    if (std::exchange(menu.shownOnly, false)) {
        drawListBrowser(request, menu.texts);
        const MenuOutcome shown;
        if (!context.aborted()) publishMenuOutcome(shown);
        return shown;
    }
    const MenuOutcome outcome = menu.browsed ? showListBrowser(request, menu.texts) : showMenu(request, menu.texts);
    // Without a choice the earlier preselection stays.
    if (outcome.choice > 0) menu.request.preselected = outcome.position.value_or(outcome.choice);
    const int number = -menu.request.windowId;
    if (number > 0 && !menu.browsed && !context.aborted() &&
        worthCaching(request, menu.texts, context.settings().screen)) {
        CachedMenu kept{.request = request, .texts = menu.texts};
        // The request was copied before the choice was made, so the new preselection has to come
        // from the definition.
        kept.request.preselected = menu.request.preselected;
        menu.cached = storeCachedMenu(number, kept);
    }
    // With a program, publishing is left to the callback.
    if (program.empty() && !context.aborted()) publishMenuOutcome(outcome);
    return outcome;
}

[[nodiscard]] Action endMenu(InterpreterContext& context) {
    if (!state().pending) return fail(Error::NoMenuBegun);
    runPendingMenu(context);
    return Action::NextLine;
}

/// .askmn(definition) variable: a menu at once. Without entries it is made of what the screen shows.
[[nodiscard]] Action askMenuAtOnce(InterpreterContext& context, AnswerKind kind) {
    auto menu = readMenuDefinition(context);
    if (menu) context.line.accept(',');
    // The target is read before anything is shown, so a bad variable fails without a menu on the
    // screen.
    const auto target = menu ? readQuestionTarget(context) : std::nullopt;
    if (!target) return Action::Failed;
    MenuRequest& request = menu->request;
    request.colours = state().colours;
    request.style.ending = MenuStyle::Ending::Close;
    request.columns = std::max(request.columns, 1);
    const MenuOutcome outcome = menu->texts.entries.empty() ? showScreenMenu(request) : showMenu(request, menu->texts);
    if (!context.aborted()) publishMenuOutcome(outcome);
    return storeChoice(context, *target, kind, outcome);
}

// Numbered menus

struct MenuRange {
    int first = 0;
    int count = 1;
};

enum class Existence { Required, Optional };

// Only the first number is looked up here; raiseMenus checks each one as it comes to it. 0 passes
// because it means the stack.
std::optional<MenuRange> checkedRange(MenuRange range, Existence existence) {
    if (range.first < 0 || range.first > kHighestMenuNumber) return fail(Error::BadArgumentList), std::nullopt;
    if (existence == Existence::Required && range.first != 0 && windowOf(range.first) == kNoWindow) {
        return fail(kNoSuchWindow), std::nullopt;
    }
    if (range.count < 1) return fail(Error::BadNumber), std::nullopt;
    return range;
}

MenuRange rangeOf(const std::vector<int>& numbers) {
    return {numbers.empty() ? 0 : numbers[0], numbers.size() > 1 ? numbers[1] : 1};
}

/// Brings menus to the top, one after the other; the number of the last, or 0 after an error.
int raiseMenus(MenuRange range) {
    const int previous = currentTextWindowIndex();
    std::vector<int>& stack = state().openStack;
    int number = 0;
    for (int i = 0; i < range.count; ++i) {
        // With the stack 3, 5, 7 and a count of 2 the places are 1 and 2, hence menus 5 and 7. A
        // count larger than the stack starts at a negative place, which gives number 0 and so the
        // error.
        const int fromStack = static_cast<int>(stack.size()) - range.count + i;
        number = range.first != 0 ? range.first + i : fromStack >= 0 ? stack[fromStack] : 0;
        if (windowOf(number) == kNoWindow) return fail(Error::BadNumber), 0;
        raiseTextWindow(windowOf(number));
        // Keeps the current window the one it was before the statement.
        selectTextWindow(previous);
        if (std::ranges::find(stack, number) == stack.end()) stack.push_back(number);
    }
    return number;
}

// Hide keeps the definition, the cache file and the number; Close drops them all. The window has
// to be found first, because windowOf() needs the entry in the table.
void closeMenu(int number, MenuStyle::Ending how) {
    const int previous = currentTextWindowIndex();
    const int window = windowOf(number);
    if (window != kNoWindow) {
        selectTextWindow(window);
        how == MenuStyle::Ending::Hide ? hideTextWindow() : closeWindow();
        // If the menu's own window was the current one, there is nothing to go back to.
        if (previous != window) selectTextWindow(previous);
    }
    if (how == MenuStyle::Ending::Hide) return;
    const auto kept = state().kept.find(number);
    if (kept != state().kept.end() && kept->second->cached) std::ignore = deleteWithRetry(menuCacheFileName(number));
    state().kept.erase(number);
    // Drops the numbers raised after it as well: 3, 5, 7 without 5 leaves 3. A number that is not
    // on the stack changes nothing.
    state().openStack.erase(std::ranges::find(state().openStack, number), state().openStack.end());
}

/// .opnmen(number [, count])
[[nodiscard]] Action openMenus(InterpreterContext& context) {
    const auto numbers = readMenuNumbers(context);
    const auto range = numbers ? checkedRange(rangeOf(*numbers), Existence::Required) : std::nullopt;
    return continueIf(range && raiseMenus(*range) != 0);
}

/// .clsmen(number [, count]) and .remmen(...): from the number downwards, or for 0 off the stack of open menus.
[[nodiscard]] Action closeMenus(InterpreterContext& context, MenuStyle::Ending how) {
    const auto numbers = readMenuNumbers(context);
    if (!numbers) return Action::Failed;
    if (numbers->empty() && how == MenuStyle::Ending::Close) {
        // Without a number .remmen( takes the topmost menu window in the display order, whether or
        // not it is on the stack. A negative windowId marks a menu.
        const std::vector<int>& order = textWindows().displayOrder;
        const auto top =
            std::find_if(order.rbegin(), order.rend(), [](int index) { return textWindow(index).windowId < 0; });
        if (top != order.rend()) closeMenu(-textWindow(*top).windowId, how);
        return Action::Continue;
    }
    const auto range =
        checkedRange(rangeOf(*numbers), how == MenuStyle::Ending::Hide ? Existence::Required : Existence::Optional);
    // The cap keeps a huge count from looping for long. Numbers that fall to 0 or below name no
    // menu, so .remmen(2, 5) closes 2 and 1 and passes over the rest.
    for (int i = 0; range && i < std::min(range->count, kHighestMenuNumber); ++i) {
        if (range->first != 0) {
            closeMenu(range->first - i, how);
        } else if (!state().openStack.empty()) {
            const int number = state().openStack.back();
            // Popped here because hiding leaves the stack alone; the next round would otherwise
            // take the same number again.
            state().openStack.pop_back();
            closeMenu(number, how);
        }
    }
    return continueIf(range.has_value());
}

// The loop ends because Ending::Close erases the table entry each time, even when the window is
// already gone.
void closeAllMenus() {
    while (!state().kept.empty()) closeMenu(state().kept.rbegin()->first, MenuStyle::Ending::Close);
    state().pending.reset();
    state().openStack.clear();
}

/// A text variable may hold the number of its menu too.
int menuNumberIn(const Value& value) {
    // Text that does not start with a number gives 0, with which .askn( turns to the stack of open
    // menus.
    if (const auto* number = std::get_if<NumericValue>(&value)) return number::toInt(*number);
    const auto* text = std::get_if<std::string>(&value);
    return text ? std::atoi(text->c_str()) : 0;
}

/// A menu kept in its file is shown as the file has it.
[[nodiscard]] bool takeCachedMenu(int number, MenuDefinition& menu) {
    // The style, the place and the window number stay those of the definition in memory. A failed
    // load changes nothing.
    auto cached = loadCachedMenu(number);
    if (!cached) return false;
    MenuRequest& request = menu.request;
    request.colours = cached->request.colours;
    request.rows = cached->request.rows;
    request.width = cached->request.width;
    request.columns = cached->request.columns;
    request.preselected = cached->request.preselected;
    menu.texts = std::move(cached->texts);
    return true;
}

/// .askn(variable [, count]): runs the menu whose number the variable holds, and leaves the choice in its place.
[[nodiscard]] Action askKeptMenu(InterpreterContext& context, AnswerKind kind) {
    const auto target = readQuestionTarget(context);
    const auto value = target ? readValue(context, *target) : std::nullopt;
    if (value) context.line.accept(',');
    const auto numbers = value ? readMenuNumbers(context) : std::nullopt;
    if (!numbers) return Action::Failed;
    const auto range =
        checkedRange({menuNumberIn(*value), numbers->empty() ? 1 : numbers->front()}, Existence::Required);
    // The last menu raised is the one asked: a variable holding 3 and a count of 2 raise 3 and 4,
    // and 4 is run.
    const int number = range ? raiseMenus(*range) : 0;
    if (number == 0) return Action::Failed;

    // The window is made anew where it lies now, with the marks and the last choice as they were.
    const auto menu = state().kept[number];
    if (menu->cached && !takeCachedMenu(number, *menu)) return Action::Failed;
    const int previous = currentTextWindowIndex();
    const int window = windowOf(number);
    // The corner must be taken before the window is closed. Corner alignment on both axes replaces
    // any centring the definition asked for.
    menu->request.place = {textWindow(window).outer.corner(), MenuPlace::Align::Corner, MenuPlace::Align::Corner};
    menu->request.style.keepsMarks = true;
    selectTextWindow(window);
    // closeMenu() would drop the definition and its cache file as well, and both are still needed.
    closeWindow();
    if (previous != window) selectTextWindow(previous);
    return storeChoice(context, *target, kind, showListMenu(context, *menu, {}));
}

[[nodiscard]] Action setMenuColours(InterpreterContext& context) {
    const auto colours = readMenuColours(context);
    if (colours) state().colours = *colours;
    return continueIf(colours.has_value());
}

/// .setmenw mode [, second mode]
[[nodiscard]] Action setPopupMode(InterpreterContext& context) {
    const auto mode = evalIntArgument(context);
    // The second mode is evaluated and may fail, but its value is not kept.
    if (!mode || (mode->end == ',' && !evalIntArgument(context))) return Action::Failed;
    state().popupMode = mode->value;
    return Action::Continue;
}

template <typename Argument>
StatementHandler with(Action (*handler)(InterpreterContext&, Argument), Argument argument) {
    return [=](InterpreterContext& context) { return handler(context, argument); };
}

/// .mousevh(a, b) hands a + 90 and b + 100 on as last keys. Only a result of 90 or less changes anything: it becomes
/// the way the mouse turns into keys.
Action passMouseValues(InterpreterContext& context) {
    constexpr std::array kOffsets{90, 100};
    const auto numbers = readMenuNumbers(context);
    if (!numbers) return Action::Failed;
    // .mousevh(-5, 3) hands on 85 and then 103; numbers after the second are ignored.
    for (std::size_t i = 0; i < std::min(numbers->size(), kOffsets.size()); ++i) {
        setLastKeyCode((*numbers)[i] + kOffsets[i]);
    }
    return Action::Continue;
}

}  // namespace

bool isMenuPending() { return state().pending.has_value(); }

// Needs a pending menu. It is taken out before it is shown, so that a program run from the menu
// can begin one of its own. The local copy keeps the definition alive, since only numbered menus
// are in the table.
MenuOutcome runPendingMenu(InterpreterContext& context, std::string_view program) {
    const PendingMenu menu = *std::exchange(state().pending, std::nullopt);
    MenuDefinition& definition = *menu.definition;
    if (menu.kind != MenuKind::Popup) return showListMenu(context, definition, program);
    MenuOutcome outcome;
    if (state().popupMode == 0) {
        outcome = showDesktopPopup(definition);
    } else if (context.settings().screen.choiceLists) {
        MenuRequest request = definition.request;
        request.colours = state().colours;
        request.style.ending = MenuStyle::Ending::Close;
        outcome = showChoiceList(request, definition.texts, 0, ChoiceMode::PopupItems);
    } else {
        outcome = textMenu(definition.texts, definition.request.place, state().colours);
    }
    publishMenuOutcome(outcome);
    return outcome;
}

const MenuColours& menuColours() { return state().colours; }

namespace {

/// The longest text that one of these statements keeps.
constexpr std::size_t kLongestBrowserText = 4095;

/// Keeps the text of a statement in its place; a second text before a list browser took the first is error 414.
Action keepBrowserText(InterpreterContext& context, std::string& place) {
    if (!place.empty()) return fail(Error::RepeatedClause);
    const auto text = scanStringArg(context);
    if (!text) return Action::Failed;
    // An empty text leaves the place empty, so another may follow without the error.
    place = text->text.substr(0, kLongestBrowserText);
    return Action::Continue;
}

/// .grdmenset text, .grdaltset text, ...: a text that the next list browser takes over.
StatementHandler settingBrowserText(std::string ListBrowserTexts::*field) {
    // Only the field is fixed at registration; the texts are fetched each time the statement runs.
    return [field](InterpreterContext& context) { return keepBrowserText(context, pendingListBrowserTexts().*field); };
}

StatementHandler settingStatusText(ListBrowserTexts::Modifier modifier) {
    return [modifier](InterpreterContext& context) {
        return keepBrowserText(context, pendingListBrowserTexts().status[modifier]);
    };
}

}  // namespace

void registerMenuStatements(StatementRegistry& statements) {
    registerPullDownStatement(statements);
    registerMenuFileStatements(statements);
    registerTableSelection(statements);
    statements.add(".menu(", with(beginMenu, MenuKind::Plain));
    statements.add(".bigmen(", with(beginMenu, MenuKind::Numbered));
    statements.add(".grdmen(", with(beginMenu, MenuKind::Browsed));
    statements.add(".grdtxt(", with(beginMenu, MenuKind::Shown));
    statements.add(".wmenu(", beginPopupMenu);
    statements.add(".txtmen(", addMenuTexts);
    statements.add(".endmen", endMenu);
    statements.add(".askmn(", with(askMenuAtOnce, AnswerKind::Number));
    statements.add(".askms(", with(askMenuAtOnce, AnswerKind::Text));
    statements.add(".askn(", with(askKeptMenu, AnswerKind::Number));
    statements.add(".asks(", with(askKeptMenu, AnswerKind::Text));
    statements.add(".opnmen(", openMenus);
    statements.add(".clsmen(", with(closeMenus, MenuStyle::Ending::Hide));
    statements.add(".remmen(", with(closeMenus, MenuStyle::Ending::Close));
    statements.add(".setmen(", setMenuColours);
    statements.add(".setmenw", setPopupMode);
    // The desktop owns the mouse's range and speed, so this one only reads its arguments.
    statements.add(".setmouse(",
                   [](InterpreterContext& context) { return continueIf(readMenuNumbers(context).has_value()); });
    statements.add(".mousevh(", passMouseValues);
    statements.add(".stpmen", [](InterpreterContext&) { return closeAllMenus(), Action::Continue; });
    // Drops only the pending menu. A numbered one leaves its definition in the table, but without
    // a window its number can be given out again.
    statements.add(".exmenu", [](InterpreterContext&) { return state().pending.reset(), Action::Continue; });
    statements.add(".grdmenset", settingBrowserText(&ListBrowserTexts::popup));
    statements.add(".grdaltset", settingStatusText(ListBrowserTexts::Alt));
    statements.add(".grdctrlset", settingStatusText(ListBrowserTexts::Control));
    statements.add(".grdshiftset", settingStatusText(ListBrowserTexts::Shift));
    statements.add(".grdnoneset", settingStatusText(ListBrowserTexts::None));

    runHooks().collectText = collectMenuLine;
    // Takes the pending menu out for the time of an action, so that text lines of the action do
    // not become its entries. The returned function puts it back, in place of whatever was left
    // pending.
    runHooks().suspendForAction.emplace_back([](InterpreterContext&) {
        return [pending = std::exchange(state().pending, std::nullopt)] { state().pending = pending; };
    });
    resetRegistry().add([](InterpreterContext&) {
        // Must come before the state is cleared, because closing needs the table to find the
        // windows and cache files.
        closeAllMenus();
        state() = {};
        pendingListBrowserTexts() = {};
    });
}

}  // namespace tuvak::inline commands
