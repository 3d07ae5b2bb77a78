#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Readers of the words of a statement. Each skips blanks first and stops at the character that ended what it read.
// No value means that an error was raised.

namespace tuvak::inline interp {

struct InterpreterContext;

[[nodiscard]] constexpr bool isDigit(int character) { return character >= '0' && character <= '9'; }
[[nodiscard]] constexpr bool isAsciiLetter(int character) {
    return (character | 0x20) >= 'a' && (character | 0x20) <= 'z';
}

/// Whether a name can begin with this character.
[[nodiscard]] bool startsIdentifier(int character);

/// Whether this character can stand in a name behind the first.
[[nodiscard]] constexpr bool continuesIdentifier(int character) {
    return isDigit(character) || isAsciiLetter(character) || character == '_';
}

/// A letter of the code page beyond ASCII. Names of items may hold them, names of variables do not.
bool isNationalLetter(int character);

/// Whether a program can name an item so after a record variable's dot, whichever way names are scanned.
bool isUsableItemName(std::string_view name);

/// A name, folded to lower case; "<name>" is read as "$name". While the identifier switch is off, a word ends only at a
/// blank, an operator or a bracket.
[[nodiscard]] std::optional<std::string> scanIdentifier(InterpreterContext& context);
[[nodiscard]] std::optional<std::string> scanIdentifierKeepCase(InterpreterContext& context);

/// Takes `word` (given in lower case) if it stands at the scan position in either case. Blanks in front of it are
/// skipped unless the word begins with one.
[[nodiscard]] bool matchWordAtCursor(InterpreterContext& context, std::string_view word);

/// Whether an argument stands at the scan position: false at ";", at "," and at the end. A "!" that is not followed by
/// "." begins a comment, which is skipped.
[[nodiscard]] bool statementRest(InterpreterContext& context);

/// Whether the statement has another argument; for use behind evalIntArgument, which may have taken the ";".
[[nodiscard]] bool moreBeforeSemicolon(InterpreterContext& context);

/// Moves to the next `end` outside quotes and brackets. False if the statement ends first; the scan is then at its end.
[[nodiscard]] bool skipBalanced(InterpreterContext& context, char end);

/// The text up to the closing `quote`, with its backslash escapes resolved. The opening quote has been taken; the
/// closing one is taken here.
[[nodiscard]] std::optional<std::string> scanQuotedRun(InterpreterContext& context, int quote);

/// Where appendQuotedRun stopped.
enum class QuotedStop { Closed, Apostrophe, Failed };

/// The work of scanQuotedRun, for a reader that deals with substitution itself: stops in front of each apostrophe
/// that is still to be substituted.
QuotedStop appendQuotedRun(InterpreterContext& context, int quote, std::string& text);

/// A text in double quotes, alternate quotes or between two "@", or else a bare text up to `end` (0: the end of the
/// line; a blank: also a comma).
[[nodiscard]] std::optional<std::string> scanDelimitedText(InterpreterContext& context, char end);

struct StringArgument {
    std::string text;
    bool quoted = false;
};

/// Whether "@" quotes a text too, as it does in .data.
enum class AtSign { Plain, Quotes };

/// A quoted text, padded to the width of a "%width" behind it, or else a bare text as with scanDelimitedText.
[[nodiscard]] std::optional<StringArgument> scanStringArg(InterpreterContext& context, char end = 0,
                                                          AtSign atSign = AtSign::Plain);

/// An optionally signed decimal integer, or a colour written as "<octal>" or as an attribute code. 0 without digits.
int scanSignedInt(InterpreterContext& context);

}  // namespace tuvak::inline interp
