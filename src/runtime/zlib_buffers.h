#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Whole buffers through zlib's streams, for pictures and documents.

namespace tuvak::inline runtime {

/// A zlib stream inflated, when it is whole and its result fits in `limit` bytes.
[[nodiscard]] std::optional<std::string> inflateBuffer(std::string_view source, std::size_t limit);

/// A zlib stream at the highest compression; nothing after an error of the library.
[[nodiscard]] std::optional<std::string> flateCompress(std::string_view source);

}  // namespace tuvak::inline runtime
