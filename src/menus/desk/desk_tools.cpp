/*
 * Draws push buttons in text windows, waits for a key or a click on them, and keeps a flag per
 * thread that lets one tool be open at a time. A tool claims the flag, opens its window at a
 * corner moved inside the screen, builds buttons from cells of that window, draws them and waits
 * in readDeskInput; askYesNoEsc runs this whole path. Cell positions are taken from the current
 * text window, so the window must be open and selected before deskCells is called. Button areas
 * and the mouse position share the same screen units, so a click is looked up without conversion.
 */
#include "menus/desk/desk_tools.h"

#include <algorithm>

#include "menus/desk/desk_state.h"
#include "menus/thread_state.h"
#include "runtime/coded_text.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "screen/buttons.h"
#include "screen/cell_output.h"
#include "screen/console.h"
#include "screen/frames.h"
#include "screen/input.h"
#include "screen/mouse.h"
#include "screen/screen_fonts.h"
#include "screen/text_metrics.h"
#include "screen/text_window.h"
#include "screen/window_record.h"

namespace tuvak::inline menus {
namespace {

constexpr unsigned kDeskWindowFlags = window_flag::kAllSides | window_flag::kSingleFrame | window_flag::kShadow;
constexpr CellAttribute kQuestionColours = makeAttribute(0, 7);
constexpr CellAttribute kBackgroundBits = 0xF0;
// Only the background bits are kept, so that the face can be merged with the foreground of a
// label.
constexpr CellAttribute kButtonFace = makeAttribute(0, 15) & kBackgroundBits;

// Cuts the padding blanks, so that centring goes by the visible characters: " 7 " becomes "7". A
// label of blanks only gives an empty view.
std::string_view trimmedLabel(std::string_view label) {
    const auto first = label.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return label.substr(first, label.find_last_not_of(' ') - first + 1);
}

/// Lets the mouse button go: the events up to its release belong to the press.
void awaitRelease() {
    while (true) {
        const KeyCode code = getKey();
        if (code == key::kLeftRelease || code == key::kNone || aborted()) return;
    }
}

}  // namespace

DeskToolState& deskToolState() { return menusThread().deskTools.get(); }

void DeskButtons::add(DeskButton button) {
    if (buttons_.size() < kCapacity) buttons_.push_back(std::move(button));
}

// The first match wins: where areas overlap, the button added earlier takes the click.
std::optional<std::size_t> DeskButtons::at(Point point) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i].area.contains(point)) return i;
    }
    return std::nullopt;
}

void drawDeskButton(const DeskButton& button, CellAttribute attribute, ButtonLook look) {
    // On the text screen a key stands out by its colour; where pixels are free it also gets a 3-D border.
    const CellAttribute face = static_cast<CellAttribute>((attribute & ~kBackgroundBits) | kButtonFace);
    const CellAttribute shown = look == ButtonLook::Pressed ? inverseAttribute(face) : face;
    // The base line is that of the label's own font: a tool in a smaller font slot than the screen's would
    // otherwise show its labels below the frames.
    const CellMetrics& cell = fontOf(shown).cell;
    clearInWindow(button.area, shown);
    const std::string_view label = trimmedLabel(button.label);
    const int width = measureText(label, shown).width;
    // A label wider than its button would leave negative room; it then starts at the left edge.
    const int indent = alignmentIndent(Alignment::Centred, std::max(0, button.area.width - width));
    writeInWindow({button.area.top + cell.ascent(), button.area.left + indent}, shown, label);
    if (screenState().graphicScreen) {
        drawButtonFrame(button.area, look == ButtonLook::Pressed ? ButtonStyle::Pressed : ButtonStyle::Raised);
    }
}

DeskInput readDeskInput(const DeskButtons& buttons, CellAttribute attribute) {
    const ScopedValue mouseMode(inputState().mouseKeyMode, MouseKeyMode::Buttons);
    while (true) {
        const KeyCode code = getKey();
        if (aborted()) return {.key = key::kEscape};
        if (code == key::kLeftPress) {
            // The position is taken at the press, before awaitRelease reads further events, so
            // letting go elsewhere still counts as a click on the button that was pressed.
            const Point pressedAt = mouseState().position;
            const auto index = buttons.at(pressedAt);
            const bool drawn = index && buttons.all()[*index].drawn;
            if (drawn) drawDeskButton(buttons.all()[*index], attribute, ButtonLook::Pressed);
            awaitRelease();
            if (!index) return {.outside = true};
            if (drawn) drawDeskButton(buttons.all()[*index], attribute);
            return {.key = buttons.all()[*index].code, .button = index, .pressedAt = pressedAt};
        }
        // Other mouse events and an empty read do not end the wait; only a key below the
        // held-button codes gets through.
        if (code > key::kNone && code < key::kLeftHeld && (code < key::kLeftPress || code > key::kRightDrag) &&
            code != key::kDoubleClick)
            return {.key = code};
    }
}

