#pragma once

#include <string_view>

#include "utilities/archive/byte_streams.h"

// A scrambled stream is a salt byte followed by the bytes under the content cipher, run backwards with a salted table.
// Nothing in it tells a wrong password.

namespace tuvak::inline utilities {

/// A sink that scrambles into `next`. The salt goes out with the first call, even an empty one.
ByteSink scrambleData(std::string_view password, ByteSink next);

ByteSink unscrambleData(std::string_view password, ByteSink next);

}  // namespace tuvak::inline utilities
