#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "interp/call_arguments.h"
#include "interp/syntax/nodes.h"
#include "interp/value_format.h"

namespace tuvak::inline interp {

struct BuiltinFunction;
struct BuiltinCall;

/// What the parser assumed about a name. The same text means different things for a text, a number, an array and a
/// record, so a kept form holds only as long as its assumptions do.
struct Assumption {
    enum class About : std::uint8_t {
        /// The name has no variable.
        Absence,
        /// The kind of the variable, and for a record which one it is.
        Kind,
        /// The value can be substituted into a quoted text without changing how that is read.
        PlainValue,
    };

    Symbol* symbol = nullptr;
    About about = About::Absence;
    VariableKind kind = VariableKind::Flag;
    std::uint64_t serial = 0;

    [[nodiscard]] bool holds(Variables& variables) const;
    /// Whether, once it holds, only a change of Variables::shape() can make it fail: the name stands for a variable,
    /// its own or the one that a parameter stands for, which no look-up computes. A number is always plain, and only a
    /// change of kind, which changes the shape, can make it text. What a parameter stands for is found by names and
    /// levels alone, which change the shape whenever they change.
    [[nodiscard]] bool lastsWhileShapeStays(Variables& variables) const {
        const Variable* variable = symbol->innermost;
        if (variable && variable->kind == VariableKind::Reference) [[unlikely]]
            variable = variables.findVariable(*symbol);
        const bool fixedByKind =
            about == About::Kind || (about == About::PlainValue && variable && variable->kind == VariableKind::Number);
        return fixedByKind && variable && !variable->computed;
    }
};

/// Whether the value of a variable is plain in the sense above.
[[nodiscard]] bool hasPlainValue(const Variable& variable);

[[nodiscard]] inline bool Assumption::holds(Variables& variables) const {
    const Variable* variable = variables.findVariable(*symbol);
    if (!variable) return about == About::Absence;
    if (about == About::PlainValue) return hasPlainValue(*variable);
    return about == About::Kind && variable->kind == kind &&
           (!variable->isRecord() || variable->object->serial() == serial);
}

/// What a place holds, as far as the grammar cares.
enum class PlaceClass { Undefined, Flag, Number, Text, Lines, Other };

/// A place that has just been parsed.
struct ParsedPlace {
    Place place;
    /// Filled in if the caller asked for it, or if a member, an index or a range follows the name.
    PlaceClass placeClass = PlaceClass::Undefined;
};

struct CallNode : Node {
    [[nodiscard]] virtual std::optional<CallArguments> evaluate(InterpreterContext& context) const = 0;
    /// No argument calls a function, so computing them runs no other line.
    bool callsNothing = false;
    /// The arguments as evaluate() would pass them now, with a zero standing for each value, and the steps that
    /// compute each value (none for a variable passed); false where one is neither a variable nor a number that the
    /// steps compute.
    [[nodiscard]] virtual bool lowerArguments(StepBuilder& builder, Variables& variables, CallArguments& passed,
                                              std::vector<std::optional<NumberSteps>>& values) const = 0;
};

/// Turns the NUL bytes from `start` on into blanks, but not those inside codes.
void blankFoundNuls(std::string& text, std::size_t start);

/// As above; most texts have none, which is found at once.
inline void blankNuls(std::string& text, std::size_t start) {
    if (start < text.size() && std::memchr(text.data() + start, '\0', text.size() - start)) blankFoundNuls(text, start);
}

/// Reads the statement line from the scan position on. A syntax error is raised at once; the nodes that come back after
/// it may be null or incomplete and must not be evaluated.
class Parser {
public:
    explicit Parser(InterpreterContext& context) : context_(context), line_(context.line) {}

    // numbers.cpp
    NumberExpression parseExpression();
    // integers.cpp
    enum class Star { Multiplies, StandsForEnd };
    IntegerPtr parseInteger(Star star = Star::Multiplies);
    // literals.cpp
    NumberPtr parseLiteral();
    // texts.cpp
    TextPtr parseText();
    // conditions.cpp
    TestPtr parseCondition();
    // places.cpp
    enum class Classify { No, Yes };
    ParsedPlace parsePlace(Classify classify = Classify::No);
    Place parseName();
    Range parseRange();
    // calls.cpp
    std::unique_ptr<CallNode> parseArguments();
    // assignments.cpp
    /// Null without an error if the statement is no assignment.
    ActionPtr parseAssignments();
    ActionPtr parseIncrement(Operator operation);

