#pragma once

// Pictures in a print file. The bytes of a picture are kept once as an object record and every place where the picture
// stands is a reference record pointing at it; all numbers are decimal text with leading zeros:
//   object     2 '{' 'O' stored-size(10) ':' unpacked-size(10) LF data "\n}\n"
//   reference  2 '{' 'S' word(6) ':' five more words(6) each with ':' check(11) ':' object-offset(11) '}'
// The data are deflated when that makes them smaller. The check value is the stored size plus the sum of the stored
// bytes. A line of printed output carries a picture as an object followed by its reference; the print file keeps each
// object once and points its references at it, and the page devices draw the picture where the reference stands.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/picture_files.h"
#include "runtime/geometry.h"
#include "tables/format/item.h"
#include "tables/format/record.h"

namespace tuvak::inline print {

/// The picture's kind, then its width and height in pixels, the columns and lines it is to fill (0: its own size),
/// and a word kept for the drawing layer.
using PicturePlacement = std::array<int, 6>;

struct PictureObject {
    std::string stored;
    std::int64_t unpackedSize = 0;
};

struct PictureReference {
    char letter = 'S';  ///< 'H' for a picture placed while a picture file was replayed
    PicturePlacement placement{};
    std::int64_t checkValue = 0;
    std::int64_t objectOffset = 0;
};

constexpr std::size_t kPictureObjectHeaderSize = 25;
constexpr std::size_t kPictureObjectTrailerSize = 3;
constexpr std::size_t kPictureReferenceSize = 69;
constexpr std::string_view kPictureReferenceLead = "\x02{S";
constexpr std::string_view kPictureObjectLead = "\x02{O";

/// Deflated when that is smaller; a JPEG, which is compressed already, as it is.
PictureObject packPicture(std::string_view bytes, bool isCompressed);
std::int64_t checkValueOf(const PictureObject& object);
/// The picture's bytes; nothing when the data do not inflate to the size the record gives.
[[nodiscard]] std::optional<std::string> unpackPicture(const PictureObject& object);

std::string pictureObjectRecord(const PictureObject& object);
std::string pictureReferenceRecord(const PictureReference& reference);
/// What a printed line carries for one picture: its object and its reference.
std::string pictureRecords(std::string_view bytes, bool isCompressed, const PicturePlacement& placement);

/// A reference alone, with its object kept for the print job until the job ends: a line of text then has no bytes of
/// the picture in it. Such a reference has a negative offset, -1 for the first object the job keeps, -2 for the next.
/// Nothing, with error 400, for bytes that announce a picture and do not decode; an empty text for a value that is no
/// picture.
[[nodiscard]] std::optional<std::string> pictureFieldReference(std::string_view bytes, int columns);
/// The same for bytes that have been decoded already.
std::string pictureFieldReference(std::string_view bytes, const PictureFile& picture, int columns);
/// The bytes of the picture that a picture item holds or names; none for an item that holds or names none. A memo
/// (types "tx" and "me") holds a picture when its text is one.
std::string pictureBytesOf(const ItemDescriptor& item, RecordView record);
/// Items of the types that may hold or name a picture: "ob", "os" and the memos.
[[nodiscard]] bool mayHoldPicture(const ItemDescriptor& item);
/// The columns that a picture fills: its field's width, or ten for a field that has hardly any.
[[nodiscard]] int pictureColumns(int width);
/// A picture item's field in its place on a line: the reference to its picture, then the field's own text (of a
/// picture name that is shown) or blanks, as wide as the item. Nothing for a memo that holds no picture, which shows
/// as text.
[[nodiscard]] std::optional<std::string> placedPictureField(const ItemDescriptor& item, RecordView record);
/// `placedPictureField` while a report or listing prints or shows its lines on the screen; nothing otherwise.
[[nodiscard]] std::optional<std::string> printedPictureField(const ItemDescriptor& item, RecordView record);

/// The size of a placed picture in the units of its cell: the columns and lines that the reference asks it to fill;
/// where it gives only one of them the picture keeps its proportions, and where it gives neither it has `natural`.
template <class Size>
Size placedPictureSize(const PictureReference& reference, PixelSize pixels, Size cell, Size natural) {
    // The placement comes from the print text: the products are taken wide, and a side too long is the longest.
    const std::int64_t columns = reference.placement[3] > 0 ? reference.placement[3] : 0;
    const std::int64_t lines = reference.placement[4] > 0 ? reference.placement[4] : 0;
    std::int64_t width = columns * cell.width;
    std::int64_t height = lines * cell.height;
    if (width == 0 && height == 0) return natural;
    if (width == 0) width = height * pixels.width / (pixels.height > 0 ? pixels.height : 1);
    if (height == 0) height = width * pixels.height / (pixels.width > 0 ? pixels.width : 1);
    const auto side = [](std::int64_t value) {
        return static_cast<int>(std::min<std::int64_t>(value, std::numeric_limits<int>::max()));
    };
    Size size = cell;
    size.width = side(width);
    size.height = side(height);
    return size;
}

/// The object kept for the job that the reference names, when its check value agrees.
const PictureObject* jobPictureObject(const PictureReference& reference);
void forgetJobPictures();

/// How a record that begins at the start of `text` reads.
enum class RecordRead { Whole, Incomplete, Damaged };
struct ReadObject {
    RecordRead state = RecordRead::Damaged;
    PictureObject object;
    std::size_t size = 0;  ///< of the whole record
};
ReadObject readPictureObject(std::string_view text);
[[nodiscard]] std::optional<PictureReference> readPictureReference(std::string_view text);

/// The lines of a print file, each picture object whole in its line although its bytes may hold line ends; a line
/// loses its CR LF or LF.
std::vector<std::string> printFileLines(std::string_view bytes);
/// Whether the bytes hold a picture object.
[[nodiscard]] bool holdsPictureObject(std::string_view bytes);

/// The object table of one print file: writes each object once and points the references at it.
class PrintFilePictures {
public:
    /// The bytes to write for a line's object and reference, when the print file's end stands at `fileEnd`.
    std::string place(const PictureObject& object, PictureReference reference, std::int64_t fileEnd);

private:
    struct Entry {
        std::int64_t checkValue;
        std::string stored;
        std::int64_t offset;
    };
    static constexpr std::size_t kMostObjects = 1000;
    std::vector<Entry> objects_;
};

}  // namespace tuvak::inline print
