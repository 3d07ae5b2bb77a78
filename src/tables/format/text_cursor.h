#pragma once

#include <algorithm>
#include <optional>
#include <string_view>

#include "runtime/letters.h"

namespace tuvak::inline tables {

/// Takes a text apart from the front. Beyond the end every character is 0.
class TextCursor {
public:
    /// Quotes a text as the double quote does.
    static constexpr char kOtherQuote = '\xAC';

    [[nodiscard]] static constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
    [[nodiscard]] static constexpr bool isQuote(char c) { return c == '"' || c == kOtherQuote; }

    explicit TextCursor(std::string_view text) : rest_(text) {}

    std::string_view rest() const { return rest_; }
    [[nodiscard]] bool atEnd() const { return rest_.empty(); }
    char peek(std::size_t distance = 0) const { return distance < rest_.size() ? rest_[distance] : '\0'; }
    [[nodiscard]] bool atOneOf(std::string_view characters) const {
        return !atEnd() && characters.find(peek()) != characters.npos;
    }
    [[nodiscard]] bool atBlankOrEnd() const { return atEnd() || atOneOf(" \t\r"); }

    std::string_view take(std::size_t count) {
        const std::string_view taken = rest_.substr(0, count);
        rest_.remove_prefix(taken.size());
        return taken;
    }
    char take() { return atEnd() ? '\0' : take(1).front(); }
    bool accept(char c) { return !atEnd() && peek() == c && !take(1).empty(); }

    std::string_view takeWhile(auto belongs) { return take(std::ranges::find_if_not(rest_, belongs) - rest_.begin()); }
    std::string_view takeUntil(std::string_view ends) { return take(rest_.find_first_of(ends)); }
    /// Letters, digits, "_", "#" and "$".
    std::string_view takeName() {
        return takeWhile([](char c) { return isIdentChar(c); });
    }
    /// What stands between the next character and its next occurrence, or the end.
    std::string_view takeQuoted() {
        const char quote = take();
        const std::string_view text = takeUntil({&quote, 1});
        take();
        return text;
    }

    /// Both answer the next character.
    char skipBlanks() {
        take(rest_.find_first_not_of(" \t"));
        return peek();
    }
    char skipBlanksAndLineEnds() {
        take(rest_.find_first_not_of(" \t\r\n"));
        return peek();
    }

    /// Digits as a number, which saturates; nothing when there is no digit.
    [[nodiscard]] std::optional<int> readCount() {
        constexpr int kLargest = 99'999'999;
        if (!isDigit(peek())) return std::nullopt;
        int value = 0;
        while (isDigit(peek())) value = std::min(value * 10 + (take() - '0'), kLargest);
        return value;
    }
    /// The same behind any blanks and an optional minus.
    [[nodiscard]] std::optional<int> readInteger() {
        const bool negative = skipBlanks() == '-' && isDigit(peek(1)) && accept('-');
        const auto count = readCount();
        return count && negative ? -*count : count;
    }

private:
    std::string_view rest_;
};

}  // namespace tuvak::inline tables
