/*
 * Delivers the characters of the running line and keeps its scan position right while the text
 * changes. peek() handles ordinary bytes itself and sends the rest to peekSpecial(), which
 * substitutes apostrophe forms, joins coded characters and turns tabs into blanks. The prescan
 * functions do the substitutions ahead of time, for readers that need the raw text. Edits through
 * replace() carry both the position and the end of the substituted part along.
 */
#include "interp/statement_line.h"

#include <algorithm>
#include <array>
#include <bitset>

#include "interp/context.h"
#include "interp/substitution.h"
#include "runtime/coded_text.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"

namespace tuvak::inline interp {
namespace {

constexpr std::size_t kByteValues = 256;

}  // namespace

int bufNextChar(std::string_view text, std::size_t& position) {
    if (position >= text.size()) return -1;
    if (!isTokenAt(text, position)) return static_cast<unsigned char>(text[position++]);
    position += kTokenSize;
    return tokenAt(text, position - kTokenSize);
}

int bufPrevChar(std::string_view text, std::size_t& position) {
    if (position == 0 || position > text.size()) return -1;
    // The length test comes first because the subtraction would wrap for a position below the size
    // of a coded character.
    if (position < kTokenSize || !isTokenAt(text, position - kTokenSize)) {
        return static_cast<unsigned char>(text[--position]);
    }
    position -= kTokenSize;
    return tokenAt(text, position);
}

int StatementLine::peekSpecial() {
    // A loop, since an empty value can leave another apostrophe form at the position; an error
    // ends it. At the end of the line text_[position_] is the string's closing zero, so no bounds
    // test is needed.
    while (text_[position_] == '\'' && position_ >= substitutedEnd_ && context_->settings().language.substitution &&
           !context_->aborted()) {
        substituteApostrophes(*context_);
    }
    if (isTokenAt(text_, position_)) return tokenAt(text_, position_);
    return text_[position_] == '\t' ? ' ' : static_cast<unsigned char>(text_[position_]);
}

// Only the position is put back: forms substituted at this character or the next stay replaced.
int StatementLine::peekAfter() {
    const std::size_t start = position_;
    nextChar();
    const int character = peek();
    position_ = start;
    return character;
}

int StatementLine::nextChar() {
    const int character = peek();
    // Measured after peek(), which may have changed the text here or left nothing behind the
    // position.
    if (!atEnd()) position_ += isTokenAt(text_, position_) ? kTokenSize : 1;
    return character;
}

// Reads the stored text, so unlike peek() it gives a tab as a tab.
int StatementLine::previous() const {
    std::size_t position = position_;
    return std::max(bufPrevChar(text_, position), 0);
}

void StatementLine::prescanStatement() { prescanTo({}); }

void StatementLine::prescanTo(std::string_view separators) {
    if (!context_->settings().language.substitution || rest().find('\'') == std::string_view::npos) return;
    const std::size_t start = position_;
    const bool escapes = context_->settings().language.identifierLexer;
    std::bitset<kByteValues> isSeparator;
    for (const char c : separators) isSeparator.set(static_cast<unsigned char>(c));
    for (int quote = 0; !context_->aborted();) {
        // A run of characters that no substitution, quote, escape or separator begins is passed at once.
        while (position_ < text_.size() && isInert(text_[position_]) &&
               (quote != 0 || !isSeparator[static_cast<unsigned char>(text_[position_])])) {
            ++position_;
        }
        const int character = peek();
        if (atEnd()) break;
        // Separators count only outside quotes: up to ";", the text "a;b";c is prescanned as far
        // as the second semicolon.
        if (quote == 0 && isSeparator[static_cast<unsigned char>(text_[position_])]) break;
        // Steps onto the escaped character, which the last line of the loop then passes. An
        // escaped quote thus does not close the text, and an escaped apostrophe is not
        // substituted.
        if (quote != 0 && escapes && character == '\\' && isEscapable(text_[position_ + 1])) {
            ++position_;
        } else if (quote == 0 ? isQuote(character) : character == quote) {
            // Only the character that opened the quotes closes them; the other kind is plain text
            // inside.
            quote = quote == 0 ? character : 0;
        }
        position_ += codedSizeAt(text_, position_);
    }
    position_ = start;
}

bool StatementLine::restIsPlain() const { return isPlain(rest()); }

bool StatementLine::isPlain(std::string_view text) {
    // Asked of every condition that a table statement reads, so the answer for each byte is looked up.
    static const auto kPlain = [] {
        std::array<bool, kByteValues> plain{};
        for (std::size_t byte = 0; byte < kByteValues; ++byte) {
            const auto c = static_cast<char>(byte);
            plain[byte] =
                isInert(c) && c != ';' && c != '(' && c != ')' && c != '[' && c != ']' && c != '{' && c != '}';
        }
        return plain;
    }();
    return std::ranges::all_of(text, [](char c) { return kPlain[static_cast<unsigned char>(c)]; });
}

// Unlike isPlain() this lets brackets through: "f(x)" passes here and not there, while "a;b" fails
// both.
bool StatementLine::reachesLineEnd(std::string_view text) {
    static const auto kPassed = [] {
        std::array<bool, kByteValues> passed{};
        for (std::size_t byte = 0; byte < kByteValues; ++byte) {
            passed[byte] = isInert(static_cast<char>(byte)) && byte != ';';
        }
        return passed;
    }();
    return std::ranges::all_of(text, [](char c) { return kPassed[static_cast<unsigned char>(c)]; });
}

void StatementLine::replace(std::size_t start, std::size_t count, std::string_view text) {
    if (start > text_.size()) return;
    // truncate() passes npos as the count, which would overflow start + count below.
    count = std::min(count, text_.size() - start);
    const std::size_t inserted = text.size();
    text_.replace(start, count, text);
    for (std::size_t* place : {&position_, &substitutedEnd_}) {
        // With 3 bytes at 2 replaced by 5, a place at 7 moves to 9 and one at 4 goes back to 2. A
        // place exactly at `start` stays, so the scan reads the new text next.
        if (*place > start) *place = *place >= start + count ? *place - count + inserted : start;
    }
    // The parsed forms belong to the text as loaded and would no longer fit.
    forms_ = nullptr;
}

}  // namespace tuvak::inline interp
