#pragma once

// Kept forms lowered to steps over values that lie in bound variables and literals, for a loop body that runs round
// after round. The steps compute what the nodes compute, but only where every operand and every intermediate value is
// a small number: anywhere else they give up before they have changed anything, and the form itself is run.
//
// Steps hold the addresses of variables. They stay right while the shape of the variables and the settings under which
// they were lowered stay as they were; whoever keeps steps checks both before running them.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "interp/functions.h"
#include "interp/record_access.h"
#include "interp/variables.h"
#include "runtime/number.h"
#include "runtime/settings.h"

namespace tuvak::inline interp {

class Variables;
struct Symbol;
struct CallNode;
enum class Operator : char;

/// The settings that arithmetic reads, and the largest magnitude of a small number, which is fixed at start-up.
struct StepSettings {
    int defaultPrecision = 0;
    bool rounds = true;
    bool floatingPoint = false;
    bool precedence = false;  ///< A quotient is rounded, not cut off.
    std::int64_t smallLimit = std::numeric_limits<std::int64_t>::max();

    static StepSettings of(const Settings& settings) {
        return {.defaultPrecision = settings.numbers.defaultPrecision,
                .rounds = settings.numbers.round,
                .floatingPoint = settings.numbers.floatingPoint,
                .precedence = settings.language.precedence,
                .smallLimit = numberFormat().smallLimit};
    }
    bool operator==(const StepSettings&) const = default;
};

/// Operands are read where they lie; a held value waits for the operand that is being computed.
struct NumberStep {
    enum class Code : std::uint8_t {
        Start,  ///< The value becomes the operand.
        Hold,   ///< The value is held, and the operand becomes the new value.
        Negate,
        Add,  ///< value = value + operand, and so on
        Subtract,
        Multiply,
        Divide,
        AddToHeld,  ///< value = held + value, and so on
        SubtractFromHeld,
        MultiplyHeld,
        DivideHeld,
        /// As Start and Hold, but the places of the operand raise no others: it is an operand of a function.
        Load,
        HoldLoad,
        /// value = the remainder of the value divided by the operand, as `zb` gives it.
        Remainder,
        Absolute,  ///< value = |value|
    };

    static constexpr std::int8_t kFreePlaces = -1;

    Code code;
    /// Of the first step alone, in room that the operand leaves: the places of "[n]" in front of the expression, to
    /// which its value is brought and which no operand raises; and whether the expression has such places or begins
    /// with a load, which the steps compute apart from the common chains.
    std::int8_t places = kFreePlaces;
    bool apart = false;
    const NumericValue* operand = nullptr;
};

/// A whole numeric expression.
struct NumberSteps {
    /// A variable or literal alone, which is taken as it is.
    const NumericValue* lone = nullptr;
    std::vector<NumberStep> steps;

    [[nodiscard]] bool hasPlaces() const { return !steps.empty() && steps.front().places != NumberStep::kFreePlaces; }
    /// The operand whose absolute value the steps compute, where that is all that they compute.
    [[nodiscard]] const NumericValue* magnitudeOf() const {
        return steps.size() == 2 && steps[1].code == NumberStep::Code::Absolute && !hasPlaces() ? steps[0].operand
                                                                                                : nullptr;
    }
};

/// What few lines need, behind a pointer, so that the steps of the others stay small. A copy copies what it points to.
template <typename T>
class Rare {
public:
    Rare() = default;
    Rare(T value) : held_(std::make_unique<T>(std::move(value))) {}  // NOLINT(google-explicit-constructor)
    Rare(const Rare& other) : held_(copied(other)) {}
    Rare(Rare&&) noexcept = default;
    Rare& operator=(const Rare& other) {
        if (this != &other) held_ = copied(other);
        return *this;
    }
    Rare& operator=(Rare&&) noexcept = default;
    ~Rare() = default;

