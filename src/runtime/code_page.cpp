/*
 * Converts single characters and texts between the byte pages and Unicode through tables that are
 * built once, on first use. The tables hold the byte of each character and a ready byte-to-byte
 * conversion for each pair of pages, so converting a text is one lookup for each plain byte. Texts
 * are changed in place and keep their length, because attribute codes and tokens are stepped over;
 * only the conversions from and to UTF-8 build a text of another size. selectCodePage sets the
 * internal page, the national mode and the case tables together.
 */
#include "runtime/code_page.h"

#include <algorithm>
#include <charconv>

#include "runtime/character_tables.h"
#include "runtime/coded_text.h"
#include "runtime/letters.h"
#include "runtime/process_state.h"

namespace tuvak::inline runtime {

namespace {

using namespace character_tables;

/// No page has a character from here on.
constexpr std::size_t kUnitLimit = 0x2600;

/// What a page may write for a character that it lacks.
struct Substitutes {
    // Paired with `to` by index, so both texts must have the same length and order.
    std::u16string_view from;
    std::u16string_view to;
};
/// Page 0 has the degree sign and the bullet under look-alikes; mixed line pieces fall back to single ones.
constexpr Substitutes kLookAlikes = {u"º°ø•╘╧╛╞╪╡╒╤╕", u"°º•ø└┴┘├┼┤┌┬┐"};
constexpr Substitutes kAsciiLookAlikes = {u"─═│║„", u"-=||\""};

/// Four line pieces of page 0 and their bytes in page 1.
constexpr unsigned char kFirstPairedPiece = 168;
// The pairs run by index: 168 with 214, 169 with 211, 170 with 210 and 171 with 208.
constexpr unsigned char kPairedPieces[] = {214, 211, 210, 208};

struct PageTables {
    /// The byte of each character; 0 where there is none.
    std::array<std::array<unsigned char, kUnitLimit>, kPageCount> bytes{};
    // Indexed by source page, target page and byte.
    std::array<std::array<ByteTable, kPageCount>, kPageCount> conversions{};

    PageTables();

