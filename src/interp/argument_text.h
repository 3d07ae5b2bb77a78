#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Texts inside the parameter lines of forms and print formats.

namespace tuvak::inline interp {

class ArgumentScanner;

struct ArgumentText {
    /// With its attribute codes, and padded to the width asked for.
    std::string text;
    /// Without that padding and without the attribute codes at its end.
    std::size_t length = 0;
};

/// Used by the screen forms and the print formats, with `parseRepeatCode`.
/// Reads up to `end`, which is taken, or to the end of the line. A backslash takes a quote, `end` or another backslash
/// as it is. `minimumWidth` counts the characters that take room.
ArgumentText readTextField(ArgumentScanner& arguments, std::size_t minimumWidth, char end = '@');

/// A character that a print format repeats.
struct RepeatCode {
    int count = 1;
    char code = '\0';
};

/// The character of a letter of "bcnmrstz"; behind "d" the count follows in the line, and the character is 0. A count
/// of 0 is 1. Nothing after error 366 for a count above 255, and silently for any other letter.
[[nodiscard]] std::optional<RepeatCode> parseRepeatCode(ArgumentScanner& arguments, int count, char letter);

}  // namespace tuvak::inline interp
