/*
 * Steps through a directory one entry per call, and handles the search path, key files and file
 * attributes. Each listing statement is built by listingNext from a Listing, which says what to
 * store and which entries count. The search runs in one of ten numbered slots, so a program can
 * keep several walks apart. An entry's text goes to a variable and details about it to system
 * variables, with Eof telling the program when to stop looping.
 */
#include "commands/directory_statements.h"

#include "host/system.h"
#include "interp/context.h"
#include "interp/expressions.h"
#include "interp/key_macro_file.h"
#include "interp/references.h"
#include "interp/registries.h"
#include "interp/scanner.h"
#include "runtime/coded_text.h"
#include "runtime/dates.h"
#include "runtime/files/directory.h"
#include "runtime/files/file_errors.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"

namespace tuvak::inline commands {
namespace {

/// What a statement wants of a directory's next entry.
struct Listing {
    // Line is a formatted listing line, Name the bare name, FullName the name behind the directory
    // part of the pattern.
    enum class Text { Line, Name, FullName };

    Text text = Text::Line;
    // Lets directories through beside the files; it does not leave the files out.
    bool directories = false;
    bool restarts = false;
};

/// The rest of the statement, which may be quoted.
std::optional<std::string> readName(InterpreterContext& context) {
    const auto argument = scanStringArg(context);
    return argument ? std::optional(std::string(trim(argument->text))) : std::nullopt;
}

// Without a parenthesis the slot is 0. The two checks only raise their errors, and the last line
// turns an aborted context into no value, so a failed evaluation must have aborted the context as
// well before slot is read there.
std::optional<int> readSearchSlot(InterpreterContext& context) {
    constexpr int kLastSlot = 9;
    if (!context.line.accept('(')) return 0;
    const auto slot = evalIntExpression(context);
    if (slot && !context.line.accept(')')) fail(Error::MissingRightParenthesis);
    if (slot && (slot->value < 0 || slot->value > kLastSlot)) fail(Error::BadSlotNumber);
    return context.aborted() ? std::nullopt : std::optional(slot->value);
}

// Files are returned whatever the listing says, a directory only when asked for, and "." and ".."
// are passed over in either case. Closing the slot first makes the search begin again.
std::optional<DirEntry> nextEntry(int slot, std::string_view pattern, Listing listing) {
    if (listing.restarts) dirSearchClose(slot);
    for (;;) {
        auto entry = dirSearchNext(slot, pattern);
        if (!entry || !entry->isDirectory()) return entry;
        if (listing.directories && entry->name != "." && entry->name != "..") return entry;
    }
}

void describeFile(Variables& variables, const DirEntry& entry) {
    const host::LocalTime written = entry.localTime();
    variables.setNumber(SystemVariable::Filerr,
                        dateToCode({.year = written.year, .month = written.month, .day = written.day}));
    // The time is packed as hours * 100 + minutes, so 14:05 gives 1405.
    variables.system(SystemVariable::Exstat).number = NumericValue(written.hour * 100 + written.minute, 2);
    variables.setNumber(SystemVariable::Stav, static_cast<std::int64_t>(entry.size));
}

/// .next [(slot)] variable pattern. The statements that give full names put them in "lname".
StatementHandler listingNext(Listing listing) {
    return [=](InterpreterContext& context) {
        const auto slot = readSearchSlot(context);
        if (!slot) return Action::Failed;
        // Full names take no variable from the statement, so the pattern is read straight after
        // the slot.
        const auto variable = listing.text == Listing::Text::FullName
                                  ? VariableReference{.symbol = &context.variables.intern("lname")}
                                  : parseNameArgument(context);
        context.line.accept(',');
        const auto pattern = variable ? readName(context) : std::nullopt;
        if (!pattern) return Action::Failed;

        const auto entry = nextEntry(*slot, *pattern, listing);
        // Eof is set on success too, which clears what an earlier walk left. At the end the target
        // variable keeps its old value.
        context.variables.setFlag(SystemVariable::Eof, !entry);
        if (!entry) return Action::Continue;
        if (listing.text != Listing::Text::Line && !listing.directories) describeFile(context.variables, *entry);
        std::string text = entry->name;
        if (listing.text == Listing::Text::Line) text = formatDirListingLine(*entry, ListingForm::Short);
        if (listing.text == Listing::Text::FullName) {
            // The pattern is cut behind its last separator: "c:\data\*.txt" and "a.txt" give
            // "c:\data\a.txt". Without a separator npos + 1 wraps to 0 and the prefix is empty.
            text = resolveFilePath(pattern->substr(0, pattern->find_last_of("\\/:") + 1) + entry->name);
        }
        // This is the length of the bare name, even when a listing line or a full path is
        // assigned.
        context.variables.setNumber(SystemVariable::Strlen, std::ssize(entry->name));
        return continueIf(assignVariable(context, *variable, std::move(text)));
    };
}

[[nodiscard]] Action setSearchPath(InterpreterContext& context) {
    constexpr std::size_t kLongestPath = 519;
    const auto path = readName(context);
    if (!path) return Action::Failed;
    // The limit is tested before the closing ";" is added, so the stored path can reach 520
    // characters.
    if (path->size() > kLongestPath) return fail(Error::PathTooLong);
    context.settings().paths.programSearchPath = path->ends_with(';') ? *path : *path + ';';
    return Action::NextLine;
}

[[nodiscard]] Action loadKeyFile(InterpreterContext& context) {
    auto name = readName(context);
    if (!name) return Action::Failed;
    if (name->find('.') == name->npos) *name += ".kla";
    if (loadKeyMacroFile(*name)) return Action::Continue;
    // An error that the loader has already raised stands; the file error is reported only when
    // there is none.
    if (!context.aborted()) reportFileErrorByName(*name, Error::FileNotFound);
    return Action::Failed;
}

[[nodiscard]] Action storeProgramDirectory(InterpreterContext& context) {
    const auto variable = parseNameArgument(context);
    std::string directory = fromHostName(host::programDirectory());
    if (!directory.ends_with('\\')) directory += '\\';
    return continueIf(variable && assignVariable(context, *variable, std::move(directory)));
}

/// .set_attr attributes,file
[[nodiscard]] Action setAttributes(InterpreterContext& context) {
    const auto attributes = evalIntArgument(context);
    if (!attributes) return Action::Failed;
    if (attributes->end != ',') return fail(Error::BadSeparator);
    const auto name = readName(context);
    if (name && !setFileAttributes(*name, attributes->value)) reportFileErrorByName(*name, Error::AttributesFailed);
    return continueIf(!context.aborted());
}

}  // namespace

void registerDirectoryStatements(StatementRegistry& statements) {
    using Text = Listing::Text;
    statements.add(".first", listingNext({.directories = true, .restarts = true}));
    statements.add(".next", listingNext({}));
    statements.add(".nextd", listingNext({.directories = true}));
    statements.add(".nextn", listingNext({.text = Text::Name}));
    statements.add(".lnextn", listingNext({.text = Text::FullName}));
    statements.add(".lnextd", listingNext({.text = Text::FullName, .directories = true}));
    statements.add(".path", setSearchPath);
    statements.add(".setkey", loadKeyFile);
    statements.add(".get_path_exe", storeProgramDirectory);
    statements.add(".set_attr", setAttributes);
    statements.add(".get_dev_uic", [](InterpreterContext& context) {
        context.variables.setCurrentDirVariables(context.settings().files);
        return Action::Continue;
    });
}

}  // namespace tuvak::inline commands
