#pragma once

// Case, accents and Czech order. A function of a `char` works in the internal code page; its twin of an `int` takes a
// byte value or a key code and leaves values above 255 alone.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/code_page.h"

namespace tuvak::inline runtime {

using ByteTable = std::array<unsigned char, 256>;

namespace letter_detail {
struct CaseTables {
    ByteTable lower;
    ByteTable upper;
    ByteTable plainUpper;
    /// For each value of plainUpper, the one byte that has it, or -1 if several have it (or none).
    std::array<std::int16_t, 256> soleUpcased;
};
extern constinit const CaseTables* caseTables;

inline char look(const ByteTable& table, char c) { return static_cast<char>(table[static_cast<unsigned char>(c)]); }
inline int look(const ByteTable& table, int c) { return static_cast<unsigned>(c) < table.size() ? table[c] : c; }
}  // namespace letter_detail

inline char toLowerCz(char c) { return letter_detail::look(letter_detail::caseTables->lower, c); }
inline int toLowerCz(int c) { return letter_detail::look(letter_detail::caseTables->lower, c); }
inline char toUpperCz(char c) { return letter_detail::look(letter_detail::caseTables->upper, c); }
inline int toUpperCz(int c) { return letter_detail::look(letter_detail::caseTables->upper, c); }

/// Upper case *without the accent*.
inline char upcaseNational(char c) { return letter_detail::look(letter_detail::caseTables->plainUpper, c); }
inline int upcaseNational(int c) { return letter_detail::look(letter_detail::caseTables->plainUpper, c); }
inline char upcaseNationalOrBlank(char c) { return c == '\0' ? ' ' : upcaseNational(c); }

/// Whole texts; attribute codes and tokens stay.
std::string toLowerCz(std::string_view text);
std::string toUpperCz(std::string_view text);

[[nodiscard]] bool isLetter(char c);
/// A letter, a digit, '_', '$' or '#'.
[[nodiscard]] bool isIdentChar(char c);

// 16-bit characters

char16_t changeWideLetter(char16_t unit, LetterChange change);
inline char16_t toLowerCzWide(char16_t unit) { return changeWideLetter(unit, LetterChange::Lower); }
/// Upper case without the accent.
char16_t upcaseHotKey(char16_t unit);
/// The accented forms of an ASCII letter, for the list that the accent key opens.
std::u16string accentedForms(char16_t letter);
/// Used by the key input.
/// The Cyrillic letter typed by a Latin key: layout 1 is phonetic, 2 has only Ё and Щ, any other is the Russian one.
char16_t cyrillicKeyChar(int layout, char16_t key);

// Comparisons: negative, zero or positive; of two texts that start alike the shorter comes first.

int compareNoCase(std::string_view a, std::string_view b);
[[nodiscard]] inline bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && compareNoCase(a, b) == 0;
}
[[nodiscard]] inline bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return equalsNoCase(text.substr(0, prefix.size()), prefix);
}
[[nodiscard]] inline bool endsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && equalsNoCase(text.substr(text.size() - suffix.size()), suffix);
}
/// Also takes '\' for '/', and the bytes 2 and 3 for the blank and the comma that they stand for in names.
int compareFileNames(std::string_view a, std::string_view b);
/// By characters, so that tokens lose their case too.
int compareWideNoCase(std::string_view a, std::string_view b);

enum class Folding { Case, CaseAndAccents };
/// Compares the first `count` characters, stepping over attribute codes.
int compareNoCaseSkipCodes(std::string_view a, std::string_view b, std::size_t count, Folding folding = Folding::Case);

// Czech order

/// The sort weight of each byte of a page. Both cases weigh the same; č, ř, š and ž are letters of their own.
const ByteTable& collationWeights(CodePage page = internalCodePage());
int compareCollated(std::string_view a, std::string_view b, CodePage page = internalCodePage());
/// The weight of a 16-bit character: that of its (base) letter, and beyond all of those for the rest.
int wideCollationWeight(char16_t unit);

// Line drawing

[[nodiscard]] constexpr bool isBoxDrawingChar(char16_t unit) { return unit >= u'\u2500' && unit <= u'\u2594'; }

// Names packed three characters to a word

inline constexpr std::string_view kPackedAlphabet = " /.-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr std::size_t kPackedCharsPerWord = 3;

/// Fills all the words; the text is cut or padded with blanks, and what the alphabet lacks counts as a blank.
void packName(std::string_view text, std::span<std::uint16_t> words);
char packedNameChar(std::span<const std::uint16_t> words, std::size_t index);
/// Three characters for each word.
std::string unpackName(std::span<const std::uint16_t> words);

}  // namespace tuvak::inline runtime
