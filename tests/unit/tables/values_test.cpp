/*
 * Checks how typed record fields store, return and display values and refuse bad ones, largely
 * through tables of cases. Many tests call declare(), which puts one field between two neighbours
 * and must come before any use of item or record. They then work either through set() and get(),
 * which go by field name, or through calls that take the item descriptor and the record, which
 * reach the exact stored bytes. Tests of arrays, value lists and listings load a definition of
 * their own.
 */
#include <sstream>

#include "runtime/dates.h"
#include "support/table_fixture.h"
#include "tables/values/bad_input.h"
#include "tables/values/field_input.h"
#include "tables/values/field_walker.h"
#include "tables/values/stored_numbers.h"
#include "tables/values/text_values.h"
#include "tables/values/value_text.h"

namespace tuvak::test {
namespace {

// The descriptor in item is a copy, so a test can change its code page, decimals or width code
// while set() and get() keep using the definition in fields. The next declare() discards such
// changes.
class Values : public TableFixture {
protected:
    /// A record with the item "x" of this type between two others that must not change.
    void declare(const std::string& type) {
        fields = load("(before(cc:7),x(" + type + "),after(re:1))")->definition;
        item = fields->items[1];
        record = fields->newRecord();
        set(*fields, record, "before", "5");
        set(*fields, record, "after", "z");
    }
    std::string neighbours() const { return get(*fields, record, "before") + get(*fields, record, "after"); }

