/*
 * Moves a read position through the scanner's current line, and on to another line where a method
 * is meant to do so. The accept methods advance on success and stay put on failure. Errors go
 * through one reporting function, whose empty result callers can return as their own.
 */
#include "tables/query/fields/answer_cursor.h"

#include <limits>

#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"

namespace tuvak::inline tables {

std::nullopt_t rejectAnswer(Error error) {
    // Once a run is aborted, a further error is not reported, so the earlier one stands.
    if (!aborted()) handleRuntimeErrorAfterCleanup(error);
    return std::nullopt;
}

bool AnswerCursor::at(std::string_view word) const { return startsWithNoCase(rest(), word); }

std::string_view AnswerCursor::takeCharacter() {
    const std::string_view character = rest().substr(0, isTokenAt(rest(), 0) ? kTokenSize : 1);
    advance(character.size());
    return character;
}

bool AnswerCursor::accept(char c) {
    // Beyond the line peek() answers kEnd, so without the first test a kEnd asked for would match
    // there.
    if (atLineEnd() || peek() != c) return false;
    advance();
    return true;
}

bool AnswerCursor::accept(std::string_view word) {
    if (!at(word)) return false;
    advance(word.size());
    return true;
}

char AnswerCursor::skipBlanks() {
    advance(rest().find_first_not_of(" \t"));
    return peek();
}

std::optional<int> AnswerCursor::readCount() {
    // This is 107374182, so count * 10 + 9 stays below the int limit. Digits after saturation are
    // still consumed.
    constexpr int kLargest = std::numeric_limits<int>::max() / 20;
    if (!isDecimalDigit(peek())) return std::nullopt;
    int count = 0;
    for (; isDecimalDigit(peek()); advance()) count = std::min(count * 10 + (peek() - '0'), kLargest);
    return count;
}

bool AnswerCursor::nextLine() {
    if (!arguments_.source() || arguments_.atSourceEnd() || aborted()) {
        // Leaves an empty line behind, so that atLineEnd() holds for the caller.
        advance(rest().size());
        return false;
    }
    arguments_.takeRest();
    arguments_.refill();
    return !arguments_.atSourceEnd() && !aborted();
}

bool AnswerCursor::skipToContent() {
    for (skipBlanks(); atLineEnd(); skipBlanks()) {
        if (!nextLine()) return false;
    }
    return true;
}

void AnswerCursor::finishAnswer() {
    const bool blank = rest().find_first_not_of(" \t") == std::string_view::npos;
    if (blank && !arguments_.atSourceEnd()) arguments_.takeRest();
}

}  // namespace tuvak::inline tables
