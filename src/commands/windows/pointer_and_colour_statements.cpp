#include <algorithm>
#include <bitset>

#include "commands/windows/window_arguments.h"
#include "commands/windows/window_statements.h"
#include "interp/context.h"
#include "interp/expressions.h"
#include "interp/registries.h"
#include "interp/scanner.h"
#include "runtime/letters.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "screen/cursor.h"
#include "screen/dialogs.h"
#include "screen/input.h"
#include "screen/mouse.h"
#include "screen/progress.h"
#include "screen/text_window.h"

namespace tuvak::inline commands {
namespace {

using Clock = std::chrono::steady_clock;

/// .getmouse [r|g]: the pointer's cell on the screen or in its window, or its pixel.
[[nodiscard]] Action reportMouse(InterpreterContext& context) {
    const bool inWindow = matchWordAtCursor(context, "r");
    const bool inPixels = !inWindow && matchWordAtCursor(context, "g");
    mouseButtonEvent();
    const MouseCell found = mouseToCell(inWindow ? MouseOrigin::Window : MouseOrigin::Screen);
    const PixelPoint pixel = toPixels(mouseState().position);
    Variables& variables = context.variables;
    variables.setNumber(SystemVariable::Strlen, inPixels ? pixel.row : found.cell.row);
    variables.setNumber(SystemVariable::Filerr, inPixels ? pixel.column : found.cell.column);
    variables.setNumber(SystemVariable::Exstat, mouseButtons());
    variables.setNumber(SystemVariable::Stav, found.window);
    return Action::Continue;
}

[[nodiscard]] Action setPointerShape(InterpreterContext& context) {
    using namespace pointer_shape;
    constexpr int kNoPointer = 99;
    const auto shape = readClosedCoordinates(context, 1);
    if (!shape) return Action::Failed;
    const int number = shape->front().value;
    setMouseCursor(number == kNoPointer ? kHidden : number <= 0 ? kArrow : number == 1 ? kWait : kHand);
    return Action::Continue;
}

enum class PointerUnit { ScreenCell, WindowCell, Pixel };

/// .putmouse(row,column); while the mouse is switched off it places the caret.
StatementHandler movingPointer(PointerUnit unit) {
    return [=](InterpreterContext& context) {
        auto place = readClosedCoordinates(context, 2);
        if (!place) return Action::Failed;
        for (Coordinate& value : *place) value.inPixels = value.inPixels || unit == PointerUnit::Pixel;
        const bool inWindow = unit == PointerUnit::WindowCell;
        const CellMetrics& cell = inWindow ? currentTextWindow().cell : screenState().cell;
        const Point corner = (inWindow ? currentTextWindow().edges.rect().corner() : Point{}) +
                             Point{offsetOf((*place)[0], cell.height), offsetOf((*place)[1], cell.width)};
        if (context.settings().input.mouse) {
            mousePositionEvent(corner + (inWindow ? Point{cell.height / 2, cell.width / 2} : Point{}));
        } else {
            refreshCursor(corner + Point{cell.ascent(), 0});
        }
        return Action::Continue;
    };
}

/// In the order of their names.
enum InputEvent { kLeftUp, kLeftDown, kRightUp, kRightDown, kMove, kCharacter, kKey, kMiddleUp, kMiddleDown, kKeyDown };
constexpr std::array<std::string_view, 10> kEventNames{"lu", "ld", "ru", "rd", "mv", "zn", "kl", "cu", "cd", "kd"};
using InputEvents = std::bitset<kEventNames.size()>;

/// How long a press of "ld" or "rd" must last before it is reported, in ticks. A new press waits `first`; a button that
/// is still down when the wait begins, from a press reported before, is reported again after `again`, or never.
struct HoldTimes {
    int first = 0;
    std::optional<int> again;
};

struct EventRequest {
    InputEvents wanted;
    HoldTimes left, right;
};

std::optional<EventRequest> readEventNames(InterpreterContext& context) {
    EventRequest request;
    while (statementRest(context)) {
        const auto name =
            std::ranges::find_if(kEventNames, [&](auto word) { return matchWordAtCursor(context, word); });
        if (name == kEventNames.end()) {
            fail(Error::UnknownItemType);
            return std::nullopt;
        }
        const auto index = static_cast<std::size_t>(name - kEventNames.begin());
        request.wanted.set(index);
        HoldTimes* const hold = index == kLeftDown ? &request.left : index == kRightDown ? &request.right : nullptr;
        for (int given = 0; context.line.accept(':'); ++given) {
            const int ticks = std::max(scanSignedInt(context), 0);
            if (!hold || given > 1) continue;
            if (given == 0) hold->first = ticks;
            if (given == 1) hold->again = ticks;
        }
    }
    return request;
}

InputEvents eventsBetween(const MouseReading& before, const MouseReading& now, KeyCode typed) {
    InputEvents events;
    if (now.left != before.left) events.set(now.left ? kLeftDown : kLeftUp);
    if (now.right != before.right) events.set(now.right ? kRightDown : kRightUp);
    if (now.middle != before.middle) events.set(now.middle ? kMiddleDown : kMiddleUp);
    events.set(kMove, now.position != before.position);
    if (typed != key::kNone) events.set(kCharacter).set(kKey).set(kKeyDown);
    return events;
}

constexpr Clock::time_point kNever = Clock::time_point::max();

/// A press of one button that is reported only once it has been held long enough.
class HeldPress {
public:
    HeldPress(HoldTimes hold, InputEvent down, bool isDown) : hold_(hold), down_(down) {
        if (isDown && hold.again) due_ = Clock::now() + *hold.again * kTick;
    }

