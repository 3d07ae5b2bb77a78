#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tuvak::inline utilities {

/// A value as a field of a delimited line: as it stands, unless it holds the separator, a double quote or a line end;
/// then in double quotes, with each double quote in it doubled and each byte 2 (a line end that a quoted field held
/// when it was read) as a line feed. Codes and tokens are passed over whole.
std::string delimitedField(std::string_view value, char separator);

/// Splits a text into lines of fields. A field in double quotes may hold separators, doubled quotes and line ends;
/// each CR or LF in it becomes the byte 2. With a blank as the separator, several blanks count as one.
class DelimitedLines {
public:
    DelimitedLines(std::string_view text, char separator) : text_(text), separator_(separator) {}

    /// Steps to the next line; false at the end.
    [[nodiscard]] bool next();

    /// None for an empty line.
    const std::vector<std::string>& fields() const { return fields_; }
    /// Counted from 1.
    int number() const { return number_; }
    /// The line as it stands in the text, without its end.
    std::string_view source() const { return source_; }

private:
    [[nodiscard]] bool atLineEnd() const;
    void skipBlanks();
    std::string readField();
    std::string readQuoted();

    std::string_view text_;
    char separator_;
    std::size_t position_ = 0;
    int number_ = 0;
    std::string_view source_;
    std::vector<std::string> fields_;
};

}  // namespace tuvak::inline utilities
