/*
 * Turns the bytes of a picture file into rows of 24-bit colours. pictureFormatOf picks the format
 * from the first bytes, and readPictureFile hands the same bytes to the reader for it. Each reader
 * checks the size with fits before it makes its Picture, and gives nothing when it refuses the
 * file. BMP and PCX are parsed here with ByteReader; JPEG, PNG and TIFF go through their
 * libraries, each with its own way of reporting errors and of freeing what it holds.
 */
#include "graphics/picture_files.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

// The library's header needs the declarations of <cstdio> before it.
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include "runtime/bytes.h"
#include "runtime/zlib_buffers.h"

namespace tuvak::inline graphics {
namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1A\n";
constexpr int kBmpFileHeaderSize = 14;
constexpr std::uint32_t kBmpPlainRows = 0;
constexpr std::uint32_t kBmpBitFields = 3;
constexpr int kPcxHeaderSize = 128;
constexpr std::uint8_t kPcxMark = 0x0A;
constexpr std::uint8_t kPcxPaletteMark = 0x0C;
constexpr int kPcxPaletteSize = 768;

bool fits(PixelSize size) { return size.width > 0 && size.height > 0 && isPictureSizeAllowed(size); }

// ---- BMP

std::optional<PictureFile> readBmp(std::string_view bytes) {
    // Takes rows of 1, 4, 8, 24 or 32 bits. The header's fields are read in one go, and ok() is
    // asked once after them, before their values are used.
    ByteReader reader(bytes);
    reader.skip(10);
    const std::uint32_t pixelOffset = reader.u32();
    const std::uint32_t infoSize = reader.u32();
    const std::int32_t width = reader.i32();
    const std::int32_t height = reader.i32();
    const std::uint16_t planes = reader.u16();
    const std::uint16_t bits = reader.u16();
    const std::uint32_t compression = reader.u32();
    reader.skip(12);
    std::uint32_t colours = reader.u32();
    const bool plain = compression == kBmpPlainRows || (compression == kBmpBitFields && bits == 32);
    if (!reader.ok() || infoSize < 40 || planes != 1 || !plain) return std::nullopt;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;
    // A negative height marks rows stored from the top down, so -480 means 480 rows; otherwise the
    // bottom row comes first.
    const bool topDown = height < 0;
    const PixelSize size{topDown ? -height : height, width};
    if (!fits(size)) return std::nullopt;

    std::vector<Rgb> palette;
    if (bits <= 8) {
        // A count of 0 stands for a full palette, and a larger one is cut to what the bits can
        // address, such as 16 for 4 bits.
        if (colours == 0 || colours > (1u << bits)) colours = 1u << bits;
        // The palette follows the info header, whose length varies, so its place is reckoned from
        // infoSize.
        reader.seek(kBmpFileHeaderSize + infoSize);
        for (std::uint32_t i = 0; i < colours; ++i) {
            const std::string_view quad = reader.bytes(4);
            if (!reader.ok()) return std::nullopt;
            // Entries are stored as blue, green, red and a spare byte.
            palette.push_back(makeRgb(static_cast<unsigned char>(quad[2]), static_cast<unsigned char>(quad[1]),
                                      static_cast<unsigned char>(quad[0])));
        }
    }
    // Rows fill whole words of four bytes: 10 pixels of 24 bits are 240 bits, which take 8 words
    // or 32 bytes.
    const std::size_t rowBytes = (static_cast<std::size_t>(size.width) * bits + 31) / 32 * 4;
    const std::size_t pixelBytes = rowBytes * static_cast<std::size_t>(size.height);
    // Pixels shorter than their rows are packed, by zlib or as bare deflated data, and must unpack to the rows whole.
    std::optional<std::string> unpacked;
    if (pixelOffset > bytes.size()) return std::nullopt;
    // A plain file that was cut short comes here too, and is refused unless its data inflates to
    // the full size.
    if (const std::string_view stored = bytes.substr(pixelOffset); stored.size() < pixelBytes) {
        unpacked = inflateBuffer(stored, pixelBytes);
        if (!unpacked) unpacked = inflateBuffer(stored, pixelBytes, Deflated::Raw);
        if (!unpacked || unpacked->size() != pixelBytes) return std::nullopt;
    }
    // Unpacked rows begin at 0 and stored ones at pixelOffset within the whole file, so this
    // choice and that of firstRow must agree.
    ByteReader pixels(unpacked ? std::string_view(*unpacked) : bytes);
    const std::size_t firstRow = unpacked ? 0 : pixelOffset;
    PictureFile file{PictureFormat::Bmp, bits, Picture(size)};
    for (int row = 0; row < size.height; ++row) {
        pixels.seek(firstRow + static_cast<std::size_t>(row) * rowBytes);
        const std::string_view data = pixels.bytes(rowBytes);
        if (!pixels.ok()) return std::nullopt;
        Rgb* out = file.pixels.row(topDown ? row : size.height - 1 - row);
        for (int column = 0; column < size.width; ++column) {
            if (bits >= 24) {
                const auto* pixel = reinterpret_cast<const unsigned char*>(data.data()) + column * (bits / 8);
                out[column] = makeRgb(pixel[2], pixel[1], pixel[0]);
                continue;
            }
            // The leftmost pixel sits in the highest bits. With 4 bits, column 3 starts at bit 12,
            // so byte 1 is shifted by 0 and the mask 15 leaves its low half.
            const std::size_t bit = static_cast<std::size_t>(column) * bits;
            const int byte = static_cast<unsigned char>(data[bit / 8]);
            const std::uint32_t index = static_cast<std::uint32_t>(byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
            // The file may hold fewer colours than the bits can address; an index beyond them
            // gives black.
            out[column] = index < palette.size() ? palette[index] : 0;
        }
    }
    return file;
}

// ---- PCX: run-length rows of one to four planes, or 8 bits with a palette at the end

std::optional<PictureFile> readPcx(std::string_view bytes) {
    // Takes 8 bits in one plane with a palette at the file's end, or in three planes of red, green
    // and blue.
    ByteReader reader(bytes);
    reader.skip(1);
    reader.skip(1);
    const std::uint8_t encoding = reader.u8();
    const std::uint8_t bits = reader.u8();
    const int left = reader.u16();
    const int top = reader.u16();
    const int right = reader.u16();
    const int bottom = reader.u16();
    reader.seek(65);
    const std::uint8_t planes = reader.u8();
    const std::uint16_t lineBytes = reader.u16();
    // The corners are inclusive: left 0 and right 639 make a width of 640.
    const PixelSize size{bottom - top + 1, right - left + 1};
    if (!reader.ok() || encoding != 1 || bits != 8 || (planes != 1 && planes != 3) || !fits(size)) return std::nullopt;
    std::vector<Rgb> palette(256);
    if (planes == 1) {
        // The palette is the last 768 bytes, with its mark just before, so such a file needs at
        // least 128 + 768 + 1 = 897 bytes.
        if (bytes.size() < kPcxHeaderSize + kPcxPaletteSize + 1) return std::nullopt;
        const std::size_t at = bytes.size() - kPcxPaletteSize;
        if (static_cast<unsigned char>(bytes[at - 1]) != kPcxPaletteMark) return std::nullopt;
        for (int i = 0; i < 256; ++i) {
            const auto* entry = reinterpret_cast<const unsigned char*>(bytes.data() + at + i * 3);
            palette[static_cast<std::size_t>(i)] = makeRgb(entry[0], entry[1], entry[2]);
        }
    }
    reader.seek(kPcxHeaderSize);
    PictureFile file{PictureFormat::Pcx, bits * planes, Picture(size)};
    // The planes of a row lie one behind the other, so that runs fill them as one stretch and may
    // cross from one plane into the next.
    std::string line(static_cast<std::size_t>(lineBytes) * planes, '\0');
    for (int row = 0; row < size.height; ++row) {
        for (std::size_t filled = 0; filled < line.size();) {
            int value = reader.u8();
            int count = 1;
            // Two high bits mark a run with its length in the low six: 0xC5 0x07 gives five bytes
            // of 7. A byte below 0xC0 stands for itself.
            if ((value & 0xC0) == 0xC0) {
                count = value & 0x3F;
                value = reader.u8();
            }
            // This also ends the loop when runs of length 0 fill nothing, as each turn reads at
            // least one byte.
            if (!reader.ok()) return std::nullopt;
            // What a run has left at the end of the row is dropped; the next row starts with a
            // fresh byte.
            for (; count > 0 && filled < line.size(); --count) line[filled++] = static_cast<char>(value);
        }
        Rgb* out = file.pixels.row(row);
        const auto* data = reinterpret_cast<const unsigned char*>(line.data());
        for (int column = 0; column < size.width; ++column) {
            // With three planes and lineBytes of 100, column 5 takes red from byte 5, green from
            // 105 and blue from 205.
            out[column] = planes == 1 ? palette[data[column]]
                                      : makeRgb(data[column], data[lineBytes + column], data[2 * lineBytes + column]);
        }
    }
    return file;
}

// ---- JPEG

struct Decompression {
    // Starts as zeros, since the destructor also runs for a job whose creation failed.
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf onError{};

    ~Decompression() { jpeg_destroy_decompress(&info); }
};

/// The library reports an error by a long jump; nothing in here may need a destructor.
bool decompress(Decompression& job, std::string_view bytes, Picture& picture, std::vector<JSAMPLE>& row) {
    // The picture and the row belong to readJpeg, so they are destroyed as usual even when a long
    // jump cuts this function short.
    job.info.err = jpeg_std_error(&job.errors);
    // Leads the error handler back to the job that holds the jump buffer.
    job.info.client_data = &job;
    job.errors.error_exit = [](j_common_ptr info) {
        std::longjmp(static_cast<Decompression*>(info->client_data)->onError, 1);
    };
    // The library's default would print its warnings to the error stream.
    job.errors.output_message = [](j_common_ptr) {};
    // Must come before the first call that can raise an error; a jump lands here with a value
    // other than 0.
    if (setjmp(job.onError) != 0) return false;
    jpeg_create_decompress(&job.info);
    jpeg_mem_src(&job.info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&job.info, TRUE) != JPEG_HEADER_OK) return false;
    // Four components are taken as CMYK, stored inverted as the usual writers store them.
    const bool cmyk = job.info.jpeg_color_space == JCS_CMYK || job.info.jpeg_color_space == JCS_YCCK;
    // jpeg_read_header fills in a default colour space, so the choice must come after it and
    // before the start. Grey files are converted to RGB too.
    job.info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&job.info);
    const PixelSize size{static_cast<int>(job.info.output_height), static_cast<int>(job.info.output_width)};
    const int components = cmyk ? 4 : 3;
    if (!fits(size) || job.info.output_components != components) return false;
    picture = Picture(size);
    row.resize(static_cast<std::size_t>(size.width) * components);
    while (job.info.output_scanline < job.info.output_height) {
        // Taken before the read, which moves output_scanline on.
        const int at = static_cast<int>(job.info.output_scanline);
        JSAMPROW samples = row.data();
        jpeg_read_scanlines(&job.info, &samples, 1);
        Rgb* out = picture.row(at);
        for (int column = 0; column < size.width; ++column) {
            const JSAMPLE* pixel = row.data() + static_cast<std::size_t>(column) * components;
            // In inverted form 255 means no ink, so each colour is dimmed by the level of black:
            // 200 with black 128 gives 200 * 128 / 255 = 100.
            out[column] = cmyk
                              ? makeRgb(pixel[0] * pixel[3] / 255, pixel[1] * pixel[3] / 255, pixel[2] * pixel[3] / 255)
                              : makeRgb(pixel[0], pixel[1], pixel[2]);
        }
    }
    jpeg_finish_decompress(&job.info);
    return true;
}

