/*
 * Converts small BMP files built in memory to JPEG and checks that a success leaves a readable
 * picture of the same size and a failure leaves no output file. The last step converts a picture
 * handed over in memory.
 */
#include "print/bmp_to_jpeg.h"

#include <gtest/gtest.h>

#include "graphics/picture_files.h"
#include "runtime/bytes.h"
#include "support/caught_errors.h"
#include "support/scratch_directory.h"

namespace tuvak {
namespace {

// Builds a BMP of two by two pixels. The pixel data start after 54 bytes of headers and, at 8
// bits, a palette of 256 entries of four bytes: 54 + 1024 = 1078.
std::string bmp(int bits, std::uint32_t compression = 0) {
    constexpr int kWidth = 2;
    ByteWriter out;
    const std::uint32_t palette = bits == 8 ? 256 * 4 : 0;
    out.bytes("BM")
        .u32(0)
        .u32(0)
        .u32(54 + palette)
        .u32(40)
        .u32(kWidth)
        .u32(2)
        .u16(1)
        .u16(static_cast<std::uint16_t>(bits));
    // The 20 zero bytes are the five fields of four bytes that end the 40-byte header.
    out.u32(compression).fill(20);
    for (std::uint32_t i = 0; i < palette / 4; ++i) out.u8(static_cast<std::uint8_t>(i)).u8(0).u8(0).u8(0);
    // A row of two 24-bit pixels has 6 bytes and is padded to 8, since BMP rows end on a multiple
    // of four.
    out.fill(2 * 8);
    return out.take();
}

TEST(BmpToJpeg, WritesWholeFilesOrNone) {
    const test::ScratchDirectory directory;
    const test::CaughtErrors errors;
    directory.write("true.bmp", bmp(24));
    directory.write("grey.bmp", bmp(8));
    directory.write("four.bmp", bmp(4));
    directory.write("packed.bmp", bmp(8, 1));
    directory.write("other.bmp", "GIF89a");
    struct Case {
        std::string_view bmp;
        JpegConversion result;
    };
    for (const auto& [name, result] :
         {Case{"true.bmp", JpegConversion::Written}, Case{"grey.bmp", JpegConversion::Written},
          Case{"four.bmp", JpegConversion::Failed}, Case{"packed.bmp", JpegConversion::Failed},
          Case{"other.bmp", JpegConversion::Failed}, Case{"missing.bmp", JpegConversion::Failed}}) {
        EXPECT_EQ(bmpToJpeg(80, name, "out.jpg"), result) << name;
        const bool written = directory.has("out.jpg");
        EXPECT_EQ(written, result == JpegConversion::Written) << name;
        if (written) {
            const auto read = readPictureFile(directory.read("out.jpg"));
            ASSERT_TRUE(read);
            EXPECT_EQ(read->pixels.size(), (PixelSize{2, 2}));
            // Every case writes to the same name, so a file left here would make the next failure
            // look like a success.
            std::filesystem::remove(directory.path() / "out.jpg");
        }
    }
    const Picture page({4, 3}, kWhiteRgb);
    EXPECT_EQ(bmpToJpeg(80, "", "page.jpg", &page), JpegConversion::Written);
    EXPECT_EQ(readPictureFile(directory.read("page.jpg"))->pixels.size(), page.size());
}

}  // namespace
}  // namespace tuvak
