#include "commands/variable_statements.h"

#include "interp/assignments.h"
#include "interp/context.h"
#include "interp/expressions.h"
#include "interp/references.h"
#include "interp/registries.h"
#include "interp/scanner.h"
#include "interp/variable_objects.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"

namespace tuvak::inline commands {
namespace {

/// An array that would take more memory than this is refused.
constexpr std::size_t kMaxArrayBytes = std::size_t{1} << 31;

/// .setn name=expression and .sets name:=text
[[nodiscard]] Action setVariable(InterpreterContext& context) {
    const AssignmentResult result = execAssignment(context);
    if (result != AssignmentResult::NoAssignment) return continueIf(result == AssignmentResult::Done);
    return fail(startsIdentifier(context.line.skipBlanks()) ? Error::UnknownStatement : Error::VariableNameExpected);
}

[[nodiscard]] Action setFlag(InterpreterContext& context, bool value) {
    const auto target = parseNameArgument(context);
    context.line.skipBlanks();
    return continueIf(target && assignVariable(context, *target, value));
}

enum class Reach { Global, Caller, CallerGlobal };

[[nodiscard]] bool widen(Variables& variables, Variable& variable, Reach reach) {
    if (variable.system) {
        raiseRuntimeError(reach == Reach::Global ? Error::VariableBelowLevel : Error::ProtectedVariable);
        return false;
    }
    if (reach == Reach::Global && variable.global) return true;
    if (!variables.moveVariableToLevel(variable, variables.level() - (reach == Reach::Global ? 0 : 1))) return false;
    variable.global = reach != Reach::Caller;
    return true;
}

/// What "*" stands for: the variables of the level, but not its parameters by reference nor those of the system.
[[nodiscard]] bool widenAll(Variables& variables, Reach reach) {
    for (Variable* variable : variables.variablesOf(variables.level())) {
        const bool own = variable->kind != VariableKind::Reference && !variable->name().starts_with('$');
        if (own && !widen(variables, *variable, reach)) return false;
    }
    return true;
}

/// .global, .export and .exportg with a name or "*".
[[nodiscard]] Action widenReach(InterpreterContext& context, Reach reach) {
    Variables& variables = context.variables;
    if (reach != Reach::Global && variables.level() == 0) return fail(Error::ExportNotAllowed);
    if (context.line.accept('*')) return continueIf(widenAll(variables, reach));
    Symbol* name = readVariableName(context);
    if (!name) return Action::Failed;
    context.line.skipBlanks();
    Variable* variable = variables.findVariable(*name);
    if (!variable) return fail(Error::UndefinedVariable);
    return continueIf(widen(variables, *variable, reach));
}

[[nodiscard]] Action assignGlobals(InterpreterContext& context, bool on) {
    context.variables.assignsGlobals = on;
    return Action::Continue;
}

/// Reads "[d1:d2:...]" and answers the number of elements; 0 if that is not what stands there.
std::size_t readBounds(InterpreterContext& context, Array& array) {
    if (!context.line.accept('[')) return 0;
    for (std::size_t count = 1; array.bounds.size() < Array::kMaxDimensions;) {
        const auto bound = evalIntArgument(context);
        if (!bound || bound->value < 1) return 0;
        count *= array.bounds.emplace_back(static_cast<std::size_t>(bound->value));
        if (count > kMaxArrayBytes) return 0;
        if (bound->end != ':') return bound->end == ']' ? count : 0;
    }
    return 0;
}

[[nodiscard]] bool takeInitialiser(InterpreterContext& context) {
    return matchWordAtCursor(context, ":=") || context.line.accept('=');
}

[[nodiscard]] bool fillFlags(InterpreterContext& context, Array& array, std::size_t count) {
    const auto initial = takeInitialiser(context) ? evalCondition(context) : false;
    if (initial) array.flags.assign(count, *initial);
    return initial.has_value();
}

[[nodiscard]] bool fillNumbers(InterpreterContext& context, Array& array, std::size_t count) {
    const auto initial = takeInitialiser(context) ? evalExpression(context) : NumericValue();
    if (!initial || count > kMaxArrayBytes / sizeof(NumericValue)) return false;
    array.numbers.assign(count, *initial);
    return true;
}

[[nodiscard]] bool fillTexts(InterpreterContext& context, Array& array, std::size_t count) {
    const auto room = evalIntArgument(context);
    if (!room || room->end != ']' || room->value < 1) return false;
    array.textRoom = static_cast<std::size_t>(room->value);
    const auto initial = takeInitialiser(context) ? expandTextArgument(context) : std::string();
    if (!initial || initial->size() > array.textRoom || array.textRoom > kMaxTextLength) return false;
    if (count > kMaxArrayBytes / (sizeof(std::string) + initial->size())) return false;
    array.texts.assign(count, *initial);
    return true;
}

/// .array name[d1:d2] for numbers, name[d1]? for flags, name[d1][length] for texts; "=" gives the first value.
[[nodiscard]] Action declareArray(InterpreterContext& context) {
    Symbol* name = readVariableName(context);
    if (!name) return Action::Failed;
    auto array = std::make_unique<Array>();
    const std::size_t count = readBounds(context, *array);
    if (count == 0) return fail(Error::BadArrayIndex);
    const VariableKind kind = context.line.accept('?')   ? VariableKind::FlagArray
                              : context.line.accept('[') ? VariableKind::TextArray
                                                         : VariableKind::NumberArray;
    const auto fill = kind == VariableKind::FlagArray   ? fillFlags
                      : kind == VariableKind::TextArray ? fillTexts
                                                        : fillNumbers;
    if (!fill(context, *array, count) || statementRest(context)) return fail(Error::BadArrayIndex);
    return continueIf(context.variables.assignObject(*name, kind, std::move(array)) != nullptr);
}

/// .lower, .upper and .uplow change a text variable in place and leave its length in $strlen.
StatementHandler changingCase(std::string (*change)(std::string_view)) {
    return [=](InterpreterContext& context) {
        const auto variable = readVariableReference(context);
        const auto value = variable ? readValue(context, *variable) : std::nullopt;
        if (!value) return Action::Failed;
        const auto* text = std::get_if<std::string>(&*value);
        if (!text) return fail(Error::WrongVariableKind);
        context.variables.setNumber(SystemVariable::Strlen, std::ssize(*text));
        return continueIf(assignVariable(context, *variable, change(*text)));
    };
}

std::string capitalised(std::string_view text) {
    std::string changed = toLowerCz(text);
    if (!changed.empty()) changed.front() = toUpperCz(changed.front());
    return changed;
}

}  // namespace

void registerVariableStatements(StatementRegistry& statements) {
    statements.add(".lower", changingCase(toLowerCz));
    statements.add(".upper", changingCase(toUpperCz));
    statements.add(".uplow", changingCase(capitalised));
    statements.add({".setn", ".sets"}, setVariable);
    statements.add(".setf", [](InterpreterContext& context) { return setFlag(context, false); });
    statements.add(".sett", [](InterpreterContext& context) { return setFlag(context, true); });
    statements.add(".inc", incrementStatement);
    statements.add(".dec", decrementStatement);
    statements.add(".global", [](InterpreterContext& context) { return widenReach(context, Reach::Global); });
    statements.add(".export", [](InterpreterContext& context) { return widenReach(context, Reach::Caller); });
    statements.add(".exportg", [](InterpreterContext& context) { return widenReach(context, Reach::CallerGlobal); });
    statements.add(".bglobal", [](InterpreterContext& context) { return assignGlobals(context, true); });
    statements.add(".eglobal", [](InterpreterContext& context) { return assignGlobals(context, false); });
    statements.add(".array", declareArray);
}

}  // namespace tuvak::inline commands
