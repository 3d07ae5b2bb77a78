#include <gtest/gtest.h>

#include <string>

#include "print/barcodes.h"
#include "print/pdf_document.h"
#include "print/qr_code.h"

namespace tuvak {
namespace {

/// The modules of a symbol as "1" and "0", from its first bar to its last.
std::string modules(const BarSymbol& symbol) {
    std::string bits(static_cast<std::size_t>(symbol.width), '0');
    for (const Bar& bar : symbol.bars)
        bits.replace(static_cast<std::size_t>(bar.start), static_cast<std::size_t>(bar.width),
                     std::string(static_cast<std::size_t>(bar.width), '1'));
    return bits.substr(bits.find('1'), bits.rfind('1') - bits.find('1') + 1);
}

TEST(BarCodes, EanCheckDigits) {
    struct Case {
        std::string_view digits;
        int check;
    };
    for (const auto& [digits, check] : {Case{"400638133393", 1}, Case{"9638507", 4}, Case{"590123412345", 7}}) {
        EXPECT_EQ(eanCheckDigit(digits), check) << digits;
    }
}

TEST(BarCodes, EanSymbolsByLength) {
    EXPECT_EQ(eanSymbol("400638133393").text.size(), 13u);
    EXPECT_EQ(eanSymbol("9638507").text.size(), 8u);
    EXPECT_EQ(eanSymbol("40063813339352495").text.size(), 18u);
    // The first digit picks the sets of digits 2 to 7: 4 gives A B A A B B.
    const std::string ean13 = modules(eanSymbol("400638133393"));
    EXPECT_EQ(ean13.substr(0, 3 + 14),
              "101"
              "0001101"
              "0100111");
    for (const std::string_view wrong : {"12345", "40063813339a", ""}) EXPECT_TRUE(eanSymbol(wrong).empty()) << wrong;
}

TEST(BarCodes, Code39DrawsTheBlankAndSkipsWhatItCannotHold) {
    // A blank has the check value 38 and a pattern of its own; a lower-case letter draws nothing and counts nothing.
    const BarSymbol withBlank = code39Symbol("~4A B");
    const BarSymbol withLetter = code39Symbol("~4Aa B");
    EXPECT_EQ(withBlank.text.size(), 3u);
    EXPECT_EQ(modules(withBlank), modules(withLetter));
    // "A B" sums to 10 + 38 + 11 = 59, so the check character is 59 mod 43 = 16, "G".
    EXPECT_EQ(modules(code39Symbol("A B")), modules(code39Symbol("~4A BG")));
}

TEST(BarCodes, Code128CountsOnlyDrawnCharacters) {
    EXPECT_EQ(modules(code128Symbol("A\x01"
                                    "B")),
              modules(code128Symbol("AB")));
    EXPECT_EQ(code128Symbol("~2AB").textPlace, TextPlace::None);
    EXPECT_EQ(code128Symbol("~3AB").textPlace, TextPlace::Above);
    // Start B, "A", "B", the check character and the stop: 11 modules each, the stop 13.
    EXPECT_EQ(code128Symbol("AB").width - 20, 4 * 11 + 13);
    EXPECT_EQ(code128Symbol("~4AB").width - 20, 3 * 11 + 13);
}

TEST(QrCodes, ModeLevelAndVersion) {
    struct Case {
        std::string_view text;
        QrLevel level;
        int version;
    };
    const Case cases[] = {
        {"2718", QrLevel::M, 1},         {"HELLO WORLD   ", QrLevel::Q, 1},
        {"hello world", QrLevel::Q, 1},  // lower case is bytes, eleven of which fit
        {"hello world!", QrLevel::Q, 2}, {std::string_view("0123456789012345678901234567890123456789"), QrLevel::H, 3},
    };
    for (const auto& [text, level, version] : cases) {
        const auto matrix = makeQrMatrix(text, level);
        ASSERT_TRUE(matrix) << text;
        EXPECT_EQ(matrix->version, version) << text;
        EXPECT_EQ(matrix->size, 4 * version + 17);
    }
    EXPECT_EQ(makeQrMatrix("A", QrLevel::L, 3)->mask, 3);
    EXPECT_FALSE(makeQrMatrix(std::string(3000, 'x'), QrLevel::H));
    EXPECT_TRUE(makeQrMatrix(std::string(2953, 'x'), QrLevel::L));
}

TEST(QrCodes, Version32AlignmentPatternsSitOnTheirCentres) {
    // Centres 6, 34, 60, 86, 112, 138: the pattern at (60, 60) has a dark centre and a light ring.
    std::size_t length = 1000;
    while (makeQrMatrix(std::string(length, 'x'), QrLevel::L)->version < 32) length += 20;
    const auto matrix = makeQrMatrix(std::string(length, 'x'), QrLevel::L);
    ASSERT_EQ(matrix->version, 32);
    EXPECT_TRUE(matrix->at(60, 60));
    EXPECT_FALSE(matrix->at(59, 60));
    EXPECT_TRUE(matrix->at(58, 60));
}

TEST(PdfNumbers, DecimalForm) {
    struct Case {
        long value;
        std::string_view text;
    };
    for (const auto& [value, text] : {Case{5611200, "561.12 "}, Case{0, "0 "}, Case{30000, "3 "}, Case{1, "0.0001 "},
                                      Case{123456789012, "12345678.9012 "}}) {
        EXPECT_EQ(pdfFormatFixed(value), text);
    }
}

}  // namespace
}  // namespace tuvak