    explicit operator bool() const { return held_ != nullptr; }
    T* get() const { return held_.get(); }
    T* operator->() const { return held_.get(); }
    T& operator*() const { return *held_; }

private:
    static std::unique_ptr<T> copied(const Rare& other) {
        return other.held_ ? std::make_unique<T>(*other.held_) : nullptr;
    }
    std::unique_ptr<T> held_;
};

/// A literal of at most kBytes bytes, kept as two words and the masks of its bytes in them, so that a text is
/// compared with it by two word loads without a call.
struct ShortLiteral {
    static constexpr std::size_t kBytes = 16;
    static constexpr std::size_t kWordBytes = sizeof(std::uint64_t);
    std::array<std::uint64_t, 2> words{};
    std::array<std::uint64_t, 2> masks{};
    std::uint8_t size = 0;
    bool held = false;

    /// The literal, if it is short enough; else one that is not held.
    static ShortLiteral of(std::string_view text) {
        ShortLiteral literal;
        if (text.size() > kBytes) return literal;
        std::array<char, kBytes> bytes{};
        std::array<unsigned char, kBytes> marks{};
        std::ranges::copy(text, bytes.begin());
        std::fill_n(marks.begin(), text.size(), 0xFF);
        std::memcpy(literal.words.data(), bytes.data(), kBytes);
        std::memcpy(literal.masks.data(), marks.data(), kBytes);
        literal.size = static_cast<std::uint8_t>(text.size());
        literal.held = true;
        return literal;
    }
};

/// Two texts compared, each a literal or the text of a variable, which `holds` judges. A text of a variable that
/// holds a NUL, which a reader would turn into a blank, leaves the test to the line.
struct TextTest {
    struct Side {
        std::optional<std::string> literal;
        const Variable* variable = nullptr;
    };
    Side left;
    Side right;
    int relation = 0;
    bool (*holds)(int relation, std::string_view left, std::string_view right) = nullptr;
    /// The texts are only asked to be equal, byte for byte, or not equal where `inverted`.
    bool exact = false;
    bool inverted = false;
    /// Where they are so asked and are a variable and a short literal: those, which the steps compare the short way.
    const Variable* shortVariable = nullptr;
    ShortLiteral shortLiteral;
    /// In a pair of parts (TestSteps::quickPair): `inverted`, turned again where the part that holds it is.
    bool turned = false;
};

/// A function that only computes from texts, each a literal or the text of a variable, as the node of its call runs
/// it where they lie ready.
struct TextsCall {
    NumberOfTexts function = nullptr;
    std::array<TextTest::Side, kMostReadyTexts> texts;
    std::size_t count = 0;
};

/// A test of a flag, of two texts, or of the value of a function of texts, in place of a comparison of numbers.
struct OtherTest {
    /// A flag, which the test finds true in the states whose bits (kFlagYes ...) are set in `flagTruths`. A state
    /// outside `flagKnown` leaves the test to the line. Without a flag or a function, the texts are compared.
    const Flag* flag = nullptr;
    std::uint8_t flagTruths = 0;
    std::uint8_t flagKnown = 0;
    TextTest texts;
    /// Where it has a function: its value is compared with `compared` by the truths of the test, the value on the left
    /// where `callFirst`.
    TextsCall call;
    const NumericValue* compared = nullptr;
    bool callFirst = true;
    /// In place of all the above: true while no script of threads is being written, as `.ifnth` asks, which
    /// `scriptInUse` tells where it is set (the hook of that name, as it was when the test was made).
    bool whileNoThreads = false;
    bool (*scriptInUse)() = nullptr;

    static constexpr std::uint8_t kFlagYes = 1;
    static constexpr std::uint8_t kFlagNo = 2;
    static constexpr std::uint8_t kFlagUnset = 4;
};

/// A comparison of two numbers, or comparisons joined by "and" and "or".
///
/// The steps of a line take 256 bytes, so that passing over lines costs a shift: what few lines need lies behind one
/// pointer each, here and in ActionSteps.
struct TestSteps {
    struct Part;

