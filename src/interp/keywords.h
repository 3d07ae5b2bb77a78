#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace tuvak::inline interp {

/// The family of a keyword. The numbers are stored in compiled programs.
enum class KeywordGroup : std::uint8_t {
    None = 0,             ///< No keyword: an assignment or an operating-system command.
    Settings = 1,         ///< .beep, .ver, .xyz ...
    System = 2,           ///< .array, .menu(, .first ...
    Windows = 3,          ///< .window(, .messagebox, .begin_thr ...
    Utility = 4,          ///< %tri ...: utilities that take their answers from the program.
    TerminalUtility = 5,  ///< tri ...: the same utilities, answered at the terminal.
    Flow = 6,             ///< .goto, .if, .open, .ask ...
    Switch = 7,           ///< The words of .enable and .disable.
    Macro = 8,            ///< .macro, .test ...
    Mark = 9,             ///< "/", "@", ".;" and ";".
    Shell = 10,           ///< cd, copy, bye ...
    Comparison = 11,      ///< ==, <, ~= ...
    Connector = 12,       ///< &&, || ...
    DataFile = 13,        ///< _openr, _read ...
    Graphics = 14,        ///< #line, #dot ...
    Block = 15,           ///< .begin, .else, .end, .lib, .rmlib.
    SystemWord = 16,      ///< $key, $prn ...
    Report = 17,          ///< .select(, .count( ...: valid only inside their constructs.
    Binary = 18,          ///< .bopenr, .bread ...
    Table = 20,           ///< .rd, .vs ... and the preprocessor's directives.
};

inline constexpr std::size_t kKeywordGroupCount = 21;
inline constexpr std::size_t kKeywordCodeCount = 128;

/// What a keyword means. Synonyms are the same Keyword.
struct Keyword {
    KeywordGroup group = KeywordGroup::None;
    std::uint8_t code = 0;

    explicit constexpr operator bool() const { return group != KeywordGroup::None; }
    constexpr bool operator==(const Keyword&) const = default;
};

struct KeywordEntry {
    /// Lower case. A final "^" means that the word must end there; a final blank or "(" belongs to the keyword.
    std::string_view text;
    Keyword keyword;
};

inline constexpr KeywordEntry kKeywordTable[] = {
#include "interp/keyword_list.inc"
};

/// Not a constant expression, so that a misspelt keywordNamed() does not compile.
Keyword noSuchKeyword(std::string_view text);

/// The keyword with this spelling, read from the table. The final "^" or blank may be left out.
constexpr Keyword keywordInTable(std::string_view text) {
    Keyword shortened;
    for (const KeywordEntry& entry : kKeywordTable) {
        if (!entry.text.starts_with(text)) continue;
        if (entry.text.size() == text.size()) return entry.keyword;
        if (entry.text.size() == text.size() + 1 && (entry.text.back() == ' ' || entry.text.back() == '^')) {
            shortened = entry.keyword;
        }
    }
    return shortened ? shortened : noSuchKeyword(text);
}

/// keywordInTable() for a spelling in the source: keywordNamed(".goto"). It is found while compiling, so that a
/// statement that compares with a keyword does not read the table each time it runs.
consteval Keyword keywordNamed(std::string_view text) { return keywordInTable(text); }

/// keywordNamed() for a text known only at run time, found through a hash table rather than by reading the table.
Keyword keywordSpelt(std::string_view text);

/// A keyword that is looked up while compiling, for lists and comparisons that are met often.
struct KnownKeyword : Keyword {
    consteval KnownKeyword(const char* text) : Keyword(keywordNamed(text)) {}
};

[[nodiscard]] constexpr bool isOneOf(Keyword keyword, std::initializer_list<KnownKeyword> keywords) {
    for (const Keyword known : keywords) {
        if (known == keyword) return true;
    }
    return false;
}

/// The table's text of a keyword (of its first synonym); empty when there is no such keyword.
std::string_view keywordText(Keyword keyword);

struct KeywordMatch {
    Keyword keyword;      ///< False when the text begins with no keyword.
    std::size_t end = 0;  ///< Where the arguments begin; a ";" that ends the word is not passed.

    explicit operator bool() const { return static_cast<bool>(keyword); }
};

/// Finds the longest keyword at the start of `text`, passing over blanks and ignoring case. A word that is followed by
/// ":=" or "=" is the target of an assignment and no keyword.
KeywordMatch matchKeyword(std::string_view text);

/// False for the words that occur only inside statements: switch names, operators, "$" words.
[[nodiscard]] constexpr bool isStatementGroup(KeywordGroup group) {
    using enum KeywordGroup;
    return group != None && group != Switch && group != Comparison && group != Connector && group != SystemWord;
}

/// The words of print and counting blocks, which only their blocks read: the run loop never runs one. The counting
/// words of the binary-file group (`.bpco`, `.epco`, `.pco(`) belong to them.
[[nodiscard]] constexpr bool isBlockWord(Keyword keyword) {
    constexpr std::uint8_t kFirstCountingCode = 26;
    constexpr std::uint8_t kLastCountingCode = 28;
    return keyword.group == KeywordGroup::Report ||
           (keyword.group == KeywordGroup::Binary && keyword.code >= kFirstCountingCode &&
            keyword.code <= kLastCountingCode);
}

}  // namespace tuvak::inline interp
