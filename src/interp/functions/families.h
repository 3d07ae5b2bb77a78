#pragma once

// What the files of this folder share.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "interp/functions.h"

namespace tuvak::inline interp {

void registerMathFunctions();
void registerNumberFunctions();
void registerDateFunctions();
void registerDateTextFunctions();
void registerSearchFunctions();
void registerTextFunctions();
void registerConversionFunctions();
void registerProgramFunctions();

using NumberResult = std::optional<NumericValue>;

inline constexpr FunctionReach kOperandsOnly = FunctionReach::OperandsOnly;

/// The digits of the next operand; its decimal places are not applied.
inline int fetchInt(FunctionCall& call) { return number::toInt(call.fetchNumOperand()); }

/// How much of a text the functions that yield numbers look at.
inline constexpr std::size_t kLongestTextOperand = 2047;

inline std::string_view fetchShortText(FunctionCall& call) {
    return call.fetchTextOperand().substr(0, kLongestTextOperand);
}

inline NumericValue whole(std::int64_t value) { return NumericValue(value); }

}  // namespace tuvak::inline interp
