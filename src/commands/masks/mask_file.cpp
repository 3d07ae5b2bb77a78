/*
 * Turns a mask into a byte image of fixed size and rebuilds one from it. Writer and reader walk
 * the same layout in the same order without tags or lengths, so a change on one side needs the
 * same change on the other. A browse goes out only as a summary under a number, by which the
 * caller finds the live browse again. Reading hands out a mask only after its counts and program
 * positions have passed the range checks.
 */
#include <algorithm>

#include "commands/masks/mask.h"
#include "runtime/bytes.h"

// The byte image of a mask: the browse state, the field table, the counters, the colours and the results.

namespace tuvak::inline commands {
namespace {

constexpr std::size_t kBrowseSize = 72;
constexpr std::size_t kFieldEntrySize = 40;
constexpr std::size_t kColourBytes = 6;
constexpr std::size_t kNameOffset = kFieldEntrySize - kFieldNameLength;
// The 16-bit width sits directly before the name, which closes the entry.
constexpr std::size_t kWidthOffset = kNameOffset - 2;
constexpr std::uint16_t kWidthBits = 0x7FFF;

void writeField(ByteWriter& out, const MaskField& field) {
    const std::size_t begin = out.size();
    out.u8(static_cast<std::uint8_t>(field.cell.column)).fill(3);
    out.i32(field.cell.row).i32(field.position.column).i32(field.position.row);
    out.i32(static_cast<std::int32_t>(field.start)).i32(static_cast<std::int32_t>(field.statement));
    out.i32(field.length).i32(field.width);
    // The width goes out a second time, cut to its low 15 bits: 40000 (0x9C40) becomes 7232
    // (0x1C40). readField skips this copy and keeps the full 32-bit width.
    out.writeAt<std::uint16_t>(begin + kWidthOffset, static_cast<std::uint16_t>(field.width) & kWidthBits);
    out.fixedText(field.name, kFieldNameLength, ' ');
}

MaskField readField(ByteReader& in) {
    MaskField field;
    field.cell.column = in.u8();
    in.skip(3);
    field.cell.row = in.i32();
    field.position.column = in.i32();
    field.position.row = in.i32();
    field.start = static_cast<ProgramPosition>(in.i32());
    field.statement = static_cast<ProgramPosition>(in.i32());
    field.length = in.i32();
    field.width = in.i32();
    in.u16();
    field.name = std::string(in.bytes(kFieldNameLength));
    // A name of blanks only means an unnamed field and becomes empty, since `.gta` passes over
    // empty names. Other names keep their padding, which `.gta` expects when it compares.
    if (field.name.find_first_not_of(' ') == std::string::npos) field.name.clear();
    return field;
}

constexpr std::int32_t kRowAreaHeader = 300;
constexpr std::size_t kLongestBrowseName = 10;
constexpr std::uint8_t kForward = 1;

/// The browse's 72 bytes: the numbers that stand for its rows and its condition, its sizes, its marks and its table
/// variable.
void writeBrowse(ByteWriter& out, const MaskBrowse& browse, std::uint32_t number) {
    const std::size_t begin = out.size();
    // Keeps the low eight bits, so a count of 300 would be written as 44.
    const auto small = [](auto value) { return static_cast<std::uint8_t>(value); };
    // The record size comes from the first filled row and is 0 when no row is filled; the block
    // stores it with four bytes added, so 20 becomes 24.
    const std::size_t record = browse.filled.empty() ? 0 : browse.filled.front().image.size();
    const bool conditioned = browse.condition.test || !browse.condition.bounds.empty();
    // The condition carries the browse's own number, or 0 when there is neither a test nor a
    // bound. maskFromImage refuses other pairings.
    out.u32(number).u32(conditioned ? number : 0).i32(0);
    out.u8(small(browse.stripRows)).u8(small(browse.rows)).u8(small(browse.leading)).u8(small(browse.current));
    out.u8(small(browse.filled.size())).u8(browse.leading > 0 ? 1 : 0).u8(kForward).u8(0);
    out.i32(kRowAreaHeader).i32(static_cast<std::int32_t>(record + sizeof(std::uint32_t))).i32(browse.mode);
    out.i32(static_cast<std::int32_t>(browse.firstMark)).i32(static_cast<std::int32_t>(browse.secondMark));
    const std::string_view name = std::string_view(browse.variable).substr(0, kLongestBrowseName);
    out.u8(small(name.size())).bytes(name);
    out.padTo(begin + kBrowseSize);
}

// Positions count from 1, so the last line equals the line count: with 10 lines, 10 passes and 11
// fails. 0 passes too and means no position; callers that need a real line must rule it out
// themselves.
bool isInProgram(std::int64_t position, std::size_t lines) {
    return position >= 0 && static_cast<std::size_t>(position) <= lines;
}

}  // namespace

std::string maskFileImage(const Mask& mask, std::uint32_t browseNumber) {
    ByteWriter out;
    if (browseNumber != 0) {
        writeBrowse(out, mask.browse, browseNumber);
    } else {
        // A block of zeros is what maskFromImage takes for a mask without a browse.
        out.fill(kBrowseSize);
    }
    for (std::size_t index = 0; index < kMaskTableEntries; ++index) {
        MaskField entry;
        if (index < mask.fields.size()) entry = mask.fields[index];
        // The exit has no slot of its own: it travels as the start of the entry behind the last
        // field. With 3 fields it is in entry 3, so the table must have more entries than the mask
        // has fields.
        if (index == mask.fields.size()) entry.start = mask.exit;
        writeField(out, entry);
    }
    out.i32(static_cast<std::int32_t>(mask.fields.size())).i32(static_cast<std::int32_t>(mask.current));
    out.i32(mask.topRow).i32(static_cast<std::int32_t>(mask.pendingJump)).i32(mask.cursorHint);
    out.i32(mask.editing ? 1 : 0).i32(mask.editKeysEdit ? 1 : 0).i32(mask.jumpNote);
    for (const std::uint8_t colour : mask.colours) out.u8(colour);
    out.fill(kColourBytes - mask.colours.size());
    const MaskResults& results = mask.results;
    out.u32(static_cast<std::uint32_t>(results.lastKey)).u32(results.length).u32(results.field).u32(results.flags);
    return out.take();
}

std::optional<LoadedMask> maskFromImage(std::string_view image, std::size_t lines) {
    if (image.size() != kMaskFileSize) return std::nullopt;
    ByteReader in(image);
    // The browse is known by the number under which `.sa` gave it up; its rows and condition are not in the file.
    const std::string_view browse = in.bytes(kBrowseSize);
    ByteReader browseIn(browse);
    const std::uint32_t browseNumber = browseIn.u32();
    const std::uint32_t conditionNumber = browseIn.u32();
    const bool browses = browse.find_first_not_of('\0') != std::string_view::npos;
    // A block that is not all zeros needs a number, and its condition number must be 0 or the
    // same: 7 with 0 or 7 passes, 7 with 3 fails.
    if (browses && (browseNumber == 0 || (conditionNumber != 0 && conditionNumber != browseNumber))) {
        return std::nullopt;
    }
    std::vector<MaskField> table;
    for (std::size_t index = 0; index < kMaskTableEntries; ++index) table.push_back(readField(in));

    Mask mask;
    const std::int32_t count = in.i32();
    const std::int32_t current = in.i32();
    mask.topRow = in.i32();
    const std::int32_t pending = in.i32();
    mask.cursorHint = in.i32();
    const std::int32_t editing = in.i32();
    const std::int32_t editKeys = in.i32();
    mask.jumpNote = static_cast<std::uint8_t>(in.i32());
    for (std::uint8_t& colour : mask.colours) colour = in.u8();
    in.skip(kColourBytes - mask.colours.size());
    MaskResults& results = mask.results;
    results.lastKey = static_cast<KeyCode>(in.u32());
    results.length = in.u32();
    results.field = in.u32();
    results.flags = in.u32();

    const auto fits = [](std::int32_t value, std::int64_t low, std::int64_t high) {
        return value >= low && value <= high;
    };
    // This must come before count is used as an index below. The order inside matters as well:
    // count is known not to be negative when 1 is taken from it. Four fields allow a current field
    // of 0 to 3; an empty mask allows only 0.
    if (!in.ok() || !fits(count, 0, kMostMaskFields) || !fits(current, 0, std::max(count - 1, 0)) ||
        !fits(editing, 0, 1) || !fits(editKeys, 0, 1) || mask.topRow < 0 || !isInProgram(pending, lines)) {
        return std::nullopt;
    }
    mask.exit = table[static_cast<std::size_t>(count)].start;
    mask.fields.assign(table.begin(), table.begin() + count);
    // A field's start may be 0, but its statement must be a real line, because replaying jumps
    // there.
    const bool placed = std::ranges::all_of(mask.fields, [&](const MaskField& field) {
        return isInProgram(field.start, lines) && field.statement != 0 && isInProgram(field.statement, lines) &&
               field.width >= 0 && field.length >= 0;
    });
    if (!placed || !isInProgram(mask.exit, lines)) return std::nullopt;
    mask.current = static_cast<std::size_t>(current);
    mask.pendingJump = static_cast<ProgramPosition>(pending);
    mask.editing = editing != 0;
    mask.editKeysEdit = editKeys != 0;
    // This flag is not in the image. It is set when there are fields, so that `.ba` goes to the
    // loaded fields instead of collecting the procedure anew.
    mask.replaying = count > 0;
    return LoadedMask{std::move(mask), browses ? browseNumber : 0};
}

}  // namespace tuvak::inline commands
