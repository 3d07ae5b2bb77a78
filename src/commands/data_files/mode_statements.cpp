// The "_" statements that work on no table.

#include <algorithm>
#include <mutex>
#include <random>

#include "commands/data_files/data_file_statements.h"
#include "commands/data_files/table_argument.h"
#include "commands/process_state.h"
#include "commands/thread_state.h"
#include "editor/help_viewer.h"
#include "interp/expressions.h"
#include "interp/options.h"
#include "interp/scanner.h"
#include "print/print_job.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/file_block.h"
#include "runtime/files/file_errors.h"
#include "runtime/letters.h"
#include "runtime/path_parts.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "screen/channels.h"
#include "screen/input.h"

namespace tuvak::inline commands {
namespace {

// ---- Modes

/// Each of the modes 2 to 5 includes those below it. "#" behind the number switches off only what that mode adds.
[[nodiscard]] Action selectMode(InterpreterContext& context, int mode) {
    LanguageSettings& language = context.settings().language;
    const bool on = !context.line.accept('#');
    const auto applies = [&](int own) { return mode == own || (on && own < mode && mode != 6); };
    if (applies(2)) language.precedence = language.identifierLexer = on;
    if (applies(3)) language.version3 = on;
    if (applies(4)) language.mode4 = on;
    if (applies(5)) language.mode5 = on;
    if (applies(6)) language.version6 = on;
    if (applies(6) && on) language.substitution = true;
    return Action::Continue;
}

/// _mode digit, or _mode options: those of the configuration's switch line, and some more.
[[nodiscard]] Action setModeOptions(InterpreterContext& context) {
    StatementLine& line = context.line;
    if (const int digit = line.skipBlanks(); digit >= '2' && digit <= '6')
        return selectMode(context, line.nextChar() - '0');
    line.prescanStatement();
    OptionList options("jvcecspiknvlpwxmnmvnlnunrmbuwmlfipfrdicbvokctpifbgr3bmfmlpbwdbroancadectfpukfkthwt");
    auto& configured = context.settings().config.options;
    std::ranges::copy(configured, options.values().begin());
    if (!parseOptionText(line.rest(), options)) return fail(Error::BadOption);
    std::ranges::copy(options.values(), configured.begin());
    return Action::NextLine;
}

// ---- The list of cached files. The file layer caches every file that is read, so the list only keeps names.

}  // namespace

class CachedFileList {
public:
    void add(const std::string& name) {
        constexpr std::size_t kMaxNames = 200;
        const std::lock_guard lock(mutex_);
        if (names_.size() < kMaxNames && find(name) == names_.end()) names_.push_back(name);
    }
    void remove(const std::string& name) {
        const std::lock_guard lock(mutex_);
        if (const auto listed = find(name); listed != names_.end()) names_.erase(listed);
    }
    std::vector<std::string> names() {
        const std::lock_guard lock(mutex_);
        return names_;
    }

private:
    std::vector<std::string>::iterator find(const std::string& name) {
        return std::ranges::find_if(names_, [&](const std::string& listed) { return equalsNoCase(listed, name); });
    }

