#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tuvak::inline interp {

struct InterpreterContext;
class PreparedForms;

/// The second quote character of the language, beside the double quote.
inline constexpr int kAlternateQuote = 172;

[[nodiscard]] constexpr bool isQuote(int character) { return character == '"' || character == kAlternateQuote; }

/// Inside quotes, a backslash in front of one of these stands for the character alone.
[[nodiscard]] constexpr bool isEscapable(char character) {
    return character == '\\' || character == '\'' || character == '"';
}

/// The character at `position` of a text, which moves behind it; -1 at the end. The four bytes 0x02 0xFD low high are
/// one character with a 16-bit code.
int bufNextChar(std::string_view text, std::size_t& position);

/// The character before `position`, which moves in front of it; -1 at the start.
int bufPrevChar(std::string_view text, std::size_t& position);

/// The line being run, and the scan position in it.
///
/// Characters are delivered as the statements see them: a tab is a blank, the end of the line is 0, and while
/// substitution is on, an apostrophe form is replaced by its value at the moment the scan reaches it. So reading can
/// change the text behind the position (never in front of it) and can raise an error.
///
/// A reader stops at the character that ended what it read. To look ahead, note position() and seek() back.
/// A copy of the line is its whole state: assign it back to resume an interrupted statement.
class StatementLine {
public:
    explicit StatementLine(InterpreterContext& context) : context_(&context) {}

    /// Makes a text the line, with the scan at its start. `forms` is where expressions parsed from this text are kept
    /// for the next time; it belongs to this very text and must live until the line's statements have ended.
    void load(std::string_view text, PreparedForms* forms = nullptr) {
        // A line that runs again and again is mostly still the one loaded, unchanged: its forms are still given.
        if (!forms || forms_ != forms || std::string_view(text_) != text) text_.assign(text);
        position_ = 0;
        substitutedEnd_ = 0;
        forms_ = forms;
    }

    std::string_view text() const { return text_; }
    std::size_t length() const { return text_.size(); }
    std::size_t position() const { return position_; }
    /// The text from the scan position on, as it stands: nothing in it is substituted yet.
    std::string_view rest() const { return text().substr(position_); }
    /// The text between an earlier position and the scan position.
    std::string_view since(std::size_t start) const { return text().substr(start, position_ - start); }
    [[nodiscard]] bool atEnd() const { return position_ >= text_.size(); }

    void seek(std::size_t position) { position_ = position < text_.size() ? position : text_.size(); }
    void seekToEnd() { position_ = text_.size(); }

    /// The character at the scan position.
    int peek() {
        const int byte = static_cast<unsigned char>(text_[position_]);
        return byte > '\t' && byte != '\'' ? byte : peekSpecial();
    }
    /// The character behind the one at the scan position.
    int peekAfter();
    /// Takes the character at the scan position.
    int nextChar();
    /// The character in front of the scan position; 0 at the start.
    int previous() const;

    /// Steps over blanks and answers the character behind them, which is not taken.
    int skipBlanks() {
        int character = peek();
        for (; character == ' '; character = peek()) ++position_;
        return character;
    }
    /// Steps over blanks, and over `character` if it stands behind them.
    bool accept(char character) {
        if (skipBlanks() != static_cast<unsigned char>(character)) return false;
        ++position_;
        return true;
    }

    /// Performs the substitutions from the scan position to the end of the line. The position stays.
    void prescanStatement();
    /// The same up to the first of the characters `separators` that stands outside quotes.
    void prescanTo(std::string_view separators);
    void prescanToSemicolon() { prescanTo(";"); }
    void prescanToSeparator() { prescanTo("; ,="); }
    void prescanToSeparatorList() { prescanTo(";,"); }
    /// Whether the rest of the line is plain text: nothing in it is a quote, an escape, a bracket, a semicolon, an
    /// apostrophe, a coded character, a tab or a zero byte. A scan for the end of a statement passes it unchanged.
    [[nodiscard]] bool restIsPlain() const;
    /// The same of any text.
    [[nodiscard]] static bool isPlain(std::string_view text);
    /// Whether a scan for the end of a statement, which passes over what stands in parentheses, brackets or braces,
    /// reaches the end of the line through the text, and changes nothing in it: it holds none of the characters that
    /// `isPlain` refuses but those.
    [[nodiscard]] static bool reachesLineEnd(std::string_view text);

    /// Replaces `count` bytes from `start` on. A scan position behind them moves along; one inside goes to `start`.
    void replace(std::size_t start, std::size_t count, std::string_view text);
    void append(std::string_view text) { replace(text_.size(), 0, text); }
    /// Drops the line from `length` on.
    void truncate(std::size_t length) { replace(length, std::string::npos, {}); }

    /// Apostrophes in front of this position are plain characters, because they came from a value.
    std::size_t substitutedEnd() const { return substitutedEnd_; }
    void markSubstituted(std::size_t end) { substitutedEnd_ = end; }

    /// What was given to load(); null once the text has been changed.
    PreparedForms* preparedForms() const { return forms_; }

private:
    int peekSpecial();
    /// A byte that stands for itself to every reader, outside quotes and in them.
    static bool isInert(char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > '\t' && byte != '\'' && byte != '\\' && !isQuote(byte);
    }

    InterpreterContext* context_;
    std::string text_;
    std::size_t position_ = 0;
    std::size_t substitutedEnd_ = 0;
    PreparedForms* forms_ = nullptr;
};

}  // namespace tuvak::inline interp
