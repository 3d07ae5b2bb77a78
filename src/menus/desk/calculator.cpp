/*
 * Feeds key codes from a window into an engine of decimal registers and shows the engine's x_
 * again after each key. `calculator` repeats show, read and `press` until `press` returns Done,
 * then returns `value()` or types the display into the key queue. In `press`, the entry keys build
 * x_ through `enterDigit`; any other key first closes that entry, so operations see a complete,
 * signed operand. `operate` keeps the left operand in y_ and the waiting operator in pending_, and
 * puts looser operations on deferred_ until the tighter one is done.
 */
#include "menus/desk/calculator.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "menus/desk/desk_tools.h"
#include "runtime/code_page.h"
#include "runtime/number_text.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "screen/buttons.h"
#include "screen/cell_output.h"
#include "screen/drawing.h"
#include "screen/input.h"
#include "screen/text_window.h"
#include "screen/window_record.h"

namespace tuvak::inline menus {
namespace {

using namespace calculator_key;

// Limits products, quotients, roots and powers; sums and typed numbers are not cut to it.
constexpr int kMostPlaces = 6;
// Eighteen nines still fit the 64-bit digits_, whose limit is about 9.22e18; a nineteenth digit
// could overflow it.
constexpr int kMostDigits = 18;
constexpr NumericValue kNoResult{999'999'999'999'999'999};

constexpr int kColumns = 6;
constexpr int kRows = 5;
constexpr int kButtonWidth = 3;
constexpr int kButtonPitch = 4;
constexpr int kFirstButtonRow = 2;
constexpr int kRowPitch = 2;
// This comes to 2 + 5 * 2 - 1 = 11 rows and 6 * 4 + 1 = 25 columns. The last button covers columns
// 21 to 23, which leaves one free column at either edge.
constexpr CellSize kInside{kFirstButtonRow + kRows * kRowPitch - 1, kColumns* kButtonPitch + 1};
constexpr CellAttribute kColours = makeAttribute(0, 7);
constexpr CellAttribute kDisplayColours = makeAttribute(15, 0);

// The index in kButtons decides the place, row by row: index 7, the digit 7, is in grid row 1 and
// grid column 1, so it stands at cell row 4, column 5.
struct ButtonSpec {
    const char* label;
    KeyCode code;
};

// clang-format off
constexpr std::array<ButtonSpec, kColumns * kRows> kButtons{{
    {"+/-", kChangeSign}, {"MR ", kMemoryRecall}, {"M- ", kMemoryMinus}, {"M+ ", kMemoryPlus}, {" : ", ':'}, {"BS ", kBackspace},
    {" % ", '%'}, {" 7 ", '7'}, {" 8 ", '8'}, {" 9 ", '9'}, {" x ", '*'}, {"1/x", kReciprocal},
    {"Odm", kRoot}, {" 4 ", '4'}, {" 5 ", '5'}, {" 6 ", '6'}, {" - ", '-'}, {"x*x", kSquare},
    {" C ", kClear}, {" 1 ", '1'}, {" 2 ", '2'}, {" 3 ", '3'}, {" + ", '+'}, {"Moc", kPower},
    {"AC ", kAllClear}, {" 0 ", '0'}, {" . ", '.'}, {" = ", '='}, {"Ins", kInsert}, {"Esc", kEscape},
}};
// clang-format on

/// "*" and ":" bind tighter than "+" and "-", and the power tighter still.
int rankOf(KeyCode operation) {
    switch (operation) {
        case '+':
        case '-': return 1;
        case '*':
        case ':': return 2;
        case kPower: return 3;
        default: return 0;
    }
}

// "=" ranks 0 like any code that is no operator, so it has to be named here.
[[nodiscard]] bool isOperator(KeyCode code) { return rankOf(code) > 0 || code == '='; }

/// The keys that stand for a button without being its code.
KeyCode buttonCode(KeyCode code) {
    switch (code) {
        case 'c': return kClear;
        case 'a': return kAllClear;
        case 'x': return '*';
        case '/': return ':';
        case ',': return '.';
        case key::kBackspace: return kBackspace;
        case key::kInsert: return kInsert;
        default: return code;
    }
}

/// Cuts decimal places beyond `places`.
NumericValue cutTo(const NumericValue& value, int places) {
    // Small values are cut towards zero by whole division: 1.23456789 has scale 8, and two
    // divisions turn 123456789 into 1234567, which is 1.234567 at six places. A value with fewer
    // places is not padded.
    const int scale = number::scale(value);
    if (scale <= places) return value;
    if (!value.isSmall()) return number::withDecimals(value, places);
    std::int64_t digits = value.smallDigits();
    for (int i = places; i < scale; ++i) digits /= 10;
    return NumericValue(digits, places);
}

/// a / b with `places` decimal places.
NumericValue quotient(const NumericValue& a, const NumericValue& b, int places) {
    // The shift makes up for the scales of both operands. For 1 / 0.25 at six places it is 6 + 2 -
    // 0 = 8, and 10^8 / 25 = 4000000 reads as 4.000000.
    const int shift = places + number::scale(b) - number::scale(a);
    return number::divide(a, b, shift, Rounding::Nearest).withTag(places);
}

NumericValue product(const NumericValue& a, const NumericValue& b) {
    // The scales of the factors add up: 1.25 * 0.5 is 125 * 5 = 625 with three places, or 0.625.
    const int places = number::scale(a) + number::scale(b);
    return number::withDecimals(number::multiply(a, b).withTag(places), std::min(kMostPlaces, places));
}

NumericValue fromReal(double value) { return cutTo(number::fromDoubleAuto(value), kMostPlaces); }

/// The same number without trailing zero decimals.
NumericValue withoutTrailingZeros(NumericValue value) {
    // The scale test is what stops the loop for zero, whose digits stay divisible by 10 for ever.
    while (number::scale(value) > 0 && value.isSmall() && value.smallDigits() % 10 == 0) {
        value = NumericValue(value.smallDigits() / 10, number::scale(value) - 1);
    }
    return value;
}

}  // namespace

CalculatorEngine::Outcome CalculatorEngine::press(KeyCode code) {
    code = buttonCode(code);
    if ((code >= '0' && code <= '9') || code == '.' || code == kChangeSign || code == kBackspace) {
        enterDigit(code);
        return Outcome::GoOn;
    }
    // The sign of an entry is still apart in negative_ here, so x_ must be completed before a
    // memory key, an operator or Ins uses it.
    finishEntry();
    switch (code) {
        case kMemoryRecall:
            x_ = memory_;
            pending_ = key::kNone;
            deferred_.clear();
            break;
        // Only the operand goes; y_ and pending_ stay, so 5 + 3 C 4 = gives 9.
        case kClear: x_ = {}; break;
        // A fresh engine replaces this one, so the memory is lost as well.
        case kAllClear: *this = CalculatorEngine(); break;
        case kMemoryPlus: memory_ = number::add(memory_, x_); break;
        case kMemoryMinus: memory_ = number::subtract(memory_, x_); break;
        case kReciprocal:
        case '%':
        case kSquare:
        case kRoot: unary(code); break;
        case kEscape: x_ = kNoResult; return Outcome::Done;
        case kInsert: return Outcome::Done;
        default:
            if (isOperator(code)) operate(code);
            break;
    }
    return Outcome::GoOn;
}

void CalculatorEngine::enterDigit(KeyCode code) {
    // The first key of an entry drops the value shown. After a result, +/- therefore starts a new
    // negative number and does not negate the result.
    if (!entering_) {
        x_ = {};
        digits_ = 0;
        digitCount_ = 0;
        decimals_ = -1;
        negative_ = false;
        entering_ = true;
    }
    if (code == kChangeSign) {
        negative_ = !negative_;
    } else if (code == '.') {
        if (decimals_ < 0) decimals_ = 0;
    } else if (code == kBackspace) {
        if (decimals_ == 0) {
            decimals_ = -1;  // the point goes before the digit in front of it
        } else if (digitCount_ > 0) {
            digits_ /= 10;
            --digitCount_;
            // The point goes together with the last decimal: 1.5 is held as 15 with one decimal
            // and becomes 1 with no point.
            if (decimals_ > 0 && --decimals_ == 0) decimals_ = -1;
        }
        if (digits_ == 0) negative_ = false;
    } else if (digitCount_ < kMostDigits) {
        if (decimals_ >= 0) ++decimals_;
        digits_ = digits_ * 10 + (code - '0');
        // Leading zeros use up no digits, but zeros after the point do: 007 counts one digit, 0.05
        // counts two.
        digitCount_ += digits_ != 0 || decimals_ > 0;
    }
    x_ = NumericValue(digits_, std::max(decimals_, 0));
}

void CalculatorEngine::finishEntry() {
    if (!entering_) return;
    if (negative_) x_ = number::negate(x_);
    entering_ = negative_ = false;
    digits_ = 0;
    digitCount_ = 0;
    decimals_ = -1;
}

void CalculatorEngine::unary(KeyCode code) {
    switch (code) {
        case kReciprocal:
            if (x_.isZero()) return;
            x_ = quotient(NumericValue(1), x_, kMostPlaces);
            break;
        // Percent divides by 100 without regard to y_: 200 + 10 % = gives 200.1.
        case '%': x_ = quotient(x_, NumericValue(100), kMostPlaces); break;
        case kSquare: x_ = product(x_, x_); break;
        default:
            if (x_.isNegative()) return;
            x_ = fromReal(std::sqrt(number::toDouble(x_)));
            break;
    }
    if (pending_ == key::kNone) y_ = x_;
}

bool CalculatorEngine::carryOut() {
    switch (pending_) {
        case '+': y_ = number::add(y_, x_); break;
        case '-': y_ = number::subtract(y_, x_); break;
        case '*': y_ = product(y_, x_); break;
        case ':':
            if (x_.isZero()) return false;
            y_ = quotient(y_, x_, kMostPlaces);
            break;
        case kPower:
            // A zero or negative base is refused whatever the exponent, since `std::pow` has no
            // finite real result for some of those cases.
            if (y_.sign() <= 0) return false;
            y_ = fromReal(std::pow(number::toDouble(y_), number::toDouble(x_)));
            break;
        default: break;
    }
    return true;
}

void CalculatorEngine::operate(KeyCode code) {
    // The first operator only stores its left operand. x_ keeps the value too, so 5 + = adds 5 to
    // itself and gives 10.
    if (pending_ == key::kNone) {
        if (code == '=') return;
        pending_ = code;
        y_ = x_;
        return;
    }
    // In 2 + 3 * 4 = the "*" puts {2, +} on deferred_ and makes 3 the left operand. "=" then works
    // out 12, takes 2 and "+" back and ends with 14.
    if (code != '=' && rankOf(code) > rankOf(pending_)) {
        deferred_.push_back({y_, pending_});
        y_ = x_;
        pending_ = code;
        return;
    }
    // A refused operation leaves the registers alone, so the right operand can be typed again:
    // after 5 : 0 = the keys 2 = give 2.5.
    if (!carryOut()) return;
    // What was put off for a tighter operation is due once an operator of no higher rank than its own comes.
    while (!deferred_.empty() && (code == '=' || rankOf(deferred_.back().operation) >= rankOf(code))) {
        // The result just found is the right operand of the deferred operation, which matters for
        // "-" and ":".
        x_ = y_;
        y_ = deferred_.back().operand;
        pending_ = deferred_.back().operation;
        deferred_.pop_back();
        if (!carryOut()) break;
    }
    x_ = y_;
    if (code == '=') {
        y_ = {};
        pending_ = key::kNone;
        deferred_.clear();
    } else {
        pending_ = code;
    }
}

std::string CalculatorEngine::displayText() const {
    const std::string text = number::toText(withoutTrailingZeros(x_));
    return entering_ && negative_ ? std::string(1, '-').append(text) : text;
}

namespace {

/// The window of the calculator with its buttons.
class CalculatorWindow {
public:
    CalculatorWindow(CellAttribute attribute) : attribute_(attribute) {
        for (std::size_t i = 0; i < kButtons.size(); ++i) {
            const CellPoint cell{kFirstButtonRow + static_cast<int>(i) / kColumns * kRowPitch,
                                 1 + static_cast<int>(i) % kColumns * kButtonPitch};
            buttons_.add({deskCells(cell, {1, kButtonWidth}), kButtons[i].label, kButtons[i].code});
        }
        display_ = deskCells({0, 1}, {1, kInside.width - 2});
        for (const DeskButton& button : buttons_.all()) drawDeskButton(button, attribute_);
    }

