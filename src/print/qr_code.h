#pragma once

// QR Code symbols, model 2, versions 1 to 40: the smallest version that holds the text at the chosen level.

#include <optional>
#include <string_view>
#include <vector>

namespace tuvak::inline print {

enum class QrLevel { L, M, Q, H };

struct QrMatrix {
    int size = 0;
    int version = 0;
    int mask = 0;
    std::vector<bool> dark;  ///< row by row

    bool at(int row, int column) const { return dark[static_cast<std::size_t>(row * size + column)]; }
};

/// The text in UTF-8, without its trailing blanks: numeric, alphanumeric or bytes, whichever holds it. A mask of 0
/// to 7 is taken as given; any other is chosen by the penalty scores. Nothing when the text does not fit.
[[nodiscard]] std::optional<QrMatrix> makeQrMatrix(std::string_view text, QrLevel level, int mask = -1);

/// The symbol as a picture in a picture slot: modules of `moduleSize` pixels in a quiet zone of four. False after an
/// error, which has been raised; the slot is then as it was.
[[nodiscard]] bool makeQrCode(int slot, QrLevel level, int moduleSize, std::string_view text, int mask = -1);

}  // namespace tuvak::inline print
