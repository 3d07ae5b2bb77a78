#include "forms/field_input_check.h"

#include <algorithm>
#include <string>

#include "runtime/coded_text.h"
#include "runtime/number_text.h"
#include "tables/values/text_values.h"

namespace tuvak::inline forms {
namespace {

/// The hours and minutes of a time of day, "hh.mm", are looked at in this many characters.
constexpr std::size_t kTimeScratch = 6;
constexpr std::size_t kHourDot = 2;

enum class Verdict { Accept, Refuse, Parse };

[[nodiscard]] bool takesAnyText(const ItemDescriptor& item) {
    return item.type == ItemType::Text || item.type == ItemType::PackedName ||
           static_cast<int>(item.type) >= static_cast<int>(ItemType::VariableText);
}

/// The time of day as typed so far: the hours are placed so that the dot, where there is one, stands behind two
/// digits, "2.3" counting as "02.3". The colon with which the field shows its value counts as the dot.
Verdict checkTimeOfDay(std::string_view text) {
    const std::size_t dot = text.find_last_of(".:");
    if (dot == std::string_view::npos && text.size() == 3) return Verdict::Refuse;
    std::string scratch(kTimeScratch, '0');
    std::size_t length = std::min(text.size(), kTimeScratch);
    if (dot != std::string_view::npos && dot <= kHourDot) {
        const std::size_t shift = kHourDot - dot;
        length = std::min(length + shift, kTimeScratch);
        std::copy_n(text.begin(), length - shift, scratch.begin() + static_cast<std::ptrdiff_t>(shift));
    } else {
        std::copy_n(text.begin(), length, scratch.begin());
    }
    switch (length) {
        case 2: return scratch[0] > '2' || (scratch[0] == '2' && scratch[1] > '3') ? Verdict::Refuse : Verdict::Parse;
        case 3: return scratch[kHourDot] == '.' || scratch[kHourDot] == ':' ? Verdict::Accept : Verdict::Parse;
        case 4: return scratch[3] > '5' ? Verdict::Refuse : Verdict::Parse;
        default: return Verdict::Parse;
    }
}

/// The first digit of a day and of a month, which no parse can judge yet.
Verdict checkCalendar(const ItemDescriptor& item, std::string_view text, std::size_t typedAt) {
    if (typedAt >= text.size()) return Verdict::Parse;
    const char typed = text[typedAt];
    if (item.type == ItemType::Date && ((typedAt == 0 && typed < '4') || (typedAt == 3 && typed < '2')))
        return Verdict::Accept;
    if (item.type == ItemType::Period && typedAt == 0 && typed < '2') return Verdict::Accept;
    return Verdict::Parse;
}

/// A number that is not whole yet ("-", "12.") is one once a digit follows; blanks around it do not count.
[[nodiscard]] bool beginsNumber(std::string_view text) {
    text = trim(text);
    return text.empty() || number::fromText(text) || number::fromText(std::string(text) + '0');
}

/// A date or a month that is not whole yet ("12.", "3.1.20") can still become one when one of a few endings makes it
/// whole: the rest of a day, a month and a year written with dots, or of the digits "yyyymmdd".
[[nodiscard]] bool beginsCalendarValue(const ItemDescriptor& item, std::string_view text) {
    constexpr std::string_view kDigitsEnding = "20000101";
    constexpr std::string_view kEndings[] = {"", "0", ".1.2000", "1.2000", "0.2000", ".2000", "2000"};
    const std::string_view written = trim(text);
    if (written.empty()) return true;
    const bool digitsOnly = std::ranges::all_of(written, [](char c) { return c >= '0' && c <= '9'; });
    if (digitsOnly && !item.holdsPeriod() && written.size() < kDigitsEnding.size() &&
        textToFieldValue(item, std::string(written) + std::string(kDigitsEnding.substr(written.size()))))
        return true;
    return std::ranges::any_of(kEndings, [&](std::string_view ending) {
        return textToFieldValue(item, std::string(text) + std::string(ending)).has_value();
    });
}

[[nodiscard]] bool holdsPlainNumber(const ItemDescriptor& item) {
    switch (item.type) {
        case ItemType::Integer:
        case ItemType::Decimal:
        case ItemType::LongDecimal:
        case ItemType::Digits:
        case ItemType::Binary: return true;
        default: return false;
    }
}

}  // namespace

bool checkFieldInputPrefix(const ItemDescriptor& item, std::string_view text, std::size_t caret) {
    if (takesAnyText(item)) return true;
    Verdict verdict = Verdict::Parse;
    if (item.isTimeOfDay())
        verdict = checkTimeOfDay(text);
    else
        verdict = checkCalendar(item, text, caret > 0 ? caret - 1 : 0);
    if (verdict != Verdict::Parse) return verdict == Verdict::Accept;
    if (item.isTimeOfDay()) return textToFieldValue(item, text).has_value() || beginsNumber(text);
    if (item.holdsDate() || item.holdsPeriod() || item.holdsDateTime()) return beginsCalendarValue(item, text);
    return !holdsPlainNumber(item) || beginsNumber(text);
}

}  // namespace tuvak::inline forms
