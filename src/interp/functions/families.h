#pragma once

// What the files of this folder share.

#include <array>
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

/// As fetchShortText(), for a text that lies ready.
inline std::string_view shortText(std::string_view text) { return text.substr(0, kLongestTextOperand); }

inline NumericValue whole(std::int64_t value) { return NumericValue(value); }

/// Runs a function written for ready texts on the operands of a call, each fetched as a text.
template <std::size_t Count, NumberOfTexts Function>
NumberResult onFetchedTexts(FunctionCall& call) {
    std::array<std::string_view, Count> texts;
    for (std::string_view& text : texts) text = call.fetchTextOperand();
    return Function(texts);
}

template <std::size_t Count, TextOfTexts Function>
void appendOnFetchedTexts(FunctionCall& call, std::string& result) {
    std::array<std::string_view, Count> texts;
    for (std::string_view& text : texts) text = call.fetchTextOperand();
    Function(texts, result);
}

/// Registers a function that only computes from `Count` text operands, for a call and for ready texts.
template <std::size_t Count, NumberOfTexts Function>
void registerTextsFunction(std::string_view name) {
    static_assert(Count <= kMostReadyTexts);
    registerFunction(name, onFetchedTexts<Count, Function>, kOperandsOnly);
    registerReadyTextsForm(name, Count, Function);
}

template <std::size_t Count, TextOfTexts Function>
void registerTextsAppender(std::string_view name) {
    static_assert(Count <= kMostReadyTexts);
    registerFunction(name, appendOnFetchedTexts<Count, Function>, kOperandsOnly);
    registerReadyTextsForm(name, Count, Function);
}

}  // namespace tuvak::inline interp
