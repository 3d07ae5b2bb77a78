/*
 * Writes single values as delimited fields and splits a delimited text back into lines of fields.
 * The splitter moves one position forward through the text: next() takes a line, readField() a
 * field up to its separator, and readQuoted() the part between quotes, where separators and line
 * ends lose their meaning. Both directions step over multi-byte codes whole, so that a byte inside
 * one is not mistaken for a separator or a quote.
 */
#include "utilities/exchange/delimited_text.h"

#include "runtime/coded_text.h"

namespace tuvak::inline utilities {
namespace {

constexpr char kQuote = '"';
constexpr char kLineEndInField = 2;

}  // namespace

std::string delimitedField(std::string_view value, char separator) {
    const auto isSpecial = [&](char c) {
        return c == separator || c == kQuote || c == '\r' || c == '\n' || c == kLineEndInField;
    };
    bool quoted = false;
    for (std::size_t at = 0; at < value.size() && !quoted; at += codedSizeAt(value, at)) {
        quoted = codedSizeAt(value, at) == 1 && isSpecial(value[at]);
    }
    // With a semicolon as the separator, ab stays as it is, a;b becomes "a;b" and a"b becomes
    // "a""b".
    if (!quoted) return std::string(value);
    std::string field(1, kQuote);
    for (std::size_t at = 0; at < value.size(); at += codedSizeAt(value, at)) {
        const std::size_t size = codedSizeAt(value, at);
        if (size == 1 && value[at] == kQuote) field += kQuote;
        // A line end that a quoted field brought in goes out as one again, so that it reads back as it came.
        if (size == 1 && value[at] == kLineEndInField) {
            field += '\n';
            continue;
        }
        field += value.substr(at, size);
    }
    return field += kQuote;
}

bool DelimitedLines::next() {
    if (position_ >= text_.size()) return false;
    const std::size_t start = position_;
    // A quoted field that spans several lines of the file advances this count only once.
    ++number_;
    fields_.clear();
    skipBlanks();
    for (bool more = !atLineEnd(); more;) {
        fields_.push_back(readField());
        more = !atLineEnd();
        // Stepping over a separator always promises another field, so "a;b;" has three fields, the
        // last one empty.
        if (more) ++position_;
        skipBlanks();
        // Trailing blanks are no separators: "a b " has two fields.
        if (separator_ == ' ' && atLineEnd()) more = false;
    }
    source_ = text_.substr(start, position_ - start);
    // CR LF counts as one line end, a lone CR or LF as one each.
    if (text_.substr(position_).starts_with("\r\n")) ++position_;
    ++position_;
    return true;
}

bool DelimitedLines::atLineEnd() const {
    return position_ >= text_.size() || text_[position_] == '\r' || text_[position_] == '\n';
}

void DelimitedLines::skipBlanks() {
    while (position_ < text_.size() && text_[position_] == ' ') ++position_;
}

std::string DelimitedLines::readField() {
    std::string field = !atLineEnd() && text_[position_] == kQuote ? readQuoted() : std::string();
    const std::size_t start = position_;
    while (!atLineEnd() && text_[position_] != separator_) position_ += codedSizeAt(text_, position_);
    // Text after the closing quote joins the field, and only that part loses its trailing blanks;
    // blanks inside the quotes stay.
    return field.append(trimRight(text_.substr(start, position_ - start)));
}

std::string DelimitedLines::readQuoted() {
    std::string field;
    for (++position_; position_ < text_.size();) {
        const std::string_view character = text_.substr(position_, codedSizeAt(text_, position_));
        position_ += character.size();
        if (character.front() == kQuote) {
            // A quote followed by another stands for one quote and reading goes on; a single one
            // closes the field. Without a closing quote the field runs to the end of the text.
            if (!text_.substr(position_).starts_with(kQuote)) break;
            ++position_;
        }
        field += character == "\r" || character == "\n" ? std::string_view(&kLineEndInField, 1) : character;
    }
    return field;
}

}  // namespace tuvak::inline utilities
