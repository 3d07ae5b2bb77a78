/*
 * Runs the button bars: finds the item under the mouse or behind a key, draws its looks and hints,
 * and hands its action to the input client. `buttonBarMouse` and `pressButtonByKey` are the ways
 * in, and both go through `findActiveItem` and `runAction`. The bars, the hovered item and the
 * count of running actions are kept in the screen process. Since an action may change the bars,
 * items are passed on as a pair of indices and looked up anew.
 */
#include "screen/button_bar.h"

#include <utility>

#include "runtime/scoped.h"
#include "screen/drawing.h"
#include "screen/hint_box.h"
#include "screen/input.h"
#include "screen/input/polling.h"
#include "screen/input_client.h"
#include "screen/mouse.h"
#include "screen/process_state.h"
#include "screen/text_window.h"
#include "screen/virtual_area.h"

namespace tuvak::inline screen {
namespace {

using colour::kBlack;
using colour::kGrey;
using colour::kLightGrey;
using colour::kWhite;

// Actions may themselves read the mouse and start further actions, up to this depth.
constexpr int kDeepestNesting = 10;
/// How far the chosen tab stands out, in pixels.
constexpr int kTabLift = 3;

// Indices stay usable when the vectors move or shrink, which a pointer to an item would not;
// `itemAt` checks them at each use.
struct ItemPlace {
    std::size_t bar = 0;
    std::size_t item = 0;
    bool operator==(const ItemPlace&) const = default;
};

}  // namespace

struct ButtonBarHover {
    std::optional<ItemPlace> hovered;
};

namespace {

ButtonBarHover& buttonBarHover() { return screenProcess().buttonBarHover.get(); }

/// Null once an action has removed the bar.
ButtonBarItem* itemAt(ItemPlace place) {
    auto& bars = buttonBars();
    return place.bar < bars.size() && place.item < bars[place.bar].items.size() ? &bars[place.bar].items[place.item]
                                                                                : nullptr;
}

// The first match in bar order wins. Inactive bars and separators are passed over before the test
// is asked.
template <typename Test>
std::optional<ItemPlace> findActiveItem(Test matches) {
    const auto& bars = buttonBars();
    for (std::size_t bar = 0; bar < bars.size(); ++bar) {
        for (std::size_t item = 0; bars[bar].active && item < bars[bar].items.size(); ++item) {
            const ButtonBarItem& candidate = bars[bar].items[item];
            if (candidate.kind != ButtonKind::Separator && matches(bars[bar], candidate)) return ItemPlace{bar, item};
        }
    }
    return std::nullopt;
}

void draw(ItemPlace place, ButtonLook look) {
    if (itemAt(place) && buttonBars()[place.bar].active) drawButtonBarItem(buttonBars()[place.bar], place.item, look);
}

void runAction(ItemPlace place) {
    const ButtonBarItem* item = itemAt(place);
    if (!item || item->action.empty() || !inputClient().runButtonAction) return;
    const ScopedValue nesting(screenProcess().runningButtonActions, screenProcess().runningButtonActions + 1);
    // A copy, because the action may remove the bar and with it the item that owns the string.
    const std::string action = item->action;
    inputClient().runButtonAction(action, inputState().listMode != ListMode::None);
}

void frame(Rect area, int insetPixels, int light, int dark) {
    draw3dFrame(inset(toPixels(area), insetPixels), 1, light, dark);
}

// Only the released look draws the inner frame as well; the other two change the outer one and
// leave the rest of the picture as it is.
void drawPictureButton(Rect area, ButtonLook look) {
    switch (look) {
        case ButtonLook::Pressed: return frame(area, 1, kBlack, kWhite);
        case ButtonLook::Hovered: return frame(area, 1, kBlack, kBlack);
        case ButtonLook::Released: frame(area, 1, kWhite, kBlack); return frame(area, 2, kLightGrey, kGrey);
    }
}

// A released push button has the same white on both sides, so its relief shows only under the
// mouse. Other kinds keep a grey outline when released and get a black one otherwise.
void drawPlainButton(const ButtonBarItem& item, ButtonLook look) {
    const bool released = look == ButtonLook::Released;
    const int light = look == ButtonLook::Pressed ? kBlack : kWhite;
    if (item.kind == ButtonKind::Push) return frame(item.area, 0, light, released ? kWhite : kWhite - light);
    frame(item.area, 0, released ? kGrey : kBlack, released ? kGrey : kBlack);
    frame(item.area, 1, light, released ? kGrey : kWhite - light);
}

/// Moves a tab's face up or down inside its area, and draws its edges. A raised tab is open towards its page.
void shiftTab(Rect tabArea, bool raised) {
    const PixelRect area = toPixels(tabArea);
    PixelRect face = inset(area, 2);
    // Leaves room for the shift. In an area 20 pixels high the inset face has 16 rows and 13 are
    // moved: rows 2 to 14 when raised, rows 5 to 17 when lowered.
    face.height -= kTabLift;
    if (!face.empty()) {
        const PixelPoint lift{kTabLift, 0};
        const Picture picture = grabPicture(raised ? face.moved(lift) : face);
        drawPicture(picture, raised ? face.corner() : face.corner() + lift);
    }
    draw3dFrame(area, 1, raised ? kWhite : kGrey, kGrey);
    draw3dFrame(inset(area, 1), 1, raised ? kLightGrey : kWhite, raised ? kGrey : kLightGrey);
    const int bottom = area.bottom() - 1;
    drawLine(PixelPoint{bottom, area.left + 1}, PixelPoint{bottom, area.right() - 2}, raised ? kLightGrey : kWhite);
}

void raiseTab(ButtonBar& bar, std::size_t item) {
    // Keeps `shiftTab` from lifting a tab that is already up.
    if (bar.currentItem == item) return;
    // The remembered index may be past the end if the bar has lost items since.
    if (bar.currentItem && *bar.currentItem < bar.items.size()) shiftTab(bar.items[*bar.currentItem].area, false);
    shiftTab(bar.items[item].area, true);
    bar.currentItem = item;
}

void showHint(const ButtonBarItem& item, HintMode mode) {
    if (!item.hint.empty()) showHintBox(mode, {item.area.bottom(), item.area.left}, item.hint);
}

// The place must have been found just now, as its item is used without a null check. Drawing the
// old item released also hides its hint.
void hoverOver(std::optional<ItemPlace> place) {
    if (place != buttonBarHover().hovered) {
        if (buttonBarHover().hovered) draw(*buttonBarHover().hovered, ButtonLook::Released);
        buttonBarHover().hovered = place;
        if (!place) return;
        draw(*place, ButtonLook::Hovered);
        showHint(*itemAt(*place), HintMode::Restart);
    }
    if (place) showHint(*itemAt(*place), HintMode::Below);
}

/// Holds a button down for as long as the mouse does. Letting go outside its bar takes the press back.
void press(ItemPlace place) {
    // Taken before the wait, while the item surely exists. The item's own area is added in case it
    // reaches beyond the bar.
    const Rect barArea = buttonBars()[place.bar].area.united(itemAt(place)->area);
    draw(place, ButtonLook::Pressed);
    while (mouseState().anyButton()) followPointer();
    draw(place, ButtonLook::Released);
    // Forgotten before the action runs, so that the next mouse move draws the hover afresh.
    buttonBarHover().hovered.reset();
    if (barArea.contains(mouseState().position)) runAction(place);
}

}  // namespace

/// The button bars that the program has set up.
struct ButtonBars {
    std::vector<ButtonBar> bars;
};

std::vector<ButtonBar>& buttonBars() { return screenProcess().buttonBars.get().bars; }

// The item is not redrawn here; only the hint box goes, and only if an item was hovered.
void forgetButtonHover() {
    if (std::exchange(buttonBarHover().hovered, std::nullopt)) hideHintBox();
}

void drawButtonBarItem(ButtonBar& bar, std::size_t item, ButtonLook look) {
    if (item >= bar.items.size()) return;
    if (look != ButtonLook::Hovered) hideHintBox();
    const OutsideVirtualArea onScreen;
    const ButtonBarItem& button = bar.items[item];
    if (button.kind == ButtonKind::Tab) {
        // A tab answers to no other look, so it stays up until another tab of its bar is pressed.
        if (look == ButtonLook::Pressed) raiseTab(bar, item);
    } else if (button.kind == ButtonKind::Picture) {
        drawPictureButton(button.area, look);
    } else if (button.kind != ButtonKind::Separator) {
        drawPlainButton(button, look);
    }
}

bool buttonBarMouse() {
    if (buttonBars().empty() || screenProcess().runningButtonActions >= kDeepestNesting) return false;
    const MouseState& mouse = mouseState();
    // A bar that lies in a window of its own is out of reach where another window covers it.
    const auto place = findActiveItem([&](const ButtonBar& bar, const ButtonBarItem& item) {
        return bar.hitTest && item.area.contains(mouse.position) &&
               (bar.textWindow == kNoWindow || bar.textWindow == textWindowAt(mouse.position));
    });
    // While a button was already down the hover stays as it is, so dragging across a bar lights
    // nothing up.
    if (!mouse.previous.anyButton()) hoverOver(place);
    // Only the moment the left button goes down counts; holding it while moving onto an item
    // presses nothing.
    if (!place || !mouse.left || mouse.previous.left) return false;
    press(*place);
    return true;
}

bool pressButtonByKey(KeyCode code) {
    // Stricter than the mouse: keys start no action while another one runs.
    if (screenProcess().runningButtonActions > 0) return false;
    const auto place =
        findActiveItem([code](const ButtonBar&, const ButtonBarItem& item) { return item.hotKey == code; });
    if (!place) return false;
    if (itemAt(*place)->kind == ButtonKind::Tab) draw(*place, ButtonLook::Pressed);
    // Codes from `kControlPressed` upwards raise a tab but run no action; the key still counts as
    // used.
    if (code < key::kControlPressed) runAction(*place);
    return true;
}

}  // namespace tuvak::inline screen
