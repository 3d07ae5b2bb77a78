/*
 * Holds two quick conversions, text to decimal number and UTF-8 to the code page, to the results
 * of the slower general ones. The expected values are computed by the general routines, so the
 * tests prove agreement and not any fixed output. The decimal reader may also decline by returning
 * nothing, and a second list pins down inputs that it has to leave alone.
 */
#include <gtest/gtest.h>

#include "runtime/code_page.h"
#include "runtime/number_text.h"
#include "tables/odbc/odbc_columns.h"

namespace tuvak::test {
namespace {

// The quick readers of values from a driver must agree with the general ones wherever they answer.

TEST(OdbcValues, PlainDecimalsAgreeWithTheGeneralReader) {
    // The 18 digits of 123456789012345678 must still be answered, while the 19-digit number in the
    // list below must be declined.
    const std::string_view plain[] = {"0",
                                      "7",
                                      "-7",
                                      "174.22",
                                      "-0.50",
                                      "007.10",
                                      "123456789012345678",
                                      "-99999999.999999999",
                                      "0.00000000000000001"};
    for (const std::string_view text : plain) {
        const auto quick = plainDecimal(text);
        ASSERT_TRUE(quick.has_value()) << text;
        EXPECT_EQ(quick, number::fromText(text)) << text;
    }
    // These are left to the general reader.
    const std::string_view other[] = {
        "", "-", ".5", "5.", "1e5", " 5", "5 ", "+5", "1,5", "--1", "1.2.3", "1234567890123456789", "NaN", "0x10"};
    for (const std::string_view text : other) EXPECT_FALSE(plainDecimal(text).has_value()) << text;
}

TEST(OdbcValues, NarrowingRunsOfPlainCharactersAgreesWithDecodingAll) {
    // The leading mark is a literal of its own because the "a" that follows is a hex digit and
    // would be read into the escape.
    const std::string_view texts[] = {"",
                                      "jméno 17422",
                                      "Žluťoučký kůň úpěl ďábelské ódy",
                                      std::string_view("tab\there\r\nnul\x00end", 15),
                                      "\xEF\xBB\xBF"
                                      "after a mark",
                                      "stray \x80 and cut \xC3",
                                      "\xC3\x28 bad trail, \xF0\x9F\x98\x80 beyond the plane",
                                      "\xE2\x82\xAC \xE2\x80\x93 \xC2\xA0 \x7F",
                                      "ěščř€ž\xA9é\xC1\x81ß"};
    for (const std::string_view text : texts) {
        // Starts filled, so output that was appended to old content instead of replacing it would
        // differ.
        std::string narrow = "stale";
        narrowUtf8(text, narrow);
        EXPECT_EQ(narrow, utf16ToCodePage(utf8ToUtf16(text))) << text;
    }
}

}  // namespace
}  // namespace tuvak::test
