// The layout form of a print format: what it compiles to, and the numbered errors of a damaged one.

#include "print/print_format.h"
#include "unit/tables/query_fixture.h"

namespace tuvak::test {
namespace {

class LayoutForm : public QueryTest {
protected:
    void SetUp() override { makeTable("(jmeno(re:9)) zak", {"jmeno:=\"Eva\""}); }

    std::optional<PrintFormat> compile(std::string_view text) {
        runState() = {};
        layout_ = opened("zak");
        FormatContext context;
        return printFormatCommands(Answers(text), *layout_, context);
    }

    std::unique_ptr<Layout> layout_;
};

TEST_F(LayoutForm, PlacesCaptionsTextsAndFieldsRowByRow) {
    const auto format =
        compile(".gpl(263,0,0,0,-1, 102 0,0,400,100 Adresy, 1 2,0,30,1, 4 0,1,20,1(10u) Jméno: |jmeno, 0)");
    ASSERT_TRUE(format);
    ASSERT_EQ(format->size(), 5u);
    EXPECT_EQ((*format)[0].text, "002,000,y007<030>j@");  // the colour is the low byte of the first number
    EXPECT_EQ((*format)[0].column, 2);
    EXPECT_EQ((*format)[1].item.display.separator, kNewLineSeparator);
    EXPECT_EQ(toUtf8((*format)[2].text), "Jméno: ");
    EXPECT_EQ((*format)[2].column, 0);
    EXPECT_EQ((*format)[3].kind, PrintEntry::Kind::Field);
    EXPECT_EQ((*format)[3].item.display.widthCode, 30010);  // "u" adds its code to the bracketed width
    EXPECT_EQ((*format)[4].item.display.separator, kNewLineSeparator);
}

TEST_F(LayoutForm, DamagedFormIsANumberedError) {
    const struct {
        std::string_view text;
        Error error;
    } cases[] = {
        {".gpl(7,0,0,0,-1, 4 0,1,20,1 Jméno: jmeno, 0)", Error::BadTextItemFormat},  // no "|" before the field
        {".gpl(7,0,0,0,-1, 4 0,1,20,1 Jméno: |nikde, 0)", Error::UnknownNameInFormat},
        {".gpl(7,0,0,0,-1, 1 2,0,30,1(10, 0)", Error::BadSeparator},  // an unclosed width
        {".gpl(7,0,0,0,-1, 1 2,0,30,1", Error::BadSeparator},         // no 0 code
        {".gpl(7,0,0,0,-1, 0 x", Error::BadSeparator},                // no ")" behind it
        {".gpl(7,0,0,0,-1, 105 0,0,1,1, 0)", Error::BadFormatParameters},
    };
    for (const auto& [text, error] : cases) {
        EXPECT_FALSE(compile(text)) << text;
        EXPECT_EQ(runState().lastError, static_cast<int>(error)) << text;
    }
}

}  // namespace
}  // namespace tuvak::test
