/*
 * Turns pictures into the text records of a print file and reads them back. For a field on a line,
 * the picture's bytes are fetched, packed and kept in the linePictures list of printThread(), and
 * the line gets only a reference with a negative offset, which jobPictureObject resolves until the
 * list is cleared. For a print file, PrintFilePictures writes object records among the lines and
 * gives references the file offset instead; printFileLines and the two read functions take such
 * text apart again. The records have fixed field positions, so writers and readers must agree on
 * every width.
 */
#include "print/picture_records.h"

#include <algorithm>

#include "graphics/picture_files.h"
#include "print/thread_state.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/file_operations.h"
#include "runtime/zlib_buffers.h"
#include "screen/channels.h"
#include "tables/values/field_access.h"
#include "tables/values/value_text.h"

namespace tuvak::inline print {
namespace {

constexpr std::string_view kObjectTrailer = "\n}\n";
constexpr std::size_t kSizeDigits = 10;
constexpr std::size_t kWordDigits = 6;
constexpr std::size_t kLongDigits = 11;
// The byte 2, the brace and the record's letter.
constexpr std::size_t kLeadSize = 3;

/// Right-aligned with leading zeros, a sign in front of the digits; a number too long for the field is written whole.
std::string zeroFilled(std::int64_t value, std::size_t digits) {
    std::string text = std::to_string(value < 0 ? -value : value);
    // The sign takes one place of the field: -1 in 11 places becomes "-0000000001", still 11
    // characters.
    const std::size_t room = digits - (value < 0 ? 1 : 0);
    if (text.size() < room) text.insert(0, room - text.size(), '0');
    return value < 0 ? '-' + text : text;
}

/// From the first digit of the field, its digits; negative when a "-" stands just before them.
std::optional<std::int64_t> numberOf(std::string_view field) {
    // Reading stops at the first character after the digits, so "-0000000001" gives -1 and a field
    // without digits gives nothing. The callers pass at most 11 characters, which cannot overflow
    // 64 bits.
    const auto first = std::ranges::find_if(field, [](char c) { return c >= '0' && c <= '9'; });
    if (first == field.end()) return std::nullopt;
    std::int64_t value = 0;
    for (auto at = first; at != field.end() && *at >= '0' && *at <= '9'; ++at) value = value * 10 + (*at - '0');
    return first != field.begin() && first[-1] == '-' ? -value : value;
}

}  // namespace

PictureObject packPicture(std::string_view bytes, bool isCompressed) {
    PictureObject object{std::string(bytes), static_cast<std::int64_t>(bytes.size())};
    if (isCompressed) return object;
    // A deflate that fails or gains nothing leaves the bytes as they are.
    if (auto packed = flateCompress(bytes); packed && packed->size() < bytes.size()) object.stored = std::move(*packed);
    return object;
}

std::int64_t checkValueOf(const PictureObject& object) {
    std::int64_t sum = static_cast<std::int64_t>(object.stored.size());
    // The cast keeps bytes from 128 up positive where char is signed. The two bytes "AB" give 2 +
    // 65 + 66 = 133.
    for (const char c : object.stored) sum += static_cast<unsigned char>(c);
    return sum;
}

std::optional<std::string> unpackPicture(const PictureObject& object) {
    if (object.unpackedSize < 0) return std::nullopt;
    const auto size = static_cast<std::size_t>(object.unpackedSize);
    // Equal sizes mark bytes stored as they were, a JPEG for instance; they must not go through
    // inflate.
    if (object.stored.size() == size) return object.stored;
    auto bytes = inflateBuffer(object.stored, size);
    if (!bytes || bytes->size() != size) return std::nullopt;
    return bytes;
}

std::string pictureObjectRecord(const PictureObject& object) {
    std::string record(kPictureObjectLead);
    record += zeroFilled(static_cast<std::int64_t>(object.stored.size()), kSizeDigits);
    record += ':';
    record += zeroFilled(object.unpackedSize, kSizeDigits);
    record += '\n';
    record += object.stored;
    record += kObjectTrailer;
    return record;
}

std::string pictureReferenceRecord(const PictureReference& reference) {
    std::string record = {'\x02', '{', reference.letter};
    // Each word has to fit six characters, sign included: a longer one is written whole and shifts
    // the fields behind it, which readPictureReference finds by position.
    for (const int word : reference.placement) record += zeroFilled(word, kWordDigits) + ':';
    record += zeroFilled(reference.checkValue, kLongDigits);
    record += ':';
    record += zeroFilled(reference.objectOffset, kLongDigits);
    record += '}';
    return record;
}

std::string pictureRecords(std::string_view bytes, bool isCompressed, const PicturePlacement& placement) {
    const PictureObject object = packPicture(bytes, isCompressed);
    // The offset 0 is only a placeholder that PrintFilePictures::place overwrites.
    return pictureObjectRecord(object) + pictureReferenceRecord({'S', placement, checkValueOf(object), 0});
}

std::optional<std::string> pictureFieldReference(std::string_view bytes, int columns) {
    // The format test comes before decoding so that a value that is no picture raises no error.
    if (!pictureFormatOf(bytes)) return std::string();
    const auto picture = readPictureFile(bytes);
    if (!picture) {
        raiseRuntimeError(Error::BadPictureData);
        return std::nullopt;
    }
    return pictureFieldReference(bytes, *picture, columns);
}

std::string pictureFieldReference(std::string_view bytes, const PictureFile& picture, int columns) {
    constexpr int kBmp = 2;
    constexpr int kPcx = 3;
    constexpr int kTiff = 4;
    constexpr int kJpeg = 5;
    constexpr int kPng = 6;
    int kind = kBmp;
    switch (picture.format) {
        case PictureFormat::Bmp: kind = kBmp; break;
        case PictureFormat::Pcx: kind = kPcx; break;
        case PictureFormat::Tiff: kind = kTiff; break;
        case PictureFormat::Jpeg: kind = kJpeg; break;
        case PictureFormat::Png: kind = kPng; break;
    }
    PictureObject object = packPicture(bytes, picture.format == PictureFormat::Jpeg);
    const PixelSize size = picture.pixels.size();
    // The check value is taken here because the object may be moved into the list below. Lines are
    // 0, so the height follows from the columns and the picture's proportions.
    PictureReference reference{'S', {kind, size.width, size.height, columns, 0, 0}, checkValueOf(object), 0};
    std::vector<PictureObject>& kept = printThread().linePictures;
    // Outside a print job only the screen takes references, and draws each at once: old ones may go.
    constexpr std::size_t kMostWithoutJob = 64;
    // Clearing has to come before the search, or the position found would belong to the old list.
    // References handed out earlier no longer lead to their objects.
    if (!printThread().jobDevice && kept.size() >= kMostWithoutJob) kept.clear();
    // The same picture on many lines is kept once, and its references share one offset.
    auto known = std::ranges::find_if(kept, [&](const PictureObject& held) { return held.stored == object.stored; });
    if (known == kept.end()) known = kept.insert(kept.end(), std::move(object));
    // Negative numbers cannot be mistaken for offsets in a file: the third object, at index 2,
    // gets -3.
    reference.objectOffset = -1 - (known - kept.begin());
    return pictureReferenceRecord(reference);
}

bool mayHoldPicture(const ItemDescriptor& item) {
    switch (item.type) {
        case ItemType::Picture:
        case ItemType::PictureName:
        case ItemType::Memo:
        case ItemType::DbfMemo: return true;
        default: return false;
    }
}

// A picture item's value is returned unchecked, whereas a memo must be recognised as a picture.
// Otherwise the value is a file name, whose trailing blanks are cut before the file is read; an
// unreadable file counts as no picture.
std::string pictureBytesOf(const ItemDescriptor& item, RecordView record) {
    std::string value = fetchFieldText(item, record);
    if (item.type == ItemType::Picture) return value;
    if (item.type == ItemType::Memo || item.type == ItemType::DbfMemo)
        return pictureFormatOf(value) ? value : std::string();
    const std::string name(trimRight(value));
    return name.empty() ? std::string() : readWholeFile(name).value_or(std::string());
}

int pictureColumns(int width) {
    constexpr int kDefaultColumns = 10;
    return width > 1 ? width : kDefaultColumns;
}

std::optional<std::string> placedPictureField(const ItemDescriptor& item, RecordView record) {
    const std::string bytes = pictureBytesOf(item, record);
    const bool isMemo = item.type == ItemType::Memo || item.type == ItemType::DbfMemo;
    if (isMemo && bytes.empty()) return std::nullopt;
    const int width = pictureColumns(displayWidthOf(item));
    // When the bytes do not decode, the error has been raised already and the field is filled
    // without a reference.
    std::string text = pictureFieldReference(bytes, width).value_or(std::string());
    std::string own = item.type == ItemType::PictureName ? formatFieldText(item, record) : std::string();
    // The width counts characters but resize counts bytes, so the cut is converted and does not
    // split a character.
    own.resize(characterOffset(own, static_cast<std::size_t>(width)));
    const auto shown = static_cast<int>(characterCount(own));
    // The reference is not counted in the width: with width 12 and 5 characters shown, 7 blanks
    // follow.
    return text + own + std::string(static_cast<std::size_t>(std::max(width - shown, 0)), ' ');
}

std::optional<std::string> printedPictureField(const ItemDescriptor& item, RecordView record) {
    const int channelNumber = reportState().channelNumber;
    // Tested first, so that for other channels no picture is read or added to the list.
    if (channelNumber != channel::kPrinter && channelNumber != channel::kScreen) return std::nullopt;
    return placedPictureField(item, record);
}

// The pointer leads into the list and is good only until an object is added or the list is
// cleared.
const PictureObject* jobPictureObject(const PictureReference& reference) {
    const std::vector<PictureObject>& kept = printThread().linePictures;
    // Offsets from 0 up belong to a print file. Offset -3 needs at least three kept objects and
    // names index 2.
    if (reference.objectOffset >= 0 || -reference.objectOffset > static_cast<std::int64_t>(kept.size())) return nullptr;
    const PictureObject& object = kept[static_cast<std::size_t>(-reference.objectOffset - 1)];
    // A different check value shows that the place now holds another object than the one the
    // reference was made for.
    return checkValueOf(object) == reference.checkValue ? &object : nullptr;
}

void forgetJobPictures() { printThread().linePictures.clear(); }

// Expects text to begin with the object lead, which is not tested here. Incomplete means that more
// bytes could still complete the record; the preset state Damaged stays wherever the function
// returns without setting another.
ReadObject readPictureObject(std::string_view text) {
    ReadObject read;
    if (text.size() < kPictureObjectHeaderSize) {
        read.state = RecordRead::Incomplete;
        return read;
    }
    // The sizes stand at positions 3 and 14, with a colon between them.
    const auto stored = numberOf(text.substr(kLeadSize, kSizeDigits));
    const auto unpacked = numberOf(text.substr(kLeadSize + kSizeDigits + 1, kSizeDigits));
    if (!stored || !unpacked || *stored < 0 || *unpacked < 0) return read;
    const auto size = static_cast<std::size_t>(*stored);
    // The header size is subtracted on the left, which cannot wrap after the length test above.
    if (text.size() - kPictureObjectHeaderSize < size + kPictureObjectTrailerSize) {
        read.state = RecordRead::Incomplete;
        return read;
    }
    // The trailer's brace shows that the record is closed where its size says.
    if (text[kPictureObjectHeaderSize + size + 1] != '}') return read;
    read.state = RecordRead::Whole;
    read.object = {std::string(text.substr(kPictureObjectHeaderSize, size)), *unpacked};
    // For 5 stored bytes the closing brace stands at position 31 and the whole record takes 25 + 5
    // + 3 = 33 bytes.
    read.size = kPictureObjectHeaderSize + size + kPictureObjectTrailerSize;
    return read;
}

// Checks the length and that each field has digits, but not the lead or the letter. The words
// start at 3, 10, 17, 24, 31 and 38, the check value at 45 and the offset at 57.
std::optional<PictureReference> readPictureReference(std::string_view text) {
    if (text.size() < kPictureReferenceSize) return std::nullopt;
    PictureReference reference;
    reference.letter = text[2];
    std::size_t at = kLeadSize;
    for (int& word : reference.placement) {
        const auto value = numberOf(text.substr(at, kWordDigits));
        if (!value) return std::nullopt;
        word = static_cast<int>(*value);
        at += kWordDigits + 1;
    }
    const auto check = numberOf(text.substr(at, kLongDigits));
    const auto offset = numberOf(text.substr(at + kLongDigits + 1, kLongDigits));
    if (!check || !offset) return std::nullopt;
    reference.checkValue = *check;
    reference.objectOffset = *offset;
    return reference;
}

std::vector<std::string> printFileLines(std::string_view bytes) {
    std::vector<std::string> lines(1);
    for (std::size_t at = 0; at < bytes.size();) {
        // Records are looked for before line ends, since the data may contain them. One that is
        // damaged or cut short falls through and is split like ordinary text.
        if (bytes.substr(at).starts_with(kPictureObjectLead)) {
            const ReadObject read = readPictureObject(bytes.substr(at));
            if (read.state == RecordRead::Whole) {
                // The record's own final line end stays in the line, so a reference behind it
                // lands on the same line.
                lines.back() += bytes.substr(at, read.size);
                at += read.size;
                continue;
            }
        }
        const char c = bytes[at++];
        if (c != '\n') {
            lines.back() += c;
            continue;
        }
        if (lines.back().ends_with('\r')) lines.back().pop_back();
        lines.emplace_back();
    }
    // A line end at the close of the file opens a line with nothing in it: "a" LF gives one line,
    // and empty input gives none.
    if (lines.back().empty()) lines.pop_back();
    return lines;
}

// Looks for the lead only; the record behind it may still turn out damaged.
bool holdsPictureObject(std::string_view bytes) { return bytes.find(kPictureObjectLead) != std::string_view::npos; }

std::string PrintFilePictures::place(const PictureObject& object, PictureReference reference, std::int64_t fileEnd) {
    reference.checkValue = checkValueOf(object);
    // Only an object whose bytes are equal is shared: two pictures may well have the same sum.
    const auto known = std::ranges::find_if(objects_, [&](const Entry& entry) {
        return entry.checkValue == reference.checkValue && entry.stored == object.stored;
    });
    std::string bytes;
    if (known != objects_.end()) {
        reference.objectOffset = known->offset;
    } else {
        // The returned bytes must be written exactly at fileEnd, or this offset points elsewhere.
        // With fileEnd 500 and 100 stored bytes, the first call returns 128 + 69 bytes and the
        // next one for the same picture just a 69-byte reference to 500.
        reference.objectOffset = fileEnd;
        bytes = pictureObjectRecord(object);
        // Once the table is full, a new object is still written and referenced correctly, but it
        // is written again each time it recurs.
        if (objects_.size() < kMostObjects) objects_.push_back({reference.checkValue, object.stored, fileEnd});
    }
    return bytes + pictureReferenceRecord(reference);
}

}  // namespace tuvak::inline print