CellAttribute deskAttribute(int colourSet, CellAttribute colours) {
    const int slot = std::abs(colourSet);
    // A set beyond the highest font slot is treated like 0 and returns the colours without a slot;
    // -2 and 2 choose the same slot.
    return slot == 0 || slot > (kFontSlotMask >> 8) ? colours : withFontSlot(colours, slot);
}

Point placeDeskTool(Point wished, Size size) {
    const Size screen = currentWindowRecord().screenSize;
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires, so a
    // window larger than the screen starts at 0. On a screen 800 wide, a window 300 wide wished at
    // column 700 goes to 500.
    return {std::clamp(wished.row, 0, std::max(0, screen.height - size.height)),
            std::clamp(wished.column, 0, std::max(0, screen.width - size.width))};
}

DeskToolClaim::DeskToolClaim() {
    // A refused claim leaves `opened_` false, so its destructor does not clear the flag of the
    // tool that holds it.
    if (deskToolState().open) return;
    deskToolState().open = opened_ = true;
}

DeskToolClaim::~DeskToolClaim() {
    if (opened_) deskToolState().open = false;
}

Size deskWindowSize(CellSize inside) {
    const CellMetrics cell = screenState().cell;
    const Size shadow = shadowSize();
    // The 2 stands for a frame cell on either side. The shadow counts here but not in the area
    // that openDeskWindow passes on, so placing by this size leaves room for the shadow.
    return {(inside.height + 2) * cell.height + shadow.height, (inside.width + 2) * cell.width + shadow.width};
}

bool openDeskWindow(Point corner, CellSize inside, CellAttribute attribute, std::string_view title) {
    const CellMetrics cell = screenState().cell;
    const Size size{(inside.height + 2) * cell.height, (inside.width + 2) * cell.width};
    return showTextWindow({.area = Rect::at(corner, size),
                           .attribute = attribute,
                           .flags = kDeskWindowFlags,
                           .frameAttribute = attribute,
                           .title = title});
}

Point deskCell(CellPoint cell) {
    const TextWindow& window = currentTextWindow();
    return {window.edges.top + cell.row * window.cell.height, window.edges.left + cell.column * window.cell.width};
}

Rect deskCells(CellPoint corner, CellSize size) {
    const CellMetrics cell = currentTextWindow().cell;
    return Rect::at(deskCell(corner), {size.height * cell.height, size.width * cell.width});
}

KeyCode askYesNoEsc(Point corner, int colourSet, std::string_view title) {
    constexpr int kButtonWidth = 5;
    constexpr int kButtonPitch = 6;
    const DeskToolClaim claim;
    if (!claim.opened() || !threadDrawsOnScreen()) return key::kNone;
    const CellAttribute attribute = deskAttribute(colourSet, kQuestionColours);
    // Three pitches and a margin column give at least 1 + 3 * 6 = 19 cells; a longer title widens
    // the window.
    const CellSize inside{
        1, std::max(3 * kButtonPitch + 1, measureText(title, attribute).width / screenState().cell.width)};
    const int previous = currentTextWindowIndex();
    if (!openDeskWindow(placeDeskTool(corner, deskWindowSize(inside)), inside, attribute, title)) return key::kNone;
    // Declared after the claim, so it runs before the claim ends: the window is closed and the
    // earlier one selected again while the tool still counts as open.
    const OnExit close([previous] {
        closeWindow();
        selectTextWindow(previous);
    });
    DeskButtons buttons;
    const std::pair<const char*, KeyCode> answers[] = {{"Ano", 'a'}, {"Ne", 'n'}, {"Esc", key::kEscape}};
    // The buttons start at columns 1, 7 and 13, with a free cell between neighbours.
    int column = 1;
    for (const auto& [label, code] : answers) {
        buttons.add({deskCells({0, column}, {1, kButtonWidth}), label, code});
        column += kButtonPitch;
    }
    for (const DeskButton& button : buttons.all()) drawDeskButton(button, attribute);
    consoleWriteMessage(title.empty() ? std::string("Ano/Ne/Esc") : std::string(title) + " Ano/Ne/Esc");
    const DeskInput input = readDeskInput(buttons, attribute);
    // A typed key is returned as it is, even if it belongs to no button, so a caller can get other
    // codes than the three answers.
    return input.outside ? key::kEscape : input.key;
}

}  // namespace tuvak::inline menus
