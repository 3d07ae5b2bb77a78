#pragma once

// The 8-bit code pages and the conversions between them and Unicode. Case and order are in letters.h, the codes that a
// text may carry in coded_text.h. No conversion fails: what has no equivalent stays as it is or becomes a token.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tuvak::inline runtime {

/// The numbers are stored in files and written in programs; any other number converts nothing.
enum class CodePage : int {
    Koi8Cs = 0,
    Kamenicky = 1,
    Cp852 = 2,
    Iso8859_2 = 3,
    Ascii = 4,
    Windows1250 = 5,
    Koi8CsOrKamenicky = 6,
    Utf8 = 7,  ///< only for encodeTextCodePage
};
constexpr CodePage codePageOf(int number) { return static_cast<CodePage>(number); }

/// What can be done to a letter in place of converting it.
enum class LetterChange : int { FirstAccent = 317, SecondAccent, StripAccent, SwapCase, Lower, Upper };

enum class NationalMode { Czech, Cyrillic, Polish };

/// The page of all text inside the system.
CodePage internalCodePage();
NationalMode nationalMode();

/// 0 to 5: that page; 20: page 1 in the Cyrillic mode; 21: page 0 in the Polish mode; 22: page 0.
void selectCodePage(int number);

/// UTF-8 to internal text. A character that the page lacks becomes a token, so toUtf8 gives the same text back.
std::string fromUtf8(std::string_view utf8);
/// Internal text to UTF-8; attribute codes are dropped and control characters stay.
std::string toUtf8(std::string_view text);

// Between pages. Texts keep their attribute codes and tokens.

char convertCharCodePage(char c, CodePage from, CodePage to);
char convertCharCodePage(char c, CodePage page, LetterChange change);
void convertTextCodePage(std::span<char> text, CodePage from, CodePage to);
void convertTextCodePage(std::span<char> text, CodePage page, LetterChange change);
/// A converted copy; here either page may be Utf8.
std::string encodeTextCodePage(std::string_view text, CodePage from, CodePage to);

// Single characters and Unicode

/// Bytes below 128 are themselves; 0 for a byte that the page leaves unassigned.
char16_t byteToUnicode(char c, CodePage page = internalCodePage());
/// What the screen draws for a byte: control characters are pictures, unassigned bytes blanks.
char16_t glyphOfByte(char c, CodePage page = internalCodePage());
[[nodiscard]] std::optional<char> unicodeToByte(char16_t unit, CodePage page = internalCodePage());
/// Like unicodeToByte, but a Latin letter that the page lacks gives its base letter, and a picture its control byte.
[[nodiscard]] std::optional<char> unicodeToNearestByte(char16_t unit, CodePage page = internalCodePage());
/// Appends the character's byte, or its token.
void appendUnicode(std::string& text, char16_t unit, CodePage page = internalCodePage());

// Texts and Unicode

/// Byte-order marks are dropped.
std::string utf16ToUtf8(std::u16string_view text);
std::u16string utf8ToUtf16(std::string_view utf8);

std::string textToUtf8(std::string_view text, CodePage page = internalCodePage());
/// For text read from files: like fromUtf8, but drops byte-order marks, and an en dash and a no-break space become '-'
/// and a blank.
std::string utf8ToText(std::string_view utf8, CodePage page = internalCodePage());

/// Attribute codes are dropped and a form feed becomes a line feed.
std::u16string textToUtf16(std::string_view text, CodePage page = internalCodePage());
/// A reversed byte-order mark swaps the bytes of what follows; controls below 9 and from 14 become blanks.
std::string utf16ToText(std::u16string_view text, CodePage page = internalCodePage());
/// One byte for each character: controls become blanks, missing letters their base letters, the rest '?'.
std::string utf16ToCodePage(std::u16string_view text, CodePage page = internalCodePage());

/// For drawing: attribute codes stay as three units, control characters stay, and runs of raw UTF-16 are unpacked.
std::u16string textToWideAttr(std::string_view text, CodePage page = internalCodePage());
/// For editing: one unit for each byte or token.
std::u16string textToWideChecked(std::string_view text, CodePage page = internalCodePage());
/// Used by the text editor.
/// The way back from editing; the units 3001 to 3255 stand for the raw bytes 1 to 255.
std::string utf16ToCodedText(std::u16string_view text, CodePage page = internalCodePage());

/// Little-endian bytes of a file or field as units, and back.
std::u16string utf16FromBytes(std::string_view bytes);
std::string utf16ToBytes(std::u16string_view text);

// HTML entities

/// "&lt;", "&gt;", "&amp;", "&quot;", "&euro;" or "&apos;" for its character, else an empty text.
std::string_view htmlEntityOf(char16_t unit);

}  // namespace tuvak::inline runtime
