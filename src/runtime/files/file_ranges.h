#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/coded_text.h"
#include "runtime/files/file_block.h"

/// Work on stretches of open files. Content is deciphered and enciphered on the way; failures have been reported.
namespace tuvak::inline runtime {

namespace files {
/// Copies bytes, also between overlapping ranges of one file. A source that ends too soon is error 186.
[[nodiscard]] bool copyRange(FileBlock& source, FileBlock& target, std::uint64_t sourceOffset,
                             std::uint64_t targetOffset, std::uint64_t length);

[[nodiscard]] bool fillRange(FileBlock& target, std::uint64_t offset, std::uint64_t length, char filler);
}  // namespace files

/// The number of equal bytes before the first difference. A file that ends too soon is error 186.
[[nodiscard]] std::optional<std::uint64_t> compareFileRanges(FileBlock& first, FileBlock& second,
                                                             std::uint64_t firstOffset, std::uint64_t secondOffset,
                                                             std::uint64_t length);

enum class SearchDirection { Forward, Backward };

/// Offset of the first (or last) match that lies wholly in the range; the range is cut at the end of the file.
[[nodiscard]] std::optional<std::uint64_t> searchFileBlock(FileBlock& block, std::string_view pattern, ByteRange range,
                                                           SearchDirection direction = SearchDirection::Forward,
                                                           Match match = Match::Exact);

namespace files {
/// Up to `count` bytes from the offset, turned from the block's encoding into internal text.
[[nodiscard]] std::optional<std::string> readConverted(FileBlock& block, std::uint64_t offset, std::uint64_t count);

/// Reads the line at `position` as internal text without its line end (LF or CR LF), moves behind it and counts it.
/// None at `end`, and after a failure (`lastFileStatus()` tells them apart).
[[nodiscard]] std::optional<std::string> readLine(FileBlock& block);
}  // namespace files

struct TextLines {
    std::string text;  ///< with the line ends
    std::uint64_t lines = 0;
    bool exhausted = false;  ///< the text ended with or before the last line asked for
};

}  // namespace tuvak::inline runtime
