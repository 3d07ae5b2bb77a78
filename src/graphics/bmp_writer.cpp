/*
 * Builds a whole one-bit BMP in memory: headers, two palette entries, then rows padded to four
 * bytes. The sizes are worked out first, because the header holds the file's length and the place
 * of the pixels ahead of the pixels themselves.
 */
#include "graphics/bmp_writer.h"

#include <cstdint>

#include "runtime/bytes.h"

namespace tuvak::inline graphics {
namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPaletteSize = 8;

}  // namespace

std::string encodeOneBitBmp(const Picture& picture) {
    const PixelSize size = picture.size();
    // Each row fills whole words of four bytes.
    const auto rowBytes = static_cast<std::uint32_t>((size.width + 31) / 32 * 4);
    const std::uint32_t pixelsAt = kFileHeaderSize + kInfoHeaderSize + kPaletteSize;
    const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(size.height);

    ByteWriter file;
    file.bytes("BM").u32(pixelsAt + pixelBytes).u32(0).u32(pixelsAt);
    file.u32(kInfoHeaderSize).i32(size.width).i32(size.height).u16(1).u16(1);
    file.fill(24);                // no compression, and neither size nor resolution nor colour counts
    file.u32(0).u32(0x00FFFFFF);  // black, white
    // The positive height in the header announces rows from the bottom up, so the last row must
    // come first.
    for (int row = size.height - 1; row >= 0; --row) {
        std::string bits(rowBytes, '\0');
        const Rgb* pixels = picture.row(row);
        for (int column = 0; column < size.width; ++column) {
            // The leftmost pixel takes the highest bit: column 10 sets 0x20 in byte 1.
            if (isLightDot(pixels[column]))
                bits[static_cast<std::size_t>(column / 8)] |= static_cast<char>(0x80 >> column % 8);
        }
        file.bytes(bits);
    }
    return file.take();
}

}  // namespace tuvak::inline graphics
