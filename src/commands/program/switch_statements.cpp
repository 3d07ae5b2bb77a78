/*
 * Changes the settings of the running program by statement: named switches, the rules of a
 * language version, the program's own keys and keys put ahead of the keyboard. A switch name is
 * looked up among the plain bools first and then among the counted ones, and some plain switches
 * also update the window. Switch lists take effect word by word, so those set before a faulty item
 * stay set. Key lists are handed over only once they have been read without a failure.
 */
#include "commands/program/program_statements.h"
#include "commands/text_files.h"
#include "interp/context.h"
#include "interp/expressions.h"
#include "interp/scanner.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "screen/input.h"
#include "screen/main_window.h"
#include "screen/window_record.h"

namespace tuvak::inline commands {
namespace {

// Holds a reference into a Settings object, so an entry is good only as long as that object lives.
struct NamedSwitch {
    KnownKeyword word;
    bool& value;
};

/// The switch in `s`. The table is made for each look-up, because each thread has settings of its own.
bool* findSwitch(Settings& s, Keyword keyword) {
    const NamedSwitch kSwitches[] = {
        {"control-z", s.input.controlZ},
        {"data", s.language.data},
        {"display", s.run.display},
        {"quiet", s.run.quiet},
        {"snow", s.screen.snow},
        {"paragraf", s.language.paragraph},
        {"mouse", s.input.mouse},
        {"mcur", s.input.mouseCursor},
        {"mshow", s.input.mouseShown},
        {"palette_reset", s.screen.paletteReset},
        {"dialog", s.print.abortDialog},
        {"binary_search", s.tables.binarySearch},
        {"asterisk", s.tables.asterisk},
        {"esc", s.language.escape},
        {"graphics", s.screen.graphics},
        {"comment", s.language.comment},
        {"radian", s.numbers.radian},
        {"show_bar", s.screen.showBar},
        {"qa", s.language.questionsAndAnswers},
        {"txtcomment", s.language.textComment},
        {"cr", s.language.carriageReturn},
        {"refresh", s.screen.refresh},
        {"f8", s.input.f8},
        {"transparent", s.screen.transparent},
        {"preview_50", s.print.preview50},
        {"preview_60", s.print.preview60},
        {"rm", s.run.restartWithRm},
        {"click", s.input.click},
        {"free", s.run.free},
        {"prnset", s.print.printerSetUp},
        {"prnpar", s.print.printerParameters},
        {"prntest", s.print.printerTest},
        {"local_lock", s.files.lockEverywhere},
        {"toolbar", s.screen.toolbar},
        {"toolbar_all", s.screen.toolbarAll},
        {"mcur_only", s.input.mouseCursorOnly},
        {"full_date", s.language.fullDate},
        {"norton", s.input.twoPanelKeys},
        {"leernum", s.numbers.emptyValues},
        {"wincur", s.screen.windowCursor},
        {"long_name", s.files.longNames},
        {"tracedos", s.run.traceShell},
        {"windows", s.screen.windows},
        {"insert", s.input.insert},
        {"minus", s.numbers.minus},
        {"key", s.input.key},
        {"vst_fatal", s.run.inputIsFatal},
        {"movewin", s.screen.moveWindows},
        {"macro", s.language.macro},
        {"cache", s.files.recordCache},
        {"touch", s.input.touch},
        {"long_name2", s.files.namesKeepCase},
    };
    for (const NamedSwitch& named : kSwitches) {
        // This is the address of the bool inside `s`, not of the table entry, so it stays valid
        // after the local table is gone.
        if (named.word == keyword) return &named.value;
    }
    return nullptr;
}

/// The switches of `.enable` and `.disable` that compiled code depends on, in the settings in force.
Counted<bool>* findCountedSwitch(Settings& s, Keyword keyword) {
    // Counted<bool> is a type of its own, so these switches cannot stand in the table of plain
    // bools. They have to be set through the Counted object itself.
    struct CountedSwitch {
        KnownKeyword word;
        Counted<bool>* value;
    };
    const CountedSwitch switches[] = {
        {"substitution", &s.language.substitution},
        {"trace", &s.run.trace},
        {"round", &s.numbers.round},
    };
    for (const auto& [word, value] : switches) {
        if (word == keyword) return value;
    }
    return nullptr;
}

/// Some switches also grey an item of the window's menu, or hide its toolbar.
void showSwitchInWindow(const Settings& s, const bool* value) {
    using enum MenuEnabling;
    // A switch is recognised by its address, so `value` must point into this very `s`; a pointer
    // into another Settings would match nothing. It must also hold the new state already.
    if (value == &s.print.printerSetUp) updateMenuEnabling(*value ? EnablePrinterSetup : DisablePrinterSetup);
    if (value == &s.print.printerParameters) {
        updateMenuEnabling(*value ? EnablePrinterParameters : DisablePrinterParameters);
    }
    if (value == &s.print.printerTest) updateMenuEnabling(*value ? EnablePrinterTest : DisablePrinterTest);
    if (value == &s.screen.toolbar) updateMenuEnabling(*value ? EnableToolbar : DisableToolbar);
    // Refreshed for on and off alike, without a menu state of its own.
    if (value == &s.screen.toolbarAll) refreshToolbar();
}

/// Sets the switches whose names follow. The list ends at the first word that names none.
[[nodiscard]] Action setSwitches(InterpreterContext& context, bool on) {
    StatementLine& line = context.line;
    // In ".enable quiet, qa:5, trace" the first pass sets a plain switch, the second reads the 5
    // and drops it, and the third finds its word in the counted table.
    for (;;) {
        line.accept(',');
        line.skipBlanks();
        line.prescanToSeparator();
        const KeywordMatch match = matchKeyword(line.rest());
        bool* const value = findSwitch(context.settings(), match.keyword);
        // Asked only when the plain table has no such word, so at most one of the two pointers is
        // set.
        Counted<bool>* const counted = value ? nullptr : findCountedSwitch(context.settings(), match.keyword);
        // The unknown word is not stepped over; it stays on the line for whoever reads next.
        if (!value && !counted) return Action::Continue;
        // Must come before the test for ':', which looks at the character right behind the
        // keyword.
        line.seek(line.position() + match.end);
        // Turning "data" on ends the list here: the flag is not set in this function and words
        // behind it are not looked at. Turning it off goes the plain way below.
        if (value == &context.settings().language.data && on) return copyDataBlock(context);
        // The registers qa, qb ... grow as they are needed, so the count of "qa:n" says nothing.
        if (line.accept(':') && !evalIntExpression(context)) return Action::Failed;
        if (counted) {
            *counted = on;
            continue;
        }
        *value = on;
        // Comes after the assignment, because the new state is read through the pointer. Counted
        // switches never get here.
        showSwitchInWindow(context.settings(), value);
    }
}

[[nodiscard]] Action setSubstitution(InterpreterContext& context, bool on) {
    // Set before the list is read, so the rest of the line is already scanned under the new
    // setting.
    context.settings().language.substitution = on;
    return setSwitches(context, on);
}

/// .ver 1, 2, 3 or 6: the rules by which the program was written.
[[nodiscard]] Action selectVersion(InterpreterContext& context) {
    const std::optional<IntArgument> argument = evalIntExpression(context);
    if (!argument) return Action::Failed;
    const int version = argument->value;
    // Any other number is no error and leaves the rules as they were.
    if (version != 1 && version != 2 && version != 3 && version != 6) return Action::Continue;

    LanguageSettings& language = context.settings().language;
    // Each call sets all four flags anew, so versions do not add up. Version 3 turns on
    // precedence, identifierLexer and version3, version 2 only the first two, version 6 only
    // version6, and version 1 none.
    language.precedence = language.identifierLexer = version == 2 || version == 3;
    language.version3 = version == 3;
    language.version6 = version == 6;
    return Action::Continue;
}

/// .my_key code, code ...; "#" forgets them.
[[nodiscard]] Action setOwnKeys(InterpreterContext& context) {
    constexpr std::size_t kMaxKeys = 29;
    std::vector<KeyCode> keys;
    // With "#" the loop does not run and an empty list is handed over. Without it the first pass
    // needs a code, since a comma is looked for only after one.
    for (bool more = !context.line.accept('#'); more; more = context.line.accept(',')) {
        const std::optional<IntArgument> code = evalIntExpression(context);
        if (!code) return Action::Failed;
        // Codes past the 29th are still evaluated, so the line is read to its end and a faulty one
        // still fails the statement; only their values are dropped.
        if (keys.size() < kMaxKeys) keys.push_back(code->value);
    }
    setProgramKeys(std::move(keys));
    return Action::Continue;
}

// Appends the keys of one item, either a quoted text or a single code. On false the vector keeps
// what earlier items added, and the caller has to ask the context whether it was a failure.
[[nodiscard]] bool scanPendingKeys(InterpreterContext& context, std::vector<KeyCode>& keys) {
    constexpr int kLastByte = 255;
    constexpr KeyCode kLeftButtonDown = 423;
    constexpr KeyCode kRightButtonDown = 426;
    if (isQuote(context.line.skipBlanks())) {
        const std::optional<std::string> text = scanQuotedRun(context, context.line.nextChar());
        // There is no step in the loop head: bufNextChar moves `at` on, by as many bytes as the
        // character takes.
        for (std::size_t at = 0; text && at < text->size();) {
            const int character = bufNextChar(*text, at);
            // Up to 255 the character is its own key code. A wider one is shifted, as its number
            // could otherwise equal a special code such as 423.
            keys.push_back(character > kLastByte ? character + key::kWideOffset : character);
        }
        return text.has_value();
    }
    const std::optional<IntArgument> code = evalIntExpression(context);
    if (!code) return false;
    // A button press goes in twice, any other code once: 423 adds two entries, 65 adds one. Both
    // entries count towards the limit in putKeys.
    keys.insert(keys.end(), code->value == kLeftButtonDown || code->value == kRightButtonDown ? 2 : 1, code->value);
    return true;
}

/// .put $key "text", code ...: keys that come before those of the keyboard.
[[nodiscard]] Action putKeys(InterpreterContext& context) {
    constexpr std::size_t kMaxKeys = 77;
    std::vector<KeyCode> keys;
    // Ends with the statement, at an item that gives false, or where no comma follows.
    for (context.line.accept(','); statementRest(context) && scanPendingKeys(context, keys);) {
        if (!context.line.accept(',')) break;
    }
    // The loop ends the same way after success and failure, so the abort flag decides. On failure
    // the pending keys are not replaced.
    if (context.aborted()) return Action::Failed;
    // Cut only after the whole list is read: of 80 characters the first 77 stay. The minimum keeps
    // resize from padding a shorter list.
    keys.resize(std::min(keys.size(), kMaxKeys));
    setPendingKeys(keys);
    return Action::Continue;
}

/// Sets a language switch of the settings in force.
template <typename Switch>
StatementHandler setting(Switch LanguageSettings::*member, bool on) {
    // Captures which member to set, not its address, so the handler acts on the settings of the
    // context it is run with.
    return [member, on](InterpreterContext& context) {
        context.settings().language.*member = on;
        return Action::Continue;
    };
}

// Makes a handler of a function that needs no context and cannot fail the statement.
StatementHandler calling(void (*work)()) {
    return [work](InterpreterContext&) {
        work();
        return Action::Continue;
    };
}

}  // namespace

void registerSwitchStatements(StatementRegistry& statements) {
    statements.add(".enable", [](InterpreterContext& context) { return setSwitches(context, true); });
    statements.add(".disable", [](InterpreterContext& context) { return setSwitches(context, false); });
    // The short words do what .enable and .disable do, with substitution switched before any names
    // that follow.
    statements.add(".es", [](InterpreterContext& context) { return setSubstitution(context, true); });
    statements.add(".ds", [](InterpreterContext& context) { return setSubstitution(context, false); });
    statements.add(".ver", selectVersion);

    statements.add(".esdouble", setting(&LanguageSettings::repeatedSubstitution, true));
    statements.add(".dsdouble", setting(&LanguageSettings::repeatedSubstitution, false));
    statements.add(".estxt", setting(&LanguageSettings::textSwitch, true));
    statements.add(".dstxt", setting(&LanguageSettings::textSwitch, false));

    statements.add(".dd", [](InterpreterContext& context) {
        // While tracing, the request is left out and the program simply goes on.
        if (!context.settings().run.trace) requestScreenUpdate();
        return Action::Continue;
    });
    statements.add(".ed", calling(flushScreenUpdate));

    statements.add(".my_key", setOwnKeys);
    statements.add(".put $key", putKeys);
}

}  // namespace tuvak::inline commands
