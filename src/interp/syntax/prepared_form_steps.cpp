#include "interp/syntax/prepared_form_steps.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "interp/syntax/nodes.h"
#include "interp/variables.h"
#include "screen/attention.h"

namespace tuvak::inline interp {
namespace {

/// A small number while it is computed. Small enough to be returned in registers.
struct Digits {
    std::int64_t digits;
    int tag;  ///< kUnknown where the steps cannot compute the value

    static constexpr int kUnknown = -1;
    [[nodiscard]] bool known() const { return tag != kUnknown; }
};
constexpr Digits kUnknownDigits{0, Digits::kUnknown};

constexpr int placesOf(int tag) { return tag < kDateTimeTag ? tag : 0; }

/// As number_detail::inRange, by one comparison with the limit held in a register: the digits lie within the limit
/// both ways when they are no further than twice the limit above its negative.
[[gnu::always_inline]] inline bool fits(std::int64_t digits, const StepSettings& settings) {
    const auto limit = static_cast<std::uint64_t>(settings.smallLimit);
    return static_cast<std::uint64_t>(digits) + limit <= 2 * limit;
}

/// As an operand is noted: its places raise those of products and quotients, up to `raiseBelow`.
[[gnu::always_inline]] inline void note(int tag, int& precision, int raiseBelow) {
    if (tag > precision && tag < raiseBelow) precision = tag;
}

[[gnu::always_inline]] inline bool read(const NumericValue* operand, int& precision, Digits& value,
                                        int raiseBelow = kDateTimeTag) {
    if (!operand->isSmall()) [[unlikely]]
        return false;
    value = {operand->smallDigits(), operand->tag()};
    note(value.tag, precision, raiseBelow);
    return true;
}

/// As number::add, which brings both to the larger number of places unless one is a marking tag.
[[gnu::always_inline]] inline bool add(Digits left, Digits right, const StepSettings& settings, Digits& sum) {
    std::int64_t first = left.digits;
    std::int64_t second = right.digits;
    int tag = left.tag;
    if (left.tag != right.tag) [[unlikely]] {
        tag = std::max(left.tag, right.tag);
        std::int64_t& fewer = left.tag < right.tag ? first : second;
        if (tag < kDateTimeTag &&
            !number_detail::shiftSmall(fewer, tag - std::min(left.tag, right.tag), Rounding::Nearest)) {
            return false;
        }
    }
    std::int64_t total = 0;
    if (__builtin_add_overflow(first, second, &total) || !fits(total, settings)) return false;
    sum = {total, tag};
    return true;
}

[[gnu::always_inline]] inline bool subtract(Digits left, Digits right, const StepSettings& settings,
                                            Digits& difference) {
    if (right.digits == std::numeric_limits<std::int64_t>::min()) return false;
    return add(left, {-right.digits, right.tag}, settings, difference);
}

/// As the evaluator's product: it gets `places` places, dropped digits rounded as the settings say.
[[gnu::always_inline]] inline bool multiply(Digits left, Digits right, int places, const StepSettings& settings,
                                            Digits& product) {
    std::int64_t digits = 0;
    if (__builtin_mul_overflow(left.digits, right.digits, &digits)) return false;
    const int shift = places - placesOf(left.tag) - placesOf(right.tag);
    if (shift == 0) [[likely]] {
        if (!fits(digits, settings)) return false;
    } else if (!number_detail::shiftSmall(digits, shift, settings.rounds ? Rounding::Nearest : Rounding::Truncate)) {
        return false;
    }
    product = {digits, places};
    return true;
}

/// As the evaluator's quotient: it gets `places` places, rounded only where precedence is on.
[[gnu::always_inline]] inline bool divide(Digits left, Digits right, int places, const StepSettings& settings,
                                          Digits& quotient) {
    if (left.digits == 0) {
        quotient = {0, places};
        return true;
    }
    std::int64_t digits = 0;
    std::int64_t remainder = 0;
    const int shift = places + placesOf(right.tag) - placesOf(left.tag);
    const Rounding rounding = settings.precedence && settings.rounds ? Rounding::Nearest : Rounding::Truncate;
    if (right.digits == 0 ||
        !number_detail::divideSmall(left.digits, right.digits, shift, rounding, digits, remainder)) {
        return false;
    }
    quotient = {digits, places};
    return true;
}

/// As the evaluator's arithmetic on two operands.
[[gnu::always_inline]] inline bool apply(Operator operation, Digits left, Digits right, int places,
                                         const StepSettings& settings, Digits& result) {
    switch (operation) {
        case Operator::Add: return add(left, right, settings, result);
        case Operator::Subtract: return subtract(left, right, settings, result);
        case Operator::Multiply: return multiply(left, right, places, settings, result);
        case Operator::Divide: return divide(left, right, places, settings, result);
    }
    return false;
}

/// As `zb`: what is left of the dividend, never negative, with the larger places of the two.
[[gnu::always_inline]] inline bool remainder(Digits dividend, Digits divisor, Digits& left) {
    if (dividend.tag >= kDateTimeTag || divisor.tag >= kDateTimeTag) return false;
    const int common = std::max(dividend.tag, divisor.tag);
    std::int64_t first = dividend.digits;
    std::int64_t second = divisor.digits;
    if (!number_detail::shiftSmall(first, common - dividend.tag, Rounding::Truncate) ||
        !number_detail::shiftSmall(second, common - divisor.tag, Rounding::Truncate)) {
        return false;
    }
    left = {second == 0 ? 0 : std::abs(first % second), common};
    return true;
}

/// As number::withDecimals: the value with `places` places, dropped digits rounded as the settings say.
[[gnu::always_inline]] inline Digits toPlaces(Digits value, int places, const StepSettings& settings) {
    if (value.tag == places) return value;
    if (value.tag >= kDateTimeTag) return kUnknownDigits;
    if (!number_detail::shiftSmall(value.digits, places - value.tag,
                                   settings.rounds ? Rounding::Nearest : Rounding::Truncate)) {
        return kUnknownDigits;
    }
    return {value.digits, places};
}

/// Apart from the sums that count, which the caller does itself.
[[gnu::noinline]] bool applyOutOfLine(Operator operation, Digits left, Digits right, int places, StepSettings settings,
                                      Digits& result) {
    return apply(operation, left, right, places, settings, result);
}

/// Steps other than the first and the three operators, which come in the longer expressions only.
bool computeRare(const NumberStep& step, int& precision, int raiseBelow, StepSettings settings, Digits& value,
                 Digits* held, int& depth) {
    using Code = NumberStep::Code;
    switch (step.code) {
        case Code::Hold: held[depth++] = value; return read(step.operand, precision, value, raiseBelow);
        case Code::HoldLoad: held[depth++] = value; return read(step.operand, precision, value, 0);
        case Code::Remainder: {
            Digits divisor{0, 0};
            if (!read(step.operand, precision, divisor, 0) || !remainder(value, divisor, value)) return false;
            note(value.tag, precision, raiseBelow);
            return true;
        }
        case Code::Negate:
            if (value.digits == std::numeric_limits<std::int64_t>::min()) return false;
            value.digits = -value.digits;
            return true;
        case Code::Absolute:
            if (value.digits == std::numeric_limits<std::int64_t>::min()) return false;
            value.digits = std::abs(value.digits);
            return true;
        case Code::AddToHeld: return add(held[--depth], value, settings, value);
        case Code::SubtractFromHeld: return subtract(held[--depth], value, settings, value);
        case Code::MultiplyHeld: return multiply(held[--depth], value, precision, settings, value);
        case Code::Divide: {
            Digits operand{0, 0};
            return read(step.operand, precision, operand, raiseBelow) &&
                   divide(value, operand, precision, settings, value);
        }
        case Code::DivideHeld: return divide(held[--depth], value, precision, settings, value);
        default: return false;
    }
}

/// The first step is always a start. Operators are told apart by tests rather than a table of jumps, which the
/// processor foresees better where every step would go through the same jump. `Apart`: one of the rarer chains
/// (NumberSteps::apart), which may begin with a load, and where "[n]" fixes the places of products and quotients,
/// which no operand raises then.
template <bool Apart>
[[gnu::always_inline]] inline Digits chainOf(const NumberSteps& expression, const StepSettings& settings) {
    using Code = NumberStep::Code;
    const NumberStep* step = expression.steps.data();
    const int places = step->places;
    const bool fixed = Apart && places != NumberStep::kFreePlaces;
    int precision = fixed ? places : settings.defaultPrecision;
    const int raiseBelow = fixed ? 0 : kDateTimeTag;
    const NumberStep* const end = step + expression.steps.size();
    Digits value{0, 0};
    if (!read(step->operand, precision, value, Apart && step->code == Code::Load ? 0 : raiseBelow))
        return kUnknownDigits;
    Digits held[StepBuilder::kMaxHeld];
    int depth = 0;
    for (++step; step != end; ++step) {
        Digits operand{0, 0};
        bool computed = false;
        if (step->code == Code::Add) {
            computed = read(step->operand, precision, operand, raiseBelow) && add(value, operand, settings, value);
        } else if (step->code == Code::Multiply) {
            computed = read(step->operand, precision, operand, raiseBelow) &&
                       multiply(value, operand, precision, settings, value);
        } else if (step->code == Code::Subtract) {
            computed = read(step->operand, precision, operand, raiseBelow) && subtract(value, operand, settings, value);
        } else {
            // Copies, so that the value and the places stay in registers on the common steps.
            int rarePrecision = precision;
            Digits rareValue = value;
            computed = computeRare(*step, rarePrecision, raiseBelow, settings, rareValue, held, depth);
            precision = rarePrecision;
            value = rareValue;
        }
        if (!computed) return kUnknownDigits;
    }
    if (fixed) return toPlaces(value, places, settings);
    return value;
}

/// A chain of an assignment, which computes it in line. `Apart`: one of the rarer chains may come.
template <bool Apart = false>
[[gnu::always_inline]] inline Digits chainInLine(const NumberSteps& expression, const StepSettings& settings) {
    return chainOf<Apart>(expression, settings);
}

/// Where a chain is not the value of an assignment.
[[gnu::noinline]] Digits computeChain(const NumberSteps& expression, StepSettings settings) {
    // The magnitude of an operand, as a condition on "abs" asks.
    if (expression.steps.size() == 2 && expression.steps[1].code == NumberStep::Code::Absolute) {
        int precision = settings.defaultPrecision;
        Digits value{0, 0};
        if (!read(expression.steps[0].operand, precision, value) ||
            value.digits == std::numeric_limits<std::int64_t>::min()) {
            return kUnknownDigits;
        }
        value.digits = std::abs(value.digits);
        return value;
    }
    return expression.steps.front().apart ? chainOf<true>(expression, settings) : chainOf<false>(expression, settings);
}

[[gnu::always_inline]] inline Digits compute(const NumberSteps& expression, const StepSettings& settings) {
    if (const NumericValue* lone = expression.lone) [[likely]]
        return lone->isSmall() ? Digits{lone->smallDigits(), lone->tag()} : kUnknownDigits;
    return computeChain(expression, settings);
}

/// As number::compare, where the digits can be brought to the same places in 64 bits.
[[gnu::always_inline]] inline bool compare(Digits left, Digits right, int& order) {
    std::int64_t first = left.digits;
    std::int64_t second = right.digits;
    if (left.tag != right.tag) [[unlikely]] {
        if (left.tag > kMaxPowerOfTen || right.tag > kMaxPowerOfTen) return false;
        const std::int64_t power = kPowersOfTen[static_cast<std::size_t>(std::abs(left.tag - right.tag))];
        // Each raised on its own branch, so that neither has to lie in memory.
        if (left.tag < right.tag ? __builtin_mul_overflow(first, power, &first)
                                 : __builtin_mul_overflow(second, power, &second)) {
            return false;
        }
    }
    order = (first > second) - (first < second);
    return true;
}

StepTruth testFlag(const OtherTest& test) {
    const Flag state = *test.flag;
    const std::uint8_t bit = state == Flag::Yes  ? OtherTest::kFlagYes
                             : state == Flag::No ? OtherTest::kFlagNo
                                                 : OtherTest::kFlagUnset;
    if ((test.flagKnown & bit) == 0) return StepTruth::Unknown;
    return (test.flagTruths & bit) != 0 ? StepTruth::True : StepTruth::False;
}

/// The text of one side, where it lies as the reader would take it.
[[nodiscard]] const std::string* sideText(const TextTest::Side& side) {
    if (side.literal) return &*side.literal;
    const Variable* variable = side.variable;
    return variable->kind == VariableKind::Text && !variable->textHoldsNul() ? &variable->text : nullptr;
}

StepTruth testTexts(const TextTest& texts) {
    const std::string* left = sideText(texts.left);
    const std::string* right = sideText(texts.right);
    if (!left || !right) return StepTruth::Unknown;
    const bool truth = texts.exact ? (*left == *right) != texts.inverted : texts.holds(texts.relation, *left, *right);
    return truth ? StepTruth::True : StepTruth::False;
}

/// A test of a flag or of texts in place of numbers.
[[gnu::noinline]] StepTruth testOther(const TestSteps& test) {
    if (test.other->flag) return testFlag(*test.other);
    const StepTruth truth = testTexts(test.other->texts);
    if (truth == StepTruth::Unknown || !test.inverted) return truth;
    return truth == StepTruth::True ? StepTruth::False : StepTruth::True;
}

/// A comparison of numbers: the tests of other kinds testLones() has sent apart.
[[gnu::always_inline]] inline StepTruth test(const TestSteps& test, const StepSettings& settings) {
    const Digits left = compute(test.left, settings);
    const Digits right = compute(test.right, settings);
    int order = 0;
    if (!left.known() || !right.known() || !compare(left, right, order)) return StepTruth::Unknown;
    return (test.truths >> (order + 1) & 1) != 0 ? StepTruth::True : StepTruth::False;
}

constexpr std::size_t operatorIndex(Operator operation) {
    switch (operation) {
        case Operator::Add: return 0;
        case Operator::Subtract: return 1;
        case Operator::Multiply: return 2;
        case Operator::Divide: break;
    }
    return 3;
}

/// Only a variable found where reading it looks first keeps its value where it lies; the clock and the constants are
/// computed whenever they are read.
Variable* plainNumber(Variable* variable, const Symbol& symbol) {
    const bool plain =
        variable && variable->kind == VariableKind::Number && !variable->computed && variable != symbol.constant.get();
    return plain ? variable : nullptr;
}

}  // namespace

const NumericValue* StepBuilder::comparedLiteral(const NumericValue* operand, const NumericValue& other) {
    if (std::ranges::find(literals_, operand) == literals_.end() || !operand->isSmall() || !other.isSmall())
        return operand;
    const int places = other.tag();
    if (places <= operand->tag() || places > kMaxPowerOfTen) return operand;
    std::int64_t digits = operand->smallDigits();
    if (!number_detail::shiftSmall(digits, places - operand->tag(), Rounding::Truncate)) return operand;
    return constant(NumericValue(digits, places));
}

const NumericValue* StepBuilder::readable(Symbol& symbol) {
    const Variable* variable = plainNumber(variables_.findVariable(symbol), symbol);
    return variable ? &variable->number : nullptr;
}

const Variable* StepBuilder::readableText(Symbol& symbol) {
    const Variable* variable = variables_.findVariable(symbol);
    const bool plain = variable && variable == symbol.innermost && variable->kind == VariableKind::Text &&
                       !variable->computed && variable != symbol.constant.get();
    return plain ? variable : nullptr;
}

Variable* StepBuilder::assignableText(Symbol& symbol) {
    Variable* variable = variables_.findVariableOrInsertPoint(symbol);
    const bool plain = variable && variable->kind == VariableKind::Text && !variable->system && !variable->computed;
    return plain ? variable : nullptr;
}

NumericValue* StepBuilder::lengthNoted() { return &variables_.system(SystemVariable::Strlen).number; }

NumericValue* StepBuilder::updatable(Symbol& symbol) {
    Variable* variable = plainNumber(variables_.findVariable(symbol), symbol);
    return variable && !variable->system ? &variable->number : nullptr;
}

NumericValue* StepBuilder::assignable(Symbol& symbol) {
    Variable* variable = plainNumber(variables_.findVariableOrInsertPoint(symbol), symbol);
    return variable && !variable->system ? &variable->number : nullptr;
}

std::optional<FieldTarget> StepBuilder::fieldTarget(Symbol& symbol, const RecordField& field, std::uint64_t serial) {
    const Variable* variable = variables_.findVariable(symbol);
    if (!variable || !variable->isRecord() || field.valueClass != FieldClass::Number) return std::nullopt;
    FieldTarget target{.owner = variable, .serial = serial, .field = field};
    if (!target.record()) return std::nullopt;
    return target;
}

const NumericValue* StepBuilder::fieldOperand(Symbol& symbol, const RecordField& field, std::uint64_t serial) {
    std::optional<FieldTarget> source = loadsAllowed_ ? fieldTarget(symbol, field, serial) : std::nullopt;
    if (!source) return nullptr;
    return loads_.emplace_back(FieldLoad{.source = *source, .value = &constants_.emplace_back()}).value;
}

bool StepBuilder::start(const NumericValue* operand) {
    if (live_ && held_ == kMaxHeld) return false;
    if (live_) ++held_;
    steps_->steps.push_back({.code = live_ ? NumberStep::Code::Hold : NumberStep::Code::Start, .operand = operand});
    live_ = true;
    return true;
}

bool StepBuilder::load(const NumericValue* operand) {
    if (!start(operand)) return false;
    NumberStep& step = steps_->steps.back();
    if (step.code == NumberStep::Code::Start) {
        step.code = NumberStep::Code::Load;
        step.apart = true;
    } else {
        step.code = NumberStep::Code::HoldLoad;
    }
    return true;
}

void StepBuilder::remainder(const NumericValue* divisor) {
    steps_->steps.push_back({.code = NumberStep::Code::Remainder, .operand = divisor});
}

void StepBuilder::apply(Operator operation, const NumericValue* operand) {
    using Code = NumberStep::Code;
    static constexpr Code kCodes[] = {Code::Add, Code::Subtract, Code::Multiply, Code::Divide};
    steps_->steps.push_back({.code = kCodes[operatorIndex(operation)], .operand = operand});
}

void StepBuilder::applyToHeld(Operator operation) {
    using Code = NumberStep::Code;
    static constexpr Code kCodes[] = {Code::AddToHeld, Code::SubtractFromHeld, Code::MultiplyHeld, Code::DivideHeld};
    --held_;
    steps_->steps.push_back({.code = kCodes[operatorIndex(operation)]});
}

void StepBuilder::negate() { steps_->steps.push_back({.code = NumberStep::Code::Negate}); }
void StepBuilder::absolute() { steps_->steps.push_back({.code = NumberStep::Code::Absolute}); }

std::optional<NumericValue> computeLongerSteps(const NumberSteps& steps, const StepSettings& settings) {
    const Digits value = compute(steps, settings);
    if (!value.known()) return std::nullopt;
    return NumericValue(value.digits, value.tag);
}

namespace {

/// Changes nothing when it answers false.
/// "x+=1" and its kin: a small number counted by another of the same places.
[[gnu::always_inline]] inline bool count(NumericValue& target, const NumericValue& amount,
                                         const StepSettings& settings) {
    std::int64_t total = 0;
    if (!target.isSmallAlike(amount) || __builtin_add_overflow(target.smallDigits(), amount.smallDigits(), &total) ||
        !fits(total, settings)) {
        return false;
    }
    target.replaceSmallDigits(total);
    return true;
}

[[gnu::noinline]] bool copyText(const TextCopy& copy) {
    const std::string* source = sideText(copy.source);
    Variable& target = *copy.target;
    if (!source || source->size() > kMaxTextLength || target.kind != VariableKind::Text) return false;
    const std::size_t length = source->size();
    if (source != &target.text) target.text.assign(*source);
    if (copy.withoutNul) {
        target.textWithoutNul = true;
    } else {
        target.textChanged();
        static_cast<void>(target.textHoldsNul());
    }
    *copy.length = number::fromInt(static_cast<std::int64_t>(length));
    return true;
}

[[gnu::noinline, gnu::cold]] bool runApartSteps(const ActionSteps& action, const StepSettings& settings);

/// `ApartInLine`: for lines where the rarer chains are common, as in those of procedures; elsewhere they are run
/// apart, so that the common ones keep their registers.
template <bool ApartInLine = false>
[[gnu::always_inline]] inline bool runSteps(const ActionSteps& action, const StepSettings& settings) {
    if (action.counts && count(*action.targets.front(), *action.value.lone, settings)) [[likely]]
        return true;
    if constexpr (!ApartInLine) {
        if (!action.value.lone && action.value.steps.front().apart) [[unlikely]]
            return runApartSteps(action, settings);
    }
    const NumericValue* lone = action.value.lone;
    Digits value = !lone             ? chainInLine<ApartInLine>(action.value, settings)
                   : lone->isSmall() ? Digits{lone->smallDigits(), lone->tag()}
                                     : kUnknownDigits;
    if (!value.known()) return false;
    if (action.code == ActionSteps::Code::Update) {
        // A sum gets the places of the operand that has more; a product keeps those of the variable.
        const NumericValue& old = *action.targets.front();
        if (!old.isSmall()) return false;
        const Digits digits{old.smallDigits(), old.tag()};
        const bool updated = action.operation == Operator::Add ? add(digits, value, settings, value)
                                                               : applyOutOfLine(action.operation, digits, value,
                                                                                placesOf(digits.tag), settings, value);
        if (!updated) return false;
    }
    for (NumericValue* target : action.targets) {
        if (target->isSmall()) [[likely]] {
            target->replaceSmall(value.digits, value.tag);
        } else {
            *target = NumericValue(value.digits, value.tag);
        }
    }
    return true;
}

bool runApartSteps(const ActionSteps& action, const StepSettings& settings) { return runSteps<true>(action, settings); }

}  // namespace

bool runActionSteps(const ActionSteps& action, const StepSettings& settings) { return runSteps(action, settings); }

namespace {

[[nodiscard]] StepTruth testApart(const TestSteps& steps, const StepSettings& settings);

/// test(), with the two lone small numbers of the same places that most conditions compare told apart first.
[[gnu::always_inline]] inline StepTruth testLones(const TestSteps& steps, const StepSettings& settings) {
    if (steps.apart) [[unlikely]]
        return testApart(steps, settings);
    const NumericValue* left = steps.left.lone;
    const NumericValue* right = steps.right.lone;
    if (left && right && left->isSmallAlike(*right)) [[likely]] {
        const std::int64_t first = left->smallDigits();
        const std::int64_t second = right->smallDigits();
        const int order = (first > second) - (first < second);
        return (steps.truths >> (order + 1) & 1) != 0 ? StepTruth::True : StepTruth::False;
    }
    return test(steps, settings);
}

/// Joined comparisons, each of which the node makes; the steps know the answer only where they can make them all.
[[gnu::noinline]] StepTruth testJoined(const TestSteps& steps, const StepSettings& settings) {
    if (steps.parts.size() == 2) {
        // One connector, the most common join: either order of ranks gives the same.
        const StepTruth first = testLones(steps.parts[0].test, settings);
        const StepTruth second = testLones(steps.parts[1].test, settings);
        if (first == StepTruth::Unknown || second == StepTruth::Unknown) return StepTruth::Unknown;
        const bool truth = steps.parts[1].afterOr ? first == StepTruth::True || second == StepTruth::True
                                                  : first == StepTruth::True && second == StepTruth::True;
        return truth != steps.inverted ? StepTruth::True : StepTruth::False;
    }
    bool truth = false;
    bool decided = false;  // by rank: an "or" has had a true side; in turn: the answer is known
    bool first = true;
    for (const TestSteps::Part& part : steps.parts) {
        const StepTruth found = testLones(part.test, settings);
        if (found == StepTruth::Unknown) return StepTruth::Unknown;
        const bool holds = found == StepTruth::True;
        if (std::exchange(first, false)) {
            truth = holds;
        } else if (steps.byRank) {
            if (part.afterOr) decided |= std::exchange(truth, true);
            truth &= holds;
        } else if (!decided) {
            // A true side before "or" and a false one before "and" decide the whole.
            decided = truth == part.afterOr;
            if (!decided) truth = holds;
        }
    }
    if (!steps.byRank) decided = false;
    return (decided || truth) != steps.inverted ? StepTruth::True : StepTruth::False;
}

/// A test of a flag or of texts, or joined comparisons.
[[gnu::noinline]] StepTruth testApart(const TestSteps& steps, const StepSettings& settings) {
    return steps.other ? testOther(steps) : testJoined(steps, settings);
}

/// The first of the lines from `line` on that the steps cannot run; `end` if they have run them all.
[[gnu::always_inline]] inline const StepLine* runLines(const StepLine* line, const StepLine* const end,
                                                       const StepSettings& settings) {
    while (line != end) {
        if (line->conditional) {
            const StepTruth truth = line->conditionKnown ? testLones(line->condition, settings) : StepTruth::Unknown;
            if (truth == StepTruth::False) {
                line += line->advanceIfFalse;
                continue;
            }
            if (truth == StepTruth::Unknown) break;
        }
        if (!line->actionKnown) [[unlikely]] {
            if (line->acts) break;
            // A text assignment keeps to this branch, off the way of the numbers.
            if (const TextCopy* copy = line->action.text(); copy && !copyText(*copy)) break;
        } else if (!runSteps(line->action, settings)) {
            break;
        }
        line += line->advance;
    }
    return line;
}

}  // namespace

StepTruth testSteps(const TestSteps& steps, const StepSettings& settings) { return testLones(steps, settings); }

void runStepsOnce(std::span<const StepLine> lines, std::span<const std::uint64_t> reads,
                  std::span<const std::uint64_t> assigns, const StepSettings& settings, StepsOnce& ran) {
    ran.madeCount = 0;
    std::uint64_t made = 0;
    std::size_t at = 0;
    while (at < lines.size()) {
        const StepLine& line = lines[at];
        if ((reads[at] & ~made) != 0) break;
        if (line.conditional) {
            const StepTruth truth = line.conditionKnown ? testLones(line.condition, settings) : StepTruth::Unknown;
            if (truth == StepTruth::False) {
                at += line.advanceIfFalse;
                continue;
            }
            if (truth == StepTruth::Unknown) break;
        }
        if (!line.actionKnown) {
            if (line.acts) break;
            // A text assignment, as in runLines().
            if (const TextCopy* copy = line.action.text(); copy && !copyText(*copy)) break;
        } else {
            if (!runSteps<true>(line.action, settings)) break;
            for (std::uint64_t fresh = assigns[at] & ~made; fresh != 0; fresh &= fresh - 1) {
                ran.made[ran.madeCount++] = static_cast<std::uint8_t>(std::countr_zero(fresh));
            }
            made |= assigns[at];
        }
        at += line.advance;
    }
    ran.line = at;
}

StepRounds runStepRounds(std::span<const StepLine> lines, std::size_t first, const TestSteps& head,
                         const StepSettings& settings, unsigned& round) {
    const StepLine* const start = lines.data();
    const StepLine* const end = start + lines.size();
    const StepLine* from = start + first;
    for (;;) {
        const StepLine* left = runLines(std::exchange(from, start), end, settings);
        if (left != end) return {.line = static_cast<std::size_t>(left - start), .head = StepTruth::Unknown};
        const StepTruth truth = testLones(head, settings);
        if (truth != StepTruth::True) return {.line = lines.size(), .head = truth};
        ++round;
        if (attentionNeeded() || round % kRoundsBetweenChecks == 0) return {.line = lines.size(), .head = truth};
    }
}

}  // namespace tuvak::inline interp
