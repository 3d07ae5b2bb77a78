/*
 * Saves a menu's request and texts in a numbered file, restores them, and judges which menus
 * deserve it. Storing writes a head of fixed layout and then the packed text; loading reads the
 * same fields in the same order, so the two must change together. Only the fields in the head
 * survive: the style and the other parts of the request come back with their defaults.
 */
#include "menus/menu_cache.h"

#include <fmt/core.h>

#include <span>

#include "runtime/bytes.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_operations.h"
#include "runtime/files/station.h"
#include "runtime/length_prefix.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"

namespace tuvak::inline menus {
namespace {

constexpr std::size_t kHeadSize = 26;
constexpr std::size_t kLengthOffset = 22;
/// A head whose byte 24 is 2 or more has a length of 16 bits, and the text begins at that byte.
constexpr std::size_t kShortLengthEnd = 24;
// Three grid columns of width 40 are stored as 3040, and loading splits that by division and
// remainder. This works only while the width stays below 1000 and the sum fits in 16 signed bits.
constexpr int kColumnsUnit = 1000;
constexpr std::string_view kFileNamePattern = "bigttt{:02}.men";

void appendItem(std::string& packed, std::string_view text) {
    // The prefix counts itself, the text and its NUL.
    const std::size_t prefix = text.size() + 2 <= kMaxShortPrefixedLength ? 1 : 2;
    char room[2];
    // A text of 5 characters with a prefix of one byte is counted as 7. A longer item also counts
    // the second byte of its prefix.
    lenPrefixWrite(std::span<char>(room), text.size() + 1 + prefix);
    packed.append(room, prefix);
    packed.append(text);
    packed.push_back('\0');
}

// Keeps the low 16 bits. A negative corner survives, since loading reads it back as a signed word.
std::int16_t small(int value) { return static_cast<std::int16_t>(value); }

}  // namespace

std::string menuCacheFileName(int number) { return stationFileName(fmt::format(kFileNamePattern, number)); }

std::string packMenuText(const MenuTexts& texts) {
    std::string packed;
    appendItem(packed, texts.heading);
    appendItem(packed, texts.bottomText);
    for (const std::string& entry : texts.entries) appendItem(packed, entry);
    // Reads back as a prefix of length 0, which no item can have because each counts at least
    // itself and its NUL.
    packed.push_back('\0');
    return packed;
}

std::optional<MenuTexts> unpackMenuText(std::string_view packed) {
    MenuTexts texts;
    for (std::size_t item = 0;; ++item) {
        const auto prefix = lenPrefixRead(packed);
        if (!prefix) return std::nullopt;
        if (prefix->length == 0) return texts;
        // The length must cover the prefix and the NUL, and may not reach beyond what is left.
        // Without the first test the subtraction below could wrap around.
        if (prefix->length < prefix->size + 1 || prefix->length > packed.size()) return std::nullopt;
        std::string text(packed.substr(prefix->size, prefix->length - prefix->size - 1));
        packed.remove_prefix(prefix->length);
        if (item == 0) {
            texts.heading = std::move(text);
        } else if (item == 1) {
            texts.bottomText = std::move(text);
        } else {
            texts.entries.push_back(std::move(text));
        }
    }
}

bool storeCachedMenu(int number, const CachedMenu& menu) {
    const MenuRequest& request = menu.request;
    const MenuColours& colours = request.colours;
    const std::string text = packMenuText(menu.texts);
    ByteWriter head;
    for (const int word : {colours.endKey, int{colours.normal}, int{colours.frame}, int{colours.current},
                           int{colours.hotKey}, int{colours.inactive}}) {
        head.u16(static_cast<std::uint16_t>(word));
    }
    head.i16(small(request.place.corner.row)).i16(small(request.place.corner.column));
    head.i16(small(request.rows)).i16(small(request.columns * kColumnsUnit + request.width));
    head.i16(small(request.preselected)).u32(static_cast<std::uint32_t>(text.size()));
    return writeWholeFile(menuCacheFileName(number), head.take() + text);
}

std::optional<CachedMenu> loadCachedMenu(int number) {
    const std::string name = menuCacheFileName(number);
    const auto bytes = readWholeFile(name);
    // An abort during the read ends here, without a second error report.
    if (aborted()) return std::nullopt;
    // A missing file is read as empty bytes, so that it ends in the same report as a damaged one.
    ByteReader in(bytes ? std::string_view(*bytes) : std::string_view());
    CachedMenu menu;
    MenuRequest& request = menu.request;
    MenuColours& colours = request.colours;
    colours.endKey = in.u16();
    for (CellAttribute* word : {&colours.normal, &colours.frame, &colours.current, &colours.hotKey, &colours.inactive})
        *word = static_cast<CellAttribute>(in.u16());
    // The braces guarantee evaluation from left to right, so the row is read before the column, as
    // it was written.
    request.place.corner = {in.i16(), in.i16()};
    // A place is centred by default, which would ignore the stored corner.
    request.place.vertical = request.place.horizontal = MenuPlace::Align::Corner;
    request.rows = in.i16();
    const int columns = in.i16();
    request.columns = columns / kColumnsUnit;
    request.width = columns % kColumnsUnit;
    request.preselected = in.i16();
    const bool shortLength =
        bytes && bytes->size() > kShortLengthEnd && static_cast<unsigned char>((*bytes)[kShortLengthEnd]) >= 2;
    const std::size_t length = shortLength ? in.u16() : in.u32();
    // With a short length the packed text starts at byte 24, so that byte is the heading's prefix,
    // which counts at least 2.
    in.seek(shortLength ? kShortLengthEnd : kHeadSize);
    const std::string_view text = in.bytes(length);
    auto texts = in.ok() && bytes->size() >= kLengthOffset ? unpackMenuText(text) : std::nullopt;
    if (!texts) {
        reportFileErrorByName(name, Error::FileNotFound);
        return std::nullopt;
    }
    menu.texts = std::move(*texts);
    return menu;
}

bool worthCaching(const MenuRequest& request, const MenuSource& source, const ScreenSettings& screen) {
    if (request.style.ending == MenuStyle::Ending::Close) return false;
    if (request.style.marking || request.style.search || screen.fontMode != 0) return true;
    // With 10 rows and 2 columns, 21 entries are enough. Rows of 0 mean as many as needed, so
    // nothing can exceed them; columns of 0 count as one here.
    if (request.rows > 0 && source.count() > request.rows * std::max(request.columns, 1)) return true;
    for (int index = 0; index < source.count(); ++index) {
        if (parseMenuEntry(source.text(index)).kind == MenuEntry::Kind::Rule) return true;
    }
    return false;
}

}  // namespace tuvak::inline menus
