// Numeric expressions.

#include <algorithm>

#include "interp/scanner.h"
#include "interp/syntax/chain.h"
#include "interp/syntax/parser.h"
#include "interp/syntax/prepared_form_steps.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"

namespace tuvak::inline interp {
namespace {

/// The evaluation stack holds the base level and 11 more.
constexpr int kDeepestParentheses = 11;

/// The places that arithmetic has to allow for: none in a date-time and its kin.
int placesOf(const NumericValue& value) { return value.tag() < kDateTimeTag ? value.tag() : 0; }

// Subtraction has no function of its own here: the right operand is negated and added.
NumericValue applyInFloatingPoint(Operator operation, const NumericValue& left, const NumericValue& right) {
    if (operation == Operator::Multiply) return number::multiplyAsDoubles(left, right);
    if (operation == Operator::Divide) return number::divideAsDoubles(left, right);
    return number::addAsDoubles(left, operation == Operator::Add ? right : number::negate(right));
}

// Every arithmetic step goes through here, from evaluated chains and from applyOperator() alike,
// so that the rules for places and rounding exist once. `places` matters only to products and
// quotients of decimal numbers; sums, differences and the floating-point branch ignore it.
[[gnu::always_inline]] inline NumericValue apply(Operator operation, const NumericValue& left,
                                                 const NumericValue& right, int places, const Settings& current) {
    // A double on either side forces floating point whatever the setting says. The setting alone
    // does not, as soon as one operand is a date-time.
    if (left.isDouble() || right.isDouble() ||
        (current.numbers.floatingPoint && !left.isDateTime() && !right.isDateTime())) [[unlikely]] {
        return applyInFloatingPoint(operation, left, right);
    }
    if (operation == Operator::Add) return number::add(left, right);
    if (operation == Operator::Subtract) return number::subtract(left, right);
    if (operation == Operator::Multiply) {
        // The third argument is the places wanted less those that the digits of the product
        // already have. With 2 places, 1.25 * 0.5 multiplies 125 by 5 to 625, which has 3 places,
        // and 2 - 2 - 1 = -1 says that one digit too many is there. The tag has to be set
        // afterwards to match the digits.
        NumericValue product = number::multiply(left, right, places - placesOf(left) - placesOf(right));
        product.setTag(places);
        return copyOf(product);
    }
    // Without precedence, quotients are cut off instead of rounded: 2 / 3 to 2 places is 0.67 with
    // it and 0.66 without it.
    const Rounding rounding = current.language.precedence ? Rounding::Nearest : Rounding::Truncate;
    // Places of the divisor add to the scaling and those of the dividend are already in its
    // digits. With 2 places, 1.5 / 0.25 scales by 2 + 2 - 1 = 3: 15000 / 25 = 600, tagged as 6.00.
    return number::divide(left, right, places + placesOf(right) - placesOf(left), rounding).withTag(places);
}

// Computes strictly from left to right; precedence is already expressed by chains that are
// operands of other chains.
struct NumberChain final : Chain<NumberNode> {
    NumericValue evaluate(Calculation& calculation) const override {
        NumericValue value = first->operand(calculation);
        for (const Link& link : links) {
            // The operand must be read before the precision is passed on below, because reading it
            // may raise `calculation.precision`. With a default of 2 places, 1 / 3.000 raises it
            // to 3 first and gives 0.333. A raise lasts for the later links, but does not
            // recompute earlier ones.
            const NumericValue operand = link.operand->operand(calculation);
            copyInto(value,
                     apply(link.operation, value, operand, calculation.precision, calculation.context.settings()));
        }
        return value;
    }

