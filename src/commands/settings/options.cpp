#include <algorithm>
#include <array>
#include <mutex>

#include "commands/process_state.h"
#include "commands/settings/settings_statements.h"
#include "interp/attribute_codes.h"
#include "interp/expressions.h"
#include "interp/flow.h"
#include "interp/line_source.h"
#include "interp/program/recoding.h"
#include "interp/scanner.h"
#include "interp/substitution.h"
#include "runtime/cipher.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "runtime/messages.h"
#include "runtime/path_parts.h"
#include "runtime/settings.h"
#include "screen/channels.h"
#include "screen/cursor.h"
#include "screen/input.h"
#include "tables/query/fields/field_names.h"

namespace tuvak::inline commands {
namespace {

constexpr std::size_t kPasswordLength = 4;
constexpr int kMessageEnterPassword = 63;
constexpr std::size_t kSettingsSlotCount = 10;
constexpr std::size_t kLongestCommand = 519;

struct SavedSettings {
    Settings settings;
    int cursorShape = 0;
    MouseKeyMode mouseKeyMode = MouseKeyMode::EnterEscape;
};

}  // namespace

/// What the statements of this file keep beside the settings, until the run ends.
struct OptionState {
    std::array<std::optional<SavedSettings>, kSettingsSlotCount> slots;
    std::vector<std::pair<std::string, std::string>> nameSubstitutions;
};

struct KeptZoom {
    std::mutex lock;
    std::array<int, 3> zoom = PrintSettings().zoom;
};

namespace {

OptionState& optionState() { return commandsProcess().options.get(); }

/// A member of a group of the settings, found again in the settings in force of whichever thread runs the statement.
template <typename Group, typename Setting>
struct SettingIn {
    Group Settings::*group;
    Setting Group::*member;