    NumberSteps left;
    NumberSteps right;
    /// Where there are any, the test is these in place of the one comparison above.
    std::vector<Part> parts;
    /// In place of a comparison of numbers or of the parts.
    Rare<OtherTest> other;
    /// Bit 0, 1 or 2 is set if left < right, left == right or left > right makes the test true.
    std::uint8_t truths = 0;
    /// The test is `other` or the parts, which are run apart from the comparisons of numbers.
    bool apart = false;
    /// "And" binds tighter than "or"; else each connector decides in its turn, as the syntax of the version has it.
    bool byRank = false;
    /// The answer of the joined parts, or of the texts, is turned.
    bool inverted = false;
    /// The parts are two comparisons of lone operands, joined by one connector.
    bool lonePair = false;
    /// The parts are two, joined by one connector, each a comparison of lone operands or a short text test (see
    /// TextTest::shortVariable), which bit 0 and 1 of `partKinds` tell for each.
    bool quickPair = false;
    std::uint8_t partKinds = 0;
    /// A bit of `partKinds`: the first of two parts joined by "and" asks whether no script of threads is being
    /// written (OtherTest::whileNoThreads), and the second is the condition that it guards.
    static constexpr std::uint8_t kGuardedByThreads = 0x80;
    /// The test compares two lone operands; without this mark it is told by the longer way.
    bool lones = false;

    /// A test of a variable beside a short literal, which the steps compare the short way.
    [[nodiscard]] bool isShortText() const { return other && other->texts.shortVariable; }

    /// A comparison of two lone operands, marked so.
    static TestSteps ofLones(const NumericValue* left, const NumericValue* right, std::uint8_t truths) {
        return {.left = {.lone = left}, .right = {.lone = right}, .truths = truths, .lones = true};
    }
};

struct TestSteps::Part {
    bool afterOr = false;  ///< The connector in front of it; that of the first part means nothing.
    TestSteps test;
};

/// A field of a record that a numeric assignment stores into, found when the line was parsed. It is the same field
/// while its variable holds the record in which it was found, which the serial tells.
struct FieldTarget {
    const Variable* owner = nullptr;
    std::uint64_t serial = 0;
    RecordField field;

    /// The record, if the variable still holds it.
    [[nodiscard]] RecordAccess* record() const {
        VariableObject* object = owner->object.get();
        return object && object->serial() == serial ? static_cast<RecordAccess*>(object) : nullptr;
    }
};

/// A numeric field that is read into a place of its own before the steps that use it run.
struct FieldLoad {
    FieldTarget source;
    NumericValue* value = nullptr;
};

/// A text assignment to a text variable of a literal or of the text of a variable, and the length that it notes.
struct TextCopy {
    /// Of the source, the characters that `cu` cuts: `count` from the one that `from` counts from 1. Each place is
    /// taken by the steps only where it is a whole number within the range of the function's operands.
    struct Part {
        NumberSteps from;
        NumberSteps count;
    };

    TextTest::Side source;
    /// Where the source is cut; else it is copied whole.
    std::optional<Part> part;
    Variable* target = nullptr;
    NumericValue* length = nullptr;
    /// The source is a literal without a NUL.
    bool withoutNul = false;
    /// The literal, where it is short.
    ShortLiteral shortLiteral;
};

/// A numeric assignment, or an update by an operator.
struct ActionSteps {
    enum class Code : std::uint8_t { Assign, Update };

    Code code = Code::Assign;
    Operator operation;
    /// An update that adds a lone operand, which the steps do in the shortest way where both have the same places.
    bool counts = false;
    /// What is assigned, or the operand of the update.
    NumberSteps value;
    std::vector<NumericValue*> targets;
    /// Fields read before the value is computed, which may fail in the same way as a store into a field.
    std::vector<FieldLoad> loads;
    /// In place of the targets: a field, whose store may fail with an error, which the steps leave to whoever runs
    /// them. In place of all the above: a text assignment, which a line of steps runs where its action is not known.
    std::variant<std::monostate, FieldTarget, Rare<const TextCopy>> store;

    [[nodiscard]] const FieldTarget* field() const { return std::get_if<FieldTarget>(&store); }
    [[nodiscard]] const TextCopy* text() const {
        const auto* copy = std::get_if<Rare<const TextCopy>>(&store);
        return copy ? copy->get() : nullptr;
    }
    [[nodiscard]] bool touchesFields() const { return field() || !loads.empty(); }
};

/// Binds variables while nodes are lowered.
class StepBuilder {
public:
    static constexpr int kMaxHeld = 8;

