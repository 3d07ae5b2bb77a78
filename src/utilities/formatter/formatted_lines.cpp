/*
 * Supplies text line by line while hiding where each line comes from: a file block, a string in
 * memory, or a file included by either. Included files form a stack, and reading goes on from its
 * top; when that file ends or is left, the file below resumes at its next line. The text itself is
 * never popped, so its end ends the reading.
 */
#include "utilities/formatter/formatted_lines.h"

#include <algorithm>

#include "interp/line_source.h"
#include "runtime/files/file_block.h"
#include "runtime/files/file_errors.h"

namespace tuvak::inline utilities {
namespace {

constexpr std::size_t kDeepestInclude = 9;
constexpr char kFormFeed = '\f';

}  // namespace

int parseDirectiveNumber(std::string_view text, std::size_t& at) {
    int number = 0;
    // The limit applies at each digit, so a long run of digits cannot overflow.
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        number = std::min(number * 10 + (text[at] - '0'), kLargestDirectiveNumber);
    // Steps over the separator unseen, even at the end: after the 30 of "3,30" the place is 5, one
    // past the size, so check it before taking a substring.
    ++at;
    return number;
}

FormattedLines::FormattedLines(FileBlock& text) : text_(&text) {}
FormattedLines::FormattedLines(std::string_view memory) : memory_(memory) {}
// Defaulted here, where FileBlock is complete, as the owning pointers need.
FormattedLines::FormattedLines(FormattedLines&&) noexcept = default;
FormattedLines::~FormattedLines() = default;

bool FormattedLines::next(std::string& line) {
    while (true) {
        if (nested_.empty() ? readOwnLine(line) : readSourceLine(*nested_.back(), line)) {
            if (line.starts_with(kFormFeed)) continue;
            return true;
        }
        if (nested_.empty()) return false;
        nested_.pop_back();
    }
}

bool FormattedLines::include(std::string_view name) {
    auto file = std::make_unique<FileBlock>();
    if (nested_.size() >= kDeepestInclude || !files::openText(*file, name)) {
        reportFileErrorByName(name, Error::FileNotFound);
        return false;
    }
    nested_.push_back(std::move(file));
    return true;
}

bool FormattedLines::leave() {
    if (nested_.empty()) return false;
    nested_.pop_back();
    return true;
}

bool FormattedLines::readOwnLine(std::string& line) {
    if (text_) return readSourceLine(*text_, line);
    if (memory_.empty()) return false;
    const std::size_t end = std::min(memory_.find_first_of("\r\n"), memory_.size());
    line.assign(memory_.substr(0, end));
    std::size_t next = end;
    if (next < memory_.size() && memory_[next] == '\r') ++next;
    if (next < memory_.size() && memory_[next] == '\n') ++next;
    // The view shrinks and nothing is copied, so the caller's text must outlive this object.
    memory_.remove_prefix(next);
    return true;
}

}  // namespace tuvak::inline utilities
