#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tuvak::inline interp {

/// Where the parameter lines of a utility or a table statement come from. See parameter_sources.h.
class ParameterSource {
public:
    virtual ~ParameterSource() = default;

    /// The next parameter line, or nothing when there is no further one.
    [[nodiscard]] virtual std::optional<std::string> readArgumentLine() = 0;

    /// Whether it is known, without asking, that there is no further line.
    [[nodiscard]] virtual bool ended() const { return false; }
};

/// A name read from a parameter line.
struct ArgumentName {
    /// Not padded, and cut to the width asked for.
    std::string text;
    /// The character that ended the name; it has been taken.
    int end = 0;
};

struct NameSyntax {
    bool keepCase = false;
    /// The name runs up to ",", a blank, the line's end or an opening bracket, and may have parts in square brackets.
    /// Otherwise it is made of letters, digits and "_".
    bool path = false;
    bool hyphens = false;
    /// "@" quotes a name too.
    bool atQuotes = false;
};

/// A number read from a parameter line, and the character that ended it, which has been taken.
struct ArgumentNumber {
    int value = 0;
    int end = 0;
};

/// What readDate reads, and how it counts the year.
enum class DateArgumentForm { DateSince1900, PeriodSince1900, DateFullYear };

struct ArgumentDate {
    /// All are 0 for an empty date.
    int day = 0;
    int month = 0;
    int year = 0;
    /// The character that ended the date; it has been taken.
    int end = 0;
};

/// Reads parameter lines character by character. The buffer holds one line without its comments, and behind it the
/// terminator. Reading behind the terminator fetches the next line of the source. When the source has run out, the
/// scanner first delivers one empty line with atSourceEnd() set; a read beyond that abandons the statement and gives 0.
/// A copy of the scanner is its whole state.
class ArgumentScanner {
public:
    static constexpr char kLineEnd = '\r';

    ArgumentScanner() = default;
    /// A scanner over one text, without a source.
    explicit ArgumentScanner(std::string_view text, char terminator = kLineEnd) { load(text, terminator); }

    /// Makes a text the current line. A terminator of 0 stands for a blank and kLineEnd.
    void load(std::string_view text, char terminator = kLineEnd);
    /// Forgets the line and the source.
    void reset() { *this = ArgumentScanner(); }

    /// Starts on the next line of `source` (which must outlive its use here), or stays on the current line if nothing
    /// of it has been taken. Answers the length of the line with its terminator, so below 2 for an empty line.
    std::size_t beginLine(ParameterSource* source, char terminator = kLineEnd);
    /// The same with the current source.
    std::size_t beginLine(char terminator = kLineEnd) { return beginLine(source_, terminator); }
    /// Fetches the next line if the current one is used up, and answers the length of the buffer.
    std::size_t refill();

    ParameterSource* source() const { return source_; }
    void setSource(ParameterSource* source) { source_ = source; }
    [[nodiscard]] bool atSourceEnd() const { return sourceEnded_; }

    /// The buffer: the line and its terminator.
    std::string_view text() const { return buffer_; }
    /// What is left of the line, without the terminator.
    std::string_view rest() const;
    /// Takes what is left of the line, terminator included, and answers it without the terminator.
    std::string takeRest();
    std::size_t position() const { return position_; }
    void seek(std::size_t position) { position_ = position < buffer_.size() ? position : buffer_.size(); }
    /// Gives the last character back.
    void unread();
    [[nodiscard]] bool exhausted() const { return position_ >= buffer_.size(); }
    /// Replaces `count` bytes of the buffer from `start` on; the read position goes to `start`.
    void replace(std::size_t start, std::size_t count, std::string_view text);

    /// Takes the next character. A code above 255 comes from a four-byte token.
    int nextChar();
    /// The next character, not taken, with A to Z in lower case.
    int peekChar();
    /// The character `distance` places behind the next one in this line, folded likewise; 0 beyond the line.
    int peekAhead(std::size_t distance = 1) const;
    /// Steps over blanks inside the line and answers peekChar.
    int skipBlanks();

    /// A name, bare or quoted, behind any blanks and line ends.
    ArgumentName readName(std::size_t width, NameSyntax syntax = {});
    /// An integer behind any blanks and line ends; also a colour, as "<octal>" or as an attribute code.
    ArgumentNumber readInt();
    /// As readInt, but it never fetches another line.
    ArgumentNumber readIntInLine();
    /// Only an optional "-" and digits.
    ArgumentNumber readSignedDigits();
    /// Octal digits, with an optional "-" and optional angle brackets.
    ArgumentNumber readOctal();
    /// A date day.month.year (a period: month.year), from the next character on. Missing parts come from today or from
    /// the working period. A bad date shows "chyba datum" and gives nothing.
    [[nodiscard]] std::optional<ArgumentDate> readDate(DateArgumentForm form);

private:
    [[nodiscard]] bool fetchLine();
    void appendTerminator();
    int takeNonBlank();
    /// The next character of this line; kLineEnd when it is used up.
    int takeInLine();
    ArgumentNumber readDecimal(int first);
    ArgumentNumber readInteger(int first);

    ParameterSource* source_ = nullptr;
    std::string buffer_;
    std::size_t lineLength_ = 0;
    std::size_t position_ = 0;
    char terminator_ = kLineEnd;
    bool sourceEnded_ = false;
};

}  // namespace tuvak::inline interp