    // Follows the same order as evaluate(). When it returns false, steps of earlier operands may
    // already have been emitted, so the builder then holds an incomplete sequence.
    bool lower(StepBuilder& builder) const override {
        auto link = links.begin();
        if (addsLiteralLast(builder)) {
            // literal + chain as chain + literal, so that the chain runs first and the sum takes no held value.
            if (!link->operand->lower(builder)) return false;
            builder.apply(Operator::Add, builder.constant(*first->literalValue()));
            ++link;
        } else if (!first->lower(builder)) {
            return false;
        }
        for (; link != links.end(); ++link) {
            // An operand whose value lies ready is applied straight from its address. Any other
            // one runs steps of its own, while the value of the chain so far is held until
            // applyToHeld() joins the two in the order left, right.
            if (const NumericValue* operand = link->operand->lowerOperand(builder)) {
                builder.apply(link->operation, operand);
            } else if (link->operand->lower(builder)) {
                builder.applyToHeld(link->operation);
            } else {
                return false;
            }
        }
        return true;
    }

private:
    /// Whether the chain begins with a literal added to a chain of its own, where adding the literal behind that
    /// chain gives the same: a sum is the same either way round, and the places of the literal cannot raise those of
    /// the products and quotients inside, since the default or a literal with which that chain begins raise them as
    /// far before it has computed anything.
    bool addsLiteralLast(const StepBuilder& builder) const {
        // Looking at the front link presupposes that a chain has at least one. A date-time literal
        // keeps its place.
        const NumericValue* literal = first->literalValue();
        if (!literal || links.front().operation != Operator::Add || literal->tag() >= kDateTimeTag) return false;
        const auto* inner = dynamic_cast<const NumberChain*>(links.front().operand.get());
        if (!inner) return false;
        // With a default of 2, the literal in 1.5 + (a / b) raises nothing and may move. In 1.2345
        // + (a / b) it must stay in front, since the quotient has to get 4 places. In 1.2345 +
        // (2.00000 / b) it may move again, because the 5 places of the inner literal raise the
        // precision further anyway.
        if (literal->tag() <= builder.defaultPrecision()) return true;
        const NumericValue* start = inner->first->literalValue();
        return start && start->tag() >= literal->tag() && start->tag() < kDateTimeTag;
    }
};

// Stands for an expression with no text at all; see parseSum().
struct Zero final : NumberNode {
    NumericValue evaluate(Calculation&) const override { return {}; }
    bool lower(StepBuilder& builder) const override { return builder.start(builder.constant({})); }
};

struct Negation final : NumberNode {
    explicit Negation(NumberPtr node) : operand(std::move(node)) {}
    NumericValue evaluate(Calculation& calculation) const override {
        // The member `operand` hides NumberNode::operand() in this type, so the shortcut for
        // stored values is not used here.
        return number::negate(operand->evaluate(calculation));
    }
    bool lower(StepBuilder& builder) const override {
        if (!operand->lower(builder)) return false;
        builder.negate();
        return true;
    }

    NumberPtr operand;
};

// Setting `variable` is what lets stored() and the base lowerOperand() find the value without a
// virtual call.
struct NumberVariable final : NumberNode {
    explicit NumberVariable(Symbol& name) { variable = &name; }
    NumericValue evaluate(Calculation& calculation) const override {
        if (const NumericValue* value = stored(calculation.context)) [[likely]]
            return calculation.note(*value);
        // Reached when the name has no variable or one that is not a number. If readNumber()
        // yields nothing, the value is zero.
        return readNumber(calculation.context, {variable}).value_or(NumericValue());
    }
};

struct NumberPlace final : NumberNode {
    explicit NumberPlace(Place where) : place(std::move(where)) {}
    NumericValue evaluate(Calculation& calculation) const override {
        // The place is resolved anew on each evaluation, since its indexes may have other values
        // by then. A failed resolve or read counts as zero.
        const auto reference = place.resolve(calculation.context);
        const auto value = reference ? readNumber(calculation.context, *reference) : std::nullopt;
        return calculation.note(value.value_or(NumericValue()));
    }
    /// A field found when the line was parsed is read into a place of its own before the steps run.
    const NumericValue* lowerOperand(StepBuilder& builder) const override {
        // Indexes would have to be computed at run time, and a fault has to raise its error when
        // the place is used, so neither can be offered as a ready address.
        if (!place.field || place.fieldIndex || !place.nameIndexes.empty() || !place.arrayIndexes.empty() ||
            place.fault)
            return nullptr;
        return builder.fieldOperand(*place.symbol, *place.field, place.recordSerial);
    }

    Place place;
};

struct UserFunction final : NumberNode {
    UserFunction(std::string label, std::unique_ptr<CallNode> list)
        : name(std::move(label)), arguments(std::move(list)) {}

    NumericValue evaluate(Calculation& calculation) const override {
        // After an error neither the arguments are evaluated nor the function is called, which
        // keeps a failed expression free of further effects.
        auto values = calculation.context.aborted() ? std::nullopt : arguments->evaluate(calculation.context);
        const auto result = values ? callUserFunction(calculation.context, name, std::move(*values)) : std::nullopt;
        if (!result) return {};
        // The places of the result count like those of a written operand and may raise the
        // precision for the rest of the caller's expression. A result of any other kind is an
        // error.
        if (const auto* number = std::get_if<NumericValue>(&*result)) return calculation.note(*number);
        raiseRuntimeError(Error::WrongVariableKind);
        return {};
    }

