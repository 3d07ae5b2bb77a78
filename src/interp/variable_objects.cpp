#include "interp/variable_objects.h"

#include <algorithm>

namespace tuvak::inline interp {

std::optional<std::string_view> MemoryFile::readLine() {
    if (position >= bytes.size()) return std::nullopt;
    const std::size_t end = std::min(bytes.find('\n', position), bytes.size());
    std::string_view line = std::string_view(bytes).substr(position, end - position);
    if (line.ends_with('\r')) line.remove_suffix(1);
    position = std::min(end + 1, bytes.size());
    ++lineNumber;
    return line;
}

std::size_t MemoryFile::lineCount() const {
    const auto ended = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    return bytes.empty() || bytes.ends_with('\n') ? ended : ended + 1;
}

}  // namespace tuvak::inline interp