    Setting& of(Settings& settings) const { return settings.*group.*member; }
};

template <typename Group, typename Setting>
StatementHandler setsTo(SettingIn<Group, Setting> setting, Setting value) {
    return [setting, value](InterpreterContext& context) {
        setting.of(context.settings()) = value;
        return Action::Continue;
    };
}

template <typename Group, typename Setting>
StatementHandler setsFromInteger(SettingIn<Group, Setting> setting) {
    return [setting](InterpreterContext& context) {
        const auto argument = evalIntExpression(context);
        if (argument) setting.of(context.settings()) = static_cast<Setting>(argument->value);
        return continueIf(argument.has_value());
    };
}

[[nodiscard]] Action doNothing(InterpreterContext&) { return Action::Continue; }

[[nodiscard]] Action allowBreak(RunSettings& run, bool allowed) {
    run.breakAllowed = run.editorOnError = allowed;
    return Action::Continue;
}

/// .sound switches the signal on. Notes behind it are accepted and not played.
[[nodiscard]] Action switchSoundOn(InterpreterContext& context) {
    if (context.line.previous() != ';' && statementRest(context)) return Action::NextLine;
    context.settings().run.sound = true;
    return Action::Continue;
}

/// .delay n[#]: without "#" the number counts tens.
[[nodiscard]] Action setHoverDelay(InterpreterContext& context) {
    const auto delay = evalIntExpression(context);
    if (!delay) return Action::Failed;
    context.settings().input.hoverDelay =
        context.line.accept('#') ? delay->value : std::clamp(delay->value, -99999, 99999) * 10;
    return Action::Continue;
}

[[nodiscard]] Action setDefaultPrecision(InterpreterContext& context) {
    const auto places = evalIntExpression(context);
    if (!places) return Action::Failed;
    if (places->value < 0 || places->value >= kDateTimeTag) return fail(Error::BadNumber);
    context.settings().numbers.defaultPrecision = places->value;
    return Action::Continue;
}

/// .zoom [x, y [, divisor]]: the print zoom, x and y in percent; x -1 keeps the zoom in force aside and -2 takes it
/// back.
[[nodiscard]] Action setZoom(InterpreterContext& context) {
    constexpr int kKeep = -1;
    constexpr int kTakeBack = -2;
    // Kept for the process, as threads may hand it on.
    KeptZoom& kept = commandsProcess().keptZoom.get();
    auto& zoom = context.settings().print.zoom;
    const auto factors = readIntegers(context, zoom.size());
    if (!factors) return Action::Failed;
    const std::scoped_lock guard(kept.lock);
    if (!factors->empty() && factors->front() == kKeep) {
        kept.zoom = zoom;
    } else if (!factors->empty() && factors->front() == kTakeBack) {
        zoom = kept.zoom;
    } else {
        zoom = PrintSettings().zoom;
        std::ranges::copy(*factors, zoom.begin());
    }
    return Action::Continue;
}

/// .setmemo row, column [, height, width [, look]]
[[nodiscard]] Action setMemoWindow(InterpreterContext& context) {
    auto values = readIntegers(context, 4);
    if (!values) return Action::Failed;
    if (context.line.accept(',')) {
        const std::string look = readWordArgument(context).value_or("");
        std::string_view codes = look;
        const auto flags = lookupTwoLetterCode(codes);
        if (!flags) return fail(Error::BadArgumentSyntax);
        values->push_back(*flags);
    }
    context.settings().screen.memoWindow = std::move(*values);
    return Action::Continue;
}

/// .doswin title [, row, column [, height, width [, n]]]
[[nodiscard]] Action setShellWindow(InterpreterContext& context) {
    auto title = readWordArgument(context);
    auto place = title ? readIntegers(context, 5) : std::nullopt;
    if (!place) return Action::Failed;
    context.settings().run.shellWindowTitle = std::move(*title);
    context.settings().run.shellWindowPlace = std::move(*place);
    return Action::Continue;
}

/// .setdir options [, row, column, rows, columns code]: the menu style of the pickers, and where a picker asked for at
/// row 0 opens its menu. Numbers not given are 0.
[[nodiscard]] Action setPickerSettings(InterpreterContext& context) {
    auto options = readWordArgument(context);
    const auto numbers =
        options ? readIntegers(context, std::tuple_size_v<decltype(ScreenSettings::pickerPlacement)>) : std::nullopt;
    if (!numbers) return Action::Failed;
    ScreenSettings& screen = context.settings().screen;
    screen.pickerOptions = std::move(*options);
    screen.pickerPlacement = {};
    std::ranges::copy(*numbers, screen.pickerPlacement.begin());
    return Action::Continue;
}

/// A quoted text, or the rest of the line.
Action storeText(InterpreterContext& context, std::string& setting, std::size_t limit = kMaxLineLength) {
    auto argument = scanStringArg(context);
    if (argument) setting = argument->text.size() <= limit ? std::move(argument->text) : "";
    return continueIf(argument.has_value());
}

[[nodiscard]] Action setPrinterDriverNames(InterpreterContext& context) {
    std::vector<std::string> names;
    while (!context.aborted() && statementRest(context)) names.push_back(readWordArgument(context).value_or(""));
    if (!context.aborted()) context.settings().print.driverNames = std::move(names);
    return Action::Continue;
}

[[nodiscard]] Action saveSettingFlags(InterpreterContext& context) {
    const auto slot = std::ranges::find_if(optionState().slots, [](const auto& saved) { return !saved; });
    if (slot == optionState().slots.end()) return fail(Error::TooManySavedSettings);
    *slot = {context.settings(), cursorChar(), inputState().mouseKeyMode};
    context.variables.setNumber(SystemVariable::Strlen, slot - optionState().slots.begin() + 1);
    return Action::Continue;
}

/// Brings the switches back; paths, colours and the access code are no switches and stay.
[[nodiscard]] Action restoreSettingFlags(InterpreterContext& context) {
    const auto number = evalIntExpression(context);
    if (!number) return Action::Failed;
    const auto index = static_cast<std::size_t>(number->value) - 1;
    if (index >= optionState().slots.size() || !optionState().slots[index]) return Action::Continue;
    SavedSettings saved = *std::exchange(optionState().slots[index], std::nullopt);
    Settings& live = context.settings();
    saved.settings.paths = std::move(live.paths);
    saved.settings.config = std::move(live.config);
    saved.settings.files.accessCode = live.files.accessCode;
    saved.settings.files.readingAccessCode = live.files.readingAccessCode;
    saved.settings.files.inMemoryDirectory = live.files.inMemoryDirectory;
    live = std::move(saved.settings);
    setCursorChar(saved.cursorShape);
    inputState().mouseKeyMode = saved.mouseKeyMode;
    return Action::Continue;
}

/// Four keys, which are not shown; nothing after Esc.
std::optional<std::string> askPassword() {
    writeLineToChannel(unsilenced(channel::kScreen), msgText(kMessageEnterPassword));
    std::string password;
    while (password.size() < kPasswordLength) {
        const KeyCode code = getKey();
        if (code == key::kEscape) return std::nullopt;
        password += static_cast<char>(code);
    }
    return password;
}

/// .password text, or one of the signs: "%n" remembers a code, "+" activates the remembered one, "=" the one that is
/// open to all; "-" leaves files plain, and "#" forgets the code too.
[[nodiscard]] Action setAccessCode(InterpreterContext& context) {
    FileSettings& files = context.settings().files;
    StatementLine& line = context.line;
    if (line.accept('%')) {
        const auto code = evalInt32Argument(context);
        if (!code) return Action::Failed;
        files.readingAccessCode = static_cast<std::uint16_t>(*code >> 16 | *code);
        files.accessCode = 0;
    } else if (line.accept('=')) {
        files.accessCode = files.openToAllCode;
    } else if (line.accept('+')) {
        files.accessCode = files.readingAccessCode;
    } else if (line.accept('-')) {
        files.accessCode = 0;
    } else if (line.accept('#')) {
        files.accessCode = files.readingAccessCode = 0;
    } else {
        const auto password = line.peek() == 0 || line.peek() == ';' ? askPassword() : readWordArgument(context);
        if (context.aborted()) return Action::Failed;
        files.accessCode = password ? cipherKeyFromText(password->substr(0, kPasswordLength), files.openToAllCode) : 0;
        files.readingAccessCode = files.accessCode;
    }
    return Action::Continue;
}

/// .secret table[, table ...]; an index tree brings its table along.
[[nodiscard]] Action addSecretTables(InterpreterContext& context) {
    const auto add = [&names = context.settings().tables.secretNames](const std::string& name) {
        if (std::ranges::none_of(names, [&](const auto& known) { return equalsNoCase(known, name); }))
            names.push_back(name);
    };
    while (statementRest(context)) {
        const auto name = readWordArgument(context);
        if (!name) return Action::Failed;
        add(*name);
        if (endsWithNoCase(*name, ".x__")) add(withExtension(*name, "rda"));
    }
    return Action::Continue;
}

/// .codepage 1 to 6, or 20 to 22 for the Russian, Polish and French keyboard.
[[nodiscard]] Action switchCodePage(InterpreterContext& context) {
    constexpr int kPageCount = 6;
    constexpr int kFirstKeyboardMode = 20;
    constexpr int kLastKeyboardMode = 22;
    const auto argument = evalIntExpression(context);
    if (!argument) return Action::Failed;
    const int number = argument->value;
    const bool isPage = number >= 1 && number <= kPageCount;
    if (!isPage && (number < kFirstKeyboardMode || number > kLastKeyboardMode)) return Action::Continue;
    const CodePage before = internalCodePage();
    selectCodePage(isPage ? number - 1 : number);
    Variable& user = context.variables.system(SystemVariable::User);
    convertTextCodePage(user.text, before, internalCodePage());
    user.textChanged();
    if (internalCodePage() != before) recodeRunningPrograms(context, before);
    return Action::Continue;
}

void keepNameSubstitutions(std::size_t count) {
    optionState().nameSubstitutions.resize(std::min(count, optionState().nameSubstitutions.size()));
    clearNameSubstitutions();
    for (const auto& [word, replacement] : optionState().nameSubstitutions) addNameSubstitution(word, replacement);
}

std::string_view takeWord(std::string_view& text) {
    text = trim(text);
    const std::string_view word = text.substr(0, text.find(' '));
    text.remove_prefix(word.size());
    return word;
}

/// .assign [+], then lines of a word and the field name it stands for, up to .end_assign. ".assign -[n]" keeps only
/// the first n.
[[nodiscard]] Action assignNames(InterpreterContext& context) {
    if (context.line.accept('-')) {
        const auto kept = evalIntExpression(context);
        if (kept && kept->value >= 0) keepNameSubstitutions(static_cast<std::size_t>(kept->value));
        return continueIf(kept.has_value());
    }
    if (!context.line.accept('+')) keepNameSubstitutions(0);
    for (std::string line; programSource(context).readLine(line) && !equalsNoCase(trim(line), ".end_assign");) {
        if (trim(line).empty() || line.starts_with(".;")) continue;
        if (!substituteInText(context, line)) return fail(Error::UndefinedVariable);
        std::string_view rest = line;
        const std::string_view word = takeWord(rest);
        const std::string_view replacement = takeWord(rest);
        if (replacement.empty()) return fail(Error::IncompleteGroupLine);
        optionState().nameSubstitutions.emplace_back(word, replacement);
        addNameSubstitution(word, replacement);
    }
    return Action::NextLine;
}

void registerSwitches(StatementRegistry& statements) {
    const auto addPair = [&](std::string_view on, std::string_view off, auto setting) {
        statements.add(on, setsTo(setting, true));
        statements.add(off, setsTo(setting, false));
    };
    addPair(".edi", ".noedi", SettingIn{&Settings::run, &RunSettings::editorOnError});
    addPair(".hlp", ".nohlp", SettingIn{&Settings::run, &RunSettings::help});
    addPair(".stop", ".nostop", SettingIn{&Settings::run, &RunSettings::stop});
    addPair(".lpczech", ".nolpczech", SettingIn{&Settings::print, &PrintSettings::czechLetters});
    addPair(".lpreset", ".nolpreset", SettingIn{&Settings::print, &PrintSettings::resetAtStart});
    addPair(".newari", ".oldari", SettingIn{&Settings::numbers, &NumberSettings::newArithmetic});
    addPair(".oldrda", ".newrda", SettingIn{&Settings::tables, &TableSettings::oldFormat});
    statements.add(".enbreak", [](InterpreterContext& context) { return allowBreak(context.settings().run, true); });
    statements.add(".nobreak", [](InterpreterContext& context) { return allowBreak(context.settings().run, false); });
    statements.add(".sound", switchSoundOn);
    statements.add(".nosound", setsTo(SettingIn{&Settings::run, &RunSettings::sound}, false));
    statements.add(".nofreecore", setsTo(SettingIn{&Settings::run, &RunSettings::noFreeCore}, true));
    statements.add(".oldname", setsTo(SettingIn{&Settings::files, &FileSettings::namesKeepCase}, false));
    statements.add(".stoptime", [](InterpreterContext& context) {
        bool& stopTime = context.settings().run.stopTime;
        stopTime = !stopTime;
        return Action::Continue;
    });
    // Old programs contain these.
    statements.add({".msdos", ".nomsdos", ".refresh", ".crypt_key509"}, doNothing);
    statements.add(".files",
                   [](InterpreterContext& context) { return continueIf(evalIntExpression(context).has_value()); });
}

void registerValues(StatementRegistry& statements) {
    statements.add(".defn", setDefaultPrecision);
    statements.add(".decimal_point", setsFromInteger(SettingIn{&Settings::numbers, &NumberSettings::decimalPoint}));
    statements.add(".line_char", setsFromInteger(SettingIn{&Settings::numbers, &NumberSettings::lineChar}));
    statements.add(".oldifdf", setsFromInteger(SettingIn{&Settings::language, &LanguageSettings::oldIfDefined}));
    statements.add(".setprnnum", setsFromInteger(SettingIn{&Settings::print, &PrintSettings::portNumber}));
    statements.add(".delay", setHoverDelay);
    statements.add(".zoom", setZoom);
    statements.add(".setmemo", setMemoWindow);
    statements.add(".doswin", setShellWindow);
    statements.add(".setlpdriver", setPrinterDriverNames);
    statements.add(".setdir", setPickerSettings);
    statements.add(".fix_output", [](InterpreterContext& context) {
        return storeText(context, context.settings().print.fixedOutput);
    });
    statements.add(".command", [](InterpreterContext& context) {
        return storeText(context, context.settings().input.shellCommand, kLongestCommand);
    });
    statements.add(".euro", [](InterpreterContext& context) {
        const auto rate = evalExpression(context);
        if (rate) context.settings().numbers.euroRate = number::toDouble(*rate);
        return continueIf(rate.has_value());
    });
    statements.add(".setprninch", [](InterpreterContext& context) {
        const auto dots = evalInt32Argument(context);
        if (dots) context.settings().print.dotsPerInch = *dots;
        return continueIf(dots.has_value());
    });
    statements.add(".vstrefr", [](InterpreterContext& context) {
        const auto refresh = evalIntExpression(context);
        if (refresh) context.settings().screen.formRefresh = static_cast<int>(refresh->value + std::int64_t{1});
        return continueIf(refresh.has_value());
    });
}

}  // namespace

void registerOptionStatements(StatementRegistry& statements) {
    registerSwitches(statements);
    registerValues(statements);
    statements.add(".saveflg", saveSettingFlags);
    statements.add(".loadflg", restoreSettingFlags);
    statements.add(".password", setAccessCode);
    statements.add(".secret", addSecretTables);
    statements.add(".codepage", switchCodePage);
    statements.add(".assign", assignNames);
    resetRegistry().add([](InterpreterContext& context) {
        if (context.threadNumber != kMainThreadNumber) return;
        optionState() = {};
        clearNameSubstitutions();
    });
}

}  // namespace tuvak::inline commands
