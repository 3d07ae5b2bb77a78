// Roots, powers, logarithms and angles.

#include <fmt/core.h>

#include <cmath>
#include <numbers>

#include "interp/functions/families.h"
#include "runtime/error_report.h"
#include "runtime/messages.h"
#include "runtime/settings.h"
#include "screen/channels.h"

namespace tuvak::inline interp {
namespace {

/// The work is done with more digits than the result keeps, so that sin(30) is 0.5 to the last place.
using Real = long double;

constexpr Real kHalfTurn = 180;
constexpr Real kRadiansPerDegree = std::numbers::pi_v<Real> / kHalfTurn;
constexpr int kNegativeBaseMessage = 111;

/// A utility only tells of the error and goes on with its next record.
NumberResult refuse(const FunctionCall& call, Error error) {
    if (call.aborted()) return std::nullopt;
    if (call.runState().policy.errors.onlyTellsNumberErrors) {
        errorDisplay().writeLine(errorText(error));
    } else {
        raiseRuntimeError(error);
    }
    return std::nullopt;
}

Real fetchReal(FunctionCall& call) { return number::toDouble(call.fetchNumOperand()); }

NumberResult deliver(const FunctionCall& call, Real value, Error tooLarge = Error::ArithmeticOverflow) {
    const auto result = static_cast<double>(value);
    if (!std::isfinite(result)) return refuse(call, tooLarge);
    if (call.settings().numbers.floatingPoint) return NumericValue::ofDouble(result);
    if (std::fabs(result) >= (numberFormat().is64Bit ? 0x1p63 : 1e18)) return refuse(call, tooLarge);
    return number::fromDoubleAuto(result);
}

Real toRadians(const FunctionCall& call, Real angle) {
    return call.settings().numbers.radian ? angle : std::fmod(angle, 2 * kHalfTurn) * kRadiansPerDegree;
}

NumberResult deliverAngle(const FunctionCall& call, Real radians) {
    return deliver(call, call.settings().numbers.radian ? radians : radians / kRadiansPerDegree);
}

/// A sine or cosine beyond -1 to 1 is warned about and taken as the nearer limit.
Real fetchRatio(FunctionCall& call) {
    constexpr std::size_t kShownCharacters = 18;
    const Real ratio = fetchReal(call);
    if (std::fabs(ratio) <= 1) return ratio;
    writeToChannel(channel::kScreen, fmt::format("{:.16f}", static_cast<double>(ratio)).substr(0, kShownCharacters));
    writeToChannel(channel::kScreen, errorText(Error::ArcArgumentOutside));
    return ratio < 0 ? -1 : 1;
}

NumberResult squareRoot(FunctionCall& call) {
    const Real x = fetchReal(call);
    return x < 0 ? refuse(call, Error::NegativeRoot) : deliver(call, std::sqrt(x));
}

NumberResult tangent(FunctionCall& call) {
    const Real angle = fetchReal(call);
    const bool rightAngle = !call.settings().numbers.radian && std::fmod(std::fabs(angle), kHalfTurn) == kHalfTurn / 2;
    return rightAngle ? refuse(call, Error::TangentOverflow)
                      : deliver(call, std::tan(toRadians(call, angle)), Error::TangentOverflow);
}

NumberResult naturalLogarithm(FunctionCall& call) {
    const Real x = fetchReal(call);
    return x <= 0 ? refuse(call, Error::BadLnArgument) : deliver(call, std::log(x));
}

NumberResult decimalLogarithm(FunctionCall& call) {
    const Real x = fetchReal(call);
    return x <= 0 ? refuse(call, Error::BadLogArgument) : deliver(call, std::log10(x));
}

/// Each product is rounded to the places of the base.
NumericValue exactPower(const NumericValue& base, std::int64_t exponent) {
    if (exponent == 0) return whole(1);
    const NumericValue factor = number::abs(base);
    NumericValue power = factor;
    for (std::int64_t done = 1; done < exponent; ++done) {
        const NumericValue next = number::multiply(power, factor, -factor.tag());
        if (next == power) break;
        power = next;
    }
    return base.isNegative() && exponent % 2 != 0 ? number::negate(power) : power;
}

NumberResult power(FunctionCall& call) {
    const NumericValue base = call.fetchNumOperand();
    const NumericValue exponent = call.fetchNumOperand();
    const bool counts = exponent.isSmall() && exponent.tag() == 0 && !exponent.isNegative();
    if (counts && exponent.smallDigits() < kLimbBase && base.tag() < kDateTimeTag) {
        return exactPower(base, exponent.smallDigits());
    }
    const Real y = number::toDouble(exponent);
    const bool wholeOfDouble = (base.isDouble() || exponent.isDouble()) && y >= 0 && y == std::floor(y);
    if (base.sign() <= 0 && !wholeOfDouble) return refuse(call, Error::BadPower);
    return deliver(call, std::pow(Real{number::toDouble(base)}, y), Error::BadPower);
}

/// pw(base, its places, exponent, its places, power of ten)
NumberResult scaledPower(FunctionCall& call) {
    const NumericValue base = call.fetchNumOperand();
    const Real x = number::toDouble(base, fetchInt(call));
    const NumericValue exponent = call.fetchNumOperand();
    const Real y = number::toDouble(exponent, fetchInt(call));
    const int scale = fetchInt(call);
    if (call.aborted()) return std::nullopt;
    if (!base.isNegative()) return deliver(call, std::pow(x, y) * powInt(10, scale), Error::BadPower);
    writeToChannel(channel::kMessage, msgText(kNegativeBaseMessage));
    return base;
}

}  // namespace

void registerMathFunctions() {
    registerFunction("sqrt", squareRoot, kOperandsOnly);
    registerFunction(
        "sin", [](FunctionCall& call) { return deliver(call, std::sin(toRadians(call, fetchReal(call)))); },
        kOperandsOnly);
    registerFunction(
        "cos", [](FunctionCall& call) { return deliver(call, std::cos(toRadians(call, fetchReal(call)))); },
        kOperandsOnly);
    registerFunction("tan", tangent, kOperandsOnly);
    registerFunction(
        "asin", [](FunctionCall& call) { return deliverAngle(call, std::asin(fetchRatio(call))); }, kOperandsOnly);
    registerFunction(
        "acos", [](FunctionCall& call) { return deliverAngle(call, std::acos(fetchRatio(call))); }, kOperandsOnly);
    registerFunction(
        "atan", [](FunctionCall& call) { return deliverAngle(call, std::atan(fetchReal(call))); }, kOperandsOnly);
    registerFunction(
        "sinh", [](FunctionCall& call) { return deliver(call, std::sinh(fetchReal(call))); }, kOperandsOnly);
    registerFunction(
        "cosh", [](FunctionCall& call) { return deliver(call, std::cosh(fetchReal(call))); }, kOperandsOnly);
    registerFunction(
        "tanh", [](FunctionCall& call) { return deliver(call, std::tanh(fetchReal(call))); }, kOperandsOnly);
    registerFunction(
        "exp", [](FunctionCall& call) { return deliver(call, std::exp(fetchReal(call)), Error::ExpOverflow); },
        kOperandsOnly);
    registerFunction("ln", naturalLogarithm, kOperandsOnly);
    registerFunction("log", decimalLogarithm, kOperandsOnly);
    registerFunction("pow", power, kOperandsOnly);
    registerFunction("pw", scaledPower, kOperandsOnly);
}

}  // namespace tuvak::inline interp
