/*
 * Changes the case and accents of letters, compares texts and packs names. Single bytes go through
 * tables made at compile time, one set for each code page, and a shared pointer selects the set in
 * use; 16-bit characters are looked up by their letter forms instead. The comparisons share one
 * loop and differ in the key they give it. Sort weights are derived from one list of characters,
 * for all pages at once, when they are first asked for.
 */
#include "runtime/letters.h"

#include <algorithm>
#include <limits>

#include "runtime/character_tables.h"
#include "runtime/coded_text.h"

namespace tuvak::inline runtime {

namespace {

using namespace character_tables;
using letter_detail::CaseTables;

// Each byte starts out mapped to itself and changes only if its character has letter forms. In the
// upper half both cases must exist on the page; otherwise the byte keeps itself in all three
// tables, so that no conversion leads to a character the page lacks.
constexpr CaseTables makeCaseTables(std::size_t page) {
    const std::u16string_view upperHalf = kUpperHalves[page];
    CaseTables tables{};
    for (std::size_t byte = 0; byte < kByteCount; ++byte) {
        tables.lower[byte] = tables.upper[byte] = tables.plainUpper[byte] = byte;
        const auto forms = formsOf(unitOf(byte, page));
        if (!forms) continue;
        if (byte < kAsciiCount) {
            tables.lower[byte] = forms->lower;
            tables.upper[byte] = tables.plainUpper[byte] = forms->upper;
        } else if (upperHalf.find(forms->lower) != upperHalf.npos && upperHalf.find(forms->upper) != upperHalf.npos) {
            // The position in the upper half plus kAsciiCount is the byte value again.
            tables.lower[byte] = kAsciiCount + upperHalf.find(forms->lower);
            tables.upper[byte] = kAsciiCount + upperHalf.find(forms->upper);
            tables.plainUpper[byte] = formsOf(forms->base)->upper;
        }
    }
    // Two marks are needed while counting: with kNone alone, a third byte of the same plain letter
    // would look like the first. 'A' and 'a' both lead to 'A', so that entry ends as kSeveral,
    // which the last loop turns into -1; '7' is reached from itself alone and keeps 55.
    constexpr std::int16_t kNone = -1;
    constexpr std::int16_t kSeveral = -2;
    tables.soleUpcased.fill(kNone);
    for (std::size_t byte = 0; byte < kByteCount; ++byte) {
        std::int16_t& sole = tables.soleUpcased[tables.plainUpper[byte]];
        sole = sole == kNone ? static_cast<std::int16_t>(byte) : kSeveral;
    }
    for (std::int16_t& sole : tables.soleUpcased) sole = std::max(sole, kNone);
    return tables;
}

/// One table for each page.
template <typename Table>
constexpr std::array<Table, kPageCount> forAllPages(Table (*make)(std::size_t)) {
    std::array<Table, kPageCount> tables{};
    for (std::size_t page = 0; page < kPageCount; ++page) tables[page] = make(page);
    return tables;
}

/// Built by the compiler, so that choosing a page at the start costs nothing.
constexpr auto kCaseTables = forAllPages(makeCaseTables);

/// The Czech and Slovak letters that the accent keys give: base letter, first accent, second accent.
constexpr std::u16string_view kAccentRows[] = {u"AÁÄ", u"CČČ", u"DĎĎ", u"EÉĚ", u"IÍÍ", u"LĽĹ", u"NŇŇ",
                                               u"OÓÔ", u"RŘŔ", u"SŠŠ", u"TŤŤ", u"UÚŮ", u"YÝÝ", u"ZŽŽ"};

// Finds the row by the base letter, so an accent already present is replaced, and keeps the case
// of the unit. For 'c' and column 1 the row gives Č, whose lower form č is returned. A letter
// without a row comes back unchanged.
char16_t accented(char16_t unit, const LetterForms& forms, std::size_t column) {
    for (const std::u16string_view row : kAccentRows) {
        if (row.front() != formsOf(forms.base)->upper) continue;
        return unit == forms.upper ? row[column] : formsOf(row[column])->lower;
    }
    return unit;
}

/// Characters that sort together; letters in lower case. Stored indexes depend on these numbers.
struct WeightRow {
    unsigned char weight;
    std::u16string_view characters;
};
// The suffix on the row of weight 15 keeps the zero character inside the view; a plain literal
// would end before it. Characters found in no row get weight 0.
constexpr WeightRow kWeightRows[] = {
    {1, u" \f"},   {2, u"("},      {3, u"<"},        {4, u"[{\x14"},   {6, u"*"},
    {7, u"-"},     {8, u"+"},      {9, u"/"},        {10, u":"},       {11, u"="},
    {12, u","},    {13, u";"},     {14, u"."},       {15, u"!\t\0"sv}, {16, u"?"},
    {17, u"\""},   {18, u"'"},     {19, u"`"},       {20, u"#"},       {21, u"$"},
    {22, u"%"},    {23, u"&"},     {24, u"@"},       {25, u"\\|"},     {26, u"_"},
    {28, u"^~"},   {31, u"]}"},    {32, u">"},       {33, u")"},       {34, u"0"},
    {35, u"1"},    {36, u"2"},     {37, u"3"},       {38, u"4"},       {39, u"5"},
    {40, u"6"},    {41, u"7"},     {42, u"8"},       {43, u"9"},       {44, u"aá"},
    {46, u"ä"},    {50, u"b"},     {52, u"c"},       {54, u"č"},       {56, u"dď"},
    {58, u"\x11"}, {60, u"eéě"},   {66, u"f"},       {68, u"g\x15"},   {70, u"h"},
    {74, u"ií"},   {78, u"j"},     {79, u"\x16"},    {80, u"k"},       {82, u"lĺľ"},
    {86, u"m"},    {88, u"nň"},    {92, u"oóö\x12"}, {94, u"ô"},       {98, u"p"},
    {100, u"q"},   {102, u"r"},    {104, u"řŕ"},     {106, u"s"},      {108, u"š"},
    {110, u"tť"},  {114, u"uúůü"}, {120, u"v\x10"},  {122, u"w"},      {124, u"x"},
    {126, u"yý"},  {130, u"z"},    {132, u"ž"},      {240, u"\x05"},   {255, u"\x01\x04\x08\x18\x19\x1A\x1B"}};

ByteTable makeWeights(std::size_t page) {
    ByteTable weights{};
    for (std::size_t byte = 0; byte < kByteCount; ++byte) {
        const char16_t unit = toLowerCzWide(unitOf(byte, page));
        // A byte without a character on this page also yields 0. Skipping it keeps it from
        // matching the zero character in the table and taking its weight.
        if (unit == 0 && byte != 0) continue;
        for (const WeightRow& row : kWeightRows) {
            if (row.characters.find(unit) != row.characters.npos) weights[byte] = row.weight;
        }
    }
    return weights;
}

/// Compares by the key of each character; of two texts that start alike the shorter comes first.
template <typename View, typename Key>
int compareBy(View a, View b, Key key) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Equal units need no key. Different ones whose keys agree, such as 'a' and 'A' by lower
        // case, fall through to the next position.
        if (a[i] == b[i]) continue;
        if (const int difference = key(a[i]) - key(b[i])) return difference;
    }
    return (a.size() > b.size()) - (a.size() < b.size());
}

