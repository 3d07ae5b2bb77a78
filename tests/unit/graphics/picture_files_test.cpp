/*
 * Builds small picture files byte by byte, in memory, and checks that the reader gives back the
 * pixels they were made from. The builders take their pixels from a Picture or hold a few fixed
 * ones, so a test can compare the picture read with the one it started from. Further tests pack
 * the pixels of a BMP with zlib and cut files short, where the reader has to return nothing
 * instead of a partial picture.
 */
#include "graphics/picture_files.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "graphics/jpeg_writer.h"
#include "runtime/bytes.h"

namespace tuvak {
namespace {

/// A picture of 5 × 3 with a different colour in every pixel.
Picture sample() {
    Picture picture({3, 5});
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 5; ++column)
            picture.set({row, column}, makeRgb(row * 80, column * 50, 7 + row * column));
    }
    return picture;
}

std::string bmp24(const Picture& picture) {
    const PixelSize size = picture.size();
    // A BMP row is filled up to a multiple of four bytes: 5 pixels take 15 bytes, and (15 + 3) / 4
    // * 4 gives 16.
    const std::size_t rowBytes = (static_cast<std::size_t>(size.width) * 3 + 3) / 4 * 4;
    ByteWriter out;
    // The pixels start at 54, after 14 bytes of file header and 40 of picture header. The size
    // field counts the row padding too.
    out.bytes("BM").u32(static_cast<std::uint32_t>(54 + rowBytes * size.height)).u32(0).u32(54);
    out.u32(40).u32(static_cast<std::uint32_t>(size.width)).u32(static_cast<std::uint32_t>(size.height)).u16(1).u16(24);
    out.fill(24);
    // A positive height means that the bottom row is stored first, so the rows are written
    // backwards.
    for (int row = size.height - 1; row >= 0; --row) {
        const std::size_t start = out.size();
        for (int column = 0; column < size.width; ++column) {
            const Rgb pixel = picture.at({row, column});
            out.u8(static_cast<std::uint8_t>(blueOf(pixel))).u8(static_cast<std::uint8_t>(greenOf(pixel)));
            out.u8(static_cast<std::uint8_t>(redOf(pixel)));
        }
        // The padding is measured from the start of this row, because the 54 header bytes before
        // it are not a multiple of four.
        out.padTo(start + rowBytes);
    }
    return out.take();
}

/// Two colours, one bit a pixel, stored top row first (a negative height).
std::string bmp1() {
    ByteWriter out;
    // The two palette entries of four bytes move the pixels from 54 to 62, and two rows of four
    // bytes bring the file to 70.
    out.bytes("BM").u32(70).u32(0).u32(62);
    out.u32(40).u32(3).u32(static_cast<std::uint32_t>(-2)).u16(1).u16(1).fill(24);
    out.u32(0x00FF0000).u32(0x000000FF);    // red, blue
    // The highest bit is the leftmost pixel: 0xA0 is 1010 0000, so the first row reads blue, red,
    // blue. Three filler bytes complete each row to four.
    out.u8(0xA0).fill(3).u8(0x40).fill(3);  // rows 101 and 010
    return out.take();
}

// The checksum covers the type and the data but not the length, so those two are joined first and
// the length is put in front afterwards.
std::string chunk(std::string_view type, std::string_view data) {
    std::string bytes = std::string(type) + std::string(data);
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    std::string result;
    // PNG numbers have their highest byte first, so the shift runs from 24 down to 0.
    for (const std::uint32_t value : {static_cast<std::uint32_t>(data.size())})
        for (int shift = 24; shift >= 0; shift -= 8) result += static_cast<char>(value >> shift);
    result += bytes;
    for (int shift = 24; shift >= 0; shift -= 8) result += static_cast<char>(crc >> shift);
    return result;
}