    DefinitionPtr fields;
    ItemDescriptor item;
    Record record;
};

// Held values are compared as text and must be spelled as get() returns them: "00120" in bc:5 has
// to keep its zeros.
TEST_F(Values, EveryTypeHoldsItsLimitsAndRefusesMore) {
    struct Case {
        std::string type;
        std::vector<std::string> held;
        std::vector<std::string> refused = {};
    };
    // Lengths are counted differently by type. dd:6:2 has six digits before the point, so
    // 999999.99 fits and 1000000 does not. In re:6:2 the six include sign and point: 999.99 and
    // -99.99 fill them, while 1000.00 would need seven.
    const Case cases[] = {
        {"cc:100", {"0", "127"}, {"128", "-1"}},
        {"cc:65535", {"65535"}, {"65536"}},
        {"hm", {"0:00", "23:59"}, {"24:00"}},
        {"dd:6:2", {"999999.99", "-999999.99", "-100.00", "0.01"}, {"1000000"}},
        {"fp:0:4", {"999999999999.9999", "-0.0001"}, {"1000000000000"}},
        {"bc:5", {"99999", "00120"}, {"100000", "-1"}},
        {"c2:2", {"127", "-128"}, {"128"}},
        {"c2:19", {"9223372036854775807", "-9223372036854775807"}},
        {"cv", {"99999999999", "-99999999999"}, {"100000000000"}},
        {"da:10", {"02.01.1830", "31.12.2005", "00.00.0000"}, {"1.1.2007", "1.1.1829"}},
        {"nd:10", {"02.01.1900", "31.12.2075"}, {"31.12.1899", "1.1.2077"}},
        {"sd", {"31.12.9999"}},
        {"dt", {"01.01.1830 00:00:00.0", "31.12.9999 23:59:59.9"}},
        {"mr:7", {"02.1840", "12.2180"}, {"1.2182"}},
        {"no:7", {"02.1900", "12.2240"}, {"12.1899"}},
        {"re:5", {"žluťá", ""}},
        {"re:6:2", {"999.99", "-99.99"}, {"1000", "-100"}},
        {"re:10:-2", {"29.02.2000"}},
        {"re:15:-3", {"29.02.2000 23:59:59.9"}},
        {"re:11:-4", {"2147483647", "-2147483648"}, {"2147483648"}},
        {"re:21:-6", {"01.03.1900 00:00:00.0", "29.02.2000 23:59:59.9"}},
        {"pz:7", {"A/9.-Z0"}},
        {"ut:3", {"Жé€"}},
        {"rv:5", {"dlouh", "k", ""}},
        {"os:3", {"abc"}},
        {"kn:3:0 ano \"už ne\"", {"ano", "už ne", "3"}, {"4", "snad"}},
    };
    for (const Case& c : cases) {
        declare(c.type);
        for (const std::string& value : c.held) {
            EXPECT_TRUE(set(*fields, record, "x", value)) << c.type << ' ' << value;
            EXPECT_EQ(get(*fields, record, "x"), value) << c.type;
        }
        for (const std::string& value : c.refused)
            EXPECT_FALSE(set(*fields, record, "x", value)) << c.type << ' ' << value;
        // Refused values must leave the field alone, so the last held value is still there. For
        // cc:100 the result is "127" and then "5z" from the neighbours.
        EXPECT_EQ(get(*fields, record, "x") + neighbours(), c.held.back() + "5z") << c.type;
    }
}

TEST_F(Values, StoredFormsAreThoseOfTheFiles) {
    // Decimal groups are little-endian 16-bit integers of four digits, highest group first:
    // 1234567 splits into 123 and 4567, which is 0x11D7. -5 is stored as -1 and -5. bc puts the
    // earlier digit in the low half of a byte, so 1234 gives 0x21 0x43.
    const std::tuple<std::string, NumericValue, Record> cases[] = {
        {"dd:6:2", NumericValue(1234567, 2), {123, 0, 0xD7, 0x11}},
        {"dd:8", NumericValue(-5), {0xFF, 0xFF, 0xFB, 0xFF}},
        {"ds:8", NumericValue::empty(), {0, 0x40, 0, 0}},
        {"bc:4", NumericValue(1234), {0x21, 0x43}},
        {"nd", NumericValue(kDayNumberOf1900 + 1), {1, 0}},
        {"re:8:-2", NumericValue(dateToCode({2003, 2, 1})), {'2', '0', '0', '3', '0', '2', '0', '1'}},
        {"re:8:-6", number::fromTimeStamp({2000, 0, 0}), {0x59, 0x68, 0x25, 0, 0, 0, 0, 0}},
    };
    for (const auto& [type, value, bytes] : cases) {
        declare(type);
        ASSERT_TRUE(storeFieldValue(item, value, record)) << type;
        EXPECT_EQ(textOf(fieldBytes(item, record)), textOf(bytes)) << type;
        EXPECT_EQ(fetchFieldValue(item, record), value) << type;
    }
    declare("hm");
    // Writes the raw number, past the conversion in storeFieldValue(). The digits 1230 mean 12:30
    // and are fetched as minutes: 12 * 60 + 30 = 750.
    storeBitField(item, 1230, record);
    EXPECT_EQ(fetchFieldValue(item, record), NumericValue(750));
    declare("re:8:-7");
    // The value tried is 0.29. In double arithmetic 0.29 * 100 comes out just below 29, so a
    // conversion that cut the fraction off would return 28.
    item.decimals = 2;
    EXPECT_TRUE(storeFieldValue(item, NumericValue(29, 2), record));
    EXPECT_EQ(fetchFieldValue(item, record), NumericValue(29, 2));
}

TEST_F(Values, GroupsOfDigitsAreTheSameWrittenAndReadEitherWay) {
    // The first decoder's error is taken before the second one runs, so that each error belongs to
    // one decoder. The type is that of the latest declare(), as item is captured by reference.
    const auto expectReadAlike = [&](RecordView bytes) {
        const NumericValue fast = decodeDecimalGroups(item, bytes);
        const int error = takeError();
        EXPECT_EQ(fast, decodeStoredNumber(item, bytes)) << item.length << ' ' << number::toText(fast);
        EXPECT_EQ(takeError(), error) << item.length << ' ' << number::toText(fast);
    };
    // Rounding, carries into a group, the largest of a field and the largest of a number.
    std::vector<NumericValue> values = {NumericValue::empty(2), NumericValue::ofDouble(-12.345, 2),
                                        NumericValue(std::numeric_limits<std::int64_t>::min())};
    std::istringstream texts(
        "0.00 0.01 -0.01 12345.67 -12345.67 -100.00 -1000000.00 999999.99 1000000.00 -999999.99 123.456 -123.455 7 "
        "-0.0005 99999999 999999999999999999 -999999999999999999 1000000000000000000 9223372036854775807 "
        "-9223372036854775807 10000 -10000 -1.00 -100000000 100000000.01 -100000000.01");
    for (std::string text; texts >> text;) {
        values.push_back(number::fromText(text).value());
    }
    for (const char* type :
         {"dd:8:2", "dd:4", "dd:16", "dd:16:2", "dd:20", "dd:24:2", "dd:28:2", "dd:40:3", "ds:8:2"}) {
        declare(type);
        for (const NumericValue& value : values) {
            // Both buffers start with the same filler, so comparing them also covers bytes an
            // encoder leaves unwritten when the value does not fit.
            Record fast(item.valueBytes(), 0xAA);
            Record ordinary = fast;
            const bool fits = encodeStoredNumber(item, value, ordinary);
            const int error = takeError();
            EXPECT_EQ(encodeDecimalGroups(item, value, fast), fits) << type << ' ' << number::toText(value);
            EXPECT_EQ(takeError(), error) << type << ' ' << number::toText(value);
            EXPECT_EQ(fast, ordinary) << type << ' ' << number::toText(value);
            expectReadAlike(fast);
        }
    }
    // Damaged groups, and more digits than a number holds, give the same value and the same error.
    const std::vector<Record> stored = {
        {0xFF, 0x7F, 0, 0, 0, 0, 0, 0, 0, 0}, {0xFF, 0xFF, 5, 0, 0, 0, 0, 0, 0, 0},
        {0xF0, 0xD8, 0, 0, 0, 0, 0, 0, 0, 0}, {0x0F, 0x27, 0x0F, 0x27, 0x0F, 0x27, 0x0F, 0x27, 0x0F, 0x27},
        {0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0},    {0xF1, 0xD8, 0xF1, 0xD8, 0xF1, 0xD8, 0xF1, 0xD8, 0xF1, 0xD8},
        {0, 0, 0x64, 0, 0, 0, 0, 0, 0, 0},    {0xFF, 0xFF, 0x9B, 0xFF, 0, 0, 0, 0, 0, 0},
    };
    // A group can hold -9999 to 9999. Among the rows, 0x7FFF is 32767 and 0xD8F0 is -10000, both
    // outside, and 0xFFFF before 5 mixes signs. Five groups of 0x270F make twenty nines, more than
    // 64 bits hold. dd:16 reads four groups of a row, dd:20 all five.
    for (const char* type : {"dd:16", "dd:20"}) {
        declare(type);
        for (const Record& bytes : stored) expectReadAlike(RecordView(bytes).first(item.valueBytes()));
    }
    // Groups of nothing but 0 or -1 in front of damaged ones.
    declare("dd:28");
    // Four filler bytes add two groups, so a ten-byte row reaches the fourteen bytes of dd:28.
    // Bytes of 0xFF read as groups of -1.
    for (const Record& bytes : stored) {
        for (const std::uint8_t filler : {0x00, 0xFF}) {
            Record longer(4, filler);
            longer.insert(longer.end(), bytes.begin(), bytes.end());
            expectReadAlike(RecordView(longer).first(item.valueBytes()));
        }
    }
}

TEST_F(Values, FixedTextsArePaddedOrCutBeforeATokenAndConverted) {
    const std::string token = std::string{kTokenLead, kTokenMark} + "A ";
    // The token takes four characters. After "ab" it just fills the six, but after "abc" it would
    // need seven, so it is dropped whole and spaces take its place.
    const std::pair<std::string, std::string> cases[] = {
        {"ab", "ab    "}, {"abcdef", "abcdef"},         {"abcdefgh", "abcdef"},
        {"", "      "},   {"ab" + token, "ab" + token}, {"abc" + token, "abc   "},
    };
    declare("re:6");
    for (const auto& [text, stored] : cases) {
        ASSERT_TRUE(storeFieldText(item, text, record)) << text;
        EXPECT_EQ(textOf(fieldBytes(item, record)), stored) << text;
        EXPECT_EQ(neighbours(), "5z") << text;
    }
    // A field in another code page than the internal one holds the text in its own.
    const std::string internal = encodeTextCodePage("žluť", CodePage::Utf8, internalCodePage());
    // Four letters take four bytes in Windows-1250, which leaves two for spaces. Fetching converts
    // the text back to the internal code page but keeps the padding.
    item.codePage = static_cast<int>(CodePage::Windows1250);
    ASSERT_TRUE(storeFieldText(item, internal, record));
    EXPECT_EQ(textOf(fieldBytes(item, record)),
              encodeTextCodePage("žluť", CodePage::Utf8, CodePage::Windows1250) + "  ");
    EXPECT_EQ(fetchFieldText(item, record), internal + "  ");
}

TEST_F(Values, ArrayElementsDoNotOverlap) {
    for (const char* type : {"cc:31", "bc:3", "re:3", "dd:5", "pz:4", "rv:6", "c2:5"}) {
        fields = load("(x[7](" + std::string(type) + "),y(rv:4))")->definition;
        record = fields->newRecord();
        set(*fields, record, "y", "tail");
        const auto element = [&](int index) { return itemElement(fields->items[0], index); };
        // The mixed order makes writes land beside finished elements, such as 3 between 2 and 4,
        // and nothing is read until all seven are stored.
        for (const int index : {7, 1, 4, 2, 6, 3, 5})
            EXPECT_TRUE(storeFieldValue(element(index), NumericValue(index * 4), record));
        for (int index = 1; index <= 7; ++index)
            EXPECT_EQ(number::toInt(fetchFieldValue(element(index), record)), index * 4) << type;
        EXPECT_EQ(get(*fields, record, "y"), "tail");
    }
}

TEST_F(Values, TextsAreReadAsNumbersAndDates) {
    EXPECT_EQ(textToNumberValue(" 12.50-"), NumericValue(-1250, 2));
    EXPECT_EQ(textToNumberValue("1.2.2003"), NumericValue(dateToCode({2003, 2, 1})));
    EXPECT_EQ(textToNumberValue("01.02.2003 23:05"), number::fromTimeStamp(toTimeStamp({{2003, 2, 1}, {23, 5}})));
    EXPECT_TRUE(dateTimeFromDayAndMillis(2415021, 0).isZero());
}

TEST_F(Values, DisplayFollowsWidthCodeAndForm) {
    struct Case {
        std::string type, value;
        int widthCode, form;
        std::string shown;
    };
    // For a date, width 8 shortens the year and writes # before the 03 of 2003, where 1999 keeps
    // the point. -10 blanks the day's leading zero, yet -6 gives a number leading zeros. 62006
    // shows hours and minutes: 1.75 becomes 1:45, as 0.75 * 60 = 45.
    const Case cases[] = {
        {"nd", "1.2.1999", 8, 0, "01.02.99"},
        {"nd", "1.2.2003", 8, 0, "01.02#03"},
        {"nd", "1.2.2003", 12, 0, "  01.02.2003"},
        {"nd", "1.2.2003", -10, 0, " 1.02.2003"},
        {"nd", "1.2.2003", 4, 3, "2003"},
        {"nd", "1.2.2003", 7, 5, "02.2003"},
        {"nd", "1.2.2003", 321, 0, "2003-02-01"},
        {"nd", "1.2.2003", 456, 0, "1-2-03"},
        {"nd", "", 8, 0, "00.00.00"},
        {"nd", "", 20008, 0, "        "},
        {"no", "", 7, 0, "01.1900"},
        {"mr", "3.1999", 6, 0, " 03.99"},
        {"dt", "1.2.2003 4:05:06", 16, 0, "01.02.2003 04:05"},
        {"dt", "1.2.2003 4:05:06", 30008, 0, "04:05:06"},
        {"dd:8:2", "-1234.5", 30011, 2, "  -1 234.50"},
        {"dd:8:2", "0", 20005, 2, "     "},
        {"dd:8:2", "1.5", 0, 2, "1.5"},
        {"dd:8:2", "1.5", -6, 2, "001.50"},
        {"dd:8:2", "1.75", 62006, 2, "  1:45"},
        {"dd:8", "64388", 50010, 0, "02.02.2003"},
        {"re:9", "ab", 5, 0, "ab"},
        {"re:9", "abcdefg", 5, 0, "abcde"},
        {"kn:3:0 ano", "ano", 5, 0, "ano  "},
        {"kn:3:0 ano", "2", 5, 0, "    2"},
    };
    for (const Case& c : cases) {
        declare(c.type);
        set(*fields, record, "x", c.value);
        // Codes above 32767 turn negative in 16 bits: 62006 becomes 62006 - 65536 = -3530, and
        // that is what the formatter sees.
        item.widthCode = static_cast<std::int16_t>(c.widthCode);
        // For a number this is the count of decimals. For a date it selects the parts shown: 3 the
        // year, 5 month and year.
        item.decimals = c.form;
        item.separator = '-';
        EXPECT_EQ(formatFieldText(item, record), c.shown) << c.type << ' ' << c.widthCode;
    }
}

TEST_F(Values, TypedInputIsCheckedAndABadValueChangesNothing) {
    std::string message;
    // The handler writes to a local string, so the previous handlers must be put back before the
    // test returns.
    const auto previous = setInputErrorHandlers({.show = [&](std::string_view text) { message = toUtf8(text); }});
    // The third entry is the field's text on success and the message on refusal. ANO must match a
    // whole name in either case of letters, so it finds "ano" and not "anoano", which begins
    // alike.
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"nd:10", "29.2.2004", "29.02.2004"},
        {"nd:10", "29.2.2003", "Den z rozsahu"},
        {"nd:10", "31.4.2003", "Den z rozsahu"},
        {"nd:10", "1.13.2003", "Mesic z rozsahu"},
        {"nd:10", "1.1.2077", "Datum z rozsahu"},
        {"nd:10", "1.1.1899", "Datum z rozsahu"},
        {"da:10", "1.1.2006", "Datum z rozsahu"},
        {"nd:10", "\"1.2#03\"", "01.02.2003"},
        {"dt:19", "{1.2.2003 23:05:06}", "01.02.2003 23:05:06"},
        {"no:7", "!3.2001", "03.2001"},
        {"hm", "930", "9:30"},
        {"hm", "2400", "Datum z rozsahu"},
        {"dd:2:2", "-1.5", "-1.50"},
        {"dd:2:2", "100", "číslo z rozsahu"},
        {"dd:2:2", "1x", "chybný oddělovač"},
        {"cc:9", "-1", "Číslo nesmí mít znaménko!"},
        {"re:6", "\"a\\\"b\" rest", "a\"b"},
        {"re:3", "abcdef", "abc"},
        {"re:3", "?", ""},
        {"kn:3:0 anoano ano", "ANO", "ano"},
        {"so", "missing.bin", "Soubor neexistuje"},
    };
    for (const auto& [type, typed, outcome] : cases) {
        declare(type);
        const Record before = record;
        message.clear();
        const bool bad = parseFieldValue(item, typed, record) == FieldInput::Bad;
        EXPECT_EQ(bad ? message : get(*fields, record, "x"), outcome) << type << ' ' << typed;
        EXPECT_TRUE(!bad || record == before) << typed;
    }
    setInputErrorHandlers(previous);
}

