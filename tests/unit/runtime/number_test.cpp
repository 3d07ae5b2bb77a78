/*
 * Checks arithmetic, comparison, rounding, text layout and storage of NumericValue against literal
 * results. The number format, the settings and the run state are shared by the process, so a test
 * that needs another width selects it before it builds a value, and the fixture puts the default
 * format and an empty run state back. Errors are read from the run state after an operation, and
 * reading clears them.
 */
#include "runtime/number.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "runtime/dates.h"
#include "runtime/number_storage.h"
#include "runtime/number_text.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "support/scratch_directory.h"

namespace tuvak {
namespace {

NumericValue number(std::string_view text) { return number::fromText(text).value(); }

class Numbers : public testing::Test {
protected:
    ~Numbers() override {
        selectNumberFormat(2, true);
        runState() = {};
    }

    /// The number of the error that the last operation reported, or 0.
    static int takeError() { return std::exchange(runState(), {}).lastError; }

    test::ScratchDirectory directory_;
};

TEST_F(Numbers, EachWidthOverflowsAtItsOwnLimit) {
    const struct {
        int limbs;
        bool is64Bit;
        std::string largest;
    } widths[] = {{2, true, "9223372036854775807"},
                  {2, false, std::string(18, '9')},
                  {3, false, std::string(27, '9')},
                  {5, false, std::string(45, '9')}};
    for (const auto& [limbs, is64Bit, digits] : widths) {
        SCOPED_TRACE(digits);
        selectNumberFormat(limbs, is64Bit);
        const NumericValue largest = number(digits);
        EXPECT_EQ(number::toText(number::add(number::negate(largest), NumericValue(0))), "-" + digits);
        // The product with 1000 is beyond the width, but the shift by -3 brings it back into
        // range: the limit applies to the result, not to the value in between.
        EXPECT_EQ(number::multiply(largest, NumericValue(1000), -3), largest);
        EXPECT_EQ(number::compare(largest, largest.withTag(9)), 1);
        EXPECT_EQ(takeError(), 0);
        number::add(largest, NumericValue(1));
        EXPECT_EQ(takeError(), 275);
        number::multiply(largest, NumericValue(-2));
        EXPECT_EQ(takeError(), 275);
        // One more place makes the quotient ten times larger, so a third of the largest value
        // becomes about 3.3 times that value and overflows.
        number::divide(largest, NumericValue(3), 1, Rounding::Nearest);
        EXPECT_EQ(takeError(), 275);
        number::mulDiv(largest, 1);
        EXPECT_EQ(takeError(), 244);
        // Dividing by a default value reports no error and gives a positive row of 9 * limbs
        // nines, even for -5. With 64-bit numbers that is 18 nines, less than the 19-digit limit.
        EXPECT_EQ(number::toText(number::divide(NumericValue(-5), {}, 0, Rounding::Nearest)),
                  std::string(9 * limbs, '9'));
        EXPECT_EQ(takeError(), 0);
    }
}

TEST_F(Numbers, ValuesOfOtherPlacesCompareByValue) {
    constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
    // 12500 with two places is 125.00 and equals 125. Pairs with the largest 64-bit value cannot
    // be brought to common places by multiplying, as 10^18 times that value overflows; their order
    // must still come out right and leave no error.
    const struct {
        NumericValue a, b;
        int order;
    } cases[] = {
        {NumericValue(12500, 2), NumericValue(125), 0},
        {NumericValue(12501, 2), NumericValue(125), 1},
        {NumericValue(-1, 2), NumericValue(0), -1},
        {NumericValue(125), NumericValue(1250001, 4), -1},
        {NumericValue(kLargest, 0), NumericValue(1, 18), 1},
        {NumericValue(-kLargest, 1), NumericValue(-1, 18), -1},
        {NumericValue(kLargest, 18), NumericValue(kLargest), -1},
        {NumericValue(5, 30), NumericValue(5), -1},
    };
    for (const auto& [a, b, order] : cases) {
        SCOPED_TRACE(number::toText(a) + " against " + number::toText(b));
        EXPECT_EQ(number::compare(a, b), order);
        EXPECT_EQ(number::compare(b, a), -order);
    }
    EXPECT_EQ(takeError(), 0);
}

TEST_F(Numbers, OverflowInAUtilityDoesNotStopIt) {
    runState().policy.errors.onlyTellsNumberErrors = true;
    number::add(NumericValue(numberFormat().smallLimit), NumericValue(1));
    EXPECT_FALSE(aborted());
    EXPECT_TRUE(runState().numberOverflowed);
}

TEST_F(Numbers, OnlyAnExactNegativeHalfDependsOnEmptyValues) {
    // -7/2 is -3.5, which gives -3 normally and -4 once empty values are on. Quotients off the
    // half do not change: -159/100 is -1.59 and gives -2 both ways.
    const struct {
        int a, b, plain, withEmptyValues;
    } cases[] = {{7, 2, 4, 4}, {-7, 2, -3, -4}, {7, -2, -3, -4}, {-5, 3, -2, -2}, {-159, 100, -2, -2}, {-4, 3, -1, -1}};
    for (const bool is64Bit : {true, false}) {
        selectNumberFormat(2, is64Bit);
        for (const auto& [a, b, plain, withEmptyValues] : cases) {
            const auto quotient = [&] {
                return number::toInt(number::divide(NumericValue(a), NumericValue(b), 0, Rounding::Nearest));
            };
            EXPECT_EQ(quotient(), plain) << a << '/' << b;
            // Ends with each pass of the loop, so the plain check of the next case runs under the
            // former setting again.
            const ScopedValue on(settings().numbers.emptyValues, true);
            EXPECT_EQ(quotient(), withEmptyValues) << a << '/' << b;
        }
    }
}

TEST_F(Numbers, ScalingRoundsHalfAwayFromZeroUnlessSwitchedOff) {
    EXPECT_EQ(number::withDecimals(number("1.50"), 0), number("2"));
    EXPECT_EQ(number::withDecimals(number("-1.50"), 0), number("-2"));
    EXPECT_EQ(number::withDecimals(number("1.49"), 0), number("1"));
    const ScopedValue off(settings().numbers.round, false);
    EXPECT_EQ(number::withDecimals(number("-1.99"), 0), number("-1"));
}

TEST_F(Numbers, DoublesKeepAsManyPlacesAsFit) {
    EXPECT_EQ(number::toText(number::fromDouble(-2.5, 0)), "-3");
    // Six whole digits leave 12 of 18 digits for places. Thirteen places would make 1.23e18, which
    // fits in 64 bits but exceeds 18 nines.
    EXPECT_EQ(number::fromDouble(123456.789, 15).tag(), 12);
    EXPECT_EQ(number::toText(number::fromDouble(950000.5, 13)), "950000.500000000000");
    EXPECT_EQ(number::toText(number::fromDouble(-1e30, 2)), "-999999999999999999");
    EXPECT_EQ(number::toText(number::fromDoubleAuto(0.25)), "0.2500000000000000");
    EXPECT_EQ(number::toText(number::fromDoubleAuto(123456789.5)), "123456789.500000");
    selectNumberFormat(5, false);
    EXPECT_DOUBLE_EQ(number::toDouble(number("-1234567890123456789012345678901234567890.12")), -1.2345678901234568e39);
}

TEST_F(Numbers, FieldsAreLaidOutByTheirWidthCode) {
    // From 10000 on, the leading digit of the code picks a style and the rest is the width: 10005
    // is five columns with the sign folded into the last digit (} for -0, A for +1), 20004 leaves
    // zero blank, 30012 groups thousands. A negative width pads with zeros. Where the groups do
    // not fit, a gap is given up, as in -1234 567; 12345 overruns three columns rather than lose
    // digits.
    const struct {
        std::string_view value;
        int widthCode;
        std::string_view field;
    } cases[] = {{"12.50", 0, "12.5"},
                 {"12.00", 0, "12"},
                 {"-0.05", 7, "  -0.05"},
                 {"-12.5", -7, "-0012.5"},
                 {"-120", 10005, "0012}"},
                 {"121", 10005, "0012A"},
                 {"0.00", 20004, "    "},
                 {"1234567.5", 30012, " 1 234 567.5"},
                 {"-1234567", 30009, "-1234 567"},
                 {"12345", 3, "12345"}};
    for (const auto& [value, widthCode, field] : cases) {
        EXPECT_EQ(number::digitsOut(number(value), widthCode, number(value).tag()), field);
    }
    EXPECT_EQ(intToDec(-7, -4), "-007");
    EXPECT_EQ(intToDec(2024, -2), "24");
    EXPECT_EQ(intToHex(255, 4), "  FF");
}

TEST_F(Numbers, TypedNumbersAreChecked) {
    using enum TypedNumber::Fault;
    // The comma ends the number, so the length of 5 covers the blank, the sign and 1.5.
    EXPECT_EQ(numberCheck(" -1.5,", 5, 2).value, number("-1.50"));
    EXPECT_EQ(numberCheck(" -1.5,", 5, 2).length, 5);
    EXPECT_EQ(numberCheck("0x1F", 5, 0).value, number("31"));
    EXPECT_TRUE(numberCheck("?", 5, 2).value.isEmpty());
    EXPECT_EQ(numberCheck("1.5", 5, 0).fault, IsWhole);
    EXPECT_EQ(numberCheck("1.555", 5, 2).fault, TooManyDecimals);
    EXPECT_EQ(numberCheck("1234", 5, 2).fault, OutOfRange);
    EXPECT_EQ(numberCheck("-x", 5, 2).fault, NotANumber);
}

TEST_F(Numbers, StoredWordsAreComplemented) {
    selectNumberFormat(3, false);
    // Each word holds four decimal digits, highest first. In a negative number the lowest nonzero
    // word is negated, zeros below it stay 0, and a word n above it becomes -n - 1: -120000 splits
    // into 0, 12, 0 and is stored as -1, -12, 0.
    const std::pair<std::string_view, std::vector<std::int16_t>> cases[] = {
        {"-5", {-1, -1, -5}},
        {"-120000", {-1, -12, 0}},
        {"-100000000", {-1, 0, 0}},
        {"-123456789012345678901234", {-1235, -5679, -9013, -3457, -7891, -1234}}};
    for (const auto& [text, words] : cases) {
        std::vector<std::int16_t> stored(words.size());
        EXPECT_TRUE(number::toWords16(number(text), stored));
        EXPECT_EQ(stored, words);
        EXPECT_EQ(number::toText(number::fromWords16(words)), text);
    }
    std::int16_t oneWord[1];
    EXPECT_FALSE(number::toWords16(NumericValue(10000), oneWord));
    char twoBytes[2];
    EXPECT_TRUE(storeIntBytesChecked(-32768, twoBytes));
    EXPECT_FALSE(storeIntBytesChecked(65536, twoBytes));
}

TEST_F(Numbers, ImagesComeBackInEveryWidth) {
    for (const int limbs : {2, 4}) {
        selectNumberFormat(limbs, true);
        for (const NumericValue& value :
             {number("-1000000000.25"), NumericValue::ofDouble(0.1, 2), number::fromTimeStamp({2024, 8927, 35999})}) {
            EXPECT_EQ(number::fromImage(number::toImage(value)), value);
        }
    }
}

}  // namespace
}  // namespace tuvak
