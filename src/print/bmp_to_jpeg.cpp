/*
 * Encodes a picture as JPEG and writes it under the given name; the picture comes from the
 * caller's memory or is decoded from a BMP file. A file is read whole, its header is checked by
 * refusal, and only then does it go to the decoder, while a picture in memory skips these checks.
 * A failure at any step gives a message with a beep and the result Failed.
 */
#include "print/bmp_to_jpeg.h"

#include <optional>
#include <string>

#include "graphics/jpeg_writer.h"
#include "graphics/picture_files.h"
#include "runtime/bytes.h"
#include "runtime/error_report.h"
#include "runtime/files/file_operations.h"

namespace tuvak::inline print {
namespace {

constexpr std::string_view kProgramName = "ZT";

enum class BmpMessage {
    BadColourMap = 1001,
    NotEightOrTwentyFour = 1002,
    BadHeaderLength = 1003,
    BadPlanes = 1004,
    Compressed = 1006,
    NotBmp = 1007,
};

std::string_view textOf(BmpMessage message) {
    switch (message) {
        case BmpMessage::BadColourMap: return "Unsupported BMP colormap format";
        case BmpMessage::NotEightOrTwentyFour: return "Only 8- and 24-bit BMP files are supported";
        case BmpMessage::BadHeaderLength: return "Invalid BMP file: bad header length";
        case BmpMessage::BadPlanes: return "Invalid BMP file: biPlanes not equal to 1";
        case BmpMessage::Compressed: return "Sorry, compressed BMPs not yet supported";
        case BmpMessage::NotBmp: return "Not a BMP file - does not start with BM";
    }
    return {};
}

void tell(std::string_view text) {
    writeErrorText(text);
    beep();
}

/// Why the converter does not take this BMP, if it does not.
std::optional<BmpMessage> refusal(std::string_view bytes) {
    constexpr std::uint32_t kOldHeader = 12;
    constexpr std::uint32_t kHeader = 40;
    constexpr std::uint32_t kLargestColourMap = 256;
    if (!bytes.starts_with("BM")) return BmpMessage::NotBmp;
    ByteReader reader(bytes);
    reader.skip(14);
    const std::uint32_t headerSize = reader.u32();
    reader.skip(8);
    const std::uint16_t planes = reader.u16();
    const std::uint16_t bits = reader.u16();
    const std::uint32_t compression = reader.u32();
    reader.skip(12);
    const std::uint32_t colours = reader.u32();
    // The fields are read first and judged together, so a file that ends within its first 50 bytes
    // is reported here as a bad header length and not by a check on a field it lacks.
    if (!reader.ok() || (headerSize != kOldHeader && headerSize < kHeader)) return BmpMessage::BadHeaderLength;
    if (planes != 1) return BmpMessage::BadPlanes;
    if (compression != 0) return BmpMessage::Compressed;
    if (bits != 8 && bits != 24) return BmpMessage::NotEightOrTwentyFour;
    // The colour count matters only with 8 bits: 300 colours are refused there but pass with 24
    // bits, and a count of 0 passes in both.
    if (bits == 8 && colours > kLargestColourMap) return BmpMessage::BadColourMap;
    return std::nullopt;
}

}  // namespace

JpegConversion bmpToJpeg(int quality, std::string_view bmpName, std::string_view jpegName, const Picture* inMemory) {
    // Declared outside the branch because inMemory may point into it until the JPEG is encoded.
    std::optional<PictureFile> read;
    if (!inMemory) {
        const auto bytes = readWholeFile(bmpName);
        if (!bytes) {
            tell("can't open " + std::string(bmpName));
            return JpegConversion::Failed;
        }
        const auto refused = refusal(*bytes);
        read = refused ? std::nullopt : readPictureFile(*bytes);
        if (!read) {
            // A file that passes refusal but cannot be decoded has no message of its own and is
            // reported as a bad header length.
            tell(std::string(kProgramName) + ": " + std::string(textOf(refused.value_or(BmpMessage::BadHeaderLength))));
            return JpegConversion::Failed;
        }
        inMemory = &read->pixels;
    }
    const auto jpeg = encodeJpeg(*inMemory, quality);
    if (!jpeg || !writeWholeFile(jpegName, *jpeg)) {
        tell("can't open " + std::string(jpegName));
        return JpegConversion::Failed;
    }
    return JpegConversion::Written;
}

}  // namespace tuvak::inline print
