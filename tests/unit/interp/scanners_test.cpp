/*
 * Feeds short texts to the interpreter's scanners and compares the values read and the place where
 * reading stops. Some tests read from the statement line of a context; others read parameters
 * through a source, which takes them from program lines or from the statement itself. Calls on one
 * text go on where the last one stopped, so the expectations must keep the order of the text.
 * Results also hang on global settings and run state, for which the fixture puts in defaults.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "interp/context.h"
#include "interp/expressions.h"
#include "interp/line_source.h"
#include "interp/parameter_sources.h"
#include "interp/placement.h"
#include "interp/scanner.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"

namespace tuvak {
namespace {

class Scanners : public testing::Test {
protected:
    InterpreterContext context;
    ScopedValue<Settings> savedSettings{settings(), Settings()};
    ScopedValue<RunState> savedState{runState(), RunState()};
};

TEST_F(Scanners, ATokenIsOneCharacterInBothDirections) {
    // FD 41 01 is one token with its low byte first: 0x41 + 0x01 * 256 = 0x141. The 02 before it
    // is passed over. previous() does not move the position, as the call after it goes on behind
    // the token.
    context.line.load("a\x02\xFD\x41\x01\tb");
    EXPECT_EQ(context.line.nextChar(), 'a');
    EXPECT_EQ(context.line.nextChar(), 0x141);
    EXPECT_EQ(context.line.previous(), 0x141);
    EXPECT_EQ(context.line.skipBlanks(), 'b');
}

TEST_F(Scanners, NamesAndStringArguments) {
    context.line.load(R"( <Total> A$b$c "ab"%4,bare word)");
    EXPECT_EQ(scanIdentifier(context), "$total");
    // A second '$' ends the name, so "A$b$c" splits into "a$b" and "$c".
    EXPECT_EQ(scanIdentifier(context), "a$b");
    EXPECT_EQ(scanIdentifier(context), "$c");
    // %4 widens "ab" to four characters; the comma is left for accept().
    EXPECT_EQ(scanStringArg(context)->text, "ab  ");
    EXPECT_TRUE(context.line.accept(','));
    EXPECT_EQ(scanStringArg(context, ' ')->text, "bare");
}

TEST_F(Scanners, IntegerArguments) {
    EXPECT_TRUE(context.variables.assignVariable("price", NumericValue(150, 2)));
    context.line.load("1+2*3, -7/2,,(1+2)*3,price,<107>)x");
    // Each call also takes the comma behind its value, and an empty place counts as 0. The -3.5 of
    // -7/2 is cut towards zero.
    for (const int expected : {7, -3, 0, 9, 150}) EXPECT_EQ(evalIntArgument(context)->value, expected);
    const auto colour = evalIntArgument(context);
    EXPECT_EQ(std::tie(colour->value, colour->end), std::tuple(0x0F, ')'));
    EXPECT_EQ(context.line.rest(), "x");

    settings().language.version3 = false;
    context.line.load("1+2*3");
    // Without the version 3 rules the operators work from left to right: (1 + 2) * 3 = 9.
    EXPECT_EQ(evalIntArgument(context)->value, 9);
}

TEST_F(Scanners, ParameterLinesComeWithoutCommentsAndEndAtThePercentSign) {
    settings().language.substitution = true;
    EXPECT_TRUE(context.variables.assignVariable("n", number::fromInt(12)));
    // The <* *> comment runs over a line break, so "Name" and "X" join into one name, which is
    // read in lower case.
    TextLineSource program(".;skipped\nName<* a\nb *>X,'n' -1.25\n'missing'\n %\nnext");
    ProgramParameters source(context, program);
    ArgumentScanner& arguments = context.arguments;

    arguments.beginLine(&source);
    const ArgumentName name = arguments.readName(12);
    EXPECT_EQ(std::tie(name.text, name.end), std::tuple("namex", ','));
    EXPECT_EQ(arguments.readInt().value, 12);
    // Drops the unread " -1.25" and goes on to the next line of the same source.
    arguments.beginLine();
    EXPECT_EQ(arguments.takeRest(), "!!!Chyba substituce!!!");
    EXPECT_EQ(arguments.nextChar(), ArgumentScanner::kLineEnd);
    // Asking for the end leaves the run going; reading on past it aborts. "next" is not reached,
    // so the line number stays 5.
    EXPECT_TRUE(arguments.atSourceEnd());
    EXPECT_FALSE(aborted());
    EXPECT_EQ(arguments.nextChar(), 0);
    EXPECT_TRUE(aborted());
    EXPECT_EQ(program.lineNumber(), 5);
}

TEST_F(Scanners, ParametersInAStatement) {
    // '%' gives a '!' inside a parameter, while a plain '!' begins a comment that hides "d" as
    // well. The first read past the end only returns nothing, the second aborts.
    StatementParameters source("a||b%c! comment|d");
    for (const char* expected : {"a", "", "b!c"}) EXPECT_EQ(source.readArgumentLine(), expected);
    EXPECT_EQ(source.readArgumentLine(), std::nullopt);
    EXPECT_FALSE(aborted());
    EXPECT_EQ(source.readArgumentLine(), std::nullopt);
    EXPECT_TRUE(aborted());
}

TEST_F(Scanners, Dates) {
    using enum DateArgumentForm;
    settings().dates.workingMonth = 6;
    settings().dates.workingYear = 2020;
    const auto read = [](std::string_view text, DateArgumentForm form) {
        const auto date = ArgumentScanner(text).readDate(form);
        return date ? std::tuple(date->day, date->month, date->year) : std::tuple(-1, -1, -1);
    };
    // Behind '#' the year 24 means 2024, which is 124 since 1900; behind '.' it means 1924.
    EXPECT_EQ(read("5.3#24", DateSince1900), std::tuple(5, 3, 124));
    EXPECT_EQ(read("5.3.24", DateSince1900), std::tuple(5, 3, 24));
    EXPECT_EQ(read("5.3.1850", DateSince1900), std::tuple(5, 3, -50));
    EXPECT_EQ(read("5.3.", DateFullYear), std::tuple(5, 3, 2020));
    EXPECT_EQ(read("5", DateFullYear), std::tuple(5, 6, 2020));
    EXPECT_EQ(read("?", DateFullYear), std::tuple(0, 0, 0));
    EXPECT_EQ(std::get<2>(read("3.2024", PeriodSince1900)), 124);
    for (const char* bad : {"31.13.24", "5x3", "1.1.2071"}) EXPECT_EQ(std::get<0>(read(bad, DateSince1900)), -1) << bad;
    // With the pivot at 30 a year of 24 falls into this century.
    settings().dates.centuryPivot = 30;
    EXPECT_EQ(read("5.3.24", DateFullYear), std::tuple(5, 3, 2024));
    EXPECT_EQ(read("2.5.99999", DateFullYear), std::tuple(2, 5, 99999));
    for (const char* far : {"2.5.333333335", "2.5.2147483647"}) {
        EXPECT_EQ(std::get<0>(read(far, DateFullYear)), -1) << far;
    }
}

TEST_F(Scanners, WindowPlacesAndSizes) {
    // The literal is split because "\xEE5" would be read as a single, longer hex escape.
    context.line.load(
        "+%\xEE"
        "5");
    EXPECT_EQ(operandPrefix(context),
              placement::kPlus | placement::kPercent | placement::kCentre | placement::kMiddle | 0x40);
    EXPECT_EQ(operandPrefix(context), 0);
    EXPECT_EQ(context.line.rest(), "5");

    // Rows hold dimension, cell, extent and size. 9923 gives 424, the largest multiple of 8 within
    // two thirds of 640; 9910 gives a tenth; -2 leaves out two cells, 640 - 16 = 624. 50 cells of
    // 8 are held to the extent of 100, yet 1000 cells of 1 go beyond it.
    constexpr int kCases[][4] = {{9900, 8, 640, 640}, {9923, 8, 640, 424}, {9910, 8, 640, 64},
                                 {-2, 8, 640, 624},   {50, 8, 100, 100},   {1000, 1, 100, 1000}};
    for (const auto& [dimension, cell, extent, size] : kCases) {
        EXPECT_EQ(resolveWindowExtent(dimension, cell, extent), size) << dimension;
    }
}

}  // namespace
}  // namespace tuvak
