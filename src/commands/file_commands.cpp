/*
 * Carries out the shell-like statements for directories, files and drives. Most directory
 * statements go through onName, which completes the name or lets the user pick one, and then
 * passes it to a small command function. Copying, renaming, deleting and listing do no file work
 * here: they rewrite the statement into a "pip" line and give it to the utility dispatcher. The
 * comparison and drive statements put their outcome in system variables for the program to test.
 */
#include "commands/file_commands.h"

#include "host/process.h"
#include "interp/context.h"
#include "interp/flow.h"
#include "interp/program/flow_state.h"
#include "interp/registries.h"
#include "interp/scanner.h"
#include "menus/pickers/pickers.h"
#include "menus/system_menus.h"
#include "runtime/coded_text.h"
#include "runtime/files/directory.h"
#include "runtime/files/volumes.h"
#include "runtime/letters.h"
#include "runtime/messages.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "runtime/shell.h"
#include "screen/dialogs.h"
#include "screen/input.h"
#include "screen/input_history.h"
#include "utilities/file_tool/request.h"
#include "utilities/text_comparison.h"

namespace tuvak::inline commands {
namespace {

using NameCommand = Action (*)(InterpreterContext&, const std::string& name);

/// What a statement without a name does.
enum class Unnamed {
    Fails,
    PicksDirectory,
    // The picked directory becomes the parent of one whose name is asked next.
    PicksParent,
    AsksAtPrompt,  ///< at the prompt the directories entered before are offered first, and a line to type one
};

/// A directory picked from the tree of the drives; for a new one, its name is asked below the picked one.
std::optional<std::string> pickDirectory(const ScreenSettings& screen, Unnamed unnamed) {
    constexpr int kNewDirectoryText = 274;
    constexpr std::size_t kLongestName = 255;
    std::optional<std::string> path = chooseDriveAndDirectory({}, screen, "", "");
    // A path of three characters such as "C:\" is a root and keeps its backslash, while "C:\DATA\"
    // becomes "C:\DATA". For a parent the backslash stays, because the new name is appended
    // straight behind it.
    if (path && unnamed != Unnamed::PicksParent && path->size() > 3) path->pop_back();  // the backslash at its end
    if (!path || unnamed != Unnamed::PicksParent) return path;
    const auto name = promptLine(msgText(kNewDirectoryText), "", kLongestName);
    // No answer or a blank one counts as backing out, and the statement then does nothing.
    if (!name || trim(*name).empty()) return std::nullopt;
    return *path + std::string(trim(*name));
}

// A running program goes straight to the tree; the history is offered only at call depth 0.
std::optional<std::string> askDirectory(const InterpreterContext& context) {
    if (callDepth(context) != 0) return pickDirectory(context.settings().screen, Unnamed::PicksDirectory);
    std::string text;
    if (searchDialog(text, HistoryList::Directories)) return resolveFilePath(trim(text));
    // Esc leaves; any other way out of the question goes on to the tree.
    if (inputState().lastKey == key::kEscape) return std::nullopt;
    return pickDirectory(context.settings().screen, Unnamed::PicksDirectory);
}

/// The keywords "cd\" and "cd.." hold the start of their argument.
StatementHandler onName(NameCommand command, std::string_view start = {}, Unnamed unnamed = Unnamed::Fails) {
    // The handler outlives this call and holds start as a view, so start must point to text that
    // lasts, such as a literal. The same goes for the operation in onSources and
    // onSourceAndTarget.
    return [=](InterpreterContext& context) {
        const std::optional<StringArgument> argument = scanStringArg(context);
        if (!argument) return Action::Failed;
        // With a start the name is never empty, so a bare "cd.." runs its command with ".." and
        // nothing is asked.
        const std::string name = std::string(start) + std::string(trim(argument->text));
        if (!name.empty()) return command(context, name);
        if (unnamed == Unnamed::Fails) return fail(Error::UnknownStatement);
        const std::optional<std::string> picked = unnamed == Unnamed::AsksAtPrompt
                                                      ? askDirectory(context)
                                                      : pickDirectory(context.settings().screen, unnamed);
        // An error during the picking fails the statement, while a user who merely backs out lets
        // it end without one.
        if (context.aborted()) return Action::Failed;
        return picked ? command(context, *picked) : Action::NextLine;
    };
}

[[nodiscard]] Action enterDirectory(InterpreterContext& context, const std::string& name) {
    // "d:" switches the drive, counted from A as 0, so D is 3. A longer name such as "d:\data"
    // goes to changeDirectory.
    const bool onlyDrive = name.size() == 2 && name[1] == ':';
    const bool entered = onlyDrive ? setCurrentDrive(toUpperCz(name[0]) - 'A') : changeDirectory(name);
    // Done before the result is tested, so the variables are brought up to date after a failure
    // too.
    context.variables.setCurrentDirVariables(context.settings().files);
    if (!entered) return fail(Error::ChangeDirectoryFailed);
    // Records the directory reached, not the text typed, for askDirectory to offer later.
    if (callDepth(context) == 0) historyFilePush(HistoryList::Directories, getCurrentDirectory(), 0);
    return Action::Continue;
}

/// "cd <>" makes the in-memory files the current directory.
[[nodiscard]] Action enterDirectoryOrMemory(InterpreterContext& context, const std::string& name) {
    // Any other name switches the in-memory directory off before the real one is entered.
    context.settings().files.inMemoryDirectory = name.starts_with(kVirtualPrefix);
    if (!context.settings().files.inMemoryDirectory) return enterDirectory(context, name);
    context.variables.setCurrentDirVariables(context.settings().files);
    return Action::Continue;
}

/// Reports nothing: programs run it on directories that exist.
[[nodiscard]] Action createDirectory(InterpreterContext& /*context*/, const std::string& name) {
    leaveToRunState(makeDirectories(name));
    return Action::Continue;
}

// Unlike createDirectory, this one raises an error on failure.
[[nodiscard]] Action deleteDirectory(InterpreterContext& /*context*/, const std::string& name) {
    return removeDirectory(name) ? Action::Continue : fail(Error::RemoveDirectoryFailed);
}

/// Takes the text up to the next blank outside quotes, with its quotes.
std::string takeOperand(StatementLine& line) {
    line.skipBlanks();
    const std::size_t start = line.position();
    // A blank ends the operand only outside quotes, so "my file.txt" in quotes is taken whole. An
    // unclosed quote runs to the end of the line.
    for (bool quoted = false; line.peek() != 0 && (quoted || line.peek() != ' ');) quoted ^= isQuote(line.nextChar());
    return std::string(line.since(start));
}

std::string takeRest(StatementLine& line) {
    line.prescanStatement();
    const std::string rest(trim(line.rest()));
    line.seekToEnd();
    return rest;
}

/// Runs the statement as "pip" followed by the tool's line.
[[nodiscard]] Action runFileTool(InterpreterContext& context, const std::string& toolLine) {
    const UtilityDispatcher& dispatcher = utilityRegistry().dispatcher;
    if (context.aborted() || !dispatcher) return fail(Error::UnknownUtility);
    constexpr std::string_view kKeyword = "pip ";
    // Replaces the whole line, so "del a.txt" ends up as "pip a.txt/de". The position is then set
    // behind the keyword and the flow's keyword changed to match, so that line and flow agree when
    // the dispatcher runs.
    context.line.replace(0, context.line.length(), std::string(kKeyword) + toolLine);
    context.line.markSubstituted(context.line.length());
    context.line.seek(kKeyword.size());
    context.flow->keyword = keywordNamed("pip");
    return dispatcher(context, terminalSource());
}

StatementHandler onSources(std::string_view operation) {
    return [=](InterpreterContext& context) { return runFileTool(context, takeRest(context.line).append(operation)); };
}

/// "a b" becomes "b=a"; the switches of both go to the end.
StatementHandler onSourceAndTarget(std::string_view operation) {
    return [=](InterpreterContext& context) {
        const std::string source = takeOperand(context.line);
        if (source.empty()) return fail(Error::MissingArgument);
        const std::string target = takeRest(context.line);
        // For "ren a.txt b.txt/x" the target splits into "b.txt" and "/x", which gives
        // "b.txt=a.txt/x/re". Without switches findSwitches has to return no more than the length
        // of target, since substr throws beyond it.
        const std::size_t switches = findSwitches(target);
        return runFileTool(context,
                           target.substr(0, switches) + '=' + source + target.substr(switches).append(operation));
    };
}

/// diff first second [listing]: $filerr is 0 when no line differs, else 1.
[[nodiscard]] Action compareFiles(InterpreterContext& context) {
    const std::optional<StringArgument> first = scanStringArg(context, ' ');
    // The names may be separated by a blank or a comma. Each later one is scanned only if the one
    // before it succeeded.
    context.line.accept(',');
    const std::optional<StringArgument> second = first ? scanStringArg(context, ' ') : std::nullopt;
    context.line.accept(',');
    const std::optional<StringArgument> listing = second ? scanStringArg(context) : std::nullopt;
    const auto result = listing ? compareTextFiles(first->text, second->text, trim(listing->text)) : std::nullopt;
    if (result) context.variables.setNumber(SystemVariable::Filerr, *result == Comparison::Equal ? 0 : 1);
    return continueIf(result.has_value());
}

StatementHandler describingDrive(WriteTest writeTest) {
    return [=](InterpreterContext& context) {
        const DriveInfo info = driveInfo(takeRest(context.line), writeTest);
        Variables& variables = context.variables;
        // Both numbers are stored before the check below, so they are set even when the text is no
        // drive name.
        variables.setNumber(SystemVariable::Filerr, static_cast<int>(info.state));
        variables.setNumber(SystemVariable::Exstat, info.flags);
        if (info.state == DriveState::NotADriveName) return fail(Error::UnknownStatement);
        return continueIf(variables.assignVariable("label", info.label) &&
                          variables.assignVariable("$filesys", info.fileSystem));
    };
}

[[nodiscard]] Action labelDrive(InterpreterContext& context, const std::string& driveAndLabel) {
    const LabelResult result = setVolumeLabel(driveAndLabel);
    // Only a bad drive name raises an error; any other result lets the program continue and is
    // told by Filerr alone.
    context.variables.setNumber(SystemVariable::Filerr, static_cast<int>(result));
    return result == LabelResult::NotADriveName ? fail(Error::UnknownStatement) : Action::Continue;
}

/// start file [parameters]: hands the file to the desktop. The outcome is not told.
[[nodiscard]] Action startDocument(InterpreterContext& context) {
    const std::optional<StringArgument> file = scanStringArg(context, ' ');
    // The parameters are taken even if the file name failed; the check below covers both before
    // anything is opened.
    const std::string parameters = takeRest(context.line);
    if (!file || context.aborted()) return Action::Failed;
    host::openDocument(toUtf8(file->text), splitCommandWords(toUtf8(parameters)));
    return Action::NextLine;
}

}  // namespace

void registerFileCommands(StatementRegistry& statements) {
    // Of the four statements that change the directory, only "cd" handles the in-memory prefix and
    // offers a choice when no name is given; a bare "ce" is an error.
    statements.add("cd", onName(enterDirectoryOrMemory, {}, Unnamed::AsksAtPrompt));
    statements.add("cd\\", onName(enterDirectory, "\\"));
    statements.add("cd..", onName(enterDirectory, ".."));
    statements.add("ce", onName(enterDirectory));
    statements.add("md", onName(createDirectory, {}, Unnamed::PicksParent));
    statements.add("md\\", onName(createDirectory, "\\"));
    statements.add("rd", onName(deleteDirectory, {}, Unnamed::PicksDirectory));
    statements.add("rd\\", onName(deleteDirectory, "\\"));
    statements.add("copy", onSourceAndTarget(""));
    statements.add("ren", onSourceAndTarget("/re"));
    statements.add("del", onSources("/de"));
    statements.add("dir", onSources("/li"));
    statements.add("diff", compareFiles);
    // "mou" and "mour" differ only in whether the drive is tested for writing.
    statements.add("mou", describingDrive(WriteTest::Try));
    statements.add("mour", describingDrive(WriteTest::Skip));
    statements.add("label", onName(labelDrive));
    statements.add("start", startDocument);
}

}  // namespace tuvak::inline commands
