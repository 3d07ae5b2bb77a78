#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/number.h"

// The numbers that a utility leaves for the program of its thread. The list exists while `.enable qa` is in force, and
// the names qa, qb ... qz read it when no variable has them.

namespace tuvak::inline interp {

void setParameterList(std::vector<NumericValue> values);

/// Value n, from 0. Nothing without a list, or beyond its end.
[[nodiscard]] std::optional<NumericValue> copyParameterValue(std::size_t n);
[[nodiscard]] std::optional<NumericValue> parameterValueNamed(std::string_view name);

}  // namespace tuvak::inline interp
