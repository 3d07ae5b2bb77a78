#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/geometry.h"
#include "runtime/number.h"
#include "screen/keys.h"

// The desk calculator: thirty buttons under a one-line display, worked with the keys or the mouse, in exact decimal
// numbers with at most six decimal places for divisions and roots.

namespace tuvak::inline menus {

/// The codes of the calculator's buttons. The keyboard gives the same codes, so Enter is the power key.
namespace calculator_key {
constexpr KeyCode kChangeSign = 1;
constexpr KeyCode kMemoryRecall = 2;
constexpr KeyCode kMemoryMinus = 3;
constexpr KeyCode kMemoryPlus = 4;
constexpr KeyCode kReciprocal = 5;
constexpr KeyCode kBackspace = 9;
constexpr KeyCode kRoot = 10;
constexpr KeyCode kSquare = 12;
constexpr KeyCode kPower = 13;
constexpr KeyCode kInsert = 15;
constexpr KeyCode kEscape = 27;
constexpr KeyCode kClear = 'C';
constexpr KeyCode kAllClear = 'A';
}  // namespace calculator_key

/// The registers and the entry of the calculator, without its window.
class CalculatorEngine {
public:
    enum class Outcome { GoOn, Done };

    /// Acts on one button code; other codes are ignored. Ins and Esc end the calculation.
    Outcome press(KeyCode code);

    /// The value shown, without trailing zero decimals; the sign of an entry not yet finished is written.
    [[nodiscard]] std::string displayText() const;
    /// The value that Ins hands on, or that Esc leaves to mean no result.
    [[nodiscard]] const NumericValue& value() const { return x_; }

private:
    struct Deferred {
        NumericValue operand;
        KeyCode operation;
    };

    void enterDigit(KeyCode code);
    void finishEntry();
    void unary(KeyCode code);
    void operate(KeyCode code);
    /// False when the operation cannot be carried out and the key is to be ignored.
    [[nodiscard]] bool carryOut();

    NumericValue x_;
    NumericValue y_;
    NumericValue memory_;
    KeyCode pending_ = key::kNone;
    std::vector<Deferred> deferred_;  ///< operations of lower rank, the latest last

    std::int64_t digits_ = 0;
    int digitCount_ = 0;
    bool entering_ = false;  ///< a digit, the point or the sign was typed since the last other key
    bool negative_ = false;
    int decimals_ = -1;  ///< -1 while no point was typed
};

/// Shows the calculator with its corner at a point in tenths of a pixel (centred in the current window when there
/// is no result to give and `centred` is set). Returns the value after Ins, or 999,999,999,999,999,999 after Esc.
/// Without `givesResult`, Ins types the display into the input that follows, and Esc gives nothing back. Nothing is
/// shown, and nothing returned, while another desk tool is open.
[[nodiscard]] std::optional<NumericValue> calculator(Point corner, int colourSet, bool givesResult,
                                                     bool centred = false);

}  // namespace tuvak::inline menus
