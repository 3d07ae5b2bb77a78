#pragma once

// The parsed forms of expressions. A statement's text is first parsed into these and then evaluated, whether or not the
// result is kept, so what the language means is written once. Nodes do not change while they are evaluated: a
// subroutine may come back to the line that called it. After an error a node gives any value and has no effect.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "interp/context.h"
#include "interp/references.h"
#include "interp/thread_state.h"
#include "runtime/error.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"

namespace tuvak::inline interp {

class StepBuilder;
struct NumberSteps;
struct TestSteps;
struct ActionSteps;
struct TextsCall;
struct TextCopy;

struct Node {
    virtual ~Node() = default;
};

struct IntegerNode : Node {
    /// `star` is what "*" stands for in a range.
    virtual int evaluate(InterpreterContext& context, int star = 0) const = 0;
    /// The value, where it is written in digits.
    [[nodiscard]] virtual std::optional<int> constant() const { return std::nullopt; }
};
using IntegerPtr = std::unique_ptr<IntegerNode>;

// A small number is written member by member. Copying it whole straight afterwards would make the processor wait for
// those writes, which took a third of the time of a calculation; so the evaluator copies it the way it was written.

inline NumericValue copyOf(const NumericValue& value) {
    if (value.isSmall()) [[likely]]
        return NumericValue(value.smallDigits(), value.tag());
    return value;
}

inline void copyInto(NumericValue& target, const NumericValue& value) {
    if (value.isSmall()) [[likely]] {
        target = NumericValue(value.smallDigits(), value.tag());
    } else {
        target = value;
    }
}

/// The state of one numeric expression while it is computed.
struct Calculation {
    InterpreterContext& context;
    /// The decimal places of products and quotients.
    int precision;
    /// Operands with fewer places than this raise the precision; 0 when a prefix has fixed it.
    int raiseBelow;

    NumericValue note(const NumericValue& operand) {
        if (operand.tag() > precision && operand.tag() < raiseBelow) precision = operand.tag();
        return copyOf(operand);
    }
};

struct NumberNode : Node {
    virtual NumericValue evaluate(Calculation& calculation) const = 0;

    /// Where the value lies, if the node is a literal or a numeric variable, as most are; it then need not be
    /// evaluated.
    const NumericValue* stored(InterpreterContext& context) const {
        if (!variable) return literal;
        const Variable* found = context.variables.findVariable(*variable);
        return found && found->kind == VariableKind::Number ? &found->number : nullptr;
    }
    /// As evaluate(), without the call for such a node.
    NumericValue operand(Calculation& calculation) const {
        const NumericValue* value = stored(calculation.context);
        return value ? calculation.note(*value) : evaluate(calculation);
    }

    /// Emits the steps that compute the node; false if it has none. See prepared_form_steps.h.
    [[nodiscard]] virtual bool lower(StepBuilder& builder) const;
    /// For a literal, a numeric variable or a field that the steps read beforehand, where its value lies for the
    /// steps; else null. Such an operand takes no step of its own in a chain.
    [[nodiscard]] virtual const NumericValue* lowerOperand(StepBuilder& builder) const;
    /// For a call of a function that only computes from texts which the steps find ready, the call as the steps make
    /// it; false for any other node.
    [[nodiscard]] virtual bool lowerTextsCall(StepBuilder&, TextsCall&) const { return false; }
    /// The value of a literal; null for any other node.
    [[nodiscard]] const NumericValue* literalValue() const { return literal; }

protected:
    const NumericValue* literal = nullptr;
    Symbol* variable = nullptr;
};
using NumberPtr = std::unique_ptr<NumberNode>;

/// A whole numeric expression, with a precision of its own.
struct NumberExpression final : Node {
    NumberPtr root;
    /// The precision prefix, if there is one.
    IntegerPtr places;

    NumericValue evaluate(InterpreterContext& context) const {
        if (places) [[unlikely]]
            return evaluateToPlaces(context);
        const NumericValue* value = root->stored(context);
        return value && value->isSmall() ? copyOf(*value) : evaluateFreely(context);
    }
    /// Where the value lies, if evaluate() would only copy it from there; null if it must be computed.
    const NumericValue* storedSmall(InterpreterContext& context) const {
        if (places) [[unlikely]]
            return nullptr;
        const NumericValue* value = root->stored(context);
        return value && value->isSmall() ? value : nullptr;
    }

    /// The steps of the whole expression; false if it has none.
    [[nodiscard]] bool lower(StepBuilder& builder, NumberSteps& steps) const;

private:
    NumericValue evaluateFreely(InterpreterContext& context) const {
        Calculation calculation{context, context.settings().numbers.defaultPrecision, kDateTimeTag};
        NumericValue value = root->evaluate(calculation);
        if (value.isDouble()) [[unlikely]]
            value = number::fromDoubleAuto(value.doubleValue());
        return value;
    }
    NumericValue evaluateToPlaces(InterpreterContext& context) const;
};

/// How the lines of a memo or a memory file go into a text. Binary is AsStored, and NUL bytes stay too.
enum class LineEnds { Separators, AsStored, Binary };

struct TextNode : Node {
    virtual void append(InterpreterContext& context, LineEnds lineEnds, std::string& text) const = 0;
    /// It is a memo or a memory file, and nothing more.
    [[nodiscard]] virtual bool isMemo(InterpreterContext&) const { return false; }

    /// The whole value where it already lies as one text, as that of a literal or a text variable does, so that a
    /// reader need not copy it; null if it must be built. The text of a variable is lent only if `variablesStay`: the
    /// reader assigns no variable while it holds it.
    [[nodiscard]] const std::string* lent(InterpreterContext& context, LineEnds lineEnds, bool variablesStay) const {
        if (literal) return literal;
        return variable && variablesStay ? lentText(context, *variable, lineEnds) : nullptr;
    }

