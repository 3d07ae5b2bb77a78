#include "interp/syntax/prepared_form_steps.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "interp/registries.h"
#include "interp/syntax/nodes.h"
#include "interp/variables.h"
#include "runtime/coded_text.h"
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
    return expression.steps.front().apart ? chainOf<true>(expression, settings) : chainOf<false>(expression, settings);
}

/// The value of an expression in a test. The magnitude of an operand, as a condition on "abs" asks, needs no chain.
[[gnu::always_inline]] inline Digits compute(const NumberSteps& expression, const StepSettings& settings) {
    if (const NumericValue* lone = expression.lone) [[likely]]
        return lone->isSmall() ? Digits{lone->smallDigits(), lone->tag()} : kUnknownDigits;
    if (const NumericValue* operand = expression.magnitudeOf()) {
        if (!operand->isSmall() || operand->smallDigits() == std::numeric_limits<std::int64_t>::min())
            return kUnknownDigits;
        return {std::abs(operand->smallDigits()), operand->tag()};
    }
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

[[gnu::always_inline]] inline StepTruth testFlag(const OtherTest& test) {
    const Flag state = *test.flag;
    const std::uint8_t bit = state == Flag::Yes  ? OtherTest::kFlagYes
                             : state == Flag::No ? OtherTest::kFlagNo
                                                 : OtherTest::kFlagUnset;
    if ((test.flagKnown & bit) == 0) return StepTruth::Unknown;
    return (test.flagTruths & bit) != 0 ? StepTruth::True : StepTruth::False;
}

/// The text of one side, where it lies as the reader would take it.
[[gnu::always_inline]] [[nodiscard]] inline const std::string* sideText(const TextTest::Side& side) {
    if (side.literal) return &*side.literal;
    const Variable* variable = side.variable;
    return variable->kind == VariableKind::Text && !variable->textHoldsNul() ? &variable->text : nullptr;
}

constexpr std::size_t kShortText = ShortLiteral::kBytes;

/// Whether the words at both ends of two texts of `size` bytes, at least a word long, are the same; they may overlap.
template <typename Word>
[[gnu::always_inline]] inline bool sameEnds(const char* first, const char* second, std::size_t size) {
    Word words[4];
    const std::size_t last = size - sizeof(Word);
    std::memcpy(&words[0], first, sizeof(Word));
    std::memcpy(&words[1], second, sizeof(Word));
    std::memcpy(&words[2], first + last, sizeof(Word));
    std::memcpy(&words[3], second + last, sizeof(Word));
    return ((words[0] ^ words[1]) | (words[2] ^ words[3])) == 0;
}

/// Whether so many bytes at two places, at most two words, are the same, told by whole words without a call.
[[gnu::always_inline]] inline bool sameShortRun(const char* first, const char* second, std::size_t size) {
    if (size >= sizeof(std::uint64_t)) return sameEnds<std::uint64_t>(first, second, size);
    if (size >= sizeof(std::uint32_t)) return sameEnds<std::uint32_t>(first, second, size);
    if (size == 0) return true;
    const std::size_t middle = size / 2;
    return first[0] == second[0] && first[middle] == second[middle] && first[size - 1] == second[size - 1];
}

/// Whether two texts of at most kShortText bytes are the same, byte for byte; false for longer ones.
[[gnu::always_inline]] inline bool sameShortBytes(const std::string& left, const std::string& right) {
    const std::size_t size = left.size();
    return size == right.size() && size <= kShortText && sameShortRun(left.data(), right.data(), size);
}

/// Whether a text is the short literal, byte for byte. A string keeps room for at least kBytes bytes (fifteen and
/// its NUL) in itself before it takes any from the heap, and never less once it has, so both words of it may be read
/// whatever its length; the masks drop the bytes past the literal.
[[gnu::always_inline]] inline bool isLiteral(const std::string& text, const ShortLiteral& literal) {
    if (text.size() != literal.size) return false;
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    std::memcpy(&first, text.data(), sizeof first);
    std::memcpy(&second, text.data() + ShortLiteral::kWordBytes, sizeof second);
    return (((first ^ literal.words[0]) & literal.masks[0]) | ((second ^ literal.words[1]) & literal.masks[1])) == 0;
}

[[gnu::always_inline]] inline StepTruth testTexts(const TextTest& texts) {
    const std::string* left = sideText(texts.left);
    const std::string* right = sideText(texts.right);
    if (!left || !right) [[unlikely]]
        return StepTruth::Unknown;
    if (!texts.exact) return texts.holds(texts.relation, *left, *right) ? StepTruth::True : StepTruth::False;
    const bool same = left->size() <= kShortText ? sameShortBytes(*left, *right) : *left == *right;
    return same != texts.inverted ? StepTruth::True : StepTruth::False;
}

/// A test of a flag or of texts in place of numbers. `inverted` turns the answer of texts; a flag's truths are
/// turned where they are made.
[[gnu::always_inline]] inline StepTruth testOther(const OtherTest& other, bool inverted) {
    if (other.flag) return testFlag(other);
    if (other.whileNoThreads) return other.scriptInUse && other.scriptInUse() ? StepTruth::False : StepTruth::True;
    const StepTruth truth = testTexts(other.texts);
    if (truth == StepTruth::Unknown || !inverted) return truth;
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

/// A place of `cu`, as the function takes it: a whole number within the range of an operand that it reads.
[[gnu::always_inline]] inline bool partPlace(const NumberSteps& steps, const StepSettings& settings, int& place) {
    const Digits value = compute(steps, settings);
    if (value.tag != 0 || value.digits < std::numeric_limits<std::int32_t>::min() ||
        value.digits > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    place = static_cast<int>(value.digits);
    return true;
}

/// The characters of `text` that `cu` cuts by the places of the part, as the function cuts them.
[[nodiscard]] std::optional<std::string_view> cutPart(std::string_view text, const TextCopy::Part& part,
                                                      const StepSettings& settings) {
    int from = 0;
    int count = 0;
    if (!partPlace(part.from, settings, from) || !partPlace(part.count, settings, count)) return std::nullopt;
    text.remove_prefix(characterOffset(text, static_cast<std::size_t>(std::max(from, 1) - 1)));
    return text.substr(0, characterOffset(text, static_cast<std::size_t>(std::max(count, 0))));
}

/// copyText() where the text may have to be written.
[[gnu::noinline]] bool writeText(const TextCopy& copy, const StepSettings& settings) {
    const std::string* whole = sideText(copy.source);
    Variable& target = *copy.target;
    if (!whole || target.kind != VariableKind::Text) return false;
    std::string_view source = *whole;
    if (copy.part) {
        const std::optional<std::string_view> cut = cutPart(source, *copy.part, settings);
        if (!cut) return false;
        source = *cut;
    }
    if (source.size() > kMaxTextLength) return false;
    const std::size_t length = source.size();
    if (source.data() != target.text.data() || length != target.text.size()) target.text.assign(source);
    if (copy.withoutNul) {
        target.textWithoutNul = true;
    } else {
        target.textChanged();
        static_cast<void>(target.textHoldsNul());
    }
    *copy.length = number::fromInt(static_cast<std::int64_t>(length));
    return true;
}

/// A text assignment. A short literal assigned round after round is most often there already: then only its length
/// is noted, by a call that saves no registers.
[[gnu::noinline]] bool copyText(const TextCopy& copy, const StepSettings& settings) {
    if (const ShortLiteral& literal = copy.shortLiteral; literal.held) {
        const Variable& target = *copy.target;
        if (target.kind == VariableKind::Text && isLiteral(target.text, literal)) {
            *copy.length = number::fromInt(literal.size);
            return true;
        }
    }
    return writeText(copy, settings);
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

/// testComputed() of all that it does not answer itself.
[[gnu::noinline]] StepTruth testLonger(const TestSteps& steps, const StepSettings& settings) {
    return test(steps, settings);
}

/// The digits of an operand that is a lone small number or the magnitude of one, where no chain computes it.
[[gnu::always_inline]] inline bool plainOperand(const NumberSteps& expression, std::int64_t& digits, int& tag) {
    const NumericValue* operand = expression.lone;
    const bool magnitude = !operand;
    if (magnitude) operand = expression.magnitudeOf();
    if (!operand || !operand->isSmall()) return false;
    digits = operand->smallDigits();
    tag = operand->tag();
    if (magnitude) digits = digits < 0 ? -digits : digits;  // a small number is never the least of 64 bits
    return true;
}

/// test() apart from the steps that call it, which then keep their registers for the lone small numbers. Two
/// operands of the same places, each lone or the magnitude of one, are compared here without a call.
[[gnu::noinline]] StepTruth testComputed(const TestSteps& steps, const StepSettings& settings) {
    std::int64_t first = 0;
    std::int64_t second = 0;
    int firstTag = 0;
    int secondTag = 0;
    if (plainOperand(steps.left, first, firstTag) && plainOperand(steps.right, second, secondTag) &&
        firstTag == secondTag) {
        const int order = (first > second) - (first < second);
        return static_cast<StepTruth>(steps.truths >> (order + 1) & 1);
    }
    return testLonger(steps, settings);
}

/// test(), with the two lone small numbers of the same places that most conditions compare told apart first.
[[gnu::always_inline]] inline StepTruth testLones(const TestSteps& steps, const StepSettings& settings) {
    if (!steps.lones) [[unlikely]]
        return steps.apart ? testApart(steps, settings) : testComputed(steps, settings);
    const NumericValue* left = steps.left.lone;
    const NumericValue* right = steps.right.lone;
    if (left->isSmallAlike(*right)) [[likely]] {
        const std::int64_t first = left->smallDigits();
        const std::int64_t second = right->smallDigits();
        const int order = (first > second) - (first < second);
        return (steps.truths >> (order + 1) & 1) != 0 ? StepTruth::True : StepTruth::False;
    }
    return testComputed(steps, settings);
}

/// A comparison of two lone operands that are small numbers of the same places, as most comparisons are: its truth
/// as 0 or 1, or -1 where the operands are of other kinds.
[[gnu::always_inline]] inline int alikeTruth(const TestSteps& part) {
    const NumericValue* left = part.left.lone;
    const NumericValue* right = part.right.lone;
    if (!left->isSmallAlike(*right)) return -1;
    const std::int64_t first = left->smallDigits();
    const std::int64_t second = right->smallDigits();
    const int order = (first > second) - (first < second);
    return part.truths >> (order + 1) & 1;
}

/// alikeTruth() of any test, which is -1 where the test is of another kind.
[[gnu::always_inline]] inline int loneTruth(const TestSteps& part) { return part.lones ? alikeTruth(part) : -1; }

/// A test of two short texts asked only to be equal or not, as 0 or 1, or -1 where it is not one or the texts are
/// longer; `inverted` turns the answer.
[[gnu::always_inline]] inline int shortTextsTruth(const OtherTest& other, bool inverted) {
    const TextTest& texts = other.texts;
    // A variable beside a short literal; one not searched for a NUL since it changed goes the longer way.
    if (const Variable* variable = texts.shortVariable) {
        if (variable->kind != VariableKind::Text || !variable->textWithoutNul) return -1;
        return static_cast<int>((isLiteral(variable->text, texts.shortLiteral) != texts.inverted) != inverted);
    }
    if (other.flag || !texts.exact) return -1;
    const std::string* left = sideText(texts.left);
    const std::string* right = sideText(texts.right);
    if (!left || !right || left->size() > kShortText) return -1;
    return static_cast<int>((sameShortBytes(*left, *right) != texts.inverted) != inverted);
}

/// The truth of a test of a variable beside a short literal, or -1 where the variable's text is not one that the
/// short way can tell.
[[gnu::always_inline]] inline int shortTextTruth(const TestSteps& test) {
    const TextTest& texts = test.other->texts;
    const Variable* variable = texts.shortVariable;
    if (variable->kind != VariableKind::Text || !variable->textWithoutNul) return -1;
    return static_cast<int>((isLiteral(variable->text, texts.shortLiteral) != texts.inverted) != test.inverted);
}

/// shortTextTruth() of a part of a pair, whose turns are joined where the pair was made.
[[gnu::always_inline]] inline int pairedTextTruth(const TestSteps& part) {
    const TextTest& texts = part.other->texts;
    const Variable* variable = texts.shortVariable;
    if (variable->kind != VariableKind::Text || !variable->textWithoutNul) return -1;
    return static_cast<int>(isLiteral(variable->text, texts.shortLiteral) != texts.turned);
}

/// loneTruth() or shortTextsTruth() of a part of joined comparisons, which are answered without a call.
[[gnu::always_inline]] inline int quickTruth(const TestSteps& part) {
    if (const OtherTest* other = part.other.get()) return shortTextsTruth(*other, part.inverted);
    return loneTruth(part);
}

/// The value of a function of texts compared with a number, where the function gives a small number.
[[gnu::noinline]] StepTruth testCall(const TestSteps& steps) {
    const OtherTest& other = *steps.other;
    const TextsCall& call = other.call;
    std::string_view texts[kMostReadyTexts];
    for (std::size_t index = 0; index < call.count; ++index) {
        const std::string* text = sideText(call.texts[index]);
        if (!text) return StepTruth::Unknown;
        texts[index] = *text;
    }
    const std::optional<NumericValue> value = call.function({texts, call.count});
    const NumericValue* compared = other.compared;
    if (!value || !value->isSmall() || !compared->isSmall()) return StepTruth::Unknown;
    const Digits computed{value->smallDigits(), value->tag()};
    const Digits operand{compared->smallDigits(), compared->tag()};
    int order = 0;
    if (!compare(other.callFirst ? computed : operand, other.callFirst ? operand : computed, order))
        return StepTruth::Unknown;
    return static_cast<StepTruth>(((steps.truths >> (order + 1) & 1) != 0) != steps.inverted);
}

[[gnu::always_inline]] inline StepTruth testPart(const TestSteps& part, const StepSettings& settings) {
    if (const int truth = loneTruth(part); truth >= 0) [[likely]]
        return static_cast<StepTruth>(truth);
    if (part.other) return part.other->call.function ? testCall(part) : testOther(*part.other, part.inverted);
    return testLones(part, settings);
}

/// Joined comparisons, each of which the node makes; the steps know the answer only where they can make them all.
[[gnu::noinline]] StepTruth testJoined(const TestSteps& steps, const StepSettings& settings) {
    bool truth = false;
    bool decided = false;  // by rank: an "or" has had a true side; in turn: the answer is known
    bool first = true;
    for (const TestSteps::Part& part : steps.parts) {
        const StepTruth found = testPart(part.test, settings);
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

/// Two parts joined by one connector, the most common join: either order of ranks gives the same.
[[gnu::always_inline]] inline StepTruth joinPair(StepTruth first, StepTruth second, const TestSteps& steps) {
    const unsigned both = steps.parts[1].afterOr ? static_cast<unsigned>(first) | static_cast<unsigned>(second)
                                                 : static_cast<unsigned>(first) & static_cast<unsigned>(second);
    return static_cast<StepTruth>(both ^ static_cast<unsigned>(steps.inverted));
}

/// testApart() for all that it does not answer itself.
[[gnu::noinline]] StepTruth testApartFurther(const TestSteps& steps, const StepSettings& settings) {
    if (steps.other) return steps.other->call.function ? testCall(steps) : testOther(*steps.other, steps.inverted);
    if (steps.parts.size() != 2) return testJoined(steps, settings);
    const StepTruth first = testPart(steps.parts[0].test, settings);
    if (first == StepTruth::Unknown) return StepTruth::Unknown;
    const StepTruth second = testPart(steps.parts[1].test, settings);
    if (second == StepTruth::Unknown) return StepTruth::Unknown;
    return joinPair(first, second, steps);
}

/// testApart() of a pair whose parts each compare lone operands or a variable with a short literal.
[[gnu::noinline]] StepTruth testQuickPair(const TestSteps& steps, const StepSettings& settings) {
    const TestSteps::Part* parts = steps.parts.data();
    const int first = (steps.partKinds & 1) != 0 ? pairedTextTruth(parts[0].test) : alikeTruth(parts[0].test);
    const int second = (steps.partKinds & 2) != 0 ? pairedTextTruth(parts[1].test) : alikeTruth(parts[1].test);
    if ((first | second) < 0) return testApartFurther(steps, settings);
    return joinPair(static_cast<StepTruth>(first), static_cast<StepTruth>(second), steps);
}

/// testApart() of a variable compared with a short literal.
[[gnu::noinline]] StepTruth testShortText(const TestSteps& steps, const StepSettings& settings) {
    const int truth = shortTextTruth(steps);
    return truth >= 0 ? static_cast<StepTruth>(truth) : testApartFurther(steps, settings);
}

/// testApart() of a condition that holds only while no script of threads is being written; while one is, the line
/// is left to the ordinary run, which passes it over.
[[gnu::noinline]] StepTruth testGuarded(const TestSteps& steps, const StepSettings& settings) {
    if (bool (*inUse)() = steps.parts[0].test.other->scriptInUse; inUse && inUse()) return StepTruth::Unknown;
    const StepTruth guarded = testLones(steps.parts[1].test, settings);
    if (guarded == StepTruth::Unknown || !steps.inverted) return guarded;
    return guarded == StepTruth::True ? StepTruth::False : StepTruth::True;
}

/// testApart() of a flag, of texts, or of a pair of comparisons with texts among them.
[[gnu::noinline]] StepTruth testOtherApart(const TestSteps& steps, const StepSettings& settings) {
    if (const OtherTest* other = steps.other.get()) {
        if (const int truth = shortTextsTruth(*other, steps.inverted); truth >= 0) return static_cast<StepTruth>(truth);
    } else if (steps.parts.size() == 2) {
        const int first = quickTruth(steps.parts[0].test);
        const int second = quickTruth(steps.parts[1].test);
        if ((first | second) >= 0)
            return joinPair(static_cast<StepTruth>(first), static_cast<StepTruth>(second), steps);
    }
    return testApartFurther(steps, settings);
}

/// A test of a flag or of texts, or joined comparisons. A pair of comparisons of lone numbers and a flag are answered
/// here, and a pair with short texts among them, a short text and a condition that `.ifnth` guards each in a call of
/// its own, where no register has to be saved for a call; the rest goes on further.
[[gnu::noinline]] StepTruth testApart(const TestSteps& steps, const StepSettings& settings) {
    if (steps.lonePair) {
        const int first = alikeTruth(steps.parts[0].test);
        const int second = alikeTruth(steps.parts[1].test);
        if ((first | second) >= 0)
            return joinPair(static_cast<StepTruth>(first), static_cast<StepTruth>(second), steps);
        return testApartFurther(steps, settings);
    }
    if (steps.quickPair) return testQuickPair(steps, settings);
    if (const OtherTest* other = steps.other.get()) {
        if (other->flag) return testFlag(*other);
        if (other->texts.shortVariable) return testShortText(steps, settings);
    }
    if ((steps.partKinds & TestSteps::kGuardedByThreads) != 0) return testGuarded(steps, settings);
    return testOtherApart(steps, settings);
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
            if (const TextCopy* copy = line->action.text(); copy && !copyText(*copy, settings)) break;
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
            if (const TextCopy* copy = line.action.text(); copy && !copyText(*copy, settings)) break;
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