    /// Takes the press out of `events` until it is due, and puts it in when it falls due.
    void sift(InputEvents& events, bool isDown) {
        if (events[down_] && hold_.first > 0) {
            events.reset(down_);
            due_ = Clock::now() + hold_.first * kTick;
        }
        if (!isDown) due_ = kNever;
        if (due_ != kNever && Clock::now() >= due_) {
            events.set(down_);
            due_ = kNever;
        }
    }

    Clock::time_point due() const { return due_; }

private:
    HoldTimes hold_;
    InputEvent down_;
    Clock::time_point due_ = kNever;
};

/// Until the earlier of the two presses falls due; without either, as long as it takes.
std::optional<std::chrono::milliseconds> timeToNextPress(const HeldPress& left, const HeldPress& right) {
    const Clock::time_point due = std::min(left.due(), right.due());
    if (due == kNever) return std::nullopt;
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()), std::chrono::milliseconds(1));
}

/// .wtest [events]: waits for one of them; without any, until the mouse buttons are released.
[[nodiscard]] Action waitInputEvent(InterpreterContext& context) {
    const auto request = readEventNames(context);
    if (!request) return Action::Failed;
    if (request->wanted.none()) {
        waitWhileBusy();
        return Action::Continue;
    }
    const ScopedValue rawMouse(inputState().mouseKeyMode, MouseKeyMode::Raw);
    HeldPress left(request->left, kLeftDown, mouseState().left);
    HeldPress right(request->right, kRightDown, mouseState().right);
    InputEvents events;
    KeyCode typed = key::kNone;
    while (events.none()) {
        const MouseReading before = mouseState();
        pollWindowEvents();
        const KeyCode event = takePendingEvent();
        typed = event & key::kMouseFlag ? key::kNone : event;
        const InputEvents happened = eventsBetween(before, mouseState(), typed);
        InputEvents sifted = happened;
        left.sift(sifted, mouseState().left);
        right.sift(sifted, mouseState().right);
        events = sifted & request->wanted;
        if (events.none() && happened.none()) waitForInputStep(timeToNextPress(left, right));
    }
    int index = 0;
    while (!events[index]) ++index;
    const MouseCell pointer = mouseToCell(MouseOrigin::Screen);
    Variables& variables = context.variables;
    variables.setNumber(SystemVariable::Strlen, index);
    variables.setNumber(SystemVariable::Filerr, typed);
    variables.setNumber(SystemVariable::Poc1, pointer.cell.row);
    variables.setNumber(SystemVariable::Poc2, pointer.cell.column);
    variables.setNumber(SystemVariable::Stav, pointer.window);
    variables.setNumber(SystemVariable::Exstat, mouseButtons());
    return Action::Continue;
}

/// .vgacol entry:red:green:blue[,...] with levels from 0 to 63.
[[nodiscard]] Action setPaletteEntries(InterpreterContext& context) {
    do {
        std::array<int, 4> values{};
        for (int& value : values) {
            const auto read = evalIntExpression(context);
            if (!read) return Action::Failed;
            if (&value != &values.back() && !context.line.accept(':')) return fail(Error::BadNumber);
            value = read->value;
        }
        setVgaPaletteEntry(values[0], values[1], values[2], values[3]);
    } while (context.line.accept(','));
    return Action::Continue;
}

/// .messagebox text,title,icon,buttons,default button; the answer goes to $strlen.
[[nodiscard]] Action askInMessageBox(InterpreterContext& context) {
    const auto text = scanStringArg(context, ',');
    context.line.accept(',');
    const auto title = text ? scanStringArg(context, ',') : std::nullopt;
    if (!title) return Action::Failed;
    std::array<int, 3> look{1, 1, 1};
    for (int& value : look) {
        if (!context.line.accept(',')) break;
        const auto read = evalIntExpression(context);
        if (!read) return Action::Failed;
        value = read->value;
    }
    const auto icon = static_cast<BoxIcon>(std::clamp(look[0], 1, static_cast<int>(BoxIcon::Stop)));
    const auto buttons =
        static_cast<BoxButtons>(std::clamp(look[1], 1, static_cast<int>(BoxButtons::AbortRetryIgnore)));
    const BoxAnswer answer = showMessageBox(text->text, title->text, icon, buttons, look[2]);
    context.variables.setNumber(SystemVariable::Strlen, static_cast<int>(answer));
    return Action::Continue;
}

/// .show_bar n: the amount done of what .init_bar announced, else a percentage.
[[nodiscard]] Action showBar(InterpreterContext& context) {
    const auto done = evalIntExpression(context);
    if (!done) return Action::Failed;
    const ScopedValue shown(context.settings().screen.showBar, true);
    if (!hasProgressTotal()) startProgress(100);
    showProgress(done->value);
    return Action::Continue;
}

}  // namespace

void registerPointerAndColourStatements(StatementRegistry& statements) {
    statements.add(".getmouse", reportMouse);
    statements.add(".setmcur(", setPointerShape);
    statements.add(".putmouse(", movingPointer(PointerUnit::ScreenCell));
    statements.add(".putmouser(", movingPointer(PointerUnit::WindowCell));
    statements.add(".putmouseg(", movingPointer(PointerUnit::Pixel));
    statements.add(".wtest", waitInputEvent);
    statements.add(".vgacol", setPaletteEntries);
    statements.add(".vgapal",
                   [](InterpreterContext& context) { return continueIf(readCoordinates(context, 2).has_value()); });
    statements.add(".messagebox", askInMessageBox);
    statements.add(".show_bar", showBar);
}

}  // namespace tuvak::inline commands
