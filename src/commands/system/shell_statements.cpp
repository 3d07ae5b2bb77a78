#include "commands/system/system_statements.h"
#include "interp/context.h"
#include "interp/expressions.h"
#include "runtime/clock.h"
#include "runtime/coded_text.h"
#include "runtime/files/directory.h"
#include "runtime/letters.h"
#include "runtime/memory_head.h"
#include "runtime/messages.h"
#include "runtime/number_text.h"
#include "runtime/passwords.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "runtime/shell.h"
#include "screen/channels.h"
#include "screen/console.h"
#include "screen/text_window.h"

namespace tuvak::inline commands {
namespace {

/// Runs the rest of the line, and leaves the command's exit code in $exstat.
[[nodiscard]] Action runRestOfLine(InterpreterContext& context, ShellMode mode) {
    context.line.prescanStatement();
    if (context.aborted()) return Action::Failed;
    if (context.settings().run.traceShell)
        writeLineToChannel(unsilenced(channel::kScreen), maskPasswords(context.line.text()));
    flushScreenUpdate();
    endConsoleLine();
    context.variables.setNumber(SystemVariable::Exstat, runShellCommand(trim(context.line.rest()), mode));
    return Action::NextLine;
}

StatementHandler running(ShellMode mode) {
    return [mode](InterpreterContext& context) { return runRestOfLine(context, mode); };
}

[[nodiscard]] Action startInBackground(InterpreterContext& context) {
    leaveToRunState(context.variables.assignVariable("cursor", false));
    return runRestOfLine(context, ShellMode::Background);
}

/// Memory is taken from the system as it is needed, so there is no work area to use up and all of its heads are free.
[[nodiscard]] Action reportMemory(InterpreterContext& context) {
    constexpr int kMemoryMessage = 92;
    constexpr int kFreeHeads = 400;
    constexpr std::int64_t kLargestFree = 99'999'999;
    const auto free = static_cast<std::int64_t>(freeMemoryBytes(context.settings().files));
    const struct {
        std::size_t position;
        int width;
        std::int64_t value;
    } fields[] = {{21, 8, std::min(free, kLargestFree)},
                  {35, 9, std::min(free, kLargestFree * 10 + 9)},
                  {51, 6, 0},
                  {63, 4, kFreeHeads},
                  {68, 4, kFreeHeads}};

    std::string line = msgText(kMemoryMessage);
    for (const auto& [position, width, value] : fields) formatIntRight(value, line, position, width);
    showTextWindowStack();
    writeLineToChannel(channel::kScreen, line);
    context.variables.setNumber(SystemVariable::Exstat, 0);
    context.variables.setNumber(SystemVariable::Strlen, free);
    context.variables.setNumber(SystemVariable::Filerr, free);
    context.variables.setNumber(SystemVariable::Stav, kFreeHeads);
    return Action::NextLine;
}

[[nodiscard]] Action changeDrive(InterpreterContext& context, char letter) {
    const bool changed = setCurrentDrive(toUpperCz(letter) - 'A');
    context.variables.setCurrentDirVariables(context.settings().files);
    return changed ? Action::NextLine : fail(Error::ChangeDirectoryFailed);
}

/// A statement without a keyword that is no assignment. "_" in front keeps a command from being taken for either.
[[nodiscard]] Action runUnkeyedCommand(InterpreterContext& context) {
    if (context.line.accept('_')) return runRestOfLine(context, ShellMode::Interpreter);
    const std::string_view text = trim(context.line.rest());
    if (text.size() == 2 && text[1] == ':') return changeDrive(context, text[0]);
    if (equalsNoCase(text.substr(0, text.find(' ')), "mem")) return reportMemory(context);
    return runRestOfLine(context, ShellMode::Interpreter);
}

[[nodiscard]] Action setDate(InterpreterContext& context) {
    const std::optional<NumericValue> date = evalExpression(context);
    if (!date) return Action::Failed;
    const int code = number::toDateCode(*date);
    return code > 0 && setLocalDate(dateFromCode(code)) ? Action::Continue : fail(Error::BadNumber);
}

/// time hour, minute, second
[[nodiscard]] Action setTime(InterpreterContext& context) {
    int parts[3] = {};
    for (int& part : parts) {
        const std::optional<IntArgument> value = evalIntExpression(context);
        if (!value) return Action::Failed;
        part = value->value;
        if (!context.line.accept(',') && !context.line.accept(':')) break;
    }
    return setLocalTime({parts[0], parts[1], parts[2]}) ? Action::Continue : fail(Error::BadNumber);
}

}  // namespace

void registerShellStatements(StatementRegistry& statements) {
    statements.add({"run", "cmd", "dos"}, running(ShellMode::Interpreter));
    statements.add({"exe", "big", "wait"}, running(ShellMode::Direct));
    statements.add("win", startInBackground);
    statements.add("date", setDate);
    statements.add("time", setTime);
    runHooks().command = runUnkeyedCommand;
}

}  // namespace tuvak::inline commands
