#include "commands/system/system_statements.h"
#include "editor/edit_file_command.h"
#include "interp/context.h"
#include "interp/program/calls.h"
#include "interp/scanner.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/run_state.h"

namespace tuvak::inline commands {
namespace {

/// Starts the saved program on a new call level, as if its name had been typed.
[[nodiscard]] Action runEditedProgram(InterpreterContext& context, std::string_view name) {
    std::shared_ptr<ProgramText> text = loadProgram(context, name);
    if (!text) return Action::Failed;
    return callProgram(context, {.text = std::move(text), .arguments = {}});
}

/// edi [file [options]]: edits a text file; without a name the program of the last error, at its line. Options are
/// accepted and have no effect. F9 in the editor saves the file and runs it.
[[nodiscard]] Action editFile(InterpreterContext& context) {
    const std::optional<StringArgument> argument = scanStringArg(context, ' ');
    if (!argument) return Action::Failed;
    context.line.seekToEnd();
    std::string name(trim(argument->text));
    std::size_t line = 0;
    if (name.empty()) {
        const auto place = lastErrorPlace();
        if (!place) return fail(Error::MissingArgument);
        name = place->file;
        line = static_cast<std::size_t>(std::max(place->line - 1, 0));
    }
    const int result = editFileCommand(name, EditorMode::Edit, line);
    if (context.aborted()) return Action::Failed;
    return result < 0 ? Action::NextLine : runEditedProgram(context, name);
}

}  // namespace

void registerEditorStatements(StatementRegistry& statements) { statements.add("edi", editFile); }

}  // namespace tuvak::inline commands
