#pragma once

#include "utilities/archive/byte_streams.h"

// The implode method: literals and copies of earlier output under fixed Huffman codes. See docs/file-formats.md.

namespace tuvak::inline utilities {

// The numbers of these two are the first bytes of a stream.
enum class LiteralMode { Binary = 0, Ascii = 1 };
enum class DictionarySize { Bytes1024 = 4, Bytes2048 = 5, Bytes4096 = 6 };

/// False when the sink has failed.
[[nodiscard]] bool dclImplode(const ByteSource& read, const ByteSink& write, LiteralMode mode = LiteralMode::Binary,
                              DictionarySize dictionary = DictionarySize::Bytes4096);

enum class ExplodeResult { Done, BadDictionarySize, BadLiteralMode, TooShort, Broken };

/// What was decoded before the stream turned out `Broken` has been written.
ExplodeResult dclExplode(const ByteSource& read, const ByteSink& write);

}  // namespace tuvak::inline utilities