    /// Where the body being compiled runs the function's steps in front of the expression's: the value they leave.
    const NumericValue* lowerOperand(StepBuilder& builder) const override { return builder.function(name, *arguments); }

    std::string name;
    std::unique_ptr<CallNode> arguments;
};

// Only the chosen branch is evaluated, so the other one has no effects and cannot raise the
// precision. There are no steps for this node: the inherited lower() finds neither a literal nor a
// variable and returns false, which makes the whole expression around it fall back to evaluate().
struct ConditionalNumber final : NumberNode {
    NumericValue evaluate(Calculation& calculation) const override {
        return (condition->holds(calculation.context) ? whenTrue : whenFalse)->evaluate(calculation);
    }

    TestPtr condition;
    NumberPtr whenTrue;
    NumberPtr whenFalse;
};

}  // namespace

// Serves the nodes that are a single operand: if lowerOperand() offers an address, the value is
// started from there.
bool NumberNode::lower(StepBuilder& builder) const {
    const NumericValue* value = lowerOperand(builder);
    return value && builder.start(value);
}

const NumericValue* NumberNode::lowerOperand(StepBuilder& builder) const {
    if (literal) return builder.constant(*literal);
    return variable ? builder.readable(*variable) : nullptr;
}

bool NumberExpression::lower(StepBuilder& builder, NumberSteps& steps) const {
    if (!builder.lowers()) return false;
    builder.begin(steps);
    if (places) {
        // A number of places in digits; evaluateToPlaces() takes the largest as no places at all.
        const std::optional<int> target = places->constant();
        // A prefix that is computed, negative or too large is left to evaluateToPlaces(), which
        // also raises the error.
        if (!target || *target < 0 || *target >= kDateTimeTag) return false;
        if (!root->lower(builder)) return false;
        // Possible only after the root has been lowered, because the first step does not exist
        // before. A lone operand is not offered under a prefix, since its value must still be
        // brought to the wanted places.
        steps.steps.front().places = static_cast<std::int8_t>(*target);
        steps.steps.front().apart = true;
        return true;
    }
    // An expression that is just one operand needs no steps; its address is enough.
    steps.lone = root->lowerOperand(builder);
    return steps.lone || root->lower(builder);
}

NumericValue applyOperator(Operator operation, const NumericValue& left, const NumericValue& right, int places,
                           const Settings& current) {
    return apply(operation, left, right, places, current);
}

NumericValue NumberExpression::evaluateToPlaces(InterpreterContext& context) const {
    const int target = places->evaluate(context);
    // The check for an abort comes second so that it catches both this error and one raised while
    // the places were computed.
    if (target < 0 || target > kDateTimeTag) raiseRuntimeError(Error::BadNumber);
    if (context.aborted()) return {};
    if (target == kDateTimeTag) return evaluateFreely(context);
    // With `raiseBelow` at 0 the operands leave the precision alone: to 2 places, 1 / 3 * 3 gives
    // 0.33 and then 0.99. Sums do not use the precision, so the result is brought to the target at
    // the end.
    Calculation calculation{context, target, 0};
    return number::withDecimals(root->evaluate(calculation), target);
}

NumberExpression Parser::parseExpression() {
    // An expression inside another, such as one in an argument, counts its parentheses from zero;
    // the outer count returns at the end of the scope.
    const ScopedValue fresh(openParentheses_, 0);
    NumberExpression expression;
    if (line_.accept('[')) {
        expression.places = parseInteger();
        line_.accept(']');
    } else if (line_.accept(':')) {
        // A single term, so that the sign of the expression is not taken for a subtraction.
        bool precedence = true;
        expression.places = parseIntegerTerm(precedence, Star::Multiplies);
    }
    bool precedence = context_.settings().language.precedence;
    expression.root = parseSum(precedence);
    return expression;
}

// `precedence` is shared with the caller and may be switched on while operands are read.
NumberPtr Parser::parseSum(bool& precedence) {
    const auto readOperand = [&] { return parseOperand(precedence); };
    if (line_.skipBlanks() == 0) return std::make_unique<Zero>();
    // A leading minus subtracts the whole first product from zero.
    const bool negative = line_.accept('-');
    NumberPtr first = readOperand();
    if (negative) {
        // With precedence, -2 * 3 + 4 becomes -(2 * 3) + 4. Without it only the 2 is negated, and
        // the chain goes on from -2.
        if (precedence) {
            first = parseChain<NumberChain>(line_, std::move(first), Operators::Multiplying, precedence, readOperand);
        }
        first = std::make_unique<Negation>(std::move(first));
    }
    return parseChain<NumberChain>(line_, std::move(first), Operators::All, precedence, readOperand);
}

// Gives null after an error, and callers may wrap that null in other nodes. A tree from a failed
// parse must therefore not be evaluated.
NumberPtr Parser::parseOperand(bool& precedence) {
    // Signs recurse as well as parentheses, so a long row of minus signs is bounded too. The check
    // for an abort has to follow, as it is what ends the recursion once the limit has raised its
    // error.
    const Nesting nesting(*this);
    const int first = line_.skipBlanks();
    if (context_.aborted()) return nullptr;
    if (first == '{' && atConditional()) return parseConditionalNumber(precedence);
    // A point starts a literal only before a digit. A brace that gets this far is no conditional,
    // since those were taken above.
    if (isDigit(first) || first == '!' || first == '{' || (first == '.' && isDigit(line_.peekAfter()))) {
        return parseLiteral();
    }
    if (line_.accept('+')) return parseOperand(precedence);
    if (line_.accept('-')) return std::make_unique<Negation>(parseOperand(precedence));
    if (!line_.accept('(')) return parseNamedOperand();
    // Eleven may be open at once; the twelfth raises the error.
    if (openParentheses_ == kDeepestParentheses) {
        raiseRuntimeError(Error::ExpressionTooDeep);
        return nullptr;
    }
    // This sets the caller's flag, not a copy: in (1) + 2 * 3 the outer chain, too, is built with
    // precedence on, because its first operand has been read by then.
    precedence = true;
    const ScopedValue open(openParentheses_, openParentheses_ + 1);
    NumberPtr inner = parseSum(precedence);
    leaveToRunState(expect(')', Error::UnbalancedParentheses));
    return inner;
}

// Only looks ahead, past blanks and tabs, and leaves the reading position alone.
void Parser::refuseUnopenedParenthesis() {
    const std::string_view rest = line_.rest();
    const std::size_t next = rest.find_first_not_of(" \t");
    if (!context_.aborted() && next != std::string_view::npos && rest[next] == ')') {
        raiseRuntimeError(Error::MissingRightParenthesis);
    }
}

NumberPtr Parser::parseNamedOperand() {
    // Built-in functions are tried first, so their names win over functions and variables of the
    // program.
    if (const BuiltinFunction* function = takeFunctionName()) return parseNumberFunction(*function);
    const std::size_t start = line_.position();
    auto name = scanIdentifier(context_);
    if (!name) return nullptr;
    if (line_.peek() == '(') return std::make_unique<UserFunction>(std::move(*name), parseArguments());
    // The name was read only to see whether a parenthesis follows. parsePlace() reads it again
    // from the start, together with its indexes and fields.
    line_.seek(start);
    return numberOf(parsePlace().place);
}

NumberPtr Parser::numberOf(Place place) {
    // Must come before the symbol is dereferenced, which may be null in a place left by an error.
    if (context_.aborted()) return nullptr;
    if (place.isPlainName()) return std::make_unique<NumberVariable>(*place.symbol);
    return std::make_unique<NumberPlace>(std::move(place));
}

/// Braces without a question mark hold a date and a time.
bool Parser::atConditional() const {
    // The reading position must be at the opening brace, as findClosing() takes the first
    // character for the bracket to match. Without a closing brace the whole rest is searched.
    return findOutsideTokens(line_.rest().substr(0, findClosing('}')), "?") != std::string_view::npos;
}

NumberPtr Parser::parseConditionalNumber(bool& precedence) {
    auto node = std::make_unique<ConditionalNumber>();
    line_.nextChar();
    node->condition = parseConnectedTests();
    // Also fails if the condition itself raised an error, so no branch is parsed after one.
    if (!expect('?', Error::BadConditionalValue)) return nullptr;
    node->whenTrue = parseSum(precedence);
    if (!expect(':', Error::BadConditionalValue)) return nullptr;
    node->whenFalse = parseSum(precedence);
    leaveToRunState(expect('}', Error::BadConditionalValue));
    return node;
}

}  // namespace tuvak::inline interp
