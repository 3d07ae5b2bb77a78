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
#include "runtime/error.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"

namespace tuvak::inline interp {

struct Node {
    virtual ~Node() = default;
};

struct IntegerNode : Node {
    /// `star` is what "*" stands for in a range.
    virtual int evaluate(InterpreterContext& context, int star = 0) const = 0;
};
using IntegerPtr = std::unique_ptr<IntegerNode>;

/// The state of one numeric expression while it is computed.
struct Calculation {
    InterpreterContext& context;
    /// The decimal places of products and quotients.
    int precision;
    /// Operands with fewer places than this raise the precision; 0 when a prefix has fixed it.
    int raiseBelow;

    const NumericValue& note(const NumericValue& operand) {
        if (operand.tag() > precision && operand.tag() < raiseBelow) precision = operand.tag();
        return operand;
    }
};

struct NumberNode : Node {
    virtual NumericValue evaluate(Calculation& calculation) const = 0;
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
        Calculation calculation{context, settings().numbers.defaultPrecision, kDateTimeTag};
        const NumericValue value = root->evaluate(calculation);
        return value.isDouble() ? numFromDoubleAuto(value.doubleValue()) : value;
    }

private:
    NumericValue evaluateToPlaces(InterpreterContext& context) const;
};

/// How the lines of a memo or a memory file go into a text. Binary is AsStored, and NUL bytes stay too.
enum class LineEnds { Separators, AsStored, Binary };

struct TextNode : Node {
    virtual void append(InterpreterContext& context, LineEnds lineEnds, std::string& text) const = 0;
    /// It is a memo or a memory file, and nothing more.
    virtual bool isMemo(InterpreterContext&) const { return false; }
};
using TextPtr = std::unique_ptr<TextNode>;

struct TestNode : Node {
    virtual bool holds(InterpreterContext& context) const = 0;
};
using TestPtr = std::unique_ptr<TestNode>;

struct ActionNode : Node {
    virtual void run(InterpreterContext& context) const = 0;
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

    bool isPlainName() const { return nameIndexes.empty() && isWholeVariable(); }
    bool isWholeVariable() const { return arrayIndexes.empty() && !field && !fault; }
    /// Null after an error.
    Symbol* resolveName(InterpreterContext& context) const;
    std::optional<VariableReference> resolve(InterpreterContext& context) const;
};

/// "[from:to]" or "[from,count]".
struct Range {
    IntegerPtr first;
    IntegerPtr second;
    bool counts = false;

    std::optional<CharRange> overCharacters(InterpreterContext& context, std::size_t length) const;
    std::optional<BlockRange> overLines(InterpreterContext& context, const MemoryFile& file) const;
};

/// An empty text to work in, which has kept its memory from earlier use.
class ScratchText {
public:
    ScratchText();
    ~ScratchText();
    ScratchText(const ScratchText&) = delete;
    ScratchText& operator=(const ScratchText&) = delete;

    std::string& operator*() const { return text_; }
    std::string* operator->() const { return &text_; }

private:
    std::string& text_;
};

enum class Operator : char { Add = '+', Subtract = '-', Multiply = '*', Divide = '/' };

/// One step of arithmetic; a product or a quotient gets `places` decimal places.
NumericValue applyOperator(Operator operation, const NumericValue& left, const NumericValue& right, int places);

/// The variable of a name that must have a value; null, with the error, if it has none.
Variable* requireVariable(InterpreterContext& context, Symbol& symbol);

}  // namespace tuvak::inline interp