std::string png(const Picture& picture) {
    const PixelSize size = picture.size();
    std::string header;
    for (const int value : {size.width, size.height})
        for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>(value >> shift);
    // The explicit length keeps the three zero bytes, which would otherwise end the literal.
    header += std::string("\x08\x02\x00\x00\x00", 5);
    std::string rows;
    for (int row = 0; row < size.height; ++row) {
        // Every PNG row starts with the number of its filter; 0 leaves the bytes as they are, so
        // the pixels can follow unchanged.
        rows += '\0';
        for (int column = 0; column < size.width; ++column) {
            const Rgb pixel = picture.at({row, column});
            rows +=
                {static_cast<char>(redOf(pixel)), static_cast<char>(greenOf(pixel)), static_cast<char>(blueOf(pixel))};
        }
    }
    // compress needs room for the worst case and then stores the real length in packedSize, to
    // which the buffer is cut before it goes into the chunk.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
             static_cast<uLong>(rows.size()));
    packed.resize(packedSize);
    return "\x89PNG\r\n\x1A\n" + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", "");
}

/// Uncompressed RGB strips in the little-endian layout.
std::string tiff(const Picture& picture) {
    const PixelSize size = picture.size();
    constexpr std::uint32_t kEntries = 8;
    // Header 8, entry count 2, eight entries of 12, the offset of a next directory 4, and three
    // words for the sample bits 6: the pixels start at 116. kEntries must match the number of
    // entry calls below, or the offsets go wrong.
    constexpr std::uint32_t kPixels = 8 + 2 + kEntries * 12 + 4 + 6;
    ByteWriter out;
    out.bytes("II").u16(42).u32(8).u16(kEntries);
    const auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
        // In little-endian order a 16-bit value lies in the first two bytes of the field, so
        // writing 32 bits suits both types used here.
        out.u16(tag).u16(type).u32(count).u32(value);
    };
    // The entries stand in ascending order of their tags, as TIFF demands.
    entry(256, 4, 1, static_cast<std::uint32_t>(size.width));
    entry(257, 4, 1, static_cast<std::uint32_t>(size.height));
    entry(258, 3, 3, kPixels - 6);  // bits of each sample, at the three words before the pixels
    entry(259, 3, 1, 1);
    entry(262, 3, 1, 2);
    entry(273, 4, 1, kPixels);
    entry(277, 3, 1, 3);
    entry(279, 4, 1, static_cast<std::uint32_t>(size.width * size.height * 3));
    out.u32(0).u16(8).u16(8).u16(8);
    for (const Rgb pixel : picture.pixels()) {
        out.u8(static_cast<std::uint8_t>(redOf(pixel))).u8(static_cast<std::uint8_t>(greenOf(pixel)));
        out.u8(static_cast<std::uint8_t>(blueOf(pixel)));
    }
    return out.take();
}

/// 8 bits with the palette at the end: a run of three and single bytes.
std::string pcx() {
    ByteWriter out;
    // The corners are inclusive: from 0,0 to 3,0 is a picture four pixels wide and one high.
    out.u8(0x0A).u8(5).u8(1).u8(8).u16(0).u16(0).u16(3).u16(0);
    out.padTo(65).u8(1).u16(4).padTo(128);
    // A byte with both top bits set is a run length, here 0xC3 for three. The colour 0xC5 has
    // those bits as well, so it can only be written behind a run of one. 0x0C announces the
    // palette.
    out.u8(0xC3).u8(2).u8(0xC1).u8(0xC5).u8(0x0C);  // 2, 2, 2, then 0xC5 written as a run of one
    // Colour i is (i, 0, 255 - i), so each index can be recognised in the result: 2 becomes (2, 0,
    // 253).
    for (int i = 0; i < 256; ++i) out.u8(static_cast<std::uint8_t>(i)).u8(0).u8(static_cast<std::uint8_t>(255 - i));
    return out.take();
}

