// Integer expressions: coordinates, sizes, counts and indexes.

#include <limits>

#include "interp/scanner.h"
#include "interp/syntax/chain.h"
#include "interp/syntax/parser.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/run_state.h"

namespace tuvak::inline interp {
namespace {

// Reads integer expressions into trees that are evaluated later, with a `star` value for the end
// of a range. parseInteger starts a sum, parseChain joins its terms, and parseIntegerTerm reads
// one term, going back to the sum for parentheses. One precedence flag is shared by reference
// throughout an expression, so a parenthesis changes how the operators behind it are read.
struct IntegerConstant final : IntegerNode {
    explicit IntegerConstant(int constant) : value(constant) {}
    int evaluate(InterpreterContext&, int) const override { return value; }
    std::optional<int> constant() const override { return value; }

    int value;
};

// The value comes from the caller and is handed down through chains: with a star of 10, "*-1"
// gives 9.
struct RangeEnd final : IntegerNode {
    int evaluate(InterpreterContext&, int star) const override { return star; }
};

struct IntegerOfNumber final : IntegerNode {
    explicit IntegerOfNumber(NumberPtr node) : number(std::move(node)) {}
    int evaluate(InterpreterContext& context, int) const override {
        // Created anew for each evaluation, so nothing carries over from an earlier one.
        Calculation calculation{context, 0, 0};
        return number::toInt(number->evaluate(calculation));
    }

    NumberPtr number;
};

struct NegatedInteger final : IntegerNode {
    explicit NegatedInteger(IntegerPtr node) : operand(std::move(node)) {}
    int evaluate(InterpreterContext& context, int star) const override {
        // Negated in 64 bits, because the smallest int has no positive counterpart; the cast wraps
        // it back to itself.
        return static_cast<int>(-static_cast<std::int64_t>(operand->evaluate(context, star)));
    }

    IntegerPtr operand;
};

/// Results wrap around in 32 bits.
int apply(Operator operation, std::int64_t left, std::int64_t right) {
    if (operation == Operator::Add) return static_cast<int>(left + right);
    if (operation == Operator::Subtract) return static_cast<int>(left - right);
    if (operation == Operator::Multiply) return static_cast<int>(left * right);
    // Besides zero as divisor this catches -2147483648 / -1, whose result of 2147483648 does not
    // fit. Both report an error and give 0.
    if (right != 0 && left / right <= std::numeric_limits<int>::max()) return static_cast<int>(left / right);
    raiseRuntimeError(Error::BadNumber);
    return 0;
}

struct IntegerChain final : Chain<IntegerNode> {
    int evaluate(InterpreterContext& context, int star) const override {
        int value = first->evaluate(context, star);
        // Strictly from left to right: 2+3*4 gives 20 as a flat chain. With precedence the parser
        // has made 3*4 a chain of its own, and the result is 14.
        for (const Link& link : links) value = apply(link.operation, value, link.operand->evaluate(context, star));
        return value;
    }
};

}  // namespace

IntegerPtr Parser::parseInteger(Star star) {
    bool precedence = context_.settings().language.version3;
    return parseIntegerSum(precedence, star);
}

IntegerPtr Parser::parseIntegerSum(bool& precedence, Star star) {
    // The star can stand for the end only as the first term; behind an operator it is not accepted
    // as an operand.
    return parseChain<IntegerChain>(line_, parseIntegerTerm(precedence, star), Operators::All, precedence,
                                    [&] { return parseIntegerTerm(precedence, Star::Multiplies); });
}

IntegerPtr Parser::parseIntegerTerm(bool& precedence, Star star) {
    const Nesting nesting(*this);
    const int first = line_.skipBlanks();
    if (context_.aborted()) return nullptr;
    if (isDigit(first) || first == kAttributeCode || (first == '<' && isDigit(line_.peekAfter()))) {
        return std::make_unique<IntegerConstant>(scanSignedInt(context_));
    }
    if (star == Star::StandsForEnd && line_.accept('*')) return std::make_unique<RangeEnd>();
    // The sign covers one term, so -2+3 is 1.
    if (line_.accept('-')) return std::make_unique<NegatedInteger>(parseIntegerTerm(precedence, Star::Multiplies));
    if (line_.accept('+')) return parseIntegerTerm(precedence, Star::Multiplies);
    if (line_.accept('(')) {
        // Stays set after the closing parenthesis: where 2+3*4 is 20, (2)+3*4 is 14.
        precedence = true;
        IntegerPtr inner = parseIntegerSum(precedence, Star::Multiplies);
        leaveToRunState(expect(')', Error::UnbalancedParentheses));
        return inner;
    }
    if (startsIdentifier(first)) return std::make_unique<IntegerOfNumber>(numberOf(parsePlace().place));
    // The argument was left out.
    constexpr std::string_view kEnds = ",);:]}";
    // A closing mark or the end of the line means zero without an error.
    if (first != 0 && kEnds.find(line_.rest().front()) == std::string_view::npos) raiseRuntimeError(Error::BadNumber);
    return std::make_unique<IntegerConstant>(0);
}

}  // namespace tuvak::inline interp
