#pragma once

#include "utilities/archive/byte_streams.h"
#include "utilities/file_tool/request.h"

namespace tuvak::inline utilities {

/// A sink that recodes one file into `next`; an empty piece must end the file. What the target's page lacks becomes
/// its base letter or "?". UTF-16 is written with its byte-order mark, UTF-8 without.
ByteSink recodeData(Recoding recoding, ByteSink next);

}  // namespace tuvak::inline utilities
