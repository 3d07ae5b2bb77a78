/*
 * Evaluates the arguments of statements, and runs assignments and increments, from the statement
 * line. Each evaluator gives withParsed a grammar, a function that parses the text into a node,
 * and an action that uses the node. Results leave the action through a captured local, which
 * becomes an empty optional if withParsed reports failure. The grammar, the node type and the
 * parse function have to match in each call.
 */
#include "interp/expressions.h"

#include "interp/assignments.h"
#include "interp/syntax/prepared_form.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"

namespace tuvak::inline interp {
namespace {

using NodePtr = std::unique_ptr<Node>;

constexpr std::optional<bool> kTrue = true;
constexpr std::optional<bool> kFalse = false;

// Moves out of `result`, so the caller's local must not be used afterwards.
template <typename Result>
std::optional<Result> valueIf(bool succeeded, Result& result) {
    if (!succeeded) return std::nullopt;
    return std::move(result);
}

}  // namespace

std::optional<NumericValue> evalExpression(InterpreterContext& context) {
    NumericValue value;
    const bool done = withParsed<NumberExpression>(
        context, Grammar::Number,
        [](Parser& parser) -> NodePtr { return std::make_unique<NumberExpression>(parser.parseExpression()); },
        [&](const NumberExpression& expression) { value = expression.evaluate(context); });
    return valueIf(done, value);
}

std::optional<NumericValue> evalNumericArgument(InterpreterContext& context) {
    // Tested before parsing, so that a missing argument raises its own error. Leading blanks do
    // not count as an argument.
    if (const int first = context.line.skipBlanks(); first == 0 || first == ';') {
        raiseRuntimeError(Error::MissingArgument);
        return std::nullopt;
    }
    auto value = evalExpression(context);
    if (value) context.line.accept(',');
    return value;
}

std::optional<IntArgument> evalIntExpression(InterpreterContext& context) {
    IntArgument argument;
    const bool done = withParsed<IntegerNode>(
        context, Grammar::Integer, [](Parser& parser) -> NodePtr { return parser.parseInteger(); },
        [&](const IntegerNode& node) {
            // The ending character is only looked at here. For "3,4" the result is value 3 and end
            // ",", with the scan still on the comma.
            argument = {node.evaluate(context), context.line.peek()};
        });
    return valueIf(done, argument);
}

std::optional<IntArgument> evalIntArgument(InterpreterContext& context) {
    auto argument = evalIntExpression(context);
    // Steps over the ending character, which the caller still finds in `end`. After "3," the next
    // call starts at 4.
    if (argument) context.line.nextChar();
    return argument;
}

std::optional<std::string> expandTextArgument(InterpreterContext& context) {
    std::string text;
    const bool done = withParsed<TextNode>(
        context, Grammar::Text, [](Parser& parser) -> NodePtr { return parser.parseText(); },
        [&](const TextNode& node) { node.append(context, LineEnds::Separators, text); });
    return valueIf(done, text);
}

std::optional<bool> evalCondition(InterpreterContext& context) {
    bool truth = false;
    const bool done = withParsed<TestNode>(
        context, Grammar::Condition, [](Parser& parser) -> NodePtr { return parser.parseCondition(); },
        [&](const TestNode& node) { truth = node.holds(context); });
    // Empty means that the condition could not be evaluated, which differs from false. Callers
    // must test the optional itself before its value.
    if (!done) return std::nullopt;
    return truth ? kTrue : kFalse;
}

std::string withLineEnds(std::string_view text) {
    std::string lines(text);
    replaceOutsideTokens(lines, kMemoLineBreak, "\r\n");
    return lines;
}

AssignmentResult execAssignment(InterpreterContext& context) {
    const bool done = withParsed<ActionNode>(
        context, Grammar::Assignment, [](Parser& parser) -> NodePtr { return parser.parseAssignments(); },
        [&](const ActionNode& node) { node.run(context); });
    // A false result has two meanings, and the run state tells them apart: if the statement was
    // aborted the assignment failed, otherwise the line held none.
    if (done) return AssignmentResult::Done;
    return context.aborted() ? AssignmentResult::Failed : AssignmentResult::NoAssignment;
}

bool execIncrement(InterpreterContext& context, Step step) {
    // The two lambdas have different types. Naming both as ParseFunction gives the conditional
    // below a single type to choose from. The step selects grammar and function alike, and the two
    // choices must agree.
    const ParseFunction up = [](Parser& parser) -> NodePtr { return parser.parseIncrement(Operator::Add); };
    const ParseFunction down = [](Parser& parser) -> NodePtr { return parser.parseIncrement(Operator::Subtract); };
    return withParsed<ActionNode>(context, step == Step::Up ? Grammar::Increment : Grammar::Decrement,
                                  step == Step::Up ? up : down, [&](const ActionNode& node) { node.run(context); });
}

Action incrementStatement(InterpreterContext& context) { return continueIf(execIncrement(context, Step::Up)); }
Action decrementStatement(InterpreterContext& context) { return continueIf(execIncrement(context, Step::Down)); }

std::optional<CallArguments> parseCallArguments(InterpreterContext& context) {
    std::optional<CallArguments> arguments;
    const bool done = withParsed<CallNode>(
        context, Grammar::Arguments, [](Parser& parser) -> NodePtr { return parser.parseArguments(); },
        [&](const CallNode& node) { arguments = node.evaluate(context); });
    // Drops anything the action stored before a failure, so callers get arguments only from a
    // successful call.
    if (!done) arguments.reset();
    return arguments;
}

void bindParameter(Variables& variables, std::string_view name, CallArgument argument) {
    // An argument with a value is passed by value and moved into the parameter. One without is a
    // reference, bound to the variable at the call level it came with.
    if (argument.value) {
        variables.defineParameter(name, std::move(*argument.value));
    } else {
        variables.defineReference(name, argument.variable, argument.level);
    }
}

}  // namespace tuvak::inline interp
