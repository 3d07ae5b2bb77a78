/*
 * Compiles cascade menus from text into menu files and shows them, remembering between runs how
 * many levels to open at once. Compiling takes the definition from the program or from a file,
 * writes the image and sets the remembered path to the default of the new menu. A run reads the
 * image, shows the menu, publishes the outcome and writes the image back, so the file has to be
 * writable even for showing. The path belongs to the command thread and not to a file name, so a
 * run of another file starts with it too.
 */
#include <algorithm>

#include "commands/menus/menu_statements.h"
#include "commands/thread_state.h"
#include "commands/windows/window_arguments.h"
#include "interp/context.h"
#include "interp/flow.h"
#include "interp/line_source.h"
#include "interp/references.h"
#include "interp/scanner.h"
#include "menus/menu_file.h"
#include "runtime/error_report.h"
#include "runtime/files/file_operations.h"
#include "runtime/files/station.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "screen/screen_state.h"
#include "screen/text_window.h"

// Cascade menus in menu files: .pdmenc compiles one, .pdmen and .pdmenxy show it, .pdreset forgets the open path.

namespace tuvak::inline commands {
namespace {

constexpr std::string_view kDefaultMenuFile = "menxxx.xmn";
constexpr char kFromProgram = '*';
constexpr char kEndOfDefinition = '$';
constexpr std::size_t kLongestName = 520;

/// How many levels the next run opens by itself.
int& rememberedPath() { return commandsThread().menuFilePath; }

std::string menuFileName(std::string_view given) {
    return given.empty() ? stationFileName(kDefaultMenuFile) : std::string(given.substr(0, kLongestName));
}

/// The lines that follow the statement, up to the one that ends or begins with "$".
std::vector<std::string> definitionFromProgram(InterpreterContext& context) {
    // The lines are consumed from the program itself, which is why compileMenu then goes on with
    // Action::NextLine. The closing line is dropped whole, and the end of the program also ends
    // the definition.
    std::vector<std::string> lines;
    std::string line;
    while (programSource(context).readLine(line)) {
        // Only the test for "$" uses the trimmed text; the line is kept with its trailing blanks.
        const std::string_view text = trimRight(line);
        if (text.starts_with(kEndOfDefinition) || text.ends_with(kEndOfDefinition)) break;
        lines.push_back(line);
    }
    return lines;
}

std::optional<std::vector<std::string>> definitionFromFile(std::string_view name) {
    const auto bytes = readWholeFile(name);
    if (!bytes) {
        // An error that is already raised must not be followed by a second one.
        if (!aborted()) raiseRuntimeError(Error::FileNotFound);
        return std::nullopt;
    }
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < bytes->size();) {
        // For a last line without a line feed find() gives npos, which min() turns into the end of
        // the text. A final line feed adds no empty line: "a\r\nb\r\n" gives "a" and "b".
        const std::size_t end = std::min(bytes->find('\n', start), bytes->size());
        std::string line = bytes->substr(start, end - start);
        if (line.ends_with('\r')) line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

/// .pdmenc [source] [, target]: without a source, or with "*", the definition follows the statement.
Action compileMenu(InterpreterContext& context) {
    std::string source;
    std::string target;
    // A leading comma means that only the target is given, and the definition follows in the
    // program.
    if (statementRest(context) && context.line.peek() != ',') {
        const auto given = scanStringArg(context, ',');
        if (!given) return Action::Failed;
        source = std::string(trim(given->text));
    }
    if (context.line.accept(',')) {
        const auto given = scanStringArg(context);
        if (!given) return Action::Failed;
        target = std::string(trim(given->text));
    }
    const bool inProgram = source.empty() || source == std::string(1, kFromProgram);
    const auto lines = inProgram ? std::optional(definitionFromProgram(context)) : definitionFromFile(source);
    if (!lines) return Action::Failed;
    MenuFileFault fault;
    const auto file = compileMenuFile(*lines, fault);
    if (!file) return fail(fault.error);
    if (!writeWholeFile(menuFileName(target), menuFileImage(*file))) {
        return context.aborted() ? Action::Failed : fail(Error::CannotOpenForWriting);
    }
    // Set only after the file was written, so a failed compilation leaves the remembered path as
    // it was.
    rememberedPath() = defaultMenuPath(*file);
    return inProgram ? Action::NextLine : Action::Continue;
}

std::optional<MenuFile> readMenuFile(std::string_view name) {
    const auto bytes = readWholeFile(name);
    if (aborted()) return std::nullopt;
    if (!bytes) {
        raiseRuntimeError(Error::FileNotFound);
        return std::nullopt;
    }
    auto file = menuFileFromImage(*bytes);
    if (!file) raiseRuntimeError(Error::CannotOpenForWriting);
    return file;
}

/// Runs the file named at the scan position; "*variable" preselects the item that shows the variable's text.
Action runMenu(InterpreterContext& context, std::optional<MenuFilePlace> place) {
    std::string name;
    std::string preselection;
    if (statementRest(context)) {
        // The star stands where the file name would, so a preselection works on the default menu
        // file alone.
        if (context.line.accept(kFromProgram)) {
            const auto variable = readVariableReference(context);
            if (!variable) return Action::Failed;
            const Variable* found = findVariable(context, *variable);
            if (!found) return fail(Error::UndefinedVariable);
            const auto value = readValue(context, *variable);
            if (!value || !std::holds_alternative<std::string>(*value)) return fail(Error::WrongVariableKind);
            preselection = std::get<std::string>(*value).substr(0, kLongestMenuValue);
        } else {
            const auto given = scanStringArg(context);
            if (!given) return Action::Failed;
            name = std::string(trim(given->text));
        }
    }
    const std::string fileName = menuFileName(name);
    auto file = readMenuFile(fileName);
    if (!file) return Action::Failed;
    int path = rememberedPath();
    if (!preselection.empty()) {
        // If no item matches, the remembered path stays in force.
        if (const auto depth = selectMenuPathTo(*file, preselection)) path = *depth;
    }
    if (!place) {
        const TextWindow& window = currentTextWindow();
        // Without coordinates the menu takes the outer corner of the current window and its inner
        // width in cells.
        place = MenuFilePlace{.corner = window.outer.corner(), .width = window.edges.width() / window.cell.width};
    }
    const MenuFileOutcome result = runMenuFile(*file, *place, path, menuColours());
    // An aborted run publishes nothing and leaves the remembered path and the file as they were.
    if (context.aborted()) return Action::Failed;
    publishMenuOutcome(result.outcome);
    if (result.outcome.choice == 0 && !context.variables.assignVariable("$mnu", std::string())) return Action::Failed;
    // After a choice with 3 open levels the path becomes 2; without a choice it goes back to 0.
    rememberedPath() = result.outcome.choice ? std::max(result.openLevels - 1, 0) : 0;
    // Selecting the path and running the menu work on the loaded copy, so any change they make to
    // it would be lost without this.
    if (!writeWholeFile(fileName, menuFileImage(*file)))
        return context.aborted() ? Action::Failed : fail(Error::CannotOpenForWriting);
    return Action::Continue;
}

Action showMenuFile(InterpreterContext& context) { return runMenu(context, std::nullopt); }

/// .pdmenxy row, column, width [, name]
Action showMenuFileAt(InterpreterContext& context) {
    const auto values = readCoordinates(context, 3);
    if (!values) return Action::Failed;
    const CellMetrics& cell = screenState().cell;
    const int screenColumns = screenState().textSize.width;
    const Coordinate width = (*values)[2];
    // A width in pixels is brought to tenths and divided down to whole cells. Either kind is
    // capped at the columns of the screen: 200 on a screen of 80 gives 80.
    MenuFilePlace place{
        .corner = {offsetOf((*values)[0], cell.height), offsetOf((*values)[1], cell.width)},
        .width = std::min(width.inPixels ? width.value * kTenthsPerPixel / cell.width : width.value, screenColumns)};
    context.line.accept(',');
    return runMenu(context, place);
}

Action forgetMenuPath(InterpreterContext&) {
    rememberedPath() = 0;
    return Action::Continue;
}

}  // namespace

void registerMenuFileStatements(StatementRegistry& statements) {
    statements.add(".pdmenc", compileMenu);
    statements.add(".pdmen", showMenuFile);
    statements.add(".pdmenxy", showMenuFileAt);
    statements.add(".pdreset", forgetMenuPath);
    // A reset forgets the path just as .pdreset does.
    resetRegistry().add([](InterpreterContext&) { rememberedPath() = 0; });
}

}  // namespace tuvak::inline commands