std::optional<PictureFile> readJpeg(std::string_view bytes) {
    Decompression job;
    PictureFile file{PictureFormat::Jpeg, 24, {}};
    std::vector<JSAMPLE> row;
    if (!decompress(job, bytes, file.pixels, row)) return std::nullopt;
    return file;
}

// ---- PNG

std::optional<PictureFile> readPng(std::string_view bytes) {
    // The simplified interface wants a zeroed image with its version set. The first call reads
    // just the header, so the size can be refused before memory is taken for the pixels.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
    // Must precede PNG_IMAGE_SIZE, which reckons by the format. As it has no alpha, the library
    // blends transparent pixels onto the background passed at the end, here white.
    image.format = PNG_FORMAT_RGB;
    const PixelSize size{static_cast<int>(image.height), static_cast<int>(image.width)};
    if (!fits(size)) {
        // Needed on this path alone, as the library frees the image itself when the start fails
        // and when the reading finishes, well or not.
        png_image_free(&image);
        return std::nullopt;
    }
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    png_color white{255, 255, 255};
    // The stride of 0 asks for rows without gaps, on which the step of width * 3 below relies.
    if (!png_image_finish_read(&image, &white, rgb.data(), 0, nullptr)) return std::nullopt;
    PictureFile file{PictureFormat::Png, 24, Picture(size)};
    for (int row = 0; row < size.height; ++row) {
        const png_byte* in = rgb.data() + static_cast<std::size_t>(row) * size.width * 3;
        Rgb* out = file.pixels.row(row);
        for (int column = 0; column < size.width; ++column)
            out[column] = makeRgb(in[column * 3], in[column * 3 + 1], in[column * 3 + 2]);
    }
    return file;
}