TEST_F(Values, TypedValuesFollowEachOtherAndComparedOnesWiden) {
    fields = load("(a(dd:3),b(re:5),c(dd:3),d(da))")->definition;
    record = fields->newRecord();
    set(*fields, record, "c", "9");
    ArgumentScanner line("12, x y,@,31.4.2020");
    // Each call continues where the last one stopped. The blank before x is skipped, the one
    // inside is kept, and @ leaves the field's 9 in place.
    for (int i = 0; i < 3; ++i) parseNumberOrDate(fields->items[i], line, record, {.terminator = ','});
    EXPECT_EQ(get(*fields, record, "a") + get(*fields, record, "b") + get(*fields, record, "c"), "12x y9");

    ItemDescriptor compared = fields->items[3];
    compared.picture = -1;
    // The call fills item through widened, and the fetch goes by that description. Here the 31st
    // of April is brought back to the 30th, while plain typed input above refuses such a day.
    ASSERT_EQ(parseNumberOrDate(compared, line, record, {.widened = &item}), FieldInput::Done);
    EXPECT_EQ(fetchFieldValue(item, record), NumericValue(dateToCode({2020, 4, 30})));
}

TEST_F(Values, ListingLabelsFieldsAndBreaksLongLines) {
    fields = load("(cis(dd:3),pole[3](cc:9),text(re:40))")->definition;
    record = fields->newRecord();
    EXPECT_TRUE(storeFieldValue(itemElement(fields->items[1], 2), NumericValue(7), record));
    set(*fields, record, "text", "jedna dve tri ctyri pet sestsedmosmdevet");
    std::vector<std::string> lines;
    OutputLine line([&](std::string_view text, LineBreak) { lines.emplace_back(text); }, {.limit = 16, .indent = 2});
    forEachField(line, *fields, record);
    // Lines break after a blank where they can. "sestsedmosmdevet" has 16 letters, but only 14 fit
    // behind the indent of two, so it is cut into 14 and 2.
    const std::vector<std::string> expected{"Cis =   0 ",       "Pole =0 7 0",      "Text :jedna dve ",
                                            "  tri ctyri pet ", "  sestsedmosmdev", "  et Vm =0"};
    EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace tuvak::test
