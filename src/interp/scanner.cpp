/*
 * Reads names, words, texts and integers from the statement line, and finds where arguments end.
 * The public readers work on the line in the context, mostly through its peek() and nextChar(),
 * which substitute apostrophe forms as they are reached, so a plain look ahead can alter the text
 * or raise an error. That is why text readers end in unlessAborted(). Quoted texts all pass
 * through appendQuotedRun(), which looks at the stored bytes and leaves substitution to its
 * caller. Seeking back restores the position but not what was substituted.
 */
#include "interp/scanner.h"

#include <algorithm>

#include "interp/context.h"
#include "interp/expressions.h"
#include "interp/line_source.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "runtime/settings.h"

namespace tuvak::inline interp {
namespace {

enum class LetterCase { Fold, Keep };

std::optional<std::string> failWith(Error error) {
    raiseRuntimeError(error);
    return std::nullopt;
}

// Reading can raise an error through a substitution and still leave characters collected; this
// drops them, so that a caller sees no value instead of half a text.
std::optional<std::string> unlessAborted(std::string text) {
    if (aborted()) return std::nullopt;
    return text;
}

std::optional<std::string> finishName(std::string_view name, LetterCase letterCase) {
    return unlessAborted(letterCase == LetterCase::Fold ? toLowerCz(name) : std::string(name));
}

// Blanks are skipped for good, even when the answer is false; scanName() relies on that for its
// start position.
[[nodiscard]] bool atAngleName(StatementLine& line) { return line.skipBlanks() == '<' && line.peekAfter() != '*'; }

std::optional<std::string> scanAngleName(StatementLine& line) {
    line.nextChar();
    const std::size_t start = line.position();
    while (line.peek() != '>') {
        if (line.nextChar() == 0) return failWith(Error::UnterminatedName);
    }
    // Cut before the ">" is taken, so "<Total>" gives "$total".
    std::string name = '$' + toLowerCz(line.since(start));
    line.nextChar();
    return unlessAborted(std::move(name));
}

[[nodiscard]] bool endsWord(int character) {
    constexpr std::string_view kWordEnds = "=% !'()*+,-./:;@[]{|}";
    // The bound comes before the cast because a coded character can exceed one byte: code 0x120
    // would be cut to 0x20 and end the word as a blank.
    return character == 0 || (character < 0x80 && kWordEnds.find(static_cast<char>(character)) != kWordEnds.npos);
}

std::optional<std::string> scanName(StatementLine& line, LetterCase letterCase, bool asWord) {
    if (atAngleName(line)) return scanAngleName(line);
    const std::size_t start = line.position();
    // This form has no check on the first character and can give an empty name without an error,
    // for instance in front of "=".
    if (asWord) {
        while (!endsWord(line.peek())) line.nextChar();
        return finishName(line.since(start), letterCase);
    }
    // startsIdentifier() accepts "<", but one that gets here is followed by "*" and so opens no
    // name.
    if (const int first = line.peek(); first == '<' || !startsIdentifier(first)) return failWith(Error::BadName);
    line.nextChar();
    // One "$" may stand second, as in "a$b" or "$$b"; a later one ends the name.
    if (line.peek() == '$') line.nextChar();
    while (continuesIdentifier(line.peek())) line.nextChar();
    return finishName(line.since(start), letterCase);
}

/// Appends the character at the scan position as it is stored: a tab stays one, and a code is taken whole.
void takeStored(StatementLine& line, std::string& text) {
    const std::size_t size = codedSizeAt(line.text(), line.position());
    text += line.rest().substr(0, size);
    line.seek(line.position() + size);
}

std::optional<std::string> scanBareText(StatementLine& line, char end) {
    std::string text;
    for (int character = line.peek(); character != 0 && !aborted(); character = line.peek()) {
        // With `end` 0 neither test matches and the loop runs to the end of the line. With a
        // blank, "ab,cd" gives "ab", and a tab ends the text too, since peek() shows it as a
        // blank.
        if (character == static_cast<unsigned char>(end) || (end == ' ' && character == ',')) break;
        takeStored(line, text);
    }
    return unlessAborted(std::move(text));
}

[[nodiscard]] bool padToWidth(InterpreterContext& context, std::string& text) {
    const auto width = evalIntExpression(context);
    if (!width) return false;
    // The width is measured on a copy with the code tags expanded, while the text itself keeps its
    // tags.
    std::string shown = text;
    expandCodeTags(shown);
    const auto wanted = std::min(static_cast<std::size_t>(std::max(width->value, 0)), kMaxLineLength);
    // The inner minimum keeps the unsigned difference from wrapping: width 10 with 4 columns shown
    // adds 6 blanks, with 12 shown it adds none. A negative width counts as 0.
    text.append(wanted - std::min(wanted, displayWidth(shown)), ' ');
    return true;
}

}  // namespace

bool startsIdentifier(int character) {
    return isAsciiLetter(character) || character == '$' || character == '_' || character == '<';
}

bool isNationalLetter(int character) { return character >= 0x80 && isLetter(static_cast<char>(character)); }

bool isUsableItemName(std::string_view name) {
    const auto at = [&](std::size_t index) {
        // Reading past the end gives 0, which is no letter, so "" and "#" are refused without a
        // length test.
        return index < name.size() ? static_cast<unsigned char>(name[index]) : 0;
    };
    std::size_t next = at(0) == '#' ? 1 : 0;
    const int first = at(next);
    if (!isAsciiLetter(first) && first != '_' && first != '$' && !isNationalLetter(first)) return false;
    // The increment always passes the first character. In "#a$b1" the "$" is passed here and the
    // loop checks "b1"; behind a national letter the "$" is left to the loop, which refuses it.
    if (at(++next) == '$' && !isNationalLetter(first)) ++next;
    for (; next < name.size(); ++next) {
        if (!continuesIdentifier(at(next)) && !isNationalLetter(at(next))) return false;
    }
    return true;
}

std::optional<std::string> scanIdentifier(InterpreterContext& context) {
    return scanName(context.line, LetterCase::Fold, !context.settings().language.identifierLexer);
}

std::optional<std::string> scanIdentifierKeepCase(InterpreterContext& context) {
    return scanName(context.line, LetterCase::Keep, !context.settings().language.identifierLexer);
}

// Nothing behind the word is checked, so "mem" also matches the start of "memory"; a caller that
// needs a whole word must look at what follows.
bool matchWordAtCursor(InterpreterContext& context, std::string_view word) {
    StatementLine& line = context.line;
    const std::size_t start = line.position();
    if (!word.starts_with(' ')) line.skipBlanks();
    for (const char expected : word) {
        if (toLowerCz(line.nextChar()) != static_cast<unsigned char>(expected)) {
            line.seek(start);
            return false;
        }
    }
    return true;
}

bool statementRest(InterpreterContext& context) {
    StatementLine& line = context.line;
    const int character = line.skipBlanks();
    // "!." is not a comment and falls through to the return, which counts it as an argument.
    if (character == '!' && !line.rest().starts_with("!.")) {
        line.seekToEnd();
        return false;
    }
    return character != 0 && character != ';' && character != ',';
}

bool moreBeforeSemicolon(InterpreterContext& context) {
    // A ";" already taken lies in front of the position, where statementRest() would not see it
    // and would go on into the next statement.
    return context.line.previous() != ';' && statementRest(context);
}

bool skipBalanced(InterpreterContext& context, char end) {
    StatementLine& line = context.line;
    for (int depth = 0; !context.aborted();) {
        const int character = line.peek();
        // Tested before brackets are counted, so `end` may itself be a closing bracket. With ","
        // in "(a,b),c" the first comma is passed at depth 1 and the scan stops at the second.
        if (depth == 0 && character == static_cast<unsigned char>(end)) return true;
        if (character == 0 || (depth == 0 && character == ';')) break;
        line.nextChar();
        // Called only to move behind the closing quote; brackets and semicolons inside the text
        // are thereby not counted.
        if (isQuote(character) && !scanQuotedRun(context, character)) break;
        if (character == '(' || character == '[' || character == '{') ++depth;
        // The kinds of bracket are not told apart: "(a]" is balanced. A closing one at depth 0 is
        // passed over.
        if ((character == ')' || character == ']' || character == '}') && depth > 0) --depth;
    }
    return false;
}

QuotedStop appendQuotedRun(InterpreterContext& context, int quote, std::string& text) {
    StatementLine& line = context.line;
    const bool escapes = quote != '@' && context.settings().language.identifierLexer;
    while (!line.atEnd()) {
        const std::string_view rest = line.rest();
        if (static_cast<unsigned char>(rest[0]) == quote) {
            line.nextChar();
            return QuotedStop::Closed;
        }
        // An apostrophe in front of substitutedEnd() came from a value and is taken as text.
        if (rest[0] == '\'' && context.settings().language.substitution && line.position() >= line.substitutedEnd()) {
            return QuotedStop::Apostrophe;
        }
        // Only the backslash is stepped over; takeStored() then takes the next character unseen by
        // the quote test, so \" puts a quote into the text instead of closing it. Other
        // backslashes stay.
        if (rest[0] == '\\' && escapes && rest.size() > 1 && isEscapable(rest[1])) line.seek(line.position() + 1);
        takeStored(line, text);
    }
    raiseRuntimeError(Error::UnterminatedText);
    return QuotedStop::Failed;
}

std::optional<std::string> scanQuotedRun(InterpreterContext& context, int quote) {
    std::string text;
    while (!context.aborted() && appendQuotedRun(context, quote, text) == QuotedStop::Apostrophe) context.line.peek();
    return unlessAborted(std::move(text));
}

std::optional<std::string> scanDelimitedText(InterpreterContext& context, char end) {
    const int first = context.line.skipBlanks();
    if (!isQuote(first) && first != '@') return scanBareText(context.line, end);
    context.line.nextChar();
    return scanQuotedRun(context, first);
}

std::optional<StringArgument> scanStringArg(InterpreterContext& context, char end, AtSign atSign) {
    StatementLine& line = context.line;
    const int first = line.skipBlanks();
    // With AtSign::Plain, scanDelimitedText() still reads a text between two "@", but it is
    // reported as unquoted and a "%" behind it is left alone.
    const bool quoted = isQuote(first) || (first == '@' && atSign == AtSign::Quotes);
    auto text = scanDelimitedText(context, end);
    if (!text) return std::nullopt;
    if (quoted && line.rest().starts_with('%')) {
        line.nextChar();
        if (!padToWidth(context, *text)) return std::nullopt;
    }
    return StringArgument{std::move(*text), quoted};
}

int scanSignedInt(InterpreterContext& context) {
    StatementLine& line = context.line;
    const bool negative = line.accept('-');
    if (!negative) line.accept('+');
    // Unsigned, so that too many digits wrap instead of overflowing a signed value, and
    // "-2147483648" comes out right: 0 minus 2147483648 is the same bit pattern.
    unsigned value = 0;
    if (const int first = line.skipBlanks(); first == '<' || first == kAttributeCode) {
        // ArgumentScanner is given the text as it stands, so apostrophe forms up to the ">" must
        // be replaced first.
        line.prescanTo(">");
        ArgumentScanner notation(line.rest());
        value = static_cast<unsigned>(notation.readIntInLine().value);
        line.seek(line.position() + notation.position() - 1);
    } else {
        while (isDigit(line.peek())) value = value * 10 + static_cast<unsigned>(line.nextChar() - '0');
    }
    return static_cast<int>(negative ? 0 - value : value);
}

}  // namespace tuvak::inline interp