    /// As lent(), where lending needs neither a call nor a search: null where lent() may still lend, as it may a text
    /// not searched for a NUL since it last changed.
    [[nodiscard]] const std::string* lentAtOnce(LineEnds lineEnds, bool variablesStay) const {
        if (literal) return literal;
        // What findVariable() answers, where it is a text that is neither a clock nor a constant.
        const Variable* found = variable && variablesStay ? variable->innermost : nullptr;
        const bool ready = found && found->kind == VariableKind::Text && !found->computed &&
                           found != variable->constant.get() && (lineEnds == LineEnds::Binary || found->textWithoutNul);
        return ready ? &found->text : nullptr;
    }

    /// The literal that the node is, if it is one.
    [[nodiscard]] const std::string* literalText() const { return literal; }
    /// The plain name that the node reads, if it is one.
    [[nodiscard]] Symbol* plainName() const { return variable; }
    /// For a part of a text cut from a literal or a text variable by places that the steps compute, the source and
    /// the places as a copy of a text takes them; false for any other node.
    [[nodiscard]] virtual bool lowerPart(StepBuilder&, TextCopy&) const { return false; }

protected:
    const std::string* literal = nullptr;
    /// A plain name, without indexes or a field.
    Symbol* variable = nullptr;

private:
    static const std::string* lentText(InterpreterContext& context, Symbol& symbol, LineEnds lineEnds) {
        const Variable* found = context.variables.findVariable(symbol);
        // A clock or a constant is written afresh each time it is read.
        if (!found || found->kind != VariableKind::Text || found->computed || found == symbol.constant.get())
            return nullptr;
        // A NUL would have to become a blank.
        if (lineEnds != LineEnds::Binary && found->textHoldsNul()) return nullptr;
        return &found->text;
    }
};
using TextPtr = std::unique_ptr<TextNode>;

struct TestNode : Node {
    [[nodiscard]] virtual bool holds(InterpreterContext& context) const = 0;
    [[nodiscard]] virtual bool lower(StepBuilder&, TestSteps&) const { return false; }
};
using TestPtr = std::unique_ptr<TestNode>;

struct ActionNode : Node {
    virtual void run(InterpreterContext& context) const = 0;
    [[nodiscard]] virtual bool lower(StepBuilder&, ActionSteps&) const { return false; }
};
using ActionPtr = std::unique_ptr<ActionNode>;

/// A variable, an array element or a field as the program wrote it.
struct Place final : Node {
    /// The name without the indexes in braces.
    Symbol* symbol = nullptr;
    std::vector<IntegerPtr> nameIndexes;
    std::vector<IntegerPtr> arrayIndexes;
    std::optional<RecordField> field;
    IntegerPtr fieldIndex;
    /// The record in which the field was found.
    std::uint64_t recordSerial = 0;
    /// A member or an index was written behind a name that has no such thing; using the place raises this error.
    std::optional<Error> fault;

    [[nodiscard]] bool isPlainName() const { return nameIndexes.empty() && isWholeVariable(); }
    [[nodiscard]] bool isWholeVariable() const { return arrayIndexes.empty() && !field && !fault; }
    /// Null after an error.
    Symbol* resolveName(InterpreterContext& context) const {
        return nameIndexes.empty() ? symbol : resolveIndexedName(context);
    }
    [[nodiscard]] std::optional<VariableReference> resolve(InterpreterContext& context) const;

private:
    Symbol* resolveIndexedName(InterpreterContext& context) const;
};

/// "[from:to]" or "[from,count]".
struct Range {
    IntegerPtr first;
    IntegerPtr second;
    bool counts = false;

    [[nodiscard]] std::optional<CharRange> overCharacters(InterpreterContext& context, std::size_t length) const;
    [[nodiscard]] std::optional<BlockRange> overLines(InterpreterContext& context, const MemoryFile& file) const;
};

/// The texts that `ScratchTexts` lends, which keep their memory between uses.
struct ScratchTextStore {
    std::vector<std::unique_ptr<std::string>> texts;
};

/// Lends empty texts to work in, which have kept their memory from earlier use, until the end of the scope.
class ScratchTexts {
public:
    ScratchTexts() : firstTaken_(interpreterThread().scratchTaken) {}
    ~ScratchTexts() { interpreterThread().scratchTaken = firstTaken_; }
    ScratchTexts(const ScratchTexts&) = delete;
    ScratchTexts& operator=(const ScratchTexts&) = delete;

    std::string& take() {
        InterpreterThread& thread = interpreterThread();
        const std::vector<std::unique_ptr<std::string>>& texts = thread.scratchTexts.get().texts;
        std::string& text = thread.scratchTaken < texts.size() ? *texts[thread.scratchTaken] : takeNew();
        ++thread.scratchTaken;
        text.clear();
        return text;
    }

private:
    /// One more text for the store, the first time this many are lent at once.
    static std::string& takeNew();

    /// How many of the thread's texts were lent before; they come back in the order of a stack.
    std::size_t firstTaken_;
};

enum class Operator : char { Add = '+', Subtract = '-', Multiply = '*', Divide = '/' };

/// One step of arithmetic under the switches of `current`; a product or a quotient gets `places` decimal places.
NumericValue applyOperator(Operator operation, const NumericValue& left, const NumericValue& right, int places,
                           const Settings& current);

/// The variable of a name that must have a value; null, with the error, if it has none.
Variable* requireVariable(InterpreterContext& context, Symbol& symbol);

}  // namespace tuvak::inline interp
