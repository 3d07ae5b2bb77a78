/*
 * Keeps text in one array with an unused stretch, the gap, from gapStart_ to gapEnd_, and an
 * ordered list of line starts. Positions given by callers count text only; at() adds the gap's
 * length for those at or beyond gapStart_. An insertion widens the gap if needed, moves it to the
 * position and fills its front, while an erasure moves it there and lets it swallow the cells
 * behind. Both then update lineStarts_, whose first entry stays 0.
 */
#include "editor/gap_buffer.h"

#include <algorithm>

#include "runtime/letters.h"

namespace tuvak::inline editor {
namespace {

constexpr std::size_t kLeastGap = 4096;

}  // namespace

GapBuffer::GapBuffer(std::u16string_view text) { insert(0, text); }

std::u16string GapBuffer::text(std::size_t position, std::size_t count) const {
    count = std::min(count, size() - std::min(position, size()));
    std::u16string result;
    result.reserve(count);
    for (std::size_t i = position; i < position + count; ++i) result.push_back(at(i));
    return result;
}

void GapBuffer::moveGap(std::size_t position) {
    if (position < gapStart_) {
        std::move_backward(cells_.begin() + static_cast<std::ptrdiff_t>(position),
                           cells_.begin() + static_cast<std::ptrdiff_t>(gapStart_),
                           cells_.begin() + static_cast<std::ptrdiff_t>(gapEnd_));
    } else if (position > gapStart_) {
        std::move(cells_.begin() + static_cast<std::ptrdiff_t>(gapEnd_),
                  cells_.begin() + static_cast<std::ptrdiff_t>(gapEnd_ + position - gapStart_),
                  cells_.begin() + static_cast<std::ptrdiff_t>(gapStart_));
    }
    // gapLength() reads both ends, so gapEnd_ has to be set while gapStart_ is still the old one.
    // Moving a gap from 4..8 to 1 sets the end to 5, then the start to 1.
    gapEnd_ = position + gapLength();
    gapStart_ = position;
}

/// Grows the gap in place; what follows it moves to the new end.
void GapBuffer::widenGap(std::size_t needed) {
    if (gapLength() >= needed) return;
    // Growing by at least half the array keeps repeated insertions from copying everything each
    // time; 100,000 cells grow by 50,000 for a short text.
    const std::size_t extra = std::max({needed, kLeastGap, cells_.size() / 2});
    const std::size_t tail = cells_.size() - gapEnd_;
    cells_.resize(cells_.size() + extra);
    std::move_backward(cells_.begin() + static_cast<std::ptrdiff_t>(gapEnd_),
                       cells_.begin() + static_cast<std::ptrdiff_t>(gapEnd_ + tail), cells_.end());
    gapEnd_ += extra;
}

void GapBuffer::insert(std::size_t position, std::u16string_view text) {
    position = std::min(position, size());
    widenGap(text.size());
    moveGap(position);
    std::copy(text.begin(), text.end(), cells_.begin() + static_cast<std::ptrdiff_t>(gapStart_));
    gapStart_ += text.size();

    // lineStarts_ still describes the text before the insertion. Inserting "x\ny" at 1 into
    // "ab\ncd" moves the start 3 to 6 and adds 3, giving 0, 3, 6.
    const std::size_t line = lineOf(position);
    for (std::size_t i = line + 1; i < lineStarts_.size(); ++i) lineStarts_[i] += text.size();
    std::vector<std::size_t> added;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n') added.push_back(position + i + 1);
    }
    lineStarts_.insert(lineStarts_.begin() + static_cast<std::ptrdiff_t>(line + 1), added.begin(), added.end());
}

void GapBuffer::erase(std::size_t position, std::size_t count) {
    position = std::min(position, size());
    count = std::min(count, size() - position);
    if (count == 0) return;
    moveGap(position);
    gapEnd_ += count;

    // Line starts inside the erased part go; those behind it move up.
    const auto first = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), position);
    // A start goes if the feed before it was erased, hence those above position and up to position
    // + count. With starts 0, 3, 6, erasing 1 cell at 2 drops 3 and turns 6 into 5.
    const auto last = std::upper_bound(first, lineStarts_.end(), position + count);
    const auto kept = lineStarts_.erase(first, last);
    for (auto i = kept; i != lineStarts_.end(); ++i) *i -= count;
}

std::size_t GapBuffer::lineLength(std::size_t line) const {
    const std::size_t end = line + 1 < lineStarts_.size() ? lineStarts_[line + 1] - 1 : size();
    return end - lineStarts_[line];
}

std::size_t GapBuffer::lineOf(std::size_t position) const {
    const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), position);
    return static_cast<std::size_t>(after - lineStarts_.begin()) - 1;
}

bool GapBuffer::matchesAt(std::u16string_view needle, std::size_t position) const {
    for (std::size_t i = 0; i < needle.size(); ++i) {
        if (toLowerCzWide(at(position + i)) != toLowerCzWide(needle[i])) return false;
    }
    return true;
}

std::optional<std::size_t> GapBuffer::find(std::u16string_view needle, std::size_t from, bool backward) const {
    if (needle.empty() || needle.size() > size()) return std::nullopt;
    const std::size_t lastStart = size() - needle.size();
    if (backward) {
        // The test comes before the decrement, so the first place tried is at most from - 1, and
        // the unsigned index stops after 0.
        for (std::size_t i = std::min(from, lastStart + 1); i-- > 0;) {
            if (matchesAt(needle, i)) return i;
        }
        return std::nullopt;
    }
    for (std::size_t i = from; i <= lastStart; ++i) {
        if (matchesAt(needle, i)) return i;
    }
    return std::nullopt;
}

}  // namespace tuvak::inline editor
