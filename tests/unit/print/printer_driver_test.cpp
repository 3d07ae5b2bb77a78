#include "print/printer_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "graphics/bmp_writer.h"
#include "print/barcodes.h"
#include "print/escape_printer.h"
#include "print/page_pictures.h"
#include "print/page_printer.h"
#include "print/picture_records.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/settings.h"

namespace tuvak {
namespace {

using namespace std::string_view_literals;
using namespace std::string_literals;

/// A driver file: its first line, the code table with some characters changed, attribute tables 0 to 2 and entries
/// 3 to 14, then whatever follows.
struct DriverText {
    std::string firstLine = "1 0 0 0";
    std::string screenLine;
    std::map<int, std::pair<int, int>> codes;  ///< character: output code and kind
    std::vector<std::string> lists = std::vector<std::string>(7 + 7 + 4 + 12, ".");
    std::string tail;
    int codeListLength = 20;

    /// Table 0 string k (1 to 7) is list k - 1, table 1 list 6 + k, table 2 list 13 + k, entry n list 17 + n - 2.
    DriverText& entry(int number, std::string bytes) {
        lists.at(static_cast<std::size_t>(18 + number - 3)) = std::move(bytes) + ".";
        return *this;
    }
    DriverText& table(int which, int k, std::string bytes) {
        constexpr std::array kStarts{0, 7, 14};
        lists.at(static_cast<std::size_t>(kStarts.at(which) + k - 1)) = std::move(bytes) + ".";
        return *this;
    }

