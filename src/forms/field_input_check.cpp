#include "forms/field_input_check.h"

#include <algorithm>
#include <string>

// The check while a field is typed: only what the field could never hold is refused at once; the rest is judged when
// the field is left.

namespace tuvak::inline forms {
namespace {

constexpr std::size_t kHoursDot = 2;

[[nodiscard]] bool isDigit(char c) { return c >= '0' && c <= '9'; }

/// A time of day as hours, a dot and minutes.
[[nodiscard]] bool timeMayStand(std::string_view text) {
    const std::size_t dot = text.rfind('.');
    if (dot == std::string_view::npos && text.size() == 3) return false;
    // With the dot among the first three characters, the hours are filled with zeros up to two digits.
    std::string time(text);
    if (dot != std::string_view::npos && dot <= kHoursDot) time.insert(0, kHoursDot - dot, '0');
    switch (time.size()) {
        case 2: return !(time[0] > '2' || (time[0] == '2' && time[1] > '3'));
        case 3: return time[kHoursDot] == '.' || std::ranges::all_of(time, isDigit);
        case 4: return time[3] <= '5' && std::ranges::all_of(time, [](char c) { return isDigit(c) || c == '.'; });
        default: break;
    }
    return std::ranges::all_of(time, [](char c) { return isDigit(c) || c == '.'; });
}

/// The beginning of a number: a sign, digits and one decimal point, with blanks around.
[[nodiscard]] bool numberMayStand(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return true;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (text.starts_with('-') || text.starts_with('+')) text.remove_prefix(1);
    return std::ranges::count(text, '.') <= 1 &&
           std::ranges::all_of(text, [](char c) { return isDigit(c) || c == '.'; });
}

}  // namespace

bool fieldInputMayStand(const ItemDescriptor& item, std::string_view text) {
    switch (item.type) {
        case ItemType::Integer: return item.isTimeOfDay() ? timeMayStand(text) : numberMayStand(text);
        case ItemType::Decimal:
        case ItemType::LongDecimal:
        case ItemType::Digits:
        case ItemType::Binary: return numberMayStand(text);
        default: return true;  // texts, and dates and periods, which are judged when the field is left
    }
}

}  // namespace tuvak::inline forms