    /// Literals are copied into `constants`, which must live as long as the steps.
    StepBuilder(Variables& variables, const StepSettings& settings, const LanguageSettings& language,
                std::deque<NumericValue>& constants)
        : variables_(variables), settings_(settings), language_(language), constants_(constants) {}

    const NumericValue* constant(const NumericValue& value) {
        const NumericValue* kept = &constants_.emplace_back(value);
        literals_.push_back(kept);
        return kept;
    }
    /// A literal compared with `other`, given the places of the value that `other` holds now where those are more
    /// and its digits still fit: the steps then most often compare the two as they lie. Any other operand as it is.
    const NumericValue* comparedLiteral(const NumericValue* operand, const NumericValue& other);

    /// The value that reading the name finds, if it is a number.
    const NumericValue* readable(Symbol& symbol);
    /// The variable that reading the name finds, if it is a text that lies in it.
    const Variable* readableText(Symbol& symbol);
    /// The text variable that assigning to the name changes, if a program may simply change it.
    Variable* assignableText(Symbol& symbol);
    /// Where a text assignment notes the length of its text.
    NumericValue* lengthNoted();
    /// The value that an update of the name changes, if it is a number that a program may simply change.
    NumericValue* updatable(Symbol& symbol);
    /// Likewise for an assignment to the name.
    NumericValue* assignable(Symbol& symbol);
    /// A numeric field of the record that the name holds, if it still is the one with the serial.
    std::optional<FieldTarget> fieldTarget(Symbol& symbol, const RecordField& field, std::uint64_t serial);
    /// Where such a field is read to, if fields may be read by the steps now being lowered.
    const NumericValue* fieldOperand(Symbol& symbol, const RecordField& field, std::uint64_t serial);
    /// Lets the next action read fields; what it reads is moved into it by takeLoads().
    void allowLoads() { loadsAllowed_ = true; }
    [[nodiscard]] std::vector<FieldLoad> takeLoads() {
        loadsAllowed_ = false;
        return std::exchange(loads_, {});
    }

    /// Lets the calls of functions of the program be lowered by `lowering`, which answers where the value of such a
    /// call lies once steps that it has added in front of the expression's have run, or null.
    using FunctionLowering = std::function<const NumericValue*(std::string_view name, const CallNode& arguments)>;
    void allowFunctions(FunctionLowering* lowering) { functions_ = lowering; }
    /// The steps of the expression being lowered go on behind, as they stood.
    [[nodiscard]] const NumericValue* function(std::string_view name, const CallNode& arguments) {
        if (!functions_) return nullptr;
        NumberSteps* const steps = steps_;
        const int held = held_;
        const bool live = live_;
        const NumericValue* value = (*functions_)(name, arguments);
        steps_ = steps;
        held_ = held;
        live_ = live;
        return value;
    }

    /// Lowering gives up where arithmetic would work in doubles.
    [[nodiscard]] bool lowers() const { return !settings_.floatingPoint; }
    /// The places that products and quotients get before any operand raises them.
    [[nodiscard]] int defaultPrecision() const { return settings_.defaultPrecision; }
    /// The language switches that the steps are lowered under.
    [[nodiscard]] const LanguageSettings& language() const { return language_; }