// ---- TIFF, read from memory through the library's client procedures

struct TiffSource {
    // A view and not a copy, so the file's bytes must stay valid until TIFFClose.
    std::string_view bytes;
    toff_t position = 0;
};

tmsize_t tiffRead(thandle_t handle, void* buffer, tmsize_t size) {
    auto& source = *static_cast<TiffSource*>(handle);
    // A read gives no more than what is left: 16 bytes asked for with 10 remaining yield 10.
    const toff_t available = source.position < source.bytes.size() ? source.bytes.size() - source.position : 0;
    const auto count = static_cast<tmsize_t>(std::min<toff_t>(available, static_cast<toff_t>(size)));
    std::memcpy(buffer, source.bytes.data() + source.position, static_cast<std::size_t>(count));
    source.position += static_cast<toff_t>(count);
    return count;
}

toff_t tiffSeek(thandle_t handle, toff_t offset, int whence) {
    auto& source = *static_cast<TiffSource*>(handle);
    const toff_t base = whence == SEEK_CUR ? source.position : whence == SEEK_END ? source.bytes.size() : 0;
    source.position = base + offset;
    return source.position;
}

std::optional<PictureFile> readTiff(std::string_view bytes) {
    TiffSource source{bytes};
    // Both handlers hold for the whole process; null silences the library's messages.
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    // The address of source is the handle that each procedure gets back. Writing and closing do
    // nothing, and the mode's m with a map result of 0 makes the library read through tiffRead.
    TIFF* tiff = TIFFClientOpen(
        "picture", "rm", &source, tiffRead, [](thandle_t, void*, tmsize_t) -> tmsize_t { return 0; }, tiffSeek,
        [](thandle_t) { return 0; },
        [](thandle_t handle) { return static_cast<toff_t>(static_cast<TiffSource*>(handle)->bytes.size()); },
        [](thandle_t, void**, toff_t*) { return 0; }, [](thandle_t, void*, toff_t) {});
    if (!tiff) return std::nullopt;
    // Both sides stay 0 when the file lacks their tags, and fits then refuses the size.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t bits = 8;
    std::uint16_t samples = 1;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    // A side beyond the range of int turns negative here and is refused as well.
    const PixelSize size{static_cast<int>(height), static_cast<int>(width)};
    std::optional<PictureFile> file;
    std::vector<std::uint32_t> raster;
    if (fits(size)) {
        raster.resize(static_cast<std::size_t>(width) * height);
        // The orientation is asked for because the library's plain call puts the bottom row first.
        if (TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 0)) {
            file = PictureFile{PictureFormat::Tiff, bits * samples, Picture(size)};
            for (std::size_t i = 0; i < raster.size(); ++i) {
                const std::uint32_t pixel = raster[i];
                // Rows lie without gaps, so indexing from row 0 runs through the whole picture.
                file->pixels.row(0)[i] = makeRgb(TIFFGetR(pixel), TIFFGetG(pixel), TIFFGetB(pixel));
            }
        }
    }
    // A refused size and a failed read fall through to here too, so that the handle is closed for
    // them as well.
    TIFFClose(tiff);
    return file;
}

}  // namespace