    unsigned char byteOf(char16_t unit, std::size_t page) const { return unit < kUnitLimit ? bytes[page][unit] : 0; }
    unsigned char convert(unsigned char byte, std::size_t from, std::size_t to) const;
};

// Gives 0 when the list has no entry, which callers take as "no substitute".
char16_t substitute(char16_t unit, const Substitutes& list) {
    const std::size_t at = list.from.find(unit);
    return at == list.from.npos ? 0 : list.to[at];
}

// The order matters: a horizontal line has to be found among the look-alikes and become '-' before
// the general rule turns line pieces into '+' and blocks into '#'.
char16_t asciiFor(char16_t unit) {
    constexpr char16_t kFirstBlock = u'▀';
    if (const auto forms = formsOf(unit)) return forms->base;
    if (const char16_t plain = substitute(unit, kAsciiLookAlikes)) return plain;
    if (isBoxDrawingChar(unit)) return unit < kFirstBlock ? '+' : '#';
    return 0;
}

// Tries the same character, then a similar one, and otherwise keeps the byte. Byte 212 of page 1,
// '╘', is missing in page 2, so it becomes '└', byte 192. To ASCII, byte 128 of page 1, 'Č',
// becomes 'C'.
unsigned char PageTables::convert(unsigned char byte, std::size_t from, std::size_t to) const {
    const char16_t unit = unitOf(byte, from);
    if (from == to || byte < kAsciiCount || unit == 0) return byte;
    // Comes before the exact match, since other pages have some of these characters too and would
    // otherwise receive them instead of plain ASCII.
    if (from == tableIndex(CodePage::Windows1250)) {
        if (unit == u'„' || unit == u'“') return '"';
        if (unit == u'\u00A0') return ' ';
    }
    if (const unsigned char same = byteOf(unit, to)) return same;
    const char16_t other = to == tableIndex(CodePage::Ascii) ? asciiFor(unit) : substitute(unit, kLookAlikes);
    // A missing substitute is unit 0, whose table entry stays 0, so the original byte is returned.
    const unsigned char similar = byteOf(other, to);
    return similar != 0 ? similar : byte;
}

PageTables::PageTables() {
    for (std::size_t page = 0; page < kPageCount; ++page) {
        // Starts at 1 because 0 means "no byte" in this table. If a page had a character twice,
        // the higher byte would win.
        for (std::size_t byte = 1; byte < kByteCount; ++byte) {
            if (const char16_t unit = unitOf(byte, page)) bytes[page][unit] = byte;
        }
    }
    // convert looks characters up in `bytes`, so that table must be complete for all pages before
    // this loop.
    for (std::size_t from = 0; from < kPageCount; ++from) {
        for (std::size_t to = 0; to < kPageCount; ++to) {
            for (std::size_t byte = 0; byte < kByteCount; ++byte) conversions[from][to][byte] = convert(byte, from, to);
        }
    }
    // Has to follow the general loop, which would overwrite these entries. Without them the pieces
    // find no equivalent and keep their byte values.
    for (std::size_t i = 0; i < std::size(kPairedPieces); ++i) {
        conversions[0][1][kFirstPairedPiece + i] = kPairedPieces[i];
        conversions[1][0][kPairedPieces[i]] = kFirstPairedPiece + i;
    }
}

const PageTables& pageTables() {
    static const PageTables tables;
    return tables;
}

// Lets the combined page 6 through, which the caller must resolve to a real page before it indexes
// the tables.
[[nodiscard]] bool isBytePage(CodePage page) { return page >= CodePage::Koi8Cs && page <= CodePage::Koi8CsOrKamenicky; }

/// Applies `change` to every byte that is not part of a code.
template <typename Change>
void changePlainBytes(std::span<char> text, Change change) {
    const std::string_view view(text.data(), text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        // Only these two bytes can start a code.
        if ((c == kAttributeCode || c == kTokenLead) && codedSizeAt(view, at) > 1) [[unlikely]] {
            // Steps to the last byte of the code; the loop's own increment then leaves it.
            at += codedSizeAt(view, at) - 1;
        } else {
            text[at] = change(c);
        }
    }
}

struct NamedEntity {
    char16_t unit;
    std::string_view text;
};
constexpr NamedEntity kEntities[] = {{'<', "&lt;"},   {'>', "&gt;"},    {'&', "&amp;"},
                                     {'"', "&quot;"}, {u'€', "&euro;"}, {'\'', "&apos;"}};

}  // namespace

CodePage internalCodePage() { return runtimeProcess().codePage; }

NationalMode nationalMode() { return runtimeProcess().nationalMode; }

void selectCodePage(int number) {
    constexpr int kCyrillic = 20;
    constexpr int kPolish = 21;
    runtimeProcess().nationalMode = number == kCyrillic ? NationalMode::Cyrillic
                                    : number == kPolish ? NationalMode::Polish
                                                        : NationalMode::Czech;
    // Going through tableIndex turns a number without a table, such as 6, 21 or a negative one,
    // into page 0.
    runtimeProcess().codePage =
        number == kCyrillic ? CodePage::Kamenicky : codePageOf(static_cast<int>(tableIndex(codePageOf(number))));
    // Must follow each change of the page, because convertTextCodePage uses these case tables
    // whenever it is given the internal page.
    useCaseTablesOf(runtimeProcess().codePage);
}

char convertCharCodePage(char c, CodePage from, CodePage to) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < kAsciiCount || from == to || !isBytePage(from) || !isBytePage(to)) return c;
    if (to == CodePage::Koi8CsOrKamenicky) to = CodePage::Kamenicky;
    if (from == CodePage::Koi8CsOrKamenicky) {
        // Decided for each byte alone: 160 is unassigned in page 0 and is read as 'á' of page 1,
        // while 193 is already 'á' in page 0.
        from = byteToUnicode(c, CodePage::Koi8Cs) != 0 ? CodePage::Koi8Cs : CodePage::Kamenicky;
    }
    return static_cast<char>(pageTables().conversions[tableIndex(from)][tableIndex(to)][byte]);
}

