/*
 * Edits a line whose characters may take several bytes each. Positions are byte offsets that must
 * lie at the start of a character, while the length limit counts characters. The coding can only
 * be read forwards, so a step back or a search for a word scans from the start of the line. Typing
 * and erasing deal with a selection first.
 */
#include "screen/input/line_buffer.h"

#include "runtime/coded_text.h"

namespace tuvak::inline screen {

// A line has at least as many bytes as characters, so the cheap first test spares most counting.
bool LineBuffer::full() const { return text_.size() >= maxLength_ && characterCount(text_) >= maxLength_; }

void LineBuffer::assign(std::string text) {
    text_ = std::move(text);
    text_.resize(characterOffset(text_, maxLength_));
    moveTo(text_.size());
}

void LineBuffer::selectAll() {
    caret_ = text_.size();
    selected_ = !text_.empty();
}

bool LineBuffer::eraseSelection() {
    if (!selected_) return false;
    assign({});
    return true;
}

bool LineBuffer::type(std::string_view character, Typing typing) {
    eraseSelection();
    // Erasing comes before the test for room, so a full line can still be overwritten, except at
    // its end.
    if (typing == Typing::Overwrite) eraseAfter();
    if (full()) return false;
    text_.insert(caret_, character);
    caret_ += character.size();
    return true;
}

void LineBuffer::eraseBefore() {
    if (eraseSelection()) return;
    const std::size_t start = previous(caret_);
    text_.erase(start, caret_ - start);
    caret_ = start;
}

void LineBuffer::eraseAfter() {
    if (!eraseSelection()) text_.erase(caret_, next(caret_) - caret_);
}

void LineBuffer::moveTo(std::size_t position) {
    caret_ = position;
    selected_ = false;
}

std::size_t LineBuffer::previous(std::size_t position) const {
    std::size_t start = 0;
    for (std::size_t at = 0; at < position; at = next(at)) start = at;
    return start;
}

std::size_t LineBuffer::next(std::size_t position) const {
    return position < text_.size() ? position + codedSizeAt(text_, position) : text_.size();
}

// In "ab cd" the caret at 5 goes to 3, and from 3 to 0.
std::size_t LineBuffer::previousWord() const {
    std::size_t word = 0;
    bool afterBlank = true;
    for (std::size_t at = 0; at < caret_; at = next(at)) {
        if (afterBlank && text_[at] != ' ') word = at;
        afterBlank = text_[at] == ' ';
    }
    return word;
}

std::size_t LineBuffer::nextWord() const {
    std::size_t at = caret_;
    while (at < text_.size() && text_[at] != ' ') at = next(at);
    while (at < text_.size() && text_[at] == ' ') ++at;
    return at;
}

}  // namespace tuvak::inline screen
