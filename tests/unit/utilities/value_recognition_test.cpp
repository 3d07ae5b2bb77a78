#include "utilities/exchange/value_recognition.h"

#include <gtest/gtest.h>

#include <vector>

namespace tuvak {
namespace {

/// The order that a column of these dates is read in.
ForeignDate::Order orderOf(const std::vector<std::string_view>& column) {
    ValueEvidence evidence;
    for (const std::string_view text : column) {
        const auto date = recogniseShortDate(text);
        EXPECT_TRUE(date) << text;
        if (date) evidence.noteDate(*date);
    }
    return evidence.order();
}

TEST(ValueEvidence, DatesTellTheOrderOfDayAndMonth) {
    using enum ForeignDate::Order;
    const std::pair<std::vector<std::string_view>, ForeignDate::Order> cases[] = {
        {{"03.04.2020", "2020-12-31"}, DayFirst},
        {{"04/13/2020", "01/02/2020"}, MonthFirst},
        {{"04/13/2020", "13/04/2020"}, DayFirst},
        {{"5.3.2020", "2020.12.01"}, DayFirst},
        {{"4.13.2020"}, MonthFirst},
    };
    for (const auto& [column, order] : cases) EXPECT_EQ(orderOf(column), order) << column.front();
}

TEST(ValueEvidence, AYearFirstDateLeavesTheOrderOpen) {
    // Its parts stand in a fixed order, so even a second part above 12 says nothing about the other dates.
    ValueEvidence evidence;
    evidence.noteDate({.first = 5, .second = 13, .year = 2020, .yearFirst = true});
    EXPECT_EQ(evidence.order(), ForeignDate::Order::DayFirst);
    evidence.noteDate(*recogniseDate("01.13.2020"));
    EXPECT_EQ(evidence.order(), ForeignDate::Order::MonthFirst);
    EXPECT_EQ(evidence.dates, 2);
}

TEST(ValueEvidence, NumbersKeepTheMostDigitsOnEitherSide) {
    ValueEvidence evidence;
    for (const std::string_view text : {"-1 234,5", "7.125", "12"}) evidence.noteNumber(*recogniseNumber(text));
    EXPECT_EQ(evidence.numbers, 3);
    EXPECT_EQ(evidence.wholeDigits, 4);
    EXPECT_EQ(evidence.decimals, 3);
}

}  // namespace
}  // namespace tuvak
