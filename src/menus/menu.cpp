/*
 * Fills in the open parts of a menu request and hands a finished menu's result back to the
 * program. Style text becomes a `MenuStyle`, colours left at 0 are derived from the normal text
 * colour and the screen's defaults, and a place becomes a corner once the window's size is known.
 * Publishing an outcome then writes it into the variables of the current context.
 */
#include "menus/menu.h"

#include <algorithm>

#include "interp/attribute_codes.h"
#include "interp/context.h"
#include "runtime/run_state.h"
#include "screen/screen_state.h"
#include "screen/text_window.h"
#include "screen/window_record.h"

namespace tuvak::inline menus {
namespace {

using namespace window_flag;

constexpr unsigned kDouble = kAllSides | kDoubleFrame;
constexpr int kYellow = 14;
constexpr int kRed = 4;

// Closing wins when a style asks for both closing and hiding.
MenuStyle::Ending endingOf(bool closes, bool hides) {
    return closes ? MenuStyle::Ending::Close : hides ? MenuStyle::Ending::Hide : MenuStyle::Ending::Stay;
}

// `room` is what the area has left beside the menu. An area of 80 columns from 0 and a menu 21
// wide leave 59, so the menu starts at 29 when centred and at 59 at the far edge. A menu larger
// than its area gives a negative room, which counts as 0, so it begins where the area does. A
// plain corner is not checked against the area.
int aligned(MenuPlace::Align align, int corner, int start, int room) {
    if (align == MenuPlace::Align::Corner) return corner;
    return start + std::max(align == MenuPlace::Align::Centre ? room / 2 : room, 0);
}

}  // namespace

MenuStyle systemMenuStyle() { return {.windowFlags = kDouble | kShadow, .ending = MenuStyle::Ending::Close}; }

std::optional<MenuStyle> parseMenuStyle(std::string_view text) {
    using enum MenuStyle::HotKeys;
    const auto options = parseSettingsOptions(text, usesPanels() ? FrameDrawing::Panels : FrameDrawing::Lines);
    if (!options) return std::nullopt;
    const auto has = [&](MenuOption option) { return options->value(option) != 0; };
    // The option for first characters overrides the number given for hot keys. A number other than
    // 0 and 1 means the first character too.
    const int hotKeyRule = has(MenuOption::FirstCharacterHotKeys) ? 2 : options->value(MenuOption::HotKeys);
    return MenuStyle{.windowFlags = options->windowFlags,
                     .ending = endingOf(has(MenuOption::Closes), has(MenuOption::Hides)),
                     .hotKeys = hotKeyRule == 0   ? None
                                : hotKeyRule == 1 ? FirstCapital
                                                  : FirstCharacter,
                     .endingEdges = {.top = options->endingEdges.top,
                                     .bottom = options->endingEdges.bottom,
                                     .left = options->endingEdges.left,
                                     .right = options->endingEdges.right},
                     .splitsColumns = !has(MenuOption::OneColumn),
                     .marking = has(MenuOption::Marking),
                     .keepsMarks = has(MenuOption::KeepsMarks),
                     .enterMarks = has(MenuOption::EnterMarks),
                     .search = has(MenuOption::Search),
                     .margins = !has(MenuOption::NoMargins),
                     .wraps = has(MenuOption::Wraps),
                     .anyKeyEnds = has(MenuOption::AnyKeyEnds),
                     .rowSpacing = options->rowSpacing};
}

MenuColours MenuColours::completed() const {
    const CellAttribute text = normal ? normal : screenState().defaultAttribute;
    const auto given = [text](CellAttribute attribute, CellAttribute fallback) {
        return completedAttribute(attribute ? attribute : fallback, text);
    };
    const int paper = backgroundOf(text);
    // The frame falls back to the normal colour if the caller gave one, else to the screen's frame
    // colour. Inactive entries are grey, but white on grey paper, where grey would vanish.
    return {.endKey = endKey,
            .normal = text,
            .frame = given(frame, normal ? normal : screenState().defaultFrameAttribute),
            .current = given(current, inverseAttribute(text)),
            .hotKey = given(hotKey, makeAttribute(paper >= colour::kGrey ? kRed : kYellow, paper)),
            .inactive = given(inactive, makeAttribute(paper == colour::kGrey ? colour::kWhite : colour::kGrey, paper))};
}

Point MenuPlace::cornerFor(Size size) const {
    const Rect room = area.empty() ? Rect::at({}, currentWindowRecord().screenSize) : area;
    return {aligned(vertical, corner.row, room.top, room.height - size.height),
            aligned(horizontal, corner.column, room.left, room.width - size.width)};
}

void publishMenuOutcome(const MenuOutcome& outcome) {
    using enum SystemVariable;
    Variables& variables = currentContext()->variables;
    variables.setNumber(Filerr, outcome.key);
    variables.setNumber(Exstat, outcome.choice);
    variables.setNumber(Stav, outcome.placeInPage);
    variables.setNumber(Poc1, outcome.row);
    variables.setNumber(Poc2, outcome.column);
    const bool printable = outcome.key >= key::kSpace && outcome.key < key::kExtended;
    Variable& keyText = variables.system(Key);
    // The text is changed in place, so `textChanged` has to follow. It is one character long in
    // either case: a blank stands for a key outside the printable range.
    keyText.text.assign(1, printable ? static_cast<char>(outcome.key) : ' ');
    keyText.textChanged();
    // An empty optional leaves its variable as it was, so the value from an earlier menu may still
    // stand there.
    if (outcome.byRightButton) variables.setFlag(Alphan, *outcome.byRightButton);
    if (outcome.onSeparator) variables.setFlag(Number, *outcome.onSeparator);
    if (outcome.markCount) {
        variables.setFlag(Nul, *outcome.markCount == 0);
        variables.setNumber(Symtyp, *outcome.markCount);
    }
    if (outcome.searchText) leaveToRunState(variables.assignVariable("$mnupv", *outcome.searchText));
    // Without a choice `$mnu` keeps its former text; the choice of 0 stored above tells the
    // program so.
    if (outcome.choice != 0) leaveToRunState(variables.assignVariable("$mnu", outcome.text));
}

}  // namespace tuvak::inline menus