    std::mutex mutex_;
    std::vector<std::string> names_;
};

namespace {

/// A multi-index file brings its table along. The run loop repeats the statement for each further name.
[[nodiscard]] Action changeCachedFiles(InterpreterContext& context,
                                       void (CachedFileList::*change)(const std::string&)) {
    const auto name = readFileName(context);
    if (!name) return Action::Failed;
    (commandsProcess().cachedFiles.get().*change)(*name);
    if (endsWithNoCase(*name, ".x__")) (commandsProcess().cachedFiles.get().*change)(withExtension(*name, "rda"));
    return Action::Continue;
}

[[nodiscard]] Action listCachedFiles(InterpreterContext&) {
    for (const std::string& name : commandsProcess().cachedFiles.get().names())
        writeLineToChannel(unsilenced(channel::kScreen), name);
    return Action::Continue;
}

// ---- Keys and output in files

[[nodiscard]] Action recordKeys(InterpreterContext& context) {
    stopKeyRecording();
    if (context.line.accept('#')) return Action::NextLine;
    const KeyRecording mode = context.line.accept('+') ? KeyRecording::Append : KeyRecording::Replace;
    const auto name = readFileName(context);
    if (!name) return Action::Failed;
    return startKeyRecording(*name, mode) ? Action::Continue : fail(Error::CannotOpenForWriting);
}

[[nodiscard]] Action replayKeys(InterpreterContext& context) {
    closeKeyInputFile();
    if (context.line.accept('#')) return Action::NextLine;
    const auto name = readFileName(context);
    if (!name) return Action::Failed;
    return openKeyInputFile(*name) ? Action::NextLine : fail(Error::FileNotFound);
}

/// The sink owns the file, so dropping it closes the file.
void endOutputCopy(InterpreterContext& context) {
    OutputChannels& channels = outputChannels();
    if (channels.echoFile && channels.pendingLineBreak) channels.echoFile(context.settings().files.lineEnd);
    channels.echoFile = {};
}

[[nodiscard]] Action copyOutput(InterpreterContext& context) {
    endOutputCopy(context);
    if (context.line.accept('#')) return Action::Continue;
    const auto name = readFileName(context);
    const auto file = std::make_shared<FileBlock>();
    if (!name || !files::create(*file, *name)) return Action::Failed;
    outputChannels().echoFile = [file](std::string_view text) {
        // The break that would end the screen's last line is no part of the copy.
        if (file->position() > 0 || text != "\r\n") leaveToRunState(files::writeText(*file, text, LineEnd::Omit));
    };
    return Action::Continue;
}

// ---- The rest

/// "_ text": a document of one line, for a page printer only.
[[nodiscard]] Action printOneLine(InterpreterContext& context) {
    const auto argument = scanStringArg(context);
    if (!argument) return Action::Failed;
    if (!printDeviceFactory()) return Action::NextLine;
    if (beginPrintPage()) printChannelWrite(argument->text + "\r\n");
    endPrintDocument();
    return Action::NextLine;
}

[[nodiscard]] Action drawRandomNumber(InterpreterContext& context) {
    constexpr int kLargest = 9999;
    context.variables.setNumber(SystemVariable::Strlen,
                                std::uniform_int_distribution(0, kLargest)(commandsThread().randomDraws));
    return Action::Continue;
}

/// _sethlp file, n: the help file and topic of the help key; a negative number shows that topic at once.
[[nodiscard]] Action setHelpFile(InterpreterContext& context) {
    const auto name = readFileName(context);
    context.line.accept(',');
    const auto number = name ? evalIntExpression(context) : std::nullopt;
    if (!number) return Action::Failed;
    context.settings().paths.helpFile = *name;
    context.settings().run.helpNumber = static_cast<int>(std::abs(std::int64_t{number->value}));
    if (number->value < 0) leaveToRunState(showHelp(*name, context.settings().run.helpNumber));
    return Action::NextLine;
}

[[nodiscard]] Action setUnsortedLimit(InterpreterContext& context) {
    const auto value = evalExpression(context);
    if (value)
        context.settings().tables.unsortedLimit =
            number::toInt64(number::divide(*value, NumericValue(1), -number::decimals(*value), Rounding::Truncate));
    return continueIf(value.has_value());
}

[[nodiscard]] bool skipIntegers(InterpreterContext& context, int count) {
    for (; count > 0 && statementRest(context); --count) {
        if (!evalIntExpression(context)) return false;
        context.line.accept(',');
    }
    return true;
}

/// _pro table a, b, c, d, name tunes a table layer that needs no tuning here.
[[nodiscard]] Action acceptProfile(InterpreterContext& context, const TableArgument&) {
    constexpr int kNumberCount = 4;
    context.line.accept(',');
    return skipIntegers(context, kNumberCount) ? Action::NextLine : Action::Failed;
}

}  // namespace

void registerModeStatements(StatementRegistry& statements) {
    for (int mode = 2; mode <= 6; ++mode) {
        statements.add("_mode" + std::to_string(mode),
                       [mode](InterpreterContext& context) { return selectMode(context, mode); });
    }
    statements.add("_mode", setModeOptions);
    statements.add("_openc",
                   [](InterpreterContext& context) { return changeCachedFiles(context, &CachedFileList::add); });
    statements.add("_closec",
                   [](InterpreterContext& context) { return changeCachedFiles(context, &CachedFileList::remove); });
    statements.add("_listc", listCachedFiles);
    statements.add("_putkey", recordKeys);
    statements.add("_getkey", replayKeys);
    statements.add("_putscreen", copyOutput);
    statements.add("_^", printOneLine);
    statements.add("_random", drawRandomNumber);
    statements.add("_sethlp", setHelpFile);
    statements.add("_setunsort", setUnsortedLimit);
    statements.add("_pro", onTable(acceptProfile));
    resetRegistry().add(endOutputCopy);
}

}  // namespace tuvak::inline commands
