#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/number.h"

// Numbers and dates as other systems write them.

namespace tuvak::inline utilities {

struct ForeignNumber {
    bool negative = false;
    std::string whole;     ///< the digits before the decimal mark
    std::string fraction;  ///< and behind it

    /// Nothing when it is out of range.
    [[nodiscard]] std::optional<NumericValue> value() const;
};

/// A whole text such as " -1 234,50". The last "." or "," is the decimal mark; single blanks and no-break spaces
/// may part the thousands.
[[nodiscard]] std::optional<ForeignNumber> recogniseNumber(std::string_view text);

/// Also a number with a unit or currency behind it, such as "-1 234,50 Kč" or "15 %": the unit is left out.
[[nodiscard]] std::optional<ForeignNumber> recogniseAmount(std::string_view text);

/// A date whose order of day and month only the other values of its column can tell.
struct ForeignDate {
    enum class Order { DayFirst, MonthFirst };

    int first = 0;
    int second = 0;
    int year = 0;
    bool yearFirst = false;  ///< then `first` is the day, whatever the order

    /// The date code; nothing for a day that does not exist or that a date item cannot hold.
    [[nodiscard]] std::optional<int> code(Order order) const;
};

/// "31.12.2020", "12/31/2020" or "2020-12-31", with any separator, if it is a date in one of the two orders.
[[nodiscard]] std::optional<ForeignDate> recogniseDate(std::string_view text);

/// Also "5.3.2020" or "05.3.2020": full stops, and a day or month of one digit.
[[nodiscard]] std::optional<ForeignDate> recogniseShortDate(std::string_view text);

/// What the values of one column of an imported file have shown: how many were dates, numbers and texts, the longest,
/// the most digits on either side of the decimal mark, and which order of day and month the dates leave open.
struct ValueEvidence {
    int dates = 0;
    int numbers = 0;
    int texts = 0;
    bool dayFirst = false;    ///< a first part above 12
    bool monthFirst = false;  ///< a second part above 12
    int longest = 0;
    int wholeDigits = 0;
    int decimals = 0;

    /// A date whose year stands first fixes its own order and tells nothing of the others.
    void noteDate(const ForeignDate& date);
    void noteNumber(const ForeignNumber& number);
    /// Month first only where a date needs it and none needs the day first.
    [[nodiscard]] ForeignDate::Order order() const;
};

}  // namespace tuvak::inline utilities