    /// Emitting into `steps`, which the node of a whole expression begins.
    void begin(NumberSteps& steps) {
        steps_ = &steps;
        held_ = 0;
        live_ = false;
    }
    /// False when too many values would be held.
    [[nodiscard]] bool start(const NumericValue* operand);
    /// start(), for an operand of a function, whose places raise no others.
    [[nodiscard]] bool load(const NumericValue* operand);
    void remainder(const NumericValue* divisor);
    void apply(Operator operation, const NumericValue* operand);
    void applyToHeld(Operator operation);
    void negate();
    void absolute();

private:
    Variables& variables_;
    const StepSettings& settings_;
    const LanguageSettings& language_;
    std::deque<NumericValue>& constants_;
    std::vector<const NumericValue*> literals_;  ///< Those of the constants that no load changes.
    std::vector<FieldLoad> loads_;
    bool loadsAllowed_ = false;
    FunctionLowering* functions_ = nullptr;
    NumberSteps* steps_ = nullptr;
    int held_ = 0;
    bool live_ = false;
};

/// A line of a loop body: an action, or one that a condition guards. What is not known is left to the form. The steps
/// of a block or of a branch behind ".else" are passed over by counts: a condition without an action opens a block,
/// and a line without either goes on behind the branch that it ends.
struct StepLine {
    bool conditional = false;
    bool conditionKnown = false;
    /// Once the body is compiled, a text assignment counts as no action, so that the lines that the steps cannot run
    /// are told by the two switches alone; its action then holds the text.
    bool acts = true;
    bool actionKnown = false;
    /// The line that follows, as a count of lines on: behind the action, and where the condition does not hold.
    std::uint32_t advance = 1;
    std::uint32_t advanceIfFalse = 1;
    TestSteps condition;
    ActionSteps action;

    /// Whether the steps can go on from this line at all.
    [[nodiscard]] bool runnable() const { return actionKnown || conditional || !acts; }
};

enum class StepTruth : std::uint8_t { False, True, Unknown };

/// computeSteps() for all but a small number alone.
[[nodiscard]] std::optional<NumericValue> computeLongerSteps(const NumberSteps& steps, const StepSettings& settings);

/// The value of the steps, if they can compute it.
[[nodiscard]] inline std::optional<NumericValue> computeSteps(const NumberSteps& steps, const StepSettings& settings) {
    if (const NumericValue* lone = steps.lone; lone && lone->isSmall()) [[likely]]
        return NumericValue(lone->smallDigits(), lone->tag());
    return computeLongerSteps(steps, settings);
}

/// Computes the value and stores it into the variables that are the targets; false, with nothing changed, if the
/// steps cannot compute it. Neither loads nor stores fields.
[[nodiscard]] bool runActionSteps(const ActionSteps& action, const StepSettings& settings);

/// The truth of a test, where the steps can tell it.
[[nodiscard]] StepTruth testSteps(const TestSteps& steps, const StepSettings& settings);

/// Where runStepsOnce() has stopped: at the first line that the steps could not run, which has then changed nothing,
/// or behind the last; and which of the variables that the lines may make they have made, in the order of making.
struct StepsOnce {
    std::size_t line = 0;
    std::size_t madeCount = 0;
    std::array<std::uint8_t, 64> made;  ///< Those up to `madeCount`.
};

/// The lines once, as for the lines of a procedure whose steps know up to 64 variables that the lines make, as bits:
/// a line reads the variables of its bits in `reads`, which it finds only where lines before have made them, and
/// makes those of `assigns` where its action runs.
void runStepsOnce(std::span<const StepLine> lines, std::span<const std::uint64_t> reads,
                  std::span<const std::uint64_t> assigns, const StepSettings& settings, StepsOnce& ran);

/// Whoever runs rounds of steps looks again at what they assume so often, and at the attention flag every round.
inline constexpr unsigned kRoundsBetweenChecks = 64;

/// Where runStepRounds() has stopped.
struct StepRounds {
    /// The first line of the last round that the steps could not run, which has then changed nothing; the number of
    /// lines where they have all run.
    std::size_t line;
    StepTruth head;  ///< Of the last round, where all its lines have run; else Unknown.
};

/// Rounds of a loop body whose lines and head the steps run: the lines from `first` on, then the head, and again from
/// the first line while the head holds. `round` counts each round whose head has held. Stops at a line that the steps
/// cannot run, at a head that does not hold, and behind a round after which the caller is to look at the attention
/// flag and, every kRoundsBetweenChecks rounds, at what the steps assume.
[[nodiscard]] StepRounds runStepRounds(std::span<const StepLine> lines, std::size_t first, const TestSteps& head,
                                       const StepSettings& settings, unsigned& round);

}  // namespace tuvak::inline interp