    /// False if the nodes depend on more than the assumptions say, such as the value of an index in a name.
    [[nodiscard]] bool reusable() const { return reusable_; }
    /// Whether a built-in function or a subroutine is called, which may do anything.
    [[nodiscard]] bool hasCalls() const { return hasCalls_; }
    std::vector<Assumption> takeAssumptions() { return std::move(assumptions_); }

private:
    /// Counts the brackets that are open, and refuses more than a program can mean.
    class Nesting {
    public:
        explicit Nesting(Parser& parser);
        ~Nesting() { --parser_.depth_; }

    private:
        Parser& parser_;
    };

    enum class AssignmentForm;

    /// Takes a character behind any blanks, or raises the error.
    [[nodiscard]] bool expect(char character, Error error);
    /// The index of the `bracket` that closes the one at the scan position, in rest(), without substituting.
    std::size_t findClosing(char bracket) const;
    void assume(const Assumption& assumption);
    Variable* inspect(const Place& place);

    /// `precedence`: products are formed first. It comes on at the first parenthesis and stays on.
    NumberPtr parseSum(bool& precedence);
    NumberPtr parseOperand(bool& precedence);
    NumberPtr parseNamedOperand();
    NumberPtr parseConditionalNumber(bool& precedence);
    NumberPtr numberOf(Place place);
    /// Error 23 for a ")" behind a whole expression, which closes nothing.
    void refuseUnopenedParenthesis();
    [[nodiscard]] bool atConditional() const;

    IntegerPtr parseIntegerSum(bool& precedence, Star star);
    IntegerPtr parseIntegerTerm(bool& precedence, Star star);

    TextPtr parsePiece();
    TextPtr parseQuotedPiece();
    TextPtr parseNamedPiece();
    TextPtr parseConditionalText();
    struct PlainSubstitution {
        Symbol* symbol = nullptr;
        std::optional<ValueFormat> format;
        /// A width computed in braces, in place of that of the format.
        IntegerPtr width;
        /// The characters cut from the value before it is formatted.
        std::optional<Range> range;
        /// An expression that begins with the name, in place of its value.
        std::optional<NumberExpression> expression;
    };
    PlainSubstitution takePlainSubstitution();
    /// The range, the format with a width in braces or the expression `tail` behind the name of a form; false, with the
    /// scan where it was, where the form holds anything else.
    [[nodiscard]] bool takeComputedSubstitution(std::size_t nameLength, std::string_view tail, const Variable& variable,
                                                PlainSubstitution& taken);

    TestPtr parseConnectedTests();
    TestPtr parseTest();
    TestPtr parseGroup();
    TestPtr parseComparison();
    TestPtr parseNamedComparison();
    TestPtr parseNumberComparison(NumberExpression left);
    TestPtr parseTextComparison(TextPtr left, bool leftIsField);
    TestPtr parseFlagTest(Place place);
    [[nodiscard]] bool atGroup() const;
    [[nodiscard]] bool atLoneTextField();
    [[nodiscard]] bool takeAlternative();

    void parseArrayIndexes(Place& place);
    void parseMember(Place& place, const Variable& variable);
    void parseFieldIndex(Place& place);
    void skipSelectors();

    /// The built-in function whose name and "(" stand at the scan position; they are taken.
    const BuiltinFunction* takeFunctionName();
    /// The operands and ")" of a built-in function whose name stands before the scan position, and the call.
    NumberPtr parseNumberFunction(const BuiltinFunction& function);
    TextPtr parseTextFunction(const BuiltinFunction& function);
    void parseFunctionCall(BuiltinCall& call);
    [[nodiscard]] std::optional<Place> takeLonePlace();
    [[nodiscard]] bool atTextArgument();

    [[nodiscard]] std::optional<AssignmentForm> findAssignmentForm();
    ActionPtr parseAssignment(AssignmentForm form);
    ParsedPlace parseTarget(Classify classify);
    ActionPtr parseNumberAssignment(AssignmentForm form);
    ActionPtr parseOuterAssignment(ParsedPlace target);
    ActionPtr parseUpdate(ParsedPlace target, Operator operation, bool trims);

    InterpreterContext& context_;
    StatementLine& line_;
    std::vector<Assumption> assumptions_;
    bool reusable_ = true;
    bool hasCalls_ = false;
    /// A function read so far stores into a variable that one of its operands names.
    bool storesItem_ = false;
    /// Inside "flag?=...", where a comma may begin the next assignment.
    bool inFlagAssignment_ = false;
    int depth_ = 0;
    /// The parentheses open in the numeric expression being read; a function's operand is an expression of its own.
    int openParentheses_ = 0;
};

}  // namespace tuvak::inline interp