TEST(PictureFiles, EveryFormatGivesItsPixels) {
    const Picture picture = sample();
    struct Case {
        std::string bytes;
        PictureFormat format;
    };
    for (const auto& [bytes, format] :
         {Case{bmp24(picture), PictureFormat::Bmp}, Case{png(picture), PictureFormat::Png},
          Case{tiff(picture), PictureFormat::Tiff}}) {
        const auto read = readPictureFile(bytes);
        ASSERT_TRUE(read) << static_cast<int>(format);
        EXPECT_EQ(read->format, format);
        EXPECT_EQ(read->pixels, picture) << static_cast<int>(format);
    }
    const auto twoColours = readPictureFile(bmp1());
    ASSERT_TRUE(twoColours);
    EXPECT_EQ(twoColours->bitsPerPixel, 1);
    EXPECT_EQ(twoColours->pixels.at({0, 0}), makeRgb(0, 0, 255));
    EXPECT_EQ(twoColours->pixels.at({0, 1}), makeRgb(255, 0, 0));
    EXPECT_EQ(twoColours->pixels.at({1, 1}), makeRgb(0, 0, 255));
    const auto indexed = readPictureFile(pcx());
    ASSERT_TRUE(indexed);
    EXPECT_EQ(indexed->pixels.size(), (PixelSize{1, 4}));
    EXPECT_EQ(indexed->pixels.at({0, 2}), makeRgb(2, 0, 253));
    EXPECT_EQ(indexed->pixels.at({0, 3}), makeRgb(0xC5, 0, 255 - 0xC5));
    // JPEG does not keep the exact colours, so only the size is compared.
    const auto jpeg = readPictureFile(*encodeJpeg(picture, 90));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->pixels.size(), picture.size());
}

/// The BMP of bmp24 with its pixels deflated, in a zlib stream or bare.
std::string packedBmp(const Picture& picture, bool bare, std::size_t dropped = 0) {
    const std::string whole = bmp24(picture);
    // The bytes are dropped before packing, so the deflate stream itself is complete and only its
    // unpacked length falls short of what the header promises.
    const std::string rows = whole.substr(54, whole.size() - 54 - dropped);
    z_stream stream{};
    // Negative window bits make zlib write bare deflate data, without its header and checksum.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, bare ? -15 : 15, 8, Z_DEFAULT_STRATEGY);
    std::string packed(deflateBound(&stream, static_cast<uLong>(rows.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(rows.data()));
    stream.avail_in = static_cast<uInt>(rows.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    // One call is enough, because deflateBound has reserved room for the whole result.
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return whole.substr(0, 54) + packed;
}

TEST(PictureFiles, PackedBmpPixelsAreUnpackedWhole) {
    // Rows of one colour pack well below their own size.
    Picture picture({8, 12}, makeRgb(10, 200, 30));
    picture.set({3, 4}, makeRgb(255, 0, 0));
    for (const bool bare : {false, true}) {
        const auto read = readPictureFile(packedBmp(picture, bare));
        ASSERT_TRUE(read) << bare;
        EXPECT_EQ(read->pixels, picture) << bare;
        // Rows that unpack short are no picture.
        EXPECT_FALSE(readPictureFile(packedBmp(picture, bare, 36))) << bare;
    }
}

TEST(PictureFiles, DamagedFilesAreRefused) {
    const Picture picture = sample();
    for (const std::string& whole : {bmp24(picture), png(picture), tiff(picture), *encodeJpeg(picture, 90), bmp1()}) {
        // The cuts fall just after the first two bytes, at byte 20 and in the middle of the file:
        // for bmp1, with its 70 bytes, that is at 35.
        for (const std::size_t cut : {std::size_t{2}, std::size_t{20}, whole.size() / 2}) {
            EXPECT_FALSE(readPictureFile(whole.substr(0, cut)))
                << static_cast<int>(pictureFormatOf(whole).value_or(PictureFormat::Bmp)) << " cut at " << cut;
        }
    }
    EXPECT_FALSE(readPictureFile("OBR picture"));
}

}  // namespace
}  // namespace tuvak
