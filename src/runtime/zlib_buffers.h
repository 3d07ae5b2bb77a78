#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Whole buffers through zlib's streams, for pictures and documents.

namespace tuvak::inline runtime {

/// How deflated data is wrapped: in a zlib stream with its head and check, or bare.
enum class Deflated { Zlib, Raw };

/// Deflated data inflated, when it is whole and its result fits in `limit` bytes.
[[nodiscard]] std::optional<std::string> inflateBuffer(std::string_view source, std::size_t limit,
                                                       Deflated wrapping = Deflated::Zlib);

/// A zlib stream at the highest compression; nothing after an error of the library.
[[nodiscard]] std::optional<std::string> flateCompress(std::string_view source);

}  // namespace tuvak::inline runtime
