// Exact functions of numbers: signs, digits, whole division and bits.

#include <algorithm>
#include <functional>
#include <random>

#include "interp/functions/families.h"
#include "interp/thread_state.h"
#include "runtime/error_report.h"
#include "runtime/number_text.h"

namespace tuvak::inline interp {

/// The generator of `rand`, seeded once for each thread.
struct RandomNumbers {
    std::mt19937 generator{std::random_device()()};
};
namespace {

/// cf(x, count, skipped): `count` digits of x, left of its last `skipped` ones.
NumberResult digitsOf(FunctionCall& call) {
    const std::string digits = number::writeDigits(call.fetchNumOperand());
    const int count = fetchInt(call);
    const int skipped = fetchInt(call);
    const int limit = numberFormat().limbCount * kDigitsPerLimb;
    std::string_view part = digits;
    if (count >= 0 && count <= limit && skipped >= 0 && skipped <= limit) {
        part.remove_suffix(std::min<std::size_t>(skipped, part.size()));
        part.remove_prefix(part.size() - std::min<std::size_t>(count, part.size()));
    }
    return number::fromDigits(part, false).value_or(NumericValue());
}

/// The whole quotient of two numbers, and what is left of the first.
Division divideWhole(const NumericValue& dividend, const NumericValue& divisor) {
    // Two whole numbers, or two of the same places, as nearly all are: the digits divide as they stand. A divisor of
    // 0 and the one quotient that does not fit (the least number by -1) take the general way.
    if (dividend.isSmallAlike(divisor) && dividend.tag() < kDateTimeTag) [[likely]] {
        const std::int64_t digits = dividend.smallDigits();
        const std::int64_t by = divisor.smallDigits();
        if (by != 0 && by != -1)
            return {NumericValue(digits / by), NumericValue(std::abs(digits % by), dividend.tag())};
    }
    const auto places = [](const NumericValue& value) { return value.tag() < kDateTimeTag ? value.tag() : 0; };
    const int common = std::max(places(dividend), places(divisor));
    const auto [quotient, remainder] = number::divideWithRemainder(
        number::withDecimals(dividend, common), number::withDecimals(divisor, common), 0, Rounding::Truncate);
    return {quotient.withTag(0), remainder.withTag(common)};
}

/// Of the next two operands.
Division fetchDivision(FunctionCall& call) {
    const NumericValue dividend = call.fetchNumOperand();
    const NumericValue divisor = call.fetchNumOperand();
    return divideWhole(dividend, divisor);
}

/// dv(a, b, variable): the remainder goes to the variable.
NumberResult divideKeepingRemainder(FunctionCall& call) {
    const Division division = fetchDivision(call);
    if (!call.aborted() && call.hasOperand()) call.storeOperand(division.remainder);
    return division.quotient;
}

template <typename Operation>
NumberResult bitwise(FunctionCall& call) {
    const std::int64_t a = number::toInt64(call.fetchNumOperand());
    const std::int64_t b = number::toInt64(call.fetchNumOperand());
    return whole(Operation()(a, b));
}

NumberResult randomNumber(FunctionCall& call) {
    std::mt19937& generator = interpreterThread().random.get().generator;
    const int low = fetchInt(call);
    const int high = fetchInt(call);
    return whole(std::uniform_int_distribution(low, std::max(low, high))(generator));
}

/// txnb(text): the number among whatever else the text holds; a comma counts as the point.
NumberResult numberInText(FunctionCall& call) {
    std::string number;
    for (const char c : fetchShortText(call)) {
        if ((c >= '0' && c <= '9') || c == '.' || c == '-') number += c;
        if (c == ',') number += '.';
    }
    const TypedNumber typed = numberCheck(number, std::numeric_limits<int>::max(), kDecimalsAsTyped);
    if (typed.fault == TypedNumber::Fault::OutOfRange) raiseRuntimeError(Error::NumberOverflow);
    return typed.value;
}

/// se(step, count, value): fills elements of the array that is being assigned to.
NumberResult fillElements(FunctionCall& call) {
    const int step = fetchInt(call);
    const int count = fetchInt(call);
    const NumericValue value = call.fetchNumOperand();
    if (!call.aborted()) call.fillTarget(value, step, std::max(count, 1));
    return whole(step);
}

}  // namespace

void registerNumberFunctions() {
    registerFunction(
        "abs", [](FunctionCall& call) -> NumberResult { return number::abs(call.fetchNumOperand()); }, kOperandsOnly);
    registerFunction(
        "sgn", [](FunctionCall& call) -> NumberResult { return whole(call.fetchNumOperand().sign()); }, kOperandsOnly);
    registerReadyNumbersForm(
        "abs", 1, [](std::span<const NumericValue> numbers) -> NumberResult { return number::abs(numbers[0]); });
    registerReadyNumbersForm(
        "sgn", 1, [](std::span<const NumericValue> numbers) -> NumberResult { return whole(numbers[0].sign()); });
    registerFunction("cf", digitsOf, kOperandsOnly);
    registerFunction(
        "dc", [](FunctionCall& call) -> NumberResult { return fetchDivision(call).quotient; }, kOperandsOnly);
    registerFunction(
        "zb", [](FunctionCall& call) -> NumberResult { return fetchDivision(call).remainder; }, kOperandsOnly);
    registerReadyNumbersForm("dc", 2, [](std::span<const NumericValue> numbers) -> NumberResult {
        return divideWhole(numbers[0], numbers[1]).quotient;
    });
    registerReadyNumbersForm("zb", 2, [](std::span<const NumericValue> numbers) -> NumberResult {
        return divideWhole(numbers[0], numbers[1]).remainder;
    });
    registerFunction("dv", divideKeepingRemainder, kOperandsOnly);
    registerFunction("and", bitwise<std::bit_and<>>, kOperandsOnly);
    registerFunction("ior", bitwise<std::bit_or<>>, kOperandsOnly);
    registerFunction("xor", bitwise<std::bit_xor<>>, kOperandsOnly);
    registerFunction("rand", randomNumber);
    registerFunction("txnb", numberInText, kOperandsOnly);
    registerFunction("se", fillElements, kOperandsOnly);
}

}  // namespace tuvak::inline interp
