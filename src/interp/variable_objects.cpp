/*
 * Numbers array elements and walks the lines of a text held in memory.
 */
#include "interp/variable_objects.h"
#include "runtime/coded_text.h"

#include <algorithm>

namespace tuvak::inline interp {

std::string Array::indexesOf(std::size_t element) const {
    std::string text;
    // Peels the indexes off from the last: element 5 of bounds 2 and 3 gives 5 % 3 + 1 = 3, then 1
    // % 2 + 1 = 2, so "2:3".
    for (auto bound = bounds.rbegin(); bound != bounds.rend(); element /= *bound++) {
        text.insert(0, std::to_string(element % *bound + 1) + (text.empty() ? "" : ":"));
    }
    return text;
}

// The view points into bytes and lasts only until they change.
std::optional<std::string_view> MemoryFile::readLine() {
    if (position >= bytes.size()) return std::nullopt;
    const std::size_t end = std::min(findOutsideTokens(bytes, "\n", position), bytes.size());
    std::string_view line = std::string_view(bytes).substr(position, end - position);
    if (line.ends_with('\r')) line.remove_suffix(1);
    position = std::min(end + 1, bytes.size());
    ++lineNumber;
    return line;
}

// A closing line end starts no further line: "a\n" counts 1, "a\nb" 2.
std::size_t MemoryFile::lineCount() const {
    std::size_t count = 0;
    for (std::size_t at = 0; at < bytes.size(); ++count) {
        at = std::min(findOutsideTokens(bytes, "\n", at), bytes.size()) + 1;
    }
    return count;
}

}  // namespace tuvak::inline interp
