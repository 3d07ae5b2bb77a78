#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "runtime/files/file_block.h"

namespace tuvak::inline utilities {

/// Fills a part of the buffer and gives the count; 0 at the end, and after a failure, which has been reported.
using ByteSource = std::function<std::size_t(std::span<char>)>;

/// Takes bytes; false after a failure, which has been reported.
using ByteSink = std::function<bool(std::string_view)>;

/// Writes at the file's position.
ByteSink sinkOf(FileBlock& file);

/// Hands a range of the file to the sink piece by piece. A file that ends too soon is error 186.
[[nodiscard]] bool feed(FileBlock& file, ByteRange range, const ByteSink& sink);

}  // namespace tuvak::inline utilities
