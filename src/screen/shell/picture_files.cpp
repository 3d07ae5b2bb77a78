/*
 * Reads bitmap and icon files from the search path and makes images of them for the display. An
 * icon file takes the longer way: the best picture in it is chosen, rebuilt as a bitmap file in
 * memory, and given to the same decoder that serves plain bitmaps. A step that fails gives an
 * empty optional, which ends as a null pointer. The chosen picture is a view into the bytes of the
 * file, so these must outlive it.
 */
#include "screen/shell/picture_files.h"

#include <cstdlib>
#include <string>

#include "host/desktop/pictures.h"
#include "runtime/bytes.h"
#include "runtime/files/file_block.h"

namespace tuvak::inline screen {
namespace {

constexpr int kIconSize = 32;
constexpr std::uint16_t kIconType = 1;
constexpr std::size_t kIconEntrySize = 16;
constexpr int kLargestIconSide = 256;  ///< stored as 0
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kPaletteEntrySize = 4;
constexpr std::uint16_t kMostIndexedBits = 8;
constexpr std::string_view kCompressedMark = "\x89PNG";

// Of the two dimensions only the width is kept, as the side by which pictures are compared.
struct IconEntry {
    int side = 0;
    int bitsPerPixel = 0;
    std::string_view picture;
};

std::optional<std::string> readFile(std::string_view name) {
    FileBlock file;
    if (!findOnSearchPath(file, name)) return std::nullopt;
    return files::readBytes(file, 0, files::size(file));
}

std::optional<IconEntry> nearestIcon(std::string_view bytes) {
    ByteReader header(bytes);
    // A bitmap begins with the letters BM and fails here, after which loadIconFile decodes it as
    // it is.
    if (header.u16() != 0 || header.u16() != kIconType) return std::nullopt;
    const int count = header.u16();
    std::optional<IconEntry> best;
    // The count comes from the file; ok ends the loop when the file holds fewer entries than it
    // claims.
    for (int i = 0; i < count && header.ok(); ++i) {
        ByteReader entry(header.bytes(kIconEntrySize));
        const int side = entry.u8();
        entry.skip(5);  // the height, the colours, a reserved byte and the planes
        IconEntry found{side == 0 ? kLargestIconSide : side, entry.u16()};
        const std::uint32_t size = entry.u32();
        const std::uint32_t offset = entry.u32();
        // The size is compared with what remains after the offset, because the sum of two 32-bit
        // values could wrap round. The offset has to be tested first, or the subtraction would do
        // so.
        if (!entry.ok() || offset > bytes.size() || size > bytes.size() - offset) continue;
        found.picture = bytes.substr(offset, size);
        if (found.picture.starts_with(kCompressedMark)) continue;
        const auto distance = [](const IconEntry& icon) { return std::abs(icon.side - kIconSize); };
        // The nearer side wins, and at equal distance the greater depth. Sides of 16 and 48 are
        // both 16 away from 32, so 48 with 32 bits beats 16 with 8 bits. On a full tie the earlier
        // entry stays.
        if (!best || distance(found) < distance(*best) ||
            (distance(found) == distance(*best) && found.bitsPerPixel > best->bitsPerPixel)) {
            best = found;
        }
    }
    return best;
}

/// A picture of an icon file is a bitmap without its file header, twice as high as it is: below the colours lies a
/// mask, which the file header leaves out.
std::optional<std::string> asBitmapFile(std::string_view picture) {
    ByteReader info(picture);
    const std::uint32_t headerSize = info.u32();
    info.skip(4);  // the width
    const std::int32_t doubleHeight = info.i32();
    info.skip(2);  // the planes
    const std::uint16_t bits = info.u16();
    info.skip(16);  // compression, image size and resolution
    std::uint32_t colours = info.u32();
    if (!info.ok() || headerSize < kInfoHeaderSize || headerSize > picture.size()) return std::nullopt;
    // A count of 0 stands for a full palette at up to 8 bits, and for none above that. With a
    // header of 40 bytes, 4 bits give 16 colours and pixels at 14 + 40 + 64 = 118; 24 bits give
    // 54.
    if (colours == 0 && bits <= kMostIndexedBits) colours = 1U << bits;
    const std::size_t pixelsAt = kFileHeaderSize + headerSize + colours * kPaletteEntrySize;

    ByteWriter file;
    file.bytes("BM").u32(static_cast<std::uint32_t>(kFileHeaderSize + picture.size())).u32(0);
    file.u32(static_cast<std::uint32_t>(pixelsAt)).bytes(picture);
    // The height follows the header size and the width, 4 bytes each. Halving it, from 64 to 32
    // for example, makes the decoder read the colours alone and leave the mask after them unread.
    constexpr std::size_t kHeightField = kFileHeaderSize + 8;
    file.writeAt<std::int32_t>(kHeightField, doubleHeight / 2);
    return file.take();
}

}  // namespace

std::shared_ptr<const host::Image> loadBitmapFile(std::string_view name, std::optional<host::PixelSize> size) {
    const auto bytes = readFile(name);
    auto image = bytes ? host::decodeBitmap(*bytes, size) : std::nullopt;
    return image ? std::make_shared<host::Image>(std::move(*image)) : nullptr;
}

std::shared_ptr<const host::Image> loadIconFile(std::string_view name) {
    const auto bytes = readFile(name);
    if (!bytes) return nullptr;
    const auto entry = nearestIcon(*bytes);
    // Without a usable entry the whole file is tried as a bitmap. If an entry was chosen but its
    // header is unsound, the result is null and there is no second attempt.
    const auto bitmap = entry ? asBitmapFile(entry->picture) : std::optional<std::string>(*bytes);
    auto image = bitmap ? host::decodeBitmap(*bitmap, host::PixelSize{kIconSize, kIconSize}) : std::nullopt;
    return image ? std::make_shared<host::Image>(std::move(*image)) : nullptr;
}

}  // namespace tuvak::inline screen