char convertCharCodePage(char c, CodePage page, LetterChange change) {
    // The symbols at the start of page 0 are no letters, whatever they look like.
    constexpr unsigned char kFirstKoiLetter = 0xC0;
    const auto byte = static_cast<unsigned char>(c);
    if (tableIndex(page) == 0 && byte >= kAsciiCount && byte < kFirstKoiLetter) return c;
    const char16_t unit = byteToUnicode(c, page);
    // A changed letter that the page lacks leaves the original byte in place.
    return unit == 0 ? c : unicodeToByte(changeWideLetter(unit, change), page).value_or(c);
}

void convertTextCodePage(std::span<char> text, CodePage from, CodePage to) {
    if (from != to) changePlainBytes(text, [=](char c) { return convertCharCodePage(c, from, to); });
}

void convertTextCodePage(std::span<char> text, CodePage page, LetterChange change) {
    // The case tables describe the internal page only, so other pages and the accent changes go
    // through Unicode byte by byte.
    if (page == runtimeProcess().codePage && (change == LetterChange::Upper || change == LetterChange::Lower)) {
        // Taken once: every byte written could otherwise stand for the pointer to the tables.
        const ByteTable& table =
            change == LetterChange::Upper ? letter_detail::caseTables->upper : letter_detail::caseTables->lower;
        changePlainBytes(text, [&table](char c) { return letter_detail::look(table, c); });
    } else {
        changePlainBytes(text, [=](char c) { return convertCharCodePage(c, page, change); });
    }
}

std::string encodeTextCodePage(std::string_view text, CodePage from, CodePage to) {
    if (from != to && to == CodePage::Utf8) return textToUtf8(text, from);
    if (from != to && from == CodePage::Utf8) {
        // The combined page is no single target, so text from UTF-8 is written in page 1, as in
        // convertCharCodePage.
        return utf8ToText(text, to == CodePage::Koi8CsOrKamenicky ? CodePage::Kamenicky : to);
    }
    std::string converted(text);
    convertTextCodePage(converted, from, to);
    return converted;
}

char16_t byteToUnicode(char c, CodePage page) { return unitOf(static_cast<unsigned char>(c), tableIndex(page)); }

char16_t glyphOfByte(char c, CodePage page) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < kControlPictures.size()) return kControlPictures[byte];
    const char16_t unit = byteToUnicode(c, page);
    return unit != 0 ? unit : u' ';
}

std::optional<char> unicodeToByte(char16_t unit, CodePage page) {
    // Handled apart from the table so that unit 0 gives byte 0 and not "missing".
    if (unit < kAsciiCount) return static_cast<char>(unit);
    const unsigned char byte = pageTables().byteOf(unit, tableIndex(page));
    if (byte == 0) return std::nullopt;
    return static_cast<char>(byte);
}

// Tries the exact byte, the base letter, the control picture and the look-alike, in that order:
// 'ñ' can become 'n', and '♥' becomes byte 3. The look-alike counts only if the page has it.
std::optional<char> unicodeToNearestByte(char16_t unit, CodePage page) {
    if (const auto byte = unicodeToByte(unit, page)) return byte;
    if (const auto forms = formsOf(unit)) return static_cast<char>(forms->base);
    if (const std::size_t at = kControlPictures.find(unit); at != kControlPictures.npos) return static_cast<char>(at);
    const char16_t similar = page == CodePage::Ascii ? asciiFor(unit) : substitute(unit, kLookAlikes);
    return similar != 0 ? unicodeToByte(similar, page) : std::nullopt;
}

void appendUnicode(std::string& text, char16_t unit, CodePage page) {
    if (const auto byte = unicodeToByte(unit, page)) {
        text += *byte;
    } else {
        appendToken(text, unit);
    }
}

std::string_view htmlEntityOf(char16_t unit) {
    const auto* entity = std::ranges::find(kEntities, unit, &NamedEntity::unit);
    return entity != std::end(kEntities) ? entity->text : std::string_view();
}

}  // namespace tuvak::inline runtime
