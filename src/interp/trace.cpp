/*
 * Writes an assignment as trace text, with texts in double quotes and flags as y or n, so a true
 * flag x reads x = y.
 */
#include "interp/trace.h"

#include "runtime/number_text.h"

namespace tuvak::inline interp {

std::string describeAssignment(std::string_view name, const Value& value) {
    const std::string head = std::string(name) + " = ";
    if (const auto* number = std::get_if<NumericValue>(&value)) return head + number::toText(*number);
    if (const auto* text = std::get_if<std::string>(&value)) return head + '"' + *text + '"';
    return head + (std::get<bool>(value) ? 'y' : 'n');
}

}  // namespace tuvak::inline interp