    std::string text() const {
        std::string out = firstLine + "\n";
        if (!screenLine.empty()) out += screenLine + "\n";
        for (int list = 0; list < 26; ++list) {
            const int pairs = list == 25 ? 6 : codeListLength / 2;
            for (int i = 0; i < pairs; ++i) {
                const int c = list * 10 + i;
                const auto changed = codes.find(c);
                const auto [code, kind] = changed == codes.end() ? std::pair{c, 0} : changed->second;
                out += std::to_string(code) + ' ' + std::to_string(kind) + ' ';
            }
            out += ".\n";
        }
        for (const std::string& list : lists) out += list + "\n";
        return out + tail;
    }
};

TEST(PrinterDriver, ReadsTablesAndStrings) {
    DriverText file;
    file.firstLine = "201 100 0 9:127";
    file.codes[0x82] = {'e', 0};
    file.codes['a'] = {'A', 11};
    file.table(0, 2, "27 87 49").table(2, 3, "27,67,0").entry(6, "27 64").entry(14, "-1 300");
    file.tail = "2 3 4.\n9 8.\n1 2 3.\n4 5 6.\n";
    PrinterDriver driver;
    ASSERT_EQ(parsePrinterDriver(file.text(), driver, settings()), kDriverLoaded);
    EXPECT_EQ(driver.mode, PrintMode::Escape);
    EXPECT_TRUE(driver.spooler);
    EXPECT_EQ(driver.port, 9);
    EXPECT_EQ(driver.statusMask, 127);
    EXPECT_EQ(driver.tableArea, 1800);
    EXPECT_EQ(driver.outputCode[0x82], 'e');
    EXPECT_EQ(driver.kind['a'], 11);
    EXPECT_EQ(driver.attributeString(0, 2), "\x1bW1");
    EXPECT_EQ(driver.attributeString(2, 3), std::string("\x1b"
                                                        "C\0",
                                                        3));
    EXPECT_EQ(driver.attributeString(1, 9), "");
    EXPECT_EQ(driver.entry(6), "\x1b@");
    EXPECT_EQ(driver.entry(14), "\xff\x2c");  // low eight bits of each number
    EXPECT_EQ(driver.downloadHeader, "\x09\x08");
    ASSERT_EQ(driver.downloadRecords.size(), 2U);
    EXPECT_EQ(driver.downloadRecords[1], "\x04\x05\x06");
}

TEST(PrinterDriver, RefusesWhatIsMalformed) {
    DriverText shortList;
    shortList.codeListLength = 19;
    DriverText tooSmall;
    tooSmall.firstLine = "1 -1690 0 0";
    tooSmall.entry(3, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16");
    DriverText noQuote;
    noQuote.firstLine = "4 0 0 0";
    noQuote.tail = "1 0 0.\n0 1 2 3 4 5 6. \"Courier New\n";
    DriverText wrongRecord;
    wrongRecord.tail = "2 3 4.\n9 8.\n1 2.\n";
    DriverText negativeSlot;
    negativeSlot.tail = "2 3 -4.\n9 8.\n1 2 3.\n";
    const std::vector<std::pair<std::string, int>> cases{
        {shortList.text(), kDriverBadList},   {tooSmall.text(), kDriverAreaTooSmall}, {noQuote.text(), kDriverBadList},
        {wrongRecord.text(), kDriverBadList}, {negativeSlot.text(), kDriverBadList},  {"1\n", kDriverMissing}};
    for (const auto& [text, error] : cases) {
        PrinterDriver driver;
        EXPECT_EQ(parsePrinterDriver(text, driver, settings()), error) << text.substr(0, 20);
        EXPECT_EQ(driver.mode, PrintMode::None);
    }
}

TEST(PrinterDriver, ModeZeroEndsAfterTheAttributeTablesAndModeFiveIsAPagePrinter) {
    DriverText none;
    none.firstLine = "0 0 0 0";
    none.lists.resize(18);
    PrinterDriver driver;
    EXPECT_EQ(parsePrinterDriver(none.text(), driver, settings()), kDriverLoaded);
    EXPECT_EQ(driver.mode, PrintMode::None);

    DriverText page;
    page.firstLine = "5 0 0 0";
    page.tail = "1 0 0.\n0 -13 0 700 -10 0 113. \"Courier \"New\" \"\n0 1 2 3 4 5 6. \"Arial\"\n";
    ASSERT_EQ(parsePrinterDriver(page.text(), driver, settings()), kDriverLoaded);
    EXPECT_EQ(driver.mode, PrintMode::PagePrinter);
    EXPECT_TRUE(driver.pageDriver);
    ASSERT_EQ(driver.fonts.size(), 2U);
    EXPECT_EQ(driver.fonts[0].face, "Courier \"New\" ");  // to the last quote of the line
    EXPECT_EQ(driver.fonts[0].numbers[0], 14 + 14);
    EXPECT_EQ(driver.fonts[0].numbers[4], 10);
    EXPECT_EQ(driver.fonts[1].numbers[4], 400);
    EXPECT_EQ(driver.recordLength, 2);
}

std::string rendered(const PrinterDriver& driver, std::string_view text, bool page = false) {
    std::string out;
    EscapeRenderer renderer(driver, [&](std::string_view bytes) {
        out += bytes;
        return true;
    });
    if (page) {
        EXPECT_TRUE(renderer.beginPage());
    }
    EXPECT_TRUE(renderer.write(text));
    return out;
}

TEST(EscapeRenderer, SwitchesSetsAndSendsAttributeStrings) {
    DriverText file;
    file.codes['x'] = {'X', 11};
    file.codes['d'] = {'D', 1};
    file.codes['n'] = {'N', 3};
    file.codes[0x82] = {'e', 0};
    file.table(0, 1, "65").table(1, 1, "66").table(2, 1, "67");
    for (int n = 3; n <= 14; ++n) file.entry(n, std::to_string(96 + n));  // entry n is the letter 'c' + n - 3
    PrinterDriver driver;
    ASSERT_EQ(parsePrinterDriver(file.text(), driver, settings()), kDriverLoaded);
    const auto entry = [](int n) { return std::string(1, static_cast<char>(96 + n)); };

    // kind 11 then kind 0: open the set, the character, close the set, the normal set, the character
    EXPECT_EQ(rendered(driver, "x\x82"), entry(9) + "X" + entry(10) + entry(6) + "e");
    EXPECT_EQ(rendered(driver, "dd\r\nn"), entry(5) + "DD\r\n");
    // lang code 0o111: low 1, style 1, top 1 -> a string of each table
    EXPECT_EQ(rendered(driver, std::string("\x01") + static_cast<char>(attrFromLangCode(0111)) + '\0' + "a"), "ABCa");
    // top 3 and low 2: the direct string, entry 8
    EXPECT_EQ(rendered(driver, std::string("\x01") + static_cast<char>(attrFromLangCode(0302)) + '\0'), entry(8));
    // a bar code goes out as its text; page commands are left out
    EXPECT_EQ(rendered(driver, "\x01\x05Z123\x01\x00\x00|\x02{X1234}|"sv), "123||");
    // and so is a picture, whose bytes may hold a brace
    const std::string picture = pictureRecords("}}\n}", true, {2, 1, 1, 0, 0, 0});
    EXPECT_EQ(rendered(driver, "|" + picture + "|"), "||");

    // without national characters a letter loses its accent before the code table
    settings().print.czechLetters = false;
    EXPECT_EQ(rendered(driver, fromUtf8("čé")), "ce");
    settings().print.czechLetters = true;

    DriverText plain = file;
    plain.firstLine = "0 0 0 0";
    ASSERT_EQ(parsePrinterDriver(plain.text(), driver, settings()), kDriverLoaded);
    EXPECT_EQ(rendered(driver, std::string("x\x82\x01") + static_cast<char>(attrFromLangCode(0302)) + '\0'), "Xe");
}

/// Download records of B bytes, one for each character from 32 up to `last`: the character code twice, flags, a spare
/// byte and the columns, which are zero unless `shapes` gives them.
std::string downloadTail(int recordLength, int last, const std::map<int, std::string>& shapes) {
    std::string tail = "3 " + std::to_string(recordLength) + " 12.\n27 38 0.\n";
    for (int c = 32; c <= last; ++c) {
        std::string record = shapes.contains(c) ? shapes.at(c) : std::to_string(c) + " " + std::to_string(c) + " 128 0";
        for (int n = static_cast<int>(std::count(record.begin(), record.end(), ' ')) + 1; n < recordLength; ++n)
            record += " 0";
        tail += record + ".\n";
    }
    return tail;
}

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int value : values) out += static_cast<char>(value);
    return out;
}

/// The ESC 3 n escape with n = 3 times the multiple, and the spacing strings of table 1.
DriverText graphicsDriver(std::string firstLine) {
    DriverText file;
    file.firstLine = std::move(firstLine);
    file.table(2, 4, "27 51 3").table(1, 2, "83 50").table(1, 3, "83 51");
    for (int n = 3; n <= 14; ++n) file.entry(n, std::to_string(96 + n));
    return file;
}

TEST(EscapeRenderer, DrawsCharactersAsColumnsWithTheDotsBelowInASecondPass) {
    DriverText file = graphicsDriver("2 0 0 0");
    file.tail = downloadTail(6, 'B', {{'A', "65 65 128 0 240 15"}, {'B', "66 66 130 0 240 15"}});
    PrinterDriver driver;
    ASSERT_EQ(parsePrinterDriver(file.text(), driver, settings()), kDriverLoaded);
    const std::string blank(10, '\0');
    // density 2 (ESC Y), twelve columns to a character: the shape's two, then blanks
    EXPECT_EQ(rendered(driver, "A\r\n"), "\x1bY\x0c\0\xf0\x0f"s + blank + "\r\n");
    // descending and on top: three dots lower; what falls out goes one band lower, then the spacing comes back
    EXPECT_EQ(rendered(driver, "B\r\n"),
              "\x1bY\x0c\0\x1e\x01"s + blank + "\r\x1b\x33\x18\n\x1bY\x0c\0\x00\xe0"s + blank + "\x1b\x33\x03\r\nS3");
    // code 8: doubled columns behind the header of nine pins; code 0: density 0 (ESC Z)
    EXPECT_EQ(rendered(driver,
                       "\x08"
                       "A\r")
                  .substr(0, 9),
              "\x1b^\x01\x0c\0\xf0\0\x0f\0"sv);
    EXPECT_EQ(rendered(driver,
                       "\x00"
                       "A\r"sv)
                  .substr(0, 4),
              "\x1bZ\x0c\0"sv);
}

TEST(EscapeRenderer, LoadsCharactersWhilePrintingAndPrintsTextBesideGraphics) {
    DriverText file = graphicsDriver("1 0 0 0");
    file.codes['B'] = {';', 2};
    file.codes['A'] = {'A', 3};
    file.tail = downloadTail(6, 'B', {{'A', "65 65 128 0 255 255"}});
    PrinterDriver driver;
    ASSERT_EQ(parsePrinterDriver(file.text(), driver, settings()), kDriverLoaded);
    // kind 2: its record behind the header, in a slot of 8 bytes, coded ";", then printed in the loaded set
    EXPECT_EQ(rendered(driver, "B"), bytes({27, 38, 0, ';', ';', 128, 0, 0, 0, 0, 0, 0}) + "e;");
    // kind 3: drawn as columns, which go out at the line's end
    EXPECT_EQ(rendered(driver, "A\r").substr(0, 6), "\x1bY\x0c\0\xff\xff"sv);

    // With the graphics switch the characters wait for the line's end and the paper moves by the advance escape;
    // an attribute of the middle digit 6 prints wide, between entries 9 and 7.
    file.firstLine = "1 0 100 0";
    ASSERT_EQ(parsePrinterDriver(file.text(), driver, settings()), kDriverLoaded);
    EXPECT_TRUE(driver.graphics);
    EXPECT_EQ(rendered(driver, "ab\r\n\r\n"), "ab\x1b\x33\x1b\r\n\x1b\x33\x1b\r\n");
    const auto code = [](int lang) { return "\x01"s + static_cast<char>(attrFromLangCode(lang)) + '\0'; };
    EXPECT_EQ(rendered(driver, "a" + code(060) + "b" + code(070) + "c\r"), "aibgc\x1b\x33\x1b\r");
    // a picture of 8 by 8 black pixels at 96 to the inch: 10 columns of 6 dots at 120 by 72 dots to the inch
    const std::string picture = pictureRecords(encodeOneBitBmp(Picture({8, 8}, 0)), false, {1, 8, 8, 0, 0, 0});
    EXPECT_EQ(rendered(driver, picture), "\r\x1bY\x0a\0"s + std::string(10, '\xfc') + "\r\x1b\x33\x18\nS3");
    // a placement of a million lines makes a picture far too large to draw, however its width is worked out
    const std::string tall = pictureRecords(encodeOneBitBmp(Picture({1, 8}, 0)), false, {1, 8, 1, 0, 999999, 0});
    EXPECT_EQ(rendered(driver, tall), "");
}

TEST(EscapeRenderer, BarCodesPrintAsBarsWhereThePrinterDrawsGraphics) {
    DriverText file = graphicsDriver("2 0 0 0");
    PrinterDriver driver;
    ASSERT_EQ(parsePrinterDriver(file.text(), driver, settings()), kDriverLoaded);
    // module 9/600 inch: one dot across at 120 to the inch; bars 189/600 inch, the guards longer and the digits
    // beneath them: four bands
    const std::string out = rendered(driver, "\x01\x05Z1234567\x01\0\0"sv);
    const BarSymbol symbol = eanSymbol("1234567");
    const int width = symbol.width;
    const std::string header = "\x1bY"s + static_cast<char>(width) + '\0';
    std::vector<std::size_t> bands;
    for (std::size_t at = out.find(header); at != std::string::npos; at = out.find(header, at + 1)) bands.push_back(at);
    ASSERT_EQ(bands.size(), 4U) << out;
    const std::string_view first = std::string_view(out).substr(bands[0] + header.size(), width);
    EXPECT_GT(std::count(first.begin(), first.end(), '\xff'), 10);
    EXPECT_EQ(out.find("1234567"), std::string::npos);
    // the digits are dots in the columns between the bars, in the bands below them
    std::vector<bool> barColumn(static_cast<std::size_t>(width), false);
    for (const Bar& bar : symbol.bars) {
        for (int x = bar.start; x < bar.start + bar.width; ++x) barColumn[static_cast<std::size_t>(x)] = true;
    }
    int textDots = 0;
    for (const std::size_t band : bands) {
        const std::string_view columns = std::string_view(out).substr(band + header.size(), width);
        for (int x = 0; x < width; ++x) {
            if (!barColumn[static_cast<std::size_t>(x)] && columns[static_cast<std::size_t>(x)] != 0) ++textDots;
        }
    }
    EXPECT_GT(textDots, 10);
}

TEST(EscapeRenderer, LaserPrinterPatchesItsPitchStringsAndFramesRasterRows) {
    DriverText file = graphicsDriver("3 0 0 0 2");
    file.entry(4, "80 80 80 80 80 80 80 80 80 80 80 80 69 69 69 69 69 69 69 83 83 83 83");
    std::map<int, std::string> area;  // records of 100 bytes from character 32: the strings at 432 to 501
    std::string fifth = "0";
    for (int i = 1; i < 100; ++i)
        fifth += " " + std::to_string(i < 32 ? 'a' : i < 48 ? 'p' : i < 56 ? 'q' : i < 68 ? 'w' : 'c');
    area[36] = fifth;
    file.tail = downloadTail(100, 37, area);
    PrinterDriver driver;
    ASSERT_EQ(parsePrinterDriver(file.text(), driver, settings()), kDriverLoaded);
    EXPECT_EQ(driver.rasterArea, 4520);
    // no page-start strings; code 3 sends the page strings with the digits a page start and code 3 set
    EXPECT_EQ(rendered(driver, "\x03", true), "ppp1pqqq0q");
    EXPECT_EQ(rendered(driver, "\x04"), "wwwwwwwwww");
    // blanks are one move of the cursor, by the pitch
    EXPECT_EQ(rendered(driver, "\x04  x \r"), "wwwwwwwwww\x1b*p+0120Xx\r");
    // a picture of 8 by 1 pixels: 25 dots across, 3 rows, each framed by the parts of entry 4
    const std::string picture = pictureRecords(encodeOneBitBmp(Picture({1, 8}, 0)), false, {1, 8, 1, 0, 0, 0});
    const std::string row = std::string(12, 'P') + std::string(7, 'E') + "\xff\xff\xff\x80" + std::string(210, '\0') +
                            std::string(1, '\0') + "SSSS";
    EXPECT_EQ(rendered(driver, picture), row + row + row);
}

}  // namespace
}  // namespace tuvak

namespace tuvak {
namespace {

TEST(PaperCode, FromTheMediaNameOfAPrinter) {
    const std::pair<std::string_view, int> cases[]{{"na_letter_8.5x11in", 1}, {"na_legal_8.5x14in", 5},
                                                   {"iso_a3_297x420mm", 8},   {"A5", 11},
                                                   {"iso_a4_210x297mm", 9},   {"", 9},
                                                   {"iso_b5_176x250mm", 9}};
    for (const auto& [media, code] : cases) EXPECT_EQ(paperCodeOf(media), code) << media;
}

}  // namespace
}  // namespace tuvak
