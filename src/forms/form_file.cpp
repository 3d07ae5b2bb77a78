/*
 * Turns compiled form tables into the bytes of one parameter file and back. Saving builds each
 * chunk whole, derives the offset table from the chunk sizes and hands the result to
 * writeWholeFile. Loading goes from the outside in: the framing first, then the signature and
 * version, then each chunk. The writers and readers here mirror each other field by field, so a
 * change to one needs the same change in the other.
 */
#include "forms/form_file.h"

#include "runtime/bytes.h"
#include "runtime/error_report.h"
#include "runtime/files/file_operations.h"

namespace tuvak::inline forms {
namespace {

// The offsets take one more place than there are tables, as the header block has one too: 30
// tables give 31 offsets of 4 bytes, which fill the 124 bytes exactly.
constexpr std::size_t kCountOffset = 124;
constexpr std::size_t kFirstChunkOffset = 126;
constexpr std::size_t kStateBlockBytes = 2048;
constexpr std::size_t kHeaderBlockBytes = 2856;
constexpr std::size_t kOptionWords = 62;
constexpr std::string_view kSignature = "TUVAK-FORM";
// A file with another number here loads as Missing and is not read, so change it whenever the
// inside of a chunk changes.
constexpr std::uint16_t kLayoutVersion = 2;
// Room for the leading count and 24 pairs (1 + 48 words), thus 23 pages and the closing pair; the
// last word stays zero.
constexpr std::size_t kPageListWords = 50;

// Options that the chunk lacks are written as 0 and those past the 62nd are dropped. Values keep
// 16 bits: -1 comes back as -1, since readChunk reads them signed.
std::string stateBlock(const FormChunk& chunk) {
    ByteWriter block;
    block.u16(0);  // word 0 is no option
    for (std::size_t option = 0; option < kOptionWords; ++option)
        block.u16(static_cast<std::uint16_t>(option < chunk.options.size() ? chunk.options[option] : 0));
    std::string bytes = block.take();
    bytes.resize(kStateBlockBytes, '\0');
    return bytes;
}

/// The page list: word 0 the entries before the first field, then a pair for each page and the closing pair, all
/// counted as the text counts them (the first field is field 1), the rest zero.
std::string pageList(const FormChunk& chunk) {
    ByteWriter list;
    const auto word = [&list](std::size_t value) { list.u16(static_cast<std::uint16_t>(value)); };
    word(chunk.leadingItems);
    for (const FormPage& page : chunk.pages) {
        word(page.firstItem);
        // Counting from 1 keeps this word from being 0, so a zero field word can mark the end of
        // the list for readPageList.
        word(page.firstField + 1);
    }
    word(chunk.items);
    word(chunk.fields + 1);
    std::string bytes = list.take();
    bytes.resize(kPageListWords * 2, '\0');
    return bytes;
}

/// Reads the page list back; false when it does not hold together.
bool readPageList(ByteReader& reader, FormChunk& chunk) {
    chunk.leadingItems = reader.u16();
    std::vector<FormPage> pairs;
    for (std::size_t pair = 0; pair < (kPageListWords - 1) / 2; ++pair) {
        const std::uint16_t items = reader.u16();
        const std::uint16_t field = reader.u16();
        if (field == 0) break;
        pairs.push_back({items, static_cast<std::size_t>(field - 1)});
    }
    if (!reader.ok() || pairs.size() < 2 || pairs.size() > kMostFormPages + 1) return false;
    if (pairs.front() != FormPage{}) return false;
    for (std::size_t place = 1; place < pairs.size(); ++place) {
        // The closing pair may follow a page that holds no entries of its own.
        const bool closing = place + 1 == pairs.size();
        const std::size_t before = pairs[place - 1].firstItem;
        // Each page must begin at a later entry than the one before, while the closing pair may
        // repeat the last start. With starts 0 and 5, a closing count of 5 passes, but a third
        // page at 5 is refused. Field numbers may stay equal, as a page can hold texts alone.
        if ((closing ? pairs[place].firstItem < before : pairs[place].firstItem <= before) ||
            pairs[place].firstField < pairs[place - 1].firstField)
            return false;
    }
    if (chunk.leadingItems > pairs.back().firstItem) return false;
    chunk.items = pairs.back().firstItem;
    chunk.fields = pairs.back().firstField;
    // The closing pair has given the totals; it must not stay in the list as a page.
    pairs.pop_back();
    chunk.pages = std::move(pairs);
    return true;
}

std::string headerBlock() {
    ByteWriter header;
    header.bytes(kSignature).u16(kLayoutVersion);
    std::string bytes = header.take();
    bytes.resize(kHeaderBlockBytes, '\0');
    return bytes;
}

std::string chunkBytes(const FormChunk& chunk) {
    ByteWriter bytes;
    bytes.bytes(stateBlock(chunk)).bytes(pageList(chunk)).u32(static_cast<std::uint32_t>(chunk.lines.size()));
    for (const std::string& line : chunk.lines) bytes.u32(static_cast<std::uint32_t>(line.size())).bytes(line);
    return bytes.take();
}

/// A chunk as written by this build; nothing when its inner layout is another.
std::optional<FormChunk> readChunk(std::string_view bytes) {
    ByteReader reader(bytes);
    FormChunk chunk;
    reader.u16();
    for (std::size_t option = 0; option < kOptionWords; ++option) chunk.options.push_back(reader.i16());
    reader.seek(kStateBlockBytes);
    if (!readPageList(reader, chunk)) return std::nullopt;
    // The page list reader stops at the first zero pair, so the position has to be set past the
    // unused words.
    reader.seek(kStateBlockBytes + kPageListWords * 2);
    const std::uint32_t count = reader.u32();
    // The reader's state is tested on each turn, so a damaged count ends the loop once the bytes
    // run out.
    for (std::uint32_t line = 0; line < count && reader.ok(); ++line)
        chunk.lines.emplace_back(reader.bytes(reader.u32()));
    // Bytes left over count as damage too: the chunk must end exactly with its last line.
    if (!reader.ok() || !reader.atEnd()) return std::nullopt;
    return chunk;
}

/// The chunk offsets and the header offset, checked against each other and the size of the file.
std::optional<std::vector<std::uint32_t>> readFraming(std::string_view file) {
    ByteReader reader(file);
    const std::uint16_t count = reader.seek(kCountOffset).u16();
    if (!reader.ok() || count == 0 || count > kMostFormFileTables) return std::nullopt;
    std::vector<std::uint32_t> offsets;
    reader.seek(0);
    for (std::size_t place = 0; place <= count; ++place) offsets.push_back(reader.u32());
    if (!reader.ok() || offsets.front() != kFirstChunkOffset) return std::nullopt;
    for (std::size_t place = 1; place < offsets.size(); ++place)
        if (offsets[place] < offsets[place - 1]) return std::nullopt;
    // This ties the last offset to the file's length, which lets loadFormFile cut out the header
    // and the chunks without further range checks.
    if (offsets.back() + kHeaderBlockBytes != file.size()) return std::nullopt;
    return offsets;
}

}  // namespace

FormFileState loadFormFile(std::string_view name, std::vector<FormChunk>& chunks) {
    const std::optional<std::string> file = readWholeFile(name);
    if (!file || file->empty()) return FormFileState::Missing;
    const auto offsets = readFraming(*file);
    if (!offsets) {
        raiseRuntimeError(Error::BadOffsetTable);
        return FormFileState::Damaged;
    }
    const std::string_view bytes(*file);
    const std::string_view header = bytes.substr(offsets->back());
    if (!header.starts_with(kSignature) ||
        loadLittle<std::uint16_t>(header.data() + kSignature.size()) != kLayoutVersion)
        return FormFileState::Missing;
    // Until here the caller's chunks are untouched; after a damaged chunk they hold the tables
    // read before it.
    chunks.clear();
    for (std::size_t table = 0; table + 1 < offsets->size(); ++table) {
        auto chunk = readChunk(bytes.substr((*offsets)[table], (*offsets)[table + 1] - (*offsets)[table]));
        if (!chunk) {
            // The header says that this build wrote it: the offsets are damaged.
            raiseRuntimeError(Error::BadOffsetTable);
            return FormFileState::Damaged;
        }
        chunks.push_back(std::move(*chunk));
    }
    return FormFileState::Loaded;
}

bool saveFormFile(std::string_view name, const std::vector<FormChunk>& chunks) {
    std::vector<std::string> parts;
    for (const FormChunk& chunk : chunks) parts.push_back(chunkBytes(chunk));
    ByteWriter file;
    // For one table with a single line of 10 bytes the chunk has 2048 + 100 + 4 + 4 + 10 = 2166
    // bytes, so the offsets are 126 and 2292 and the file has 5148 bytes.
    auto offset = static_cast<std::uint32_t>(kFirstChunkOffset);
    for (const std::string& part : parts) {
        file.u32(offset);
        offset += static_cast<std::uint32_t>(part.size());
    }
    file.u32(offset);
    std::string bytes = file.take();
    bytes.resize(kCountOffset, '\0');
    ByteWriter count;
    count.u16(static_cast<std::uint16_t>(chunks.size()));
    bytes += count.view();
    for (const std::string& part : parts) bytes += part;
    bytes += headerBlock();
    return writeWholeFile(name, bytes);
}

}  // namespace tuvak::inline forms