// Unsigned, so that bytes from 128 up sort after ASCII even where `char` is signed.
int lowerByte(char c) { return static_cast<unsigned char>(toLowerCz(c)); }

/// The case of the basic Cyrillic letters, which have no accents to lose.
char16_t changeCyrillicLetter(char16_t unit, LetterChange change) {
    // SwapCase sets both flags. Each test looks at the original unit and returns at once, so a
    // letter is not turned back. Ё needs its own tests because it lies outside the range А to Я.
    const bool lowers = change == LetterChange::Lower || change == LetterChange::SwapCase;
    const bool raises = change == LetterChange::Upper || change == LetterChange::SwapCase;
    if (lowers && unit >= u'А' && unit <= u'Я') return unit + (u'а' - u'А');
    if (raises && unit >= u'а' && unit <= u'я') return unit - (u'а' - u'А');
    if (lowers && unit == u'Ё') return u'ё';
    if (raises && unit == u'ё') return u'Ё';
    return unit;
}

}  // namespace

// Set before any dynamic initialization runs, so the byte functions already work in the
// initializers of other static objects; until a page is chosen they use the first one.
constinit const CaseTables* letter_detail::caseTables = &kCaseTables[0];

void character_tables::useCaseTablesOf(CodePage page) { letter_detail::caseTables = &kCaseTables[tableIndex(page)]; }

