#pragma once

#include <optional>
#include <string_view>

#include "interp/variables.h"

// The "$" variables, as far as they differ from the others. For the variable store's own use.

namespace tuvak::inline interp {

struct SystemVariableDefinition {
    std::string_view name;
    Value initial;
    bool computed = false;
};

/// In the order of SystemVariable.
std::array<SystemVariableDefinition, kSystemVariableCount> systemVariableDefinitions();

/// The present value of $time, $date or $d2000.
Value clockValue(std::string_view name);

/// The value of a "$" name that is stored nowhere: $dt, a colour, a window measure, a key.
[[nodiscard]] std::optional<Value> constantValue(std::string_view name);

/// Whether the name is "$c" or "$u" with two digits, which stand for entries of the colour tables.
[[nodiscard]] bool isColourName(std::string_view name);
/// Stores a colour under such a name.
[[nodiscard]] bool assignColour(std::string_view name, const Value& value);

/// Brings a value to the shape of the system variable that it is to replace. False, with the error, if it has another.
[[nodiscard]] bool fitSystemValue(const Variable& variable, Value& value);

}  // namespace tuvak::inline interp
