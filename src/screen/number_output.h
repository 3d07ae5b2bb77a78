#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/number_text.h"
#include "screen/channels.h"

// Counts in six columns, for page numbers and lines of progress.

namespace tuvak::inline screen {

inline constexpr int kCountColumns = 6;

/// On a new line of the screen.
inline WriteResult writeInt6(std::int64_t number) {
    return deviceWriteN(channel::kScreen, intToDec(number, kCountColumns));
}

/// The text on a new line, the number, a blank and the tail.
inline WriteResult writeLabelledNumber(int channelNumber, std::string_view text, std::int64_t number,
                                       std::string_view tail = {}) {
    return deviceWriteN(channelNumber, std::string(text) + intToDec(number, kCountColumns) + ' ' + std::string(tail));
}

}  // namespace tuvak::inline screen