std::string toLowerCz(std::string_view text) {
    std::string lower(text);
    convertTextCodePage(lower, internalCodePage(), LetterChange::Lower);
    return lower;
}

std::string toUpperCz(std::string_view text) {
    std::string upper(text);
    convertTextCodePage(upper, internalCodePage(), LetterChange::Upper);
    return upper;
}

// Accents are dropped first, so č counts through 'C'. An accented byte whose other case is absent
// from the page maps to itself and is not a letter here.
bool isLetter(char c) {
    const char plain = upcaseNational(c);
    return plain >= 'A' && plain <= 'Z';
}

bool isIdentChar(char c) { return isLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#'; }

// Characters without Latin forms go on to the Cyrillic rules, which leave everything else as it
// is.
char16_t changeWideLetter(char16_t unit, LetterChange change) {
    const auto forms = formsOf(unit);
    if (!forms) return changeCyrillicLetter(unit, change);
    switch (change) {
        case LetterChange::FirstAccent: return accented(unit, *forms, 1);
        case LetterChange::SecondAccent: return accented(unit, *forms, 2);
        case LetterChange::StripAccent: return forms->base;
        case LetterChange::SwapCase: return unit == forms->upper ? forms->lower : forms->upper;
        case LetterChange::Lower: return forms->lower;
        case LetterChange::Upper: return forms->upper;
    }
    return unit;
}

char16_t upcaseHotKey(char16_t unit) {
    return changeWideLetter(changeWideLetter(unit, LetterChange::StripAccent), LetterChange::Upper);
}

// Each family string begins with the plain letter, which is cut off. The case of the argument
// selects the list; a letter without a family gives an empty text.
std::u16string accentedForms(char16_t letter) {
    for (const Family& family : kLatinFamilies) {
        if (family.upper.front() == letter) return std::u16string(family.upper.substr(1));
        if (family.lower.front() == letter) return std::u16string(family.lower.substr(1));
    }
    return {};
}

// The tables are indexed from 'A' and also cover the six characters between 'Z' and 'a', so each
// must keep its full length. In the Russian one 'F' has index 5 and gives А, while '[' has index
// 26 and gives х.
char16_t cyrillicKeyChar(int layout, char16_t key) {
    // The keys 'A' to 'z'.
    constexpr std::u16string_view kPhonetic = u"АБЦДЕФГХИЙКЛМНОПЯРСТУВШЖЫЗ[\\]^_`абцдефгхийклмнопярстувшжыз";
    constexpr std::u16string_view kExtras = u"ABCDЁFGHIJKLMNOPQRЩTUVWXYZ[\\]^_`abcdёfghijklmnopqrщtuvwxyz";
    constexpr std::u16string_view kRussian = u"ФИСВУАПРШОЛДЬТЩЗЙКЫЕГМЦЧНЯх\\ъ^_ёфисвуапршолдьтщзйкыегмцчня";
    if (key < 'A' || key > 'z') return key;
    return (layout == 1 ? kPhonetic : layout == 2 ? kExtras : kRussian)[key - 'A'];
}

int compareNoCase(std::string_view a, std::string_view b) { return compareBy(a, b, lowerByte); }

// Replacements come before the change of case, so "A\B" and "a/b" compare as equal.
int compareFileNames(std::string_view a, std::string_view b) {
    return compareBy(a, b, [](char c) { return lowerByte(c == '\2' ? ' ' : c == '\3' ? ',' : c == '\\' ? '/' : c); });
}

int compareWideNoCase(std::string_view a, std::string_view b) {
    return compareBy<std::u16string_view>(textToWideChecked(a), textToWideChecked(b), toLowerCzWide);
}

// The codes are removed before the cut, so `count` measures the characters that remain and codes
// use up none of it.
int compareNoCaseSkipCodes(std::string_view a, std::string_view b, std::size_t count, Folding folding) {
    const auto key = [folding](char c) { return lowerByte(folding == Folding::Case ? c : upcaseNational(c)); };
    return compareBy<std::string_view>(withoutAttributeCodes(a).substr(0, count),
                                       withoutAttributeCodes(b).substr(0, count), key);
}

// The first call builds the weights of all pages; the language makes that initialization safe
// across threads. The reference stays valid until the program's static objects are destroyed.
const ByteTable& collationWeights(CodePage page) {
    static const auto weights = forAllPages(makeWeights);
    return weights[tableIndex(page)];
}

int compareCollated(std::string_view a, std::string_view b, CodePage page) {
    const ByteTable& weights = collationWeights(page);
    return compareBy(a, b, [&](char c) { return weights[static_cast<unsigned char>(c)]; });
}

int wideCollationWeight(char16_t unit) {
    const auto forms = formsOf(unit);
    // Other characters rank by their upper case above the byte weights, capped at 65535. Both я
    // and Я (1071) give 256 + 1071 = 1327.
    if (!forms && unit >= kAsciiCount) {
        return std::min<int>(kByteCount + changeWideLetter(unit, LetterChange::Upper),
                             std::numeric_limits<char16_t>::max());
    }
    const ByteTable& weights = collationWeights(CodePage::Koi8Cs);
    const int own = weights[static_cast<unsigned char>(*unicodeToNearestByte(unit, CodePage::Koi8Cs))];
    // A letter that the table leaves at 0 sorts with its base letter.
    return own == 0 && forms ? weights[forms->base] : own;
}

// Treats three alphabet positions as digits in base 40, the first character lowest; the greatest
// value, 40 * 40 * 40 - 1 = 63999, fits a word. "AB1" has positions 14, 15 and 5 and becomes 14 +
// 15 * 40 + 5 * 1600 = 8614. Adding or reordering alphabet characters would change the meaning of
// words already packed.
void packName(std::string_view text, std::span<std::uint16_t> words) {
    for (std::size_t word = 0; word < words.size(); ++word) {
        std::size_t packed = 0;
        for (std::size_t at = (word + 1) * kPackedCharsPerWord; at-- > word * kPackedCharsPerWord;) {
            // Case and accents are lost here, so č is packed as 'C'.
            const std::size_t index = at < text.size() ? kPackedAlphabet.find(upcaseNational(text[at])) : 0;
            packed = packed * kPackedAlphabet.size() + (index == kPackedAlphabet.npos ? 0 : index);
        }
        words[word] = static_cast<std::uint16_t>(packed);
    }
}

// Divides away the characters before the wanted one: 8614 / 40 is 215, and 215 % 40 is 15, which
// is 'B'. An index behind the last word gives a blank.
char packedNameChar(std::span<const std::uint16_t> words, std::size_t index) {
    if (index >= words.size() * kPackedCharsPerWord) return ' ';
    std::size_t packed = words[index / kPackedCharsPerWord];
    for (std::size_t i = 0; i < index % kPackedCharsPerWord; ++i) packed /= kPackedAlphabet.size();
    return kPackedAlphabet[packed % kPackedAlphabet.size()];
}

// The padding stays: "AB" packed into one word comes back as "AB" with a blank behind it.
std::string unpackName(std::span<const std::uint16_t> words) {
    std::string text(words.size() * kPackedCharsPerWord, ' ');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = packedNameChar(words, i);
    return text;
}

}  // namespace tuvak::inline runtime
