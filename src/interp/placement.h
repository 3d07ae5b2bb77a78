#pragma once

// The notation in which window statements give places and sizes.

namespace tuvak::inline interp {

struct InterpreterContext;
class ArgumentScanner;

/// The flags of a position prefix of a window statement.
namespace placement {
inline constexpr int kHorizontalMask = 0x07;
inline constexpr int kCentre = 0x01;
inline constexpr int kRight = 0x02;
inline constexpr int kVerticalMask = 0x38;
inline constexpr int kMiddle = 0x08;
inline constexpr int kBottom = 0x10;
/// Two bits that say which of the three letter families was used; the upper one means "in the current window".
inline constexpr int kFamilyMask = 0xC0;
inline constexpr int kInCurrentWindow = 0x80;
inline constexpr int kExclamation = 0x100;
inline constexpr int kPlus = 0x200;
inline constexpr int kPercent = 0x400;
}  // namespace placement

/// Takes the prefixes "+" and "%" and a position letter, where they stand at the read position, and answers their
/// placement flags; 0 if there are none.
int operandPrefix(InterpreterContext& context);
int operandPrefix(ArgumentScanner& arguments);

/// The size that a dimension given in cells stands for, in the unit of `cell` and `extent`: 9900 is the whole extent,
/// 99ab is a/b of it, and 0 or less leaves that many cells of it free.
int resolveWindowExtent(int dimension, int cell, int extent);

}  // namespace tuvak::inline interp