    void show(const std::string& text) {
        const CellAttribute colours = deskAttribute(fontSlotOf(attribute_), kDisplayColours);
        const int columns = display_.width / currentTextWindow().cell.width;
        // A text that is too long loses its front, and a shorter one is padded on the left: in 23
        // columns "12.5" gets 19 blanks.
        const std::string_view shown =
            std::string_view(text).substr(text.size() > static_cast<std::size_t>(columns) ? text.size() - columns : 0);
        clearInWindow(display_, colours);
        writeInWindow({display_.top + currentTextWindow().cell.ascent(), display_.left}, colours,
                      std::string(columns - shown.size(), ' ').append(shown));
        if (screenState().graphicScreen) drawButtonFrame(display_, ButtonStyle::Pressed);
        flushScreenUpdate();
    }

    KeyCode read() { return readDeskInput(buttons_, attribute_).key; }

private:
    CellAttribute attribute_;
    DeskButtons buttons_;
    Rect display_;
};

}  // namespace

std::optional<NumericValue> calculator(Point corner, int colourSet, bool givesResult, bool centred) {
    const DeskToolClaim claim;
    if (!claim.opened() || !threadDrawsOnScreen()) return std::nullopt;
    const CellAttribute attribute = deskAttribute(colourSet, kColours);
    const Size size = deskWindowSize(kInside);
    if (centred && !givesResult) {
        const Rect around = currentTextWindow().outer;
        corner = {around.top + (around.height - size.height) / 2, around.left + (around.width - size.width) / 2};
    }
    const int previous = currentTextWindowIndex();
    if (!openDeskWindow(placeDeskTool(corner, size), kInside, attribute, fromUtf8("Kalkulačka"))) return std::nullopt;
    // Set up only once the window is open, so each later return closes it and selects the earlier
    // window again. It runs before `claim` is destroyed.
    const OnExit close([previous] {
        closeWindow();
        selectTextWindow(previous);
    });

    CalculatorWindow window(attribute);
    CalculatorEngine engine;
    KeyCode code = key::kNone;
    do {
        window.show(engine.displayText());
        code = window.read();
        if (aborted()) return std::nullopt;
    } while (engine.press(code) == CalculatorEngine::Outcome::GoOn);

    if (givesResult) return engine.value();
    // `code` is still the raw key, because `press` translates only its own copy; the Insert key
    // would not match kInsert without `buttonCode`.
    if (buttonCode(code) == kInsert) {
        const std::string text = engine.displayText();
        for (const char character : text) keyQueuePut(static_cast<unsigned char>(character));
    }
    return std::nullopt;
}

}  // namespace tuvak::inline menus