std::optional<PictureFormat> pictureFormatOf(std::string_view bytes) {
    if (bytes.starts_with("BM")) return PictureFormat::Bmp;
    if (bytes.starts_with(kPngSignature)) return PictureFormat::Png;
    if (bytes.starts_with("\xFF\xD8")) return PictureFormat::Jpeg;
    // The two byte orders of TIFF. The lengths are given because a literal would otherwise end at
    // its zero byte.
    if (bytes.starts_with(std::string_view("II*\0", 4)) || bytes.starts_with(std::string_view("MM\0*", 4)))
        return PictureFormat::Tiff;
    // One byte is a weak sign that other files can share, so readPcx has to refuse those by their
    // headers.
    if (!bytes.empty() && static_cast<unsigned char>(bytes[0]) == kPcxMark) return PictureFormat::Pcx;
    return std::nullopt;
}

std::optional<PictureFile> readPictureFile(std::string_view bytes) {
    const auto format = pictureFormatOf(bytes);
    if (!format) return std::nullopt;
    switch (*format) {
        case PictureFormat::Bmp: return readBmp(bytes);
        case PictureFormat::Pcx: return readPcx(bytes);
        case PictureFormat::Tiff: return readTiff(bytes);
        case PictureFormat::Jpeg: return readJpeg(bytes);
        case PictureFormat::Png: return readPng(bytes);
    }
    return std::nullopt;
}

}  // namespace tuvak::inline graphics
