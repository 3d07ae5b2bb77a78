/*
 * Turns the letters and the width of a substitution into a ValueFormat and renders values by it.
 * scanValueFormat fills the struct from the statement line, formatPlainValue chooses the rendering
 * by the type of the value, and layOut aligns and pads the result as a separate step. Numbers that
 * are not written in hexadecimal pass through a single integer, the width code, which packs the
 * style, the width and, in its sign, a padding choice. ValueFormat::widthCode packs it and
 * appendFormattedValue unpacks it, so the two have to change together.
 */
#include "interp/value_format.h"

#include <fmt/core.h>

#include <algorithm>

#include "interp/context.h"
#include "interp/date_input.h"
#include "interp/expressions.h"
#include "interp/scanner.h"
#include "runtime/coded_text.h"
#include "runtime/dates.h"
#include "runtime/letters.h"
#include "runtime/number_text.h"
#include "runtime/settings.h"

namespace tuvak::inline interp {
namespace {

/// A width code holds widths below this.
constexpr std::size_t kWidestCoded = kWidthModifierStep / 2 - 1;
// These are the lengths of "05.03.24", "05.03.2024" and "03.2024"; the last two are where the year
// gets four digits.
constexpr std::size_t kShortDateWidth = 8;
constexpr std::size_t kLongDateWidth = 10;
constexpr std::size_t kLongPeriodWidth = 7;

// For 2024 the full form is ".2024" and the short one the separator chosen for that year with
// "24". An empty date has a plain dot, as its year 0 should not choose a separator.
std::string yearText(int year, bool full, bool empty) {
    if (full) return fmt::format(".{:04}", year);
    return fmt::format("{}{:02}", empty ? '.' : yearSeparatorFor(year), year % 100);
}

// A missing date is written with zeros, "00.00.00" or "00.00.0000", so it keeps the shape of a
// real one.
std::string dateText(const std::optional<Date>& date, std::size_t width) {
    const Date shown = date.value_or(Date{0, 0, 0});
    return fmt::format("{:02}.{:02}", shown.day, shown.month) + yearText(shown.year, width >= kLongDateWidth, !date);
}

/// The widths 2, 5 and 8 end behind the hour, the minute and the second.
std::string timeText(const TimeOfDay& time, std::size_t width) {
    // The text is ten characters long, as in "12:34:56.7". Only the three widths below cut it; a
    // width of 4 or 0 gives all of it.
    const std::string text = fmt::format("{:02}:{:02}:{:02}.{}", time.hour, time.minute, time.second, time.tenths);
    return width == 2 || width == 5 || width == 8 ? text.substr(0, width) : text;
}

std::string dateTimeText(const NumericValue& value, WidthStyle style, std::size_t width) {
    const DateTime moment = fromTimeStamp(number::toTimeStamp(value));
    // With the grouped style, which the letters "t" and "u" set, only the time is shown.
    if (style == WidthStyle::Grouped) return timeText(moment.time, width);
    std::string text = dateText(moment.date.year == 0 ? std::nullopt : std::optional(moment.date), width);
    // The date and a blank take 11 characters and the time gets the rest: width 19 leaves 8, which
    // gives "05.03.2024 12:34:56". Width 11 leaves 0, for which timeText answers its whole text.
    if (width > kLongDateWidth) text += ' ' + timeText(moment.time, width - kLongDateWidth - 1);
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

std::string calendarText(const NumericValue& value, WidthStyle style, std::size_t width) {
    const int code = number::toInt(value);
    std::string text;
    if (style == WidthStyle::Date) {
        text = dateText(code <= 0 ? std::nullopt : std::optional(dateFromCode(code)), std::max(width, kShortDateWidth));
    } else {
        const Date first = code <= 0 ? Date{0, 0, 0} : dateFromPeriod(code);
        text = fmt::format("{:02}", first.month) + yearText(first.year, width >= kLongPeriodWidth, code <= 0);
    }
    // Blanks go in front. The inner minimum keeps the unsigned subtraction from wrapping when the
    // text is wider than asked; such a text stays whole.
    return std::string(width - std::min(width, text.size()), ' ') + text;
}

// Below three characters there is room for one letter only. The word "false" is longer than the
// narrowest width that selects it, while "Ne " carries a blank to match the length of "Ano".
std::string flagText(bool flag, const ValueFormat& format) {
    constexpr std::size_t kWordWidth = 3;
    if (format.width < kWordWidth) return flag ? "y" : "n";
    if (format.alignment == ValueFormat::Alignment::Left) return flag ? "true" : "false";
    return flag ? "Ano" : "Ne ";
}

std::string numberText(const NumericValue& number, const ValueFormat& format) {
    // Zero is replaced by the filler over the whole width, and by one filler when no width was
    // given, so that it never becomes an empty text.
    if (format.zeroFiller && number.isZero())
        return std::string(std::max<std::size_t>(format.width, 1), *format.zeroFiller);
    if (format.hexadecimal) {
        const int width = static_cast<int>(format.width);
        // The sign of the width passes on whether zeros are suppressed: positive if they are,
        // negative if not.
        return intToHex(number::toInt64(number), format.suppressZeros ? width : -width);
    }
    std::string text;
    appendFormattedNumber(number, format.widthCode(), text);
    return text;
}

/// Takes one letter with what belongs to it. False for an unknown one.
[[nodiscard]] bool takeFormatLetter(InterpreterContext& context, StatementLine& line, ValueFormat& format) {
    using enum ValueFormat::Alignment;
    const int letter = toLowerCz(line.nextChar());
    // The following character is only looked at, since whether it belongs to this letter depends
    // on the letter.
    const int following = toLowerCz(line.peek());
    if (letter == 'n' || letter == 'k') {
        format.style = letter == 'n' ? WidthStyle::BlankIfZero : WidthStyle::GroupedBlankIfZero;
        format.wholeList = letter == 'k' && following == 'n';
        // The second letter of "kn", "kx" or "nx" is taken here, or the next round would read it
        // as a format letter of its own. After "x" comes the filler, taken as written and without
        // lowering its case: "nx*" shows zero as asterisks.
        if (following == 'x' || format.wholeList) line.nextChar();
        if (following == 'x') format.zeroFiller = static_cast<char>(line.nextChar());
    } else if (letter == 't' || letter == 'u') {
        format.style = WidthStyle::Grouped;
    } else if (letter == 'd' || letter == 'o') {
        format.style = letter == 'd' ? WidthStyle::Date : WidthStyle::Period;
    } else if (letter == 'l' || letter == 'r' || letter == 'c') {
        // Without the version 3 setting the letter is still accepted, but it leaves the alignment
        // alone.
        if (context.settings().language.version3)
            format.alignment = letter == 'l' ? Left : letter == 'r' ? Right : Centre;
    } else if (letter == 'z') {
        format.suppressZeros = true;
    } else if (letter == 'h') {
        format.hexadecimal = true;
    } else if (letter == 'x') {
        format.repeatsLast = true;
    } else {
        return false;
    }
    return true;
}

/// All but a whole number written as it stands; apart, so that such a number costs no more than its digits.
[[gnu::noinline]] void appendFormattedValue(const NumericValue& value, int widthCode, std::string& text) {
    // Half a step is added before dividing because the width may have been subtracted. A code of 2
    // * step - 5 becomes 2 * step + (step / 2 - 5), which divides to style 2 and leaves -5 as the
    // signed width.
    const auto style = static_cast<WidthStyle>((widthCode + kWidthModifierStep / 2) / kWidthModifierStep);
    const int signedWidth = widthCode - static_cast<int>(style) * kWidthModifierStep;
    const int width = std::abs(signedWidth);
    // Being a date and time is a property of the value, so it is asked before the style. The
    // calendar styles below read the number as a date or period code instead.
    if (value.isDateTime()) {
        text += dateTimeText(value, style, static_cast<std::size_t>(width));
    } else if (style == WidthStyle::Date || style == WidthStyle::Period) {
        text += calendarText(value, style, static_cast<std::size_t>(width));
    } else {
        // A double becomes a decimal first, so that the number of decimals is taken from the same
        // value whose digits are written.
        const NumericValue decimal = value.isDouble() ? number::fromDoubleAuto(value.doubleValue()) : value;
        text +=
            number::digitsOut(decimal, style == WidthStyle::ZeroFilled ? -width : widthCode, number::decimals(decimal));
    }
}

}  // namespace

void appendFormattedNumber(const NumericValue& value, int widthCode, std::string& text) {
    // Code 0 with a small untagged number needs neither style nor padding, so its digits are
    // written directly.
    if (widthCode != 0 || !value.isSmall() || value.tag() != 0) [[unlikely]]
        return appendFormattedValue(value, widthCode, text);
    appendWholeNumber(value.smallDigits(), text);
}

int ValueFormat::widthCode() const {
    // A width of half a step or more would be decoded as part of a neighbouring style, hence the
    // limit.
    const int coded = static_cast<int>(std::min(width, kWidestCoded));
    const bool calendar = style == WidthStyle::Date || style == WidthStyle::Period;
    // A negative width stands for zero filling. Suppressed zeros, a calendar style or any
    // alignment turns it off, so "5" is coded as -5 from its style and "z5" as +5.
    const bool zeroFilled = !suppressZeros && !calendar && alignment == Alignment::None;
    return static_cast<int>(style) * kWidthModifierStep + (zeroFilled ? -coded : coded);
}

std::optional<ValueFormat> scanValueFormat(InterpreterContext& context) {
    StatementLine& line = context.line;
    ValueFormat format;
    while (isAsciiLetter(line.peek())) {
        if (!takeFormatLetter(context, line, format)) return std::nullopt;
    }
    int width = 0;
    if (line.accept('{')) {
        const auto computed = evalIntArgument(context);
        // The expression has to stop exactly at the closing brace, otherwise the format is not
        // understood.
        if (!computed || computed->end != '}') return std::nullopt;
        width = computed->value;
    } else if (isDigit(line.peek())) {
        width = scanSignedInt(context);
    }
    // Negative widths are raised to 0 before the cast, which would otherwise turn them into huge
    // ones.
    format.width = std::min(static_cast<std::size_t>(std::max(width, 0)), kMaxTextLength);
    return format;
}

// A text comes back unchanged; its width and alignment are left to layOut.
std::string formatPlainValue(const Value& value, const ValueFormat& format) {
    if (const auto* number = std::get_if<NumericValue>(&value)) return numberText(*number, format);
    if (const auto* flag = std::get_if<bool>(&value)) return flagText(*flag, format);
    return std::get<std::string>(value);
}

void layOut(std::string& text, const ValueFormat& format) {
    using enum ValueFormat::Alignment;
    // An explicit alignment replaces the blanks that the value brought along. Without a width
    // there is nothing to align within, so only those at the end go.
    if (format.alignment != None) text = std::string(format.width == 0 ? trimRight(text) : trim(text));
    const std::size_t length = displayWidth(text);
    // A text that is too long is not cut here. The width counts displayed characters, not bytes.
    if (length >= format.width) return;
    const std::size_t spare = format.width - length;
    const char filler = format.repeatsLast && !text.empty() ? text.back() : ' ';
    // An odd remainder goes behind when centring: "abc" in 8 has 5 to spare, 2 in front and 3
    // behind. With no alignment everything goes behind.
    const std::size_t before = format.alignment == Right ? spare : format.alignment == Centre ? spare / 2 : 0;
    text.insert(0, before, filler);
    text.append(spare - before, filler);
}

}  // namespace tuvak::inline interp
