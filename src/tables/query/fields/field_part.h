#pragma once

#include <optional>
#include <string>

#include "runtime/dates.h"
#include "runtime/number.h"
#include "tables/format/item.h"
#include "tables/format/record.h"

namespace tuvak::inline interp {
class ArgumentScanner;
}

namespace tuvak::inline tables {

/// Some characters of a text.
struct Subrange {
    /// From 0; a negative start counts from the end, -1 being the last character.
    int start = 0;
    /// 0: up to the end; negative: up to so many characters before the end.
    int length = 0;

    [[nodiscard]] bool isWhole() const { return start == 0 && length == 0; }
    /// The same characters of a text of `size` characters, with nothing counted from the end; the length is what the
    /// text has of them.
    Subrange within(int size) const;
    bool operator==(const Subrange&) const = default;
};

/// Reads ":length", ":start:length" or "[from:to]"; the bounds in brackets count from 1 and may be "*" (the last
/// character) or "*-n". Without any of these the whole text is meant. Nothing, silently, for a bad form.
[[nodiscard]] std::optional<Subrange> parseSubrangeSpec(ArgumentScanner& arguments);

/// A field, some of its characters or digits, or one part of its date.
struct FieldPart {
    ItemDescriptor item;
    /// For texts and for `Digits`.
    Subrange range;
    /// For dates, periods and dates with time; 0 is the whole value.
    int selector = 0;

    /// The most characters that `text` gives.
    int capacity() const;
    /// In the internal code page.
    std::string text(RecordView record) const;
    NumericValue number(RecordView record) const;
    /// The part of a date or period that the selector asks for; any other value as it is.
    NumericValue select(const NumericValue& value) const;

    /// The rest of the field stays as it is. False when the value does not fit.
    [[nodiscard]] bool storeText(std::string_view text, RecordRef record) const;
    [[nodiscard]] bool storeNumber(const NumericValue& value, RecordRef record) const;

    /// Whether both read the same value from a record.
    [[nodiscard]] bool sameAs(const FieldPart& other) const;
};

/// The decimal places of the item's values; 0 for dates and periods, whose descriptors keep a display form there.
int valueDecimals(const ItemDescriptor& item);

/// Which element of `array` the descriptor `element` is, from 1; 0 when it is none.
int elementIndexOf(const ItemDescriptor& array, const ItemDescriptor& element);

/// The highest selector that the item has; 0 when it is no date and no period.
int lastSelectorOf(const ItemDescriptor& item);

/// The selectors of a date are 1 day, 2 month, 3 year, 4 day of the year and 5 months since the first year; those of a
/// period 1 month and 2 year.
inline constexpr int kLastDateSelector = 5;
inline constexpr int kLastPeriodSelector = 2;
/// A date with time has those of a date, then 6 days since year 0, 7 tenths of a second of the day, 8 hour, 9 minute,
/// 10 tenths of the minute, 11 minute of the day and 12 tenths of the hour.
inline constexpr int kLastDateTimeSelector = 12;

/// Each part counts from 1; all parts of the empty date are 0.
int datePart(int dateCode, int selector);
int dateTimePart(const TimeStamp& stamp, int selector);

}  // namespace tuvak::inline tables
