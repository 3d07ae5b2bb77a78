#include "commands/picker_statements.h"

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "commands/process_state.h"
#include "commands/thread_state.h"

#include "interp/context.h"
#include "interp/expressions.h"
#include "interp/flow.h"
#include "interp/program/calls.h"
#include "interp/references.h"
#include "interp/registries.h"
#include "interp/scanner.h"
#include "menus/pickers/directory_listing.h"
#include "menus/pickers/pickers.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/files/directory.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "screen/dialogs.h"
#include "utilities/file_manager/file_manager.h"

namespace tuvak::inline commands {

struct PickerMarks {
    std::optional<std::vector<std::string>> files;
};

namespace {

constexpr std::size_t kLongestFileName = 259;

namespace listing_bit {
constexpr int kSideChannels = 1;
constexpr int kPaddedNames = 2;
constexpr int kOnlyGiven = 4;
}  // namespace listing_bit

/// A text argument behind a comma, or an empty one where the statement ends.
std::optional<std::string> optionalText(InterpreterContext& context) {
    if (!context.line.accept(',')) return std::string();
    const auto text = scanStringArg(context, ',');
    return text ? std::optional(std::string(trim(text->text))) : std::nullopt;
}

struct PickerArguments {
    PickerPlace at;
    VariableReference variable;
    std::string path;
    std::string title;
};

/// x, y, variable [, path [, title]]; what follows the title is left to the statement.
std::optional<PickerArguments> readPickerArguments(InterpreterContext& context) {
    const auto row = evalIntArgument(context);
    const auto column = row ? evalIntArgument(context) : std::nullopt;
    const auto variable = column ? parseNameArgument(context) : std::nullopt;
    const auto path = variable ? optionalText(context) : std::nullopt;
    const auto title = path ? optionalText(context) : std::nullopt;
    if (!title || context.aborted()) return std::nullopt;
    return PickerArguments{
        .at = {.row = row->value, .column = column->value}, .variable = *variable, .path = *path, .title = *title};
}

[[nodiscard]] Action storeChoice(InterpreterContext& context, const VariableReference& variable, std::string text) {
    if (context.aborted()) return Action::Failed;
    return continueIf(assignVariable(context, variable, std::move(text)));
}

/// .getdisk x, y, variable: "C:", or an empty text after Esc.
[[nodiscard]] Action pickDrive(InterpreterContext& context) {
    const auto arguments = readPickerArguments(context);
    if (!arguments) return Action::Failed;
    const auto drive = chooseDrive(arguments->at, context.settings().screen, arguments->title, DriveMenuForm::Detailed);
    return storeChoice(context, arguments->variable, drive ? driveName(*drive) : "");
}

/// .getdir x, y, variable [, start [, title]]: down and up the tree from the start, or from the drives.
[[nodiscard]] Action pickDirectoryInTree(InterpreterContext& context) {
    const auto arguments = readPickerArguments(context);
    if (!arguments) return Action::Failed;
    const auto path =
        chooseDriveAndDirectory(arguments->at, context.settings().screen, arguments->path, arguments->title);
    return storeChoice(context, arguments->variable, path.value_or(""));
}

/// The files marked in the last `.getfile` that are still to be handed out, the next at the back; nothing when that
/// `.getfile` handed out no marked file, or the last call said that all were handed out.
std::optional<std::vector<std::string>>& filesStillMarked() { return commandsThread().pickerMarks.get().files; }

/// Whether the picker settings of `.setdir` turn marking on: its options before the first comma, as a menu style.
bool pickerMarksFiles(const ScreenSettings& screen) {
    const std::string& options = screen.pickerOptions;
    const auto style = parseMenuStyle(trim(std::string_view(options).substr(0, options.find(','))));
    return style && (style->marking || style->enterMarks);
}

/// .getfile x, y, variable, mask [, title]. At row 0 with marking on in `.setdir`, the files marked come one a call,
/// with $nul "n", until an empty name with $nul "y" says that all were handed out.
[[nodiscard]] Action pickFile(InterpreterContext& context) {
    const auto arguments = readPickerArguments(context);
    if (!arguments) return Action::Failed;
    Variables& variables = context.variables;
    const bool marking = arguments->at.row == 0 && pickerMarksFiles(context.settings().screen);
    if (marking && filesStillMarked() && variables.system(SystemVariable::Nul).flag == Flag::No) {
        std::string next;
        if (filesStillMarked()->empty()) {
            filesStillMarked().reset();
        } else {
            next = std::move(filesStillMarked()->back());
            filesStillMarked()->pop_back();
        }
        variables.setFlag(SystemVariable::Nul, next.empty());
        return storeChoice(context, arguments->variable, std::move(next));
    }
    filesStillMarked().reset();
    const std::string_view mask = arguments->path.empty() ? std::string_view("*.*") : arguments->path;
    auto file = chooseFile(arguments->at, context.settings().screen, mask, arguments->title,
                           marking ? FileMarking::On : FileMarking::Off);
    if (file && !file->marked.empty()) {
        filesStillMarked().emplace(file->marked.rbegin(), file->marked.rend() - 1);
        file->name = file->marked.front();
    }
    variables.setFlag(SystemVariable::Nul, !file || file->marked.empty());
    return storeChoice(context, arguments->variable, file ? file->name : "");
}

/// .gettree x, y, variable [, path [, title [, width, height]]]: at -3, -3 in place of the desktop's folder
/// browser. A leading "+" asked the desktop for its newer style.
[[nodiscard]] Action pickTree(InterpreterContext& context) {
    auto arguments = readPickerArguments(context);
    if (!arguments) return Action::Failed;
    while (context.line.accept(',')) leaveToRunState(evalIntExpression(context));
    if (context.aborted()) return Action::Failed;
    constexpr int kDesktopBrowser = -3;
    const bool browser = arguments->at.row == kDesktopBrowser && arguments->at.column == kDesktopBrowser;
    std::string start = arguments->path;
    if (start.starts_with('+')) start.erase(0, 1);
    std::string title = arguments->title;
    if (title.empty()) title = fromUtf8(browser ? "Zvol adresář" : "Kam?");
    const PickerPlace at = browser ? PickerPlace{} : arguments->at;
    std::string path = chooseDriveAndDirectory(at, context.settings().screen, start, title).value_or("");
    if (path.ends_with('\\')) path += '.';
    return storeChoice(context, arguments->variable, std::move(path));
}

enum class StartAt { Current, Parent };

/// .getdir+ .getdir= .getdir#: the directories below a start, the current directory unless one is given.
StatementHandler pickDirectoryBelow(StartAt startAt, DirectoryMode mode) {
    return [=](InterpreterContext& context) {
        const auto arguments = readPickerArguments(context);
        if (!arguments) return Action::Failed;
        std::string start = arguments->path.empty() ? getCurrentDirectory() : arguments->path;
        constexpr std::size_t kShortestCut = 3;
        if (startAt == StartAt::Parent) {
            const std::size_t cut = start.find_last_of('\\');
            if (cut != std::string::npos && cut >= kShortestCut) start.resize(cut);
        }
        const std::string title = arguments->title.empty() ? fromUtf8("Zvol adresář v ") + start : arguments->title;
        const auto path = chooseDirectory(arguments->at, context.settings().screen, start, mode, title);
        return storeChoice(context, arguments->variable, path.value_or(""));
    };
}

[[nodiscard]] Action changeToChosen(InterpreterContext& context, const std::optional<std::string>& chosen) {
    if (!chosen) return Action::NextLine;
    if (!changeDirectory(*chosen)) return fail(Error::ChangeDirectoryFailed);
    context.variables.setCurrentDirVariables(context.settings().files);
    return Action::NextLine;
}

enum class Start { Current, Parent, Grandparent };

/// Where cd+ cd# cd= cd- begin to choose; nothing when cd- from just below a root goes to the root at once.
std::optional<std::string> startOfChoice(Start start) {
    const std::string path = getCurrentDirectory();
    const std::string root = path.substr(0, 2) + '\\';
    constexpr std::size_t kRootSlash = 2;
    const std::size_t last = path.find_last_of('\\');
    if (start == Start::Current) return path;
    if (last == std::string::npos || last <= kRootSlash)
        return start == Start::Parent ? std::optional(root) : std::nullopt;
    if (start == Start::Parent) return path.substr(0, last);
    const std::size_t second = path.find_last_of('\\', last - 1);
    if (second == std::string::npos || second <= kRootSlash) return root;
    return path.substr(0, second);
}

/// cd+ cd# cd= cd-: a directory chosen below the current one, its parent or the parent's parent becomes current.
StatementHandler chooseAndEnter(Start start, DirectoryMode mode) {
    return [=](InterpreterContext& context) {
        const std::optional<std::string> from = startOfChoice(start);
        if (!from) return changeToChosen(context, getCurrentDirectory().substr(0, 2) + '\\');
        return changeToChosen(context, chooseDirectory({}, context.settings().screen, *from, mode, ""));
    };
}

void storeListingResult(InterpreterContext& context, const ListingResult& result) {
    Variables& variables = context.variables;
    variables.setNumber(SystemVariable::Filerr, static_cast<std::int64_t>(result.files));
    variables.setNumber(SystemVariable::Exstat, static_cast<std::int64_t>(result.bytes));
    variables.setNumber(SystemVariable::Stav, static_cast<std::int64_t>(result.longestPath));
    variables.setNumber(SystemVariable::Strlen, static_cast<std::int64_t>(result.longestPathAndName));
}

struct FindForm {
    bool ignoreCase = false;
    bool onlyGiven = false;
    bool withoutDirectory = false;
};

ListingOptions listingOptions(int bits, FindForm form, const FileSettings& files) {
    return {.sideChannels = (bits & listing_bit::kSideChannels) != 0,
            .paddedNames = (bits & listing_bit::kPaddedNames) != 0,
            .onlyGiven = (bits & listing_bit::kOnlyGiven) != 0 || form.onlyGiven,
            .ignoreCase = form.ignoreCase,
            .withoutDirectory = form.withoutDirectory,
            .namesKeepCase = files.namesKeepCase};
}

/// The mask, and behind a blank or a comma the text to find: evaluated behind a quoted mask, else taken as it stands.
[[nodiscard]] Action listWithMode(InterpreterContext& context, int bits, FindForm form) {
    const auto mask = scanStringArg(context, ' ');
    if (!mask) return Action::Failed;
    context.line.skipBlanks();
    std::optional<std::string> searched;
    if (context.line.accept(',') || !context.line.atEnd()) {
        context.line.skipBlanks();
        if (mask->quoted) {
            searched = expandTextArgument(context);
            if (!searched) return Action::Failed;
        } else {
            searched = std::string(context.line.rest());
            context.line.seekToEnd();
        }
    }
    storeListingResult(context,
                       listDirectory(trim(mask->text), searched, listingOptions(bits, form, context.settings().files)));
    return continueIf(!context.aborted());
}

/// where mask [text], search[+] mask [text]
StatementHandler whereOrSearch(int mode, FindForm form) {
    return [=](InterpreterContext& context) {
        int bits = mode;
        if (mode != 0) bits = context.line.accept('+') ? listing_bit::kPaddedNames : mode;
        commandsProcess().searchMode = bits;
        return listWithMode(context, bits, form);
    };
}

/// find mask text: the first word is the mask and the rest of the line the text, taken as it stands. A single word
/// is listed as the last "where" or "search" did.
StatementHandler findText(FindForm form) {
    return [=](InterpreterContext& context) {
        StatementLine& line = context.line;
        line.skipBlanks();
        const std::string_view rest = line.rest();
        const std::size_t end = rest.find_first_of(" ,");
        if (end == std::string_view::npos || trim(rest.substr(end + 1)).empty()) {
            return listWithMode(context, commandsProcess().searchMode, form);
        }
        const std::string mask(rest.substr(0, end));
        const std::string searched(rest.substr(end + 1));
        line.seekToEnd();
        storeListingResult(
            context,
            listDirectory(mask, searched, listingOptions(listing_bit::kSideChannels, form, context.settings().files)));
        return continueIf(!context.aborted());
    };
}

/// mm [directory or pattern]: the file manager.
[[nodiscard]] Action runFileManager(InterpreterContext& context) {
    const auto argument = scanStringArg(context);
    if (!argument) return Action::Failed;
    std::string text(trim(argument->text));
    std::string directory = getCurrentDirectory();
    std::string pattern = "*.*";
    if (!text.empty()) {
        if (text.size() == 2 && text[1] == ':') text += "\\*.*";
        if (text.ends_with('\\')) text += "*.*";
        const std::string full = resolveFilePath(text);
        const std::size_t cut = full.find_last_of('\\');
        directory = full.substr(0, cut);
        pattern = full.substr(cut + 1);
        if (directory.size() == 2) directory += '\\';
    }
    const ManagerOutcome outcome = fileChooser(context.settings(), {}, directory, pattern, "", ManagerMode::Browse);
    if (context.aborted()) return Action::Failed;
    if (outcome.end != ManagerEnd::Run) return Action::NextLine;
    // The program saved in the editor runs on a new call level, as if its name had been typed.
    std::shared_ptr<ProgramText> program = loadProgram(context, outcome.chosen);
    if (!program) return Action::Failed;
    return callProgram(context, {.text = std::move(program), .arguments = {}});
}

/// The patterns of a filter "Texty|*.txt;*.doc|Vše|*.*": the first pair's, one by one.
std::vector<std::string> filterPatterns(std::string_view filter) {
    std::vector<std::string> patterns;
    const std::size_t bar = filter.find('|');
    std::string_view list = bar == std::string_view::npos ? filter : filter.substr(bar + 1);
    list = list.substr(0, list.find('|'));
    while (!list.empty()) {
        const std::size_t semicolon = list.find(';');
        const std::string_view one = trim(list.substr(0, semicolon));
        if (!one.empty()) patterns.emplace_back(one);
        list = semicolon == std::string_view::npos ? std::string_view() : list.substr(semicolon + 1);
    }
    if (patterns.empty()) patterns.emplace_back("*.*");
    return patterns;
}

/// The files of the directory that match any of the patterns.
std::vector<std::string> filesMatching(const std::string& directory, const std::vector<std::string>& patterns) {
    std::vector<std::string> names;
    for (const std::string& pattern : patterns) {
        for (const DirEntry& entry : matchingFiles(inDirectory(directory, pattern))) {
            if (std::ranges::find(names, entry.name) == names.end()) names.push_back(entry.name);
        }
    }
    std::ranges::sort(names, [](const std::string& a, const std::string& b) { return compareDirNames(a, b) < 0; });
    return names;
}

enum class FileDialog { Open, Save };

/// The number of the entry that is the name, counted from 1; the first when there is none.
int entryNumberOf(const std::vector<std::string>& entries, std::string_view name) {
    const auto found = std::ranges::find(entries, name);
    return found == entries.end() ? 1 : static_cast<int>(found - entries.begin()) + 1;
}

/// The name typed for a file to be saved, in the directory unless it names its own.
std::optional<std::string> typedFileName(std::string_view title, std::string_view directory, std::string_view initial,
                                         KeyCode firstKey = key::kNone) {
    const auto name = promptLine(title, initial, kLongestFileName, firstKey);
    if (!name || trim(*name).empty()) return std::nullopt;
    const std::string typed(trim(*name));
    return typed.find_first_of("\\:") == std::string::npos ? inDirectory(directory, typed) : resolveFilePath(typed);
}

/// Where a file is to be saved: one of those there are, chosen with Enter, or a new name, which a typed character
/// begins, or Ins with the given name (else the current file's). Without a file to show, the name is asked for at once.
std::optional<std::string> chooseFileToSave(std::string_view title, const std::string& directory,
                                            std::vector<std::string> files, std::string_view initial) {
    if (files.empty()) return typedFileName(title, directory, initial);
    MenuTexts texts;
    texts.heading = title;
    texts.bottomText = fromUtf8("Enter vyber, Ins nové jméno, ESC nic");
    texts.entries = std::move(files);
    MenuRequest request{.style = systemMenuStyle(),
                        .colours = {.endKey = end_key::kAny},
                        .columns = 0,
                        .preselected = entryNumberOf(texts.entries, initial),
                        .delimiter = kNoMenuDelimiter};
    request.style.anyKeyEnds = true;
    for (;;) {
        const MenuOutcome outcome = showMenu(request, texts);
        if (aborted() || outcome.key == key::kEscape || outcome.key == key::kNone) return std::nullopt;
        const std::string current = outcome.choice > 0 ? texts.entries[outcome.choice - 1] : std::string(initial);
        if (outcome.key == key::kEnter || outcome.key == key::kSpace) return inDirectory(directory, current);
        if (outcome.key == key::kInsert) return typedFileName(title, directory, initial.empty() ? current : initial);
        if (outcome.key > key::kSpace && outcome.key < key::kExtended) {
            return typedFileName(title, directory, {}, outcome.key);
        }
        // A key the list has no use for shows it again where it was.
        request.preselected = std::max(outcome.choice, 1);
    }
}

/// getfilename variable, title, filter [, directory [, name]]: a whole name, or an empty text when the user left.
StatementHandler fileNameDialog(FileDialog dialog) {
    return [=](InterpreterContext& context) {
        const KeptDirectory kept;
        const auto variable = parseNameArgument(context);
        if (!variable) return Action::Failed;
        context.line.accept(',');
        const auto title = scanStringArg(context, ',');
        const auto filter = title ? optionalText(context) : std::nullopt;
        const auto start = filter ? optionalText(context) : std::nullopt;
        const auto initial = start ? optionalText(context) : std::nullopt;
        if (!initial || context.aborted()) return Action::Failed;
        const std::string directory = resolveFilePath(start->empty() ? std::string_view(".") : *start);
        const std::string heading(trim(title->text));
        std::vector<std::string> files = filesMatching(directory, filterPatterns(*filter));

        std::string chosen;
        if (dialog == FileDialog::Open) {
            MenuTexts texts;
            texts.heading = heading;
            texts.bottomText = "ESC nic";
            texts.entries = std::move(files);
            MenuRequest request{.style = systemMenuStyle(),
                                .colours = {.endKey = key::kEscape},
                                .columns = 0,
                                .preselected = entryNumberOf(texts.entries, *initial),
                                .delimiter = kNoMenuDelimiter};
            const MenuOutcome outcome = texts.entries.empty() ? MenuOutcome{} : showMenu(request, texts);
            if (outcome.choice > 0 && !context.aborted())
                chosen = inDirectory(directory, texts.entries[outcome.choice - 1]);
        } else {
            chosen = chooseFileToSave(heading, directory, std::move(files), *initial).value_or("");
        }
        return storeChoice(context, *variable, std::move(chosen));
    };
}

}  // namespace

void registerPickerStatements(StatementRegistry& statements) {
    resetRegistry().add([](InterpreterContext&) { filesStillMarked().reset(); });
    statements.add(".getdisk", pickDrive);
    statements.add(".getdir", pickDirectoryInTree);
    statements.add(".getfile", pickFile);
    statements.add(".gettree", pickTree);
    statements.add(".getdir+", pickDirectoryBelow(StartAt::Current, DirectoryMode::Summary));
    statements.add(".getdir=", pickDirectoryBelow(StartAt::Parent, DirectoryMode::Summary));
    statements.add(".getdir#", pickDirectoryBelow(StartAt::Current, DirectoryMode::Subtree));
    statements.add("cd+", chooseAndEnter(Start::Current, DirectoryMode::Summary));
    statements.add("cd#", chooseAndEnter(Start::Current, DirectoryMode::Subtree));
    statements.add("cd=", chooseAndEnter(Start::Parent, DirectoryMode::Summary));
    statements.add("cd-", chooseAndEnter(Start::Grandparent, DirectoryMode::Summary));
    statements.add("where", whereOrSearch(0, {.withoutDirectory = true}));
    statements.add("search", whereOrSearch(listing_bit::kPaddedNames | listing_bit::kOnlyGiven, {}));
    statements.add("find", findText({}));
    statements.add("find-", findText({.ignoreCase = true}));
    statements.add("fnd", findText({.onlyGiven = true}));
    statements.add("fnd-", findText({.ignoreCase = true, .onlyGiven = true}));
    statements.add("mm", runFileManager);
    statements.add("getfilename", fileNameDialog(FileDialog::Open));
    statements.add("putfilename", fileNameDialog(FileDialog::Save));
}

}  // namespace tuvak::inline commands
