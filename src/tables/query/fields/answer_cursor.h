#pragma once

#include <algorithm>
#include <optional>
#include <string_view>

#include "interp/argument_scanner.h"
#include "runtime/error.h"

// The compilers of this folder share one manner. Each starts at the read position of an `ArgumentScanner` (the caller
// has shown its prompt and called `beginLine`, or loaded a text), leaves the position behind what it has compiled, and
// answers nothing after it has reported an error.

namespace tuvak::inline tables {

/// Reports an error at the place that the scanner has reached.
std::nullopt_t rejectAnswer(Error error);

/// Looks at the current line of a scanner without ever running over into the next one unasked.
class AnswerCursor {
public:
    static constexpr char kEnd = ArgumentScanner::kLineEnd;
    /// Quotes a text as the double quote does.
    static constexpr char kOtherQuote = '\xAC';

    AnswerCursor(ArgumentScanner& arguments) : arguments_(arguments) {}

    ArgumentScanner& arguments() const { return arguments_; }
    std::string_view rest() const { return arguments_.rest(); }
    [[nodiscard]] bool atLineEnd() const { return rest().empty(); }
    /// `kEnd` beyond the line.
    char peek(std::size_t distance = 0) const {
        const std::string_view text = rest();
        return distance < text.size() ? text[distance] : kEnd;
    }
    [[nodiscard]] bool atOneOf(std::string_view characters) const {
        return characters.find(peek()) != std::string_view::npos;
    }
    [[nodiscard]] bool atQuote() const { return peek() == '"' || peek() == kOtherQuote; }
    /// Whether the text goes on with `word`, in either case.
    [[nodiscard]] bool at(std::string_view word) const;

    std::size_t position() const { return arguments_.position(); }
    void seek(std::size_t position) { arguments_.seek(position); }
    void advance(std::size_t count = 1) { seek(position() + std::min(count, rest().size())); }
    /// Takes one character: a byte, or a whole token.
    std::string_view takeCharacter();
    bool accept(char c);
    bool accept(std::string_view word);
    /// Steps over blanks and answers `peek()`.
    char skipBlanks();
    /// Digits as a number, which saturates; nothing when there is no digit.
    [[nodiscard]] std::optional<int> readCount();

    /// Moves to the start of the next line. False when there is none; the scanner is then at an empty line.
    [[nodiscard]] bool nextLine();
    /// Moves to the next character that is no blank, over line ends. False when there is none.
    bool skipToContent();
    /// Ends an answer: when only blanks are left, the line is used up, so that `beginLine` fetches the next.
    void finishAnswer();

private:
    ArgumentScanner& arguments_;
};

[[nodiscard]] constexpr bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace tuvak::inline tables
