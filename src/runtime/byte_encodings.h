#pragma once

#include <string>
#include <string_view>

// Bytes as plain text. The decoders pass over what does not belong to the encoding, such as line ends.

namespace tuvak::inline runtime {

/// Two upper-case digits for each byte.
std::string hexEncode(std::string_view bytes);
std::string hexDecode(std::string_view text);

/// Lines of 64 characters, each ended by CR LF.
std::string base64Encode(std::string_view bytes);
std::string base64Decode(std::string_view text);

}  // namespace tuvak::inline runtime
