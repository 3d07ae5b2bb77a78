/*
 * Reads names and numbers from parameter lines held one at a time in a buffer. Two kinds of
 * reading steps carry the rest: nextChar, peekChar and skipBlanks go through fetchLine when the
 * buffer is used up, while takeInLine stays in the line and answers kLineEnd there. The readers
 * skip to their first character with the former, mostly by way of takeNonBlank, and read on with
 * takeInLine, so a value never runs over into another line. Running out of lines sets the run
 * state, which callers see as a 0.
 */
#include "interp/argument_scanner.h"

#include <algorithm>

#include "interp/program/comments.h"
#include "interp/scanner.h"
#include "interp/statement_line.h"
#include "interp/trace.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "runtime/settings.h"
#include "screen/attribute.h"

namespace tuvak::inline interp {
namespace {

constexpr char kEscape = 27;
constexpr int kEndOfFileMark = 26;

/// Ends the statement without a message: the user has left it, or its answers have run out.
void abandonStatement() {
    // A run state that is already set is kept, so that the first reason for stopping is not
    // overwritten.
    if (!aborted()) runState().status = RunStatus::Error;
}

int foldAscii(int character) { return character >= 'A' && character <= 'Z' ? character - 'A' + 'a' : character; }

// Bytes from 0x80 up belong to a name in every syntax. Outside paths, "#" is accepted only as the
// first character and "-" only where the syntax allows hyphens.
[[nodiscard]] bool endsName(int character, bool isFirst, const NameSyntax& syntax) {
    if (character >= 0x80) return false;
    if (syntax.path)
        return character <= ' ' ||
               std::string_view(",()[{").find(static_cast<char>(character)) != std::string_view::npos;
    return !continuesIdentifier(character) && !(isFirst && character == '#') && !(syntax.hyphens && character == '-');
}

}  // namespace

void ArgumentScanner::load(std::string_view text, char terminator) {
    buffer_.assign(text);
    terminator_ = terminator;
    lineLength_ = buffer_.size();
    position_ = 0;
    sourceEnded_ = false;
    appendTerminator();
}

// Cuts the buffer back to the line first, so it can be called again to exchange the terminator.
// lineLength_ never counts the terminator: "ab" with terminator 0 becomes four bytes, and
// lineLength_ stays 2.
void ArgumentScanner::appendTerminator() {
    buffer_.resize(lineLength_);
    if (terminator_ == 0) buffer_ += ' ';
    buffer_ += terminator_ == 0 ? kLineEnd : terminator_;
}

/// Loads the next line that is no comment. False, with the statement abandoned, when there is none to be had.
bool ArgumentScanner::fetchLine() {
    // Also handed to stripLineComments, so that lines it asks for come from the same source and
    // are traced alike.
    const auto nextLine = [&](std::string& line) {
        auto read = source_->readArgumentLine();
        if (!read) return false;
        line = std::move(*read);
        traceDetail(TraceDetail::Answer, line);
        return true;
    };
    std::string line;
    bool found = false;
    while (source_ && !sourceEnded_ && !aborted() && !found && nextLine(line)) {
        if (line.starts_with(kEscape)) abandonStatement();
        // An empty line is an answer, but one that held only a comment is none.
        const bool wasEmpty = line.empty();
        found = !line.starts_with(".;") && stripLineComments(line, nextLine) && (wasEmpty || !line.empty());
    }
    // The first time the source runs out, sourceEnded_ is still false, so this is no failure and
    // an empty line is delivered. The next fetch finds the flag set and fails. Without a source
    // the first fetch fails already.
    const bool failed = aborted() || (!found && (sourceEnded_ || !source_));
    load(found && !failed ? line : std::string(), terminator_);
    // Must follow load, which clears the flag.
    sourceEnded_ = !found;
    if (failed) {
        // Leaves the buffer used up, so that a later read does not take the empty line for an
        // answer.
        position_ = buffer_.size();
        abandonStatement();
    }
    return !failed;
}

std::size_t ArgumentScanner::beginLine(ParameterSource* source, char terminator) {
    if (source != source_) sourceEnded_ = false;
    source_ = source;
    terminator_ = terminator;
    // An untouched line is kept and only gets the new terminator. A new scanner has an empty
    // buffer and so fetches. The answer is 0 on failure but 1 for an empty line.
    if (position_ != 0 || buffer_.empty()) {
        if (!fetchLine()) return 0;
    } else {
        appendTerminator();
    }
    return lineLength_ + 1;
}

std::size_t ArgumentScanner::refill() {
    if (exhausted() && !fetchLine()) return 0;
    return buffer_.size();
}

std::string_view ArgumentScanner::rest() const {
    // The position may stand behind the terminator, beyond lineLength_; substr would throw there
    // without the limit.
    return text().substr(0, lineLength_).substr(std::min(position_, lineLength_));
}

std::string ArgumentScanner::takeRest() {
    std::string taken(rest());
    position_ = buffer_.size();
    return taken;
}

void ArgumentScanner::unread() { bufPrevChar(buffer_, position_); }

void ArgumentScanner::replace(std::size_t start, std::size_t count, std::string_view text) {
    // `start` is limited first, as the subtraction in the next line would wrap otherwise. Both
    // limits keep the terminator out of reach: in a line of 6 bytes, start 4 and count 5 replace
    // just 2 bytes.
    start = std::min(start, lineLength_);
    count = std::min(count, lineLength_ - start);
    lineLength_ = lineLength_ - count + text.size();
    buffer_.replace(start, count, text);
    position_ = start;
}

int ArgumentScanner::nextChar() {
    if (exhausted() && !fetchLine()) return 0;
    return bufNextChar(buffer_, position_);
}

int ArgumentScanner::peekChar() {
    if (exhausted() && !fetchLine()) return 0;
    return peekAhead(0);
}

// Walks on a copy of the position, so nothing is taken. Distance 0 is the next character itself. A
// negative answer from bufNextChar ends the walk and is turned into 0.
int ArgumentScanner::peekAhead(std::size_t distance) const {
    std::size_t ahead = position_;
    int character = bufNextChar(buffer_, ahead);
    for (; distance > 0 && character >= 0; --distance) character = bufNextChar(buffer_, ahead);
    return std::max(foldAscii(character), 0);
}

// The loop stops at the last byte of the buffer, so the terminator is not skipped even if it is a
// blank itself.
int ArgumentScanner::skipBlanks() {
    if (exhausted() && !fetchLine()) return 0;
    while (position_ + 1 < buffer_.size() && (buffer_[position_] == ' ' || buffer_[position_] == '\t')) ++position_;
    return peekChar();
}

// Line ends count as blanks here, so this may fetch several lines. It ends at the latest when
// nextChar gives 0 for a failed fetch.
int ArgumentScanner::takeNonBlank() {
    int character = nextChar();
    while (character == ' ' || character == '\t' || character == kLineEnd) character = nextChar();
    return character;
}

int ArgumentScanner::takeInLine() { return exhausted() ? kLineEnd : bufNextChar(buffer_, position_); }

ArgumentName ArgumentScanner::readName(std::size_t width, NameSyntax syntax) {
    ArgumentName name;
    int character = takeNonBlank();
    const int quote = isQuote(character) || (syntax.atQuotes && character == '@') ? character : 0;
    if (quote != 0) character = takeInLine();
    for (bool inBrackets = false;; character = takeInLine()) {
        if (character == kEndOfFileMark) handleRuntimeError(Error::ReadPastEnd);
        // A quoted name must close in its own line. Since takeInLine repeats kLineEnd for ever,
        // the loop would not end without this.
        if (quote != 0 && character == kLineEnd) abandonStatement();
        // Only a name that begins with a bracket has parts in brackets.
        const bool opens = syntax.path && character == '[' && (name.text.empty() || name.text.ends_with(':'));
        // The closing bracket is still taken as part of the name; from the next character on, the
        // usual rules hold again. The path "[a b],c" thus gives "[a b]", with the blank kept, and
        // ends at the comma.
        inBrackets = (inBrackets || opens) && character != kLineEnd && !name.text.ends_with(']');
        if (aborted() ||
            (quote != 0 ? character == quote : !inBrackets && endsName(character, name.text.empty(), syntax))) {
            break;
        }
        if (character > 0xFF) {
            appendToken(name.text, static_cast<char16_t>(character));
        } else {
            name.text += static_cast<char>(syntax.keepCase ? character : toLowerCz(character));
        }
    }
    // A closing quote is not reported as the end; the character behind it is taken and reported. A
    // bare name is ended by the character just read.
    name.end = quote != 0 && !aborted() ? takeInLine() : character;
    // Cut only now, so that a name that is too long is still taken whole and `end` is right.
    if (name.text.size() > width) name.text.resize(width);
    return name;
}

/// `first` has been taken. The number lies within the line.
ArgumentNumber ArgumentScanner::readDecimal(int first) {
    // Without digits the value is 0 and `end` is the character that was met instead. The sum is
    // unsigned, so a number that is too long wraps around without undefined behaviour.
    const bool negative = first == '-';
    int character = negative ? takeInLine() : first;
    unsigned value = 0;
    for (; isDigit(character); character = takeInLine()) value = value * 10 + static_cast<unsigned>(character - '0');
    return {static_cast<int>(negative ? 0 - value : value), character};
}

ArgumentNumber ArgumentScanner::readInteger(int first) {
    // A "<" starts a colour only if a digit follows; otherwise readDecimal answers 0 with "<" as
    // the end.
    if (first != kAttributeCode && (first != '<' || !isDigit(peekAhead(0)))) return readDecimal(first);
    // parseColourNumber starts at the mark itself, so the mark is given back first.
    unread();
    const int value = parseColourNumber(text().substr(0, lineLength_), position_);
    return {value, takeInLine()};
}

ArgumentNumber ArgumentScanner::readInt() { return readInteger(takeNonBlank()); }

ArgumentNumber ArgumentScanner::readIntInLine() {
    int first = takeInLine();
    while (first == ' ') first = takeInLine();
    return readInteger(first);
}

ArgumentNumber ArgumentScanner::readSignedDigits() { return readDecimal(takeNonBlank()); }

// For "-<17>," the digits give 1 * 8 + 7 = 15, the ">" is stepped over, and the answer is -15 with
// the comma as its end. An 8 or 9 ends the number.
ArgumentNumber ArgumentScanner::readOctal() {
    int character = takeNonBlank();
    const bool negative = character == '-';
    if (negative) character = takeInLine();
    if (character == '<') character = takeInLine();
    unsigned value = 0;
    for (; character >= '0' && character <= '7'; character = takeInLine()) {
        value = value * 8 + static_cast<unsigned>(character - '0');
    }
    return {static_cast<int>(negative ? 0 - value : value), character == '>' ? takeInLine() : character};
}

}  // namespace tuvak::inline interp
