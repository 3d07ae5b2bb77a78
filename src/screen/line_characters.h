#pragma once

#include <optional>

namespace tuvak::inline screen {

/// A line that leaves a cell through one of its sides. Or-ing two gives the stronger.
enum Arm : unsigned char { kNoArm = 0, kSingleArm = 1, kDoubleArm = 3 };

struct Arms {
    Arm left = kNoArm;
    Arm right = kNoArm;
    Arm up = kNoArm;
    Arm down = kNoArm;

    constexpr int count() const { return (left != 0) + (right != 0) + (up != 0) + (down != 0); }
    friend constexpr bool operator==(Arms, Arms) = default;
    friend constexpr Arms operator|(Arms a, Arms b) {
        return {Arm(a.left | b.left), Arm(a.right | b.right), Arm(a.up | b.up), Arm(a.down | b.down)};
    }
    friend constexpr Arms operator&(Arms a, Arms b) {
        return {Arm(a.left & b.left), Arm(a.right & b.right), Arm(a.up & b.up), Arm(a.down & b.down)};
    }
};

/// The arms of one of the forty characters of single and double lines.
[[nodiscard]] std::optional<Arms> armsOf(char16_t character);

/// The character nearest to these arms: on each axis a double arm wins, and a lone arm runs through the cell.
/// A blank for none.
char16_t characterOfArms(Arms arms);

}  // namespace tuvak::inline screen
