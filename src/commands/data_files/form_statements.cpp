#include "commands/data_files/data_file_statements.h"
#include "commands/data_files/table_argument.h"
#include "forms/held_form.h"
#include "interp/expressions.h"
#include "interp/flow.h"
#include "interp/parameter_sources.h"
#include "interp/references.h"
#include "runtime/error_report.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "runtime/utility_frame.h"
#include "utilities/frame.h"

// A form kept in a data-file variable: the program compiles it once, lets the user correct one record at a time and
// works with the record in between.

namespace tuvak::inline commands {
namespace {

/// The run state of the form utility, for the time that a statement works with its form.
class FormUtilityScope {
public:
    FormUtilityScope() : frame_(Utility::Vst, utilityPolicy(Utility::Vst)) {}

private:
    UtilityFrame frame_;
};

/// The variable of a form statement; error 57 for a data-file variable that holds no form.
HeldForm* heldFormArgument(InterpreterContext& context, const TableArgument& argument) {
    HeldForm* held = heldFormOf(argument.data);
    if (!held || argument.data.owner()) raiseRuntimeError(Error::WrongVariableKind);
    return context.aborted() ? nullptr : held;
}

/// _vstbegin variable, followed by the definition of a form up to the line that begins with "%".
[[nodiscard]] Action beginForm(InterpreterContext& context) {
    Symbol* name = readVariableName(context);
    if (!name) return Action::Failed;
    const Variable* existing = context.variables.findVariableOrInsertPoint(*name);
    if (existing && existing->kind == VariableKind::Table) return fail(Error::TableAlreadyOpen);
    ProgramParameters lines(context, programSource(context));
    context.line.load({});
    std::unique_ptr<DataFileVariable> variable;
    {
        const FormUtilityScope utility;
        const ScopedValue scanner(context.arguments, ArgumentScanner());
        context.arguments.setSource(&lines);
        variable = compileHeldForm(context);
    }
    if (!context.aborted()) {
        // The lines that the definition left unread belong to it all the same.
        const ScopedValue plain(context.settings().language.substitution, false);
        while (!lines.ended() && lines.readArgumentLine()) continue;
    }
    if (!variable) return Action::Failed;
    context.variables.setNumber(SystemVariable::Strlen, variable->file()->table().count());
    return context.variables.assignObject(*name, VariableKind::Table, std::move(variable)) ? Action::NextLine
                                                                                           : Action::Failed;
}

/// _vst variable[, number]: the user corrects the record of that number, or enters a new one when the number is
/// below 1 or missing. $strlen is then the number of the record that the variable holds, 0 when none was written.
[[nodiscard]] Action editForm(InterpreterContext& context, const TableArgument& argument) {
    if (!heldFormArgument(context, argument)) return Action::Failed;
    RecordNumber number = 0;
    if (context.line.accept(',')) {
        const auto given = evalIntExpression(context);
        if (!given) return Action::Failed;
        number = given->value;
    }
    RecordNumber shown = 0;
    {
        const FormUtilityScope utility;
        shown = editHeldForm(context, argument.data, number);
    }
    if (context.aborted()) return Action::Failed;
    context.variables.setNumber(SystemVariable::Strlen, shown);
    return Action::Continue;
}

/// _vstclose variable: lets go of the form and its tables, and removes the variable.
[[nodiscard]] Action closeForm(InterpreterContext& context, const TableArgument& argument) {
    if (!heldFormArgument(context, argument)) return Action::Failed;
    {
        const FormUtilityScope utility;
        closeHeldForm(context, argument.data);
    }
    context.variables.remove(argument.variable);
    return context.aborted() ? Action::Failed : Action::Continue;
}

}  // namespace

void registerFormStatements(StatementRegistry& statements) {
    statements.add("_vstbegin", beginForm);
    statements.add("_vst", onTable(editForm));
    statements.add("_vstclose", onTable(closeForm));
}

}  // namespace tuvak::inline commands
