/*
 * Checks code page conversion, case and sorting, name packing, code tags, searching, path
 * splitting, the byte cipher, dates and messages. Text cases mostly start as UTF-8 literals, which
 * fromUtf8 turns into the selected internal page, and toUtf8 turns results back for comparison.
 * Iconv and std::chrono serve as independent references. The selected page and the settings are
 * shared, so a test that changes them restores them on leaving.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "runtime/cipher.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/dates.h"
#include "runtime/letters.h"
#include "runtime/messages.h"
#include "runtime/path_parts.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"

namespace tuvak {
namespace {

using namespace std::literals;

// Both lists need the same letters in the same order, since each is the expected result of
// changing the case of the other.
constexpr std::string_view kLowerLetters = "áäčďéěíĺľňóôöŕřšťúůüýž";
constexpr std::string_view kUpperLetters = "ÁÄČĎÉĚÍĹĽŇÓÔÖŔŘŠŤÚŮÜÝŽ";

/// Empty when iconv cannot convert the text.
std::string viaIconv(std::string text, const char* from, const char* to) {
    // iconv stops at the first character that it cannot convert and leaves inLeft above 0. Four
    // bytes of room for each input byte are enough here, as a UTF-8 character takes at most four.
    const iconv_t converter = iconv_open(to, from);
    std::string result(4 * text.size(), '\0');
    char* in = text.data();
    char* out = result.data();
    std::size_t inLeft = text.size();
    std::size_t outLeft = result.size();
    iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    return inLeft == 0 ? result.substr(0, result.size() - outLeft) : "";
}

TEST(CodePages, AgreeWithIconv) {
    const std::string letters = std::string(kLowerLetters) + std::string(kUpperLetters) + "§";
    for (const auto& [page, name] : {std::pair(CodePage::Cp852, "CP852"),
                                     {CodePage::Iso8859_2, "ISO-8859-2"},
                                     {CodePage::Windows1250, "CP1250"}}) {
        const std::string expected = viaIconv(letters, "UTF-8", name);
        EXPECT_EQ(encodeTextCodePage(fromUtf8(letters), CodePage::Koi8Cs, page), expected);
        EXPECT_EQ(toUtf8(encodeTextCodePage(expected, page, CodePage::Koi8Cs)), letters);
        for (int byte = 0xA0; byte <= 0xFF; ++byte) {
            const std::string text(1, static_cast<char>(byte));
            EXPECT_EQ(textToUtf8(text, page), viaIconv(text, name, "UTF-8")) << name << ' ' << byte;
        }
    }
    EXPECT_EQ(fromUtf8("áčěřůžÁČĚŘŮŽ"), "\xC1\xC3\xC5\xD2\xCA\xDA\xE1\xE3\xE5\xF2\xEA\xFA");
    EXPECT_EQ(encodeTextCodePage(fromUtf8("Čřž┌"), CodePage::Koi8Cs, CodePage::Kamenicky), "\x80\xA9\x91\xDA");
    EXPECT_EQ(encodeTextCodePage(fromUtf8("Žluť┌─═║█"), CodePage::Koi8Cs, CodePage::Ascii), "Zlut+-=|#");
}

TEST(CodePages, WhatThePageLacksTravelsAsTokens) {
    const std::string text = fromUtf8("ł😀");
    // Each token is 02 FD and one UTF-16 unit, low byte first: ł is U+0142, hence 42 01. The emoji
    // needs the two surrogates D83D and DE00, so there are three tokens, which count as three
    // characters. The sv suffix keeps the zero byte in the literal.
    EXPECT_EQ(text, "\x02\xFD\x42\x01\x02\xFD\x3D\xD8\x02\xFD\x00\xDE"sv);
    EXPECT_EQ(toUtf8(text), "ł😀");
    EXPECT_EQ(encodeTextCodePage(text, CodePage::Koi8Cs, CodePage::Cp852), text);
    EXPECT_EQ(characterCount(text), 3);
    EXPECT_EQ(utf16ToCodePage(u"ł\t"), "l ");
    // FFFE is a byte order mark read the wrong way round, so the units after it are swapped: 4100
    // becomes 0041, the letter A.
    EXPECT_EQ(utf16ToText(u"\uFFFE\u4100\u0D01"), fromUtf8("Ač"));
    EXPECT_EQ(utf8ToText("\xEF\xBB\xBF"
                         "a–b\xC4"),
              "a-b\xC4");
}

TEST(Letters, ChangeCaseAndSortInEveryInternalPage) {
    const OnExit restore([] { selectCodePage(0); });
    for (const int page : {0, 1, 2, 3, 5}) {
        SCOPED_TRACE(page);
        selectCodePage(page);
        EXPECT_EQ(toUtf8(toUpperCz(fromUtf8(kLowerLetters))), kUpperLetters);
        EXPECT_EQ(toUtf8(toLowerCz(fromUtf8(kUpperLetters))), kLowerLetters);
        EXPECT_EQ(findSubstring("ZLUT", fromUtf8("je žluťoučký"), Match::IgnoreCaseAndAccents), 4);

        // č and ř sort as letters of their own, after c and r, while case does not count: cena,
        // Cyril, čaj. Ú and ě, in the last check, equal their plain letters.
        const std::vector<std::string> sorted = {"a-b", "a1",   "cena", "Cyril", "čaj",
                                                 "dub", "ryba", "Řím",  "šum",   "žula"};
        std::vector<std::string> words(sorted.rbegin(), sorted.rend());
        std::ranges::sort(words, [](auto& a, auto& b) { return compareCollated(fromUtf8(a), fromUtf8(b)) < 0; });
        EXPECT_EQ(words, sorted);
        EXPECT_EQ(compareCollated(fromUtf8("Úděl"), "udel"), 0);
    }
}

TEST(Letters, NamesPackThreeToAWord) {
    std::uint16_t words[2];
    packName(fromUtf8("ač?9/xyz"), words);
    // Characters are packed in base 40 with the first one lowest: a is 14, č counts as c, which is
    // 16, and ? becomes 0 and unpacks as a blank. Two words hold six characters, so yz is dropped.
    EXPECT_EQ(words[0], 14 + 16 * 40);
    EXPECT_EQ(unpackName(words), "AC 9/X");
}

TEST(CodedText, TagsBecomeCodesThatTakeNoColumn) {
    std::string text = "a<107>b<41203><108><1070>";
    expandCodeTags(text);
    EXPECT_EQ(text,
              "a\x01\x0F\x00"
              "b\x01\x0C\x83<108><1070>"sv);
    // The two expanded codes, three bytes each, add nothing; a, b, <108> and <1070> make 1 + 1 + 5
    // + 6 = 13.
    EXPECT_EQ(displayWidth(text), 13);
}

TEST(CodedText, SearchesWithoutCaseFromEitherEnd) {
    struct Case {
        std::string_view pattern, text;
        std::size_t first, last;
    };
    // Positions count from 1, and 0 means not found, which is also the answer for an empty
    // pattern. In aaaab and 177/TAIL a partial match fails just before the real one, so the search
    // must resume within the characters it has already compared.
    const Case cases[] = {
        {"ab", "xaBab", 2, 4},  {"AB", "ab", 1, 1},        {"abc", "ab", 0, 0}, {"b", "abab", 2, 4},
        {"aab", "aaaab", 3, 3}, {"", "abc", 0, 0},         {"x", "", 0, 0},     {"zlut", "ŽLUŤ a žluť", 1, 8},
        {"ab", "a", 0, 0},      {"7/t", "177/TAIL", 3, 3}, {"7x", "7a7", 0, 0}, {"/", "a/b/", 2, 4},
    };
    for (const Case& c : cases) {
        const std::string text = fromUtf8(c.text);
        EXPECT_EQ(findSubstring(c.pattern, text, Match::IgnoreCaseAndAccents), c.first)
            << c.pattern << " in " << c.text;
        EXPECT_EQ(findLastSubstring(c.pattern, text, Match::IgnoreCaseAndAccents), c.last) << c.pattern;
    }
}

TEST(Paths, AreSplitAndCompleted) {
    const auto split = [](std::string_view text, NameEnd end = NameEnd::AtSeparator) {
        const PathParts parts = pathSplitName(text, end);
        return parts.drive + '|' + parts.directory + '|' + parts.name + '|' + parts.extension + '|' + parts.rest;
    };
    EXPECT_EQ(split(" c:/a.b/x.y.html,z"), "c:|\\a.b\\|x.y|html|,z");
    EXPECT_EQ(split("::host\\share\\f"), "|\\\\host\\share\\|f||");
    EXPECT_EQ(split("\"my file.txt\"=b"), "||my file|txt|=b");
    EXPECT_EQ(split("..\\..", NameEnd::WholeText), "|..\\|..||");

    const ScopedValue shortNames(settings().files.longNames, false);
    // Without long names the extension is cut to three letters and the comma inside the brackets
    // becomes a hyphen.
    EXPECT_EQ(split("[1,2]x.html+y"), "|\\1-2\\|x|htm|+y");
}

TEST(Cipher, WorksOnAnyRangeAndNeverChanges) {
    const std::string plain(300, 'x');
    std::string bytes = plain;
    cipherBytes(bytes, 65400, cipherKeyFromText("abcd", settings().files.openToAllCode), CipherMode::Encipher);
    // Files that are stored with these bytes must stay readable.
    EXPECT_EQ(bytes.substr(0, 4), "\xEF\xE0\x23\xAA");
    // The bytes were enciphered from position 65400, so the first 136 reach up to 65536. The rest
    // can be deciphered from position 0 because the position wraps there.
    cipherBytes(std::span(bytes).first(136), 65400, cipherKeyFromText("abcd", settings().files.openToAllCode),
                CipherMode::Decipher);
    cipherBytes(std::span(bytes).subspan(136), 0, cipherKeyFromText("abcd", settings().files.openToAllCode),
                CipherMode::Decipher);
    EXPECT_EQ(bytes, plain);
}

TEST(Dates, AgreeWithTheStandardCalendar) {
    using namespace std::chrono;
    const sys_days first = 1830y / January / 1;
    for (sys_days day = first; day <= sys_days(2200y / December / 31); ++day) {
        const year_month_day expected(day);
        const Date date{int(expected.year()), int(unsigned(expected.month())), int(unsigned(expected.day()))};
        const auto number = static_cast<int>((day - first).count());
        ASSERT_EQ(dateCodeToDayNumber(dateToCode(date)), number);
        ASSERT_EQ(dayNumberToDate(number), date);
        ASSERT_EQ(weekdayOfDayNumber(number), weekday(day).iso_encoding());
    }
    // The second field counts hours as if each month had 31 days: (11 * 31 + 30) * 24 + 23 = 8927.
    // The third counts tenths of a second within the hour: 59 * 600 + 599 = 35999.
    EXPECT_EQ(toTimeStamp({{2020, 12, 31}, {23, 59, 59, 9}}), (TimeStamp{2020, 8927, 35999}));
}

TEST(Messages, AreFoundByNumber) {
    EXPECT_EQ(toUtf8(msgText(findPrompt(8)->text)), "Relace?");
    EXPECT_EQ(msgText(0) + msgText(178) + msgText(286), "");
}

}  // namespace
}  // namespace tuvak
