#include <fmt/core.h>

#include <algorithm>
#include <array>

#include "commands/settings/settings_statements.h"
#include "host/desktop_folders.h"
#include "host/system.h"
#include "interp/expressions.h"
#include "interp/references.h"
#include "interp/scanner.h"
#include "print/rtf_document.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/directory.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_operations.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "runtime/shell.h"
#include "screen/channels.h"
#include "screen/clipboard.h"
#include "screen/main_window.h"

namespace tuvak::inline commands {
namespace {

/// With "!" a file is in the code page that other programs of the desktop write, and not in ours.
CodePage readFilePage(InterpreterContext& context) {
    return context.line.accept('!') ? CodePage::Windows1250 : internalCodePage();
}

/// .putclip [!] file
[[nodiscard]] Action putFileOnClipboard(InterpreterContext& context) {
    const CodePage page = readFilePage(context);
    const auto name = readWordArgument(context);
    auto text = name ? readWholeFile(*name) : std::nullopt;
    if (!text) {
        if (!context.aborted()) reportFileErrorByName(*name, Error::FileNotFound);
        return Action::Failed;
    }
    std::ranges::replace_if(*text, isAttributeSwitch, '\t');
    clipboardPutWideText(textToUtf16(*text, page));
    return Action::Continue;
}

/// A text of the internal code page in the Windows one, as a word processor receives it: a line-drawing character
/// that the Windows page lacks becomes "=" when its lines are double, else a dash.
std::string windowsTextForRtf(std::string_view text) {
    constexpr std::string_view kDoubleLines = "\xBB\xBF\xC0\xC2\xD6\xD8\xDB\xDC\xDE\xDF\xFC";
    constexpr char kDash = '\x97';
    constexpr char16_t kFirstLineDrawing = 0x2500;
    constexpr char16_t kLastLineDrawing = 0x257F;
    std::string converted;
    converted.reserve(text.size());
    for (const char c : text) {
        const char16_t unit = byteToUnicode(c);
        if (static_cast<unsigned char>(c) >= 0x80 && unit >= kFirstLineDrawing && unit <= kLastLineDrawing) {
            converted += kDoubleLines.find(c) != std::string_view::npos ? '=' : kDash;
        } else {
            converted += convertCharCodePage(c, internalCodePage(), CodePage::Windows1250);
        }
    }
    return converted;
}

/// .putcliprtf [!] file [, RTF file]: the file's text as RTF, also written to the second file when one is named.
/// The desktop's clipboard holds plain text only, so it receives the text without its formatting.
[[nodiscard]] Action putRtfOnClipboard(InterpreterContext& context) {
    const bool windowsText = context.line.accept('!');
    const auto name = readWordArgument(context);
    if (!name) return Action::Failed;
    const auto copy = context.line.atEnd() ? std::optional<std::string>("") : readWordArgument(context);
    if (!copy) return Action::Failed;
    auto text = readWholeFile(*name);
    if (!text) {
        if (!context.aborted()) reportFileErrorByName(*name, Error::FileNotFound);
        return Action::Failed;
    }
    if (!windowsText) *text = windowsTextForRtf(*text);
    std::ranges::replace_if(*text, isAttributeSwitch, '\t');
    const auto rtf = rtfFromText(*text, context.settings().paths.startDirectory);
    if (!rtf) return Action::Failed;
    if (!copy->empty() && !writeWholeFile(*copy, *rtf)) return Action::Failed;
    std::string coded = rtfStripPageCommands(*text);
    expandCodeTags(coded);
    std::string plain;
    for (std::size_t at = 0; at < coded.size(); at += codedSizeAt(coded, at)) {
        if (!isAttributeCodeAt(coded, at) && coded[at] != '\0') plain += coded[at];
    }
    clipboardPutWideText(textToUtf16(plain, CodePage::Windows1250));
    return Action::Continue;
}

/// .getclip [!] [-] file; with "-" every character takes one byte.
[[nodiscard]] Action getClipboardIntoFile(InterpreterContext& context) {
    constexpr char16_t kNoBreakSpace = 0xA0;
    const CodePage page = readFilePage(context);
    const bool bytesOnly = context.line.accept('-');
    const auto name = readWordArgument(context);
    if (!name) return Action::Failed;
    std::u16string text = clipboardGetWideText();
    if (bytesOnly) std::ranges::replace(text, kNoBreakSpace, u' ');
    return continueIf(writeWholeFile(*name, bytesOnly ? utf16ToCodePage(text, page) : utf16ToText(text, page)));
}

[[nodiscard]] Action putTextOnClipboard(InterpreterContext& context) {
    const auto text = expandTextArgument(context);
    if (text) clipboardPutText(*text);
    return continueIf(text.has_value());
}

struct NamedFolder {
    std::string_view name;
    std::string_view number;
    /// None where this system has no such folder.
    std::optional<host::Folder> folder;
};

constexpr NamedFolder kNamedFolders[] = {
    {"desktop", "00", host::Folder::Desktop},
    {"programs", "02", host::Folder::Applications},
    {"personal", "05", host::Folder::Documents},
    {"favorites", "06", std::nullopt},
    {"", "07", host::Folder::Autostart},
    {"startmenu", "11", host::Folder::Applications},
    {"", "16", host::Folder::Desktop},
    {"fonts", "20", host::Folder::Fonts},
    {"", "26", host::Folder::Settings},
    {"", "28", host::Folder::LocalData},
    {"windows", "36", std::nullopt},
    {"program_files", "38", host::Folder::Installed},
    {"", "40", host::Folder::Home},
};

/// The folder of a name or of a number of two digits; empty if there is none. An unknown name is that of the programs.
std::string getSystemFolder(std::string_view name) {
    if (equalsNoCase(name, "temp")) return fromHostName(host::temporaryDirectory());
    const bool isNumber = name.size() == 2;
    std::optional<host::Folder> folder;
    if (!isNumber) folder = host::Folder::Applications;
    for (const NamedFolder& known : kNamedFolders) {
        if (!name.empty() && equalsNoCase(name, isNumber ? known.number : known.name)) folder = known.folder;
    }
    return folder ? fromHostName(host::standardFolder(*folder)) : "";
}

/// .get_syspath variable, folder
[[nodiscard]] Action getSystemPath(InterpreterContext& context) {
    const auto target = parseNameArgument(context);
    context.line.accept(',');
    const auto name = target ? readWordArgument(context) : std::nullopt;
    return continueIf(name && assignVariable(context, *target, getSystemFolder(*name)));
}

/// additem folder[\subfolder], name, icon, program, working directory, arguments, description
[[nodiscard]] Action createShortcut(InterpreterContext& context) {
    std::array<std::string, 7> texts;
    for (std::string& text : texts) {
        if (statementRest(context)) text = expandTextArgument(context).value_or("");
        if (context.aborted()) return Action::Failed;
        context.line.accept(',');
    }
    const auto& [place, name, icon, target, directory, arguments, description] = texts;
    std::string folder = getSystemFolder(place.substr(0, place.find('\\')));
    if (folder.empty() || name.empty()) return fail(Error::CannotOpenForWriting);
    if (const std::size_t last = place.rfind('\\'); last != std::string::npos) folder += place.substr(last);
    leaveToRunState(makeDirectories(folder));
    const host::Shortcut shortcut{toUtf8(name),      toHostName(icon),      toHostName(target),
                                  toUtf8(arguments), toHostName(directory), toUtf8(description)};
    return continueIf(
        writeWholeFile(folder + '\\' + name + std::string(host::kShortcutExtension), host::shortcutFileText(shortcut)));
}

[[nodiscard]] Action playSound(InterpreterContext& context) {
    const auto name = readWordArgument(context);
    if (!name) return Action::Failed;
    if (!fileAttributes(*name)) {
        reportFileErrorByName(*name, Error::CannotOpenFile);
        return Action::Failed;
    }
    if (!hasDesktopWindow() || !host::playSoundFile(toHostName(resolveFilePath(*name)))) beep();
    return Action::Continue;
}

/// .loadicon [name]: a file that cannot be read gives the window its own icon back, as no name does.
Action loadWindowIcon(InterpreterContext& context) {
    context.line.skipBlanks();
    const auto name = context.line.atEnd() ? std::optional<std::string>("") : readWordArgument(context);
    if (!name) return Action::Failed;
    setMainWindowIcon(*name);
    return Action::Continue;
}

/// .help topic [, program, argument]: a negative topic is shown at once, by the program.
[[nodiscard]] Action setHelpTopic(InterpreterContext& context) {
    RunSettings& run = context.settings().run;
    const auto topic = evalIntExpression(context);
    if (!topic) return Action::Failed;
    run.helpNumber = static_cast<int>(std::abs(std::int64_t{topic->value}));
    if (context.line.accept(',')) {
        run.helpProgram = readWordArgument(context).value_or("");
        run.helpArgument = readWordArgument(context).value_or("");
    }
    if (topic->value < 0 && !run.helpProgram.empty() && !context.aborted()) {
        runShellCommand(fmt::format("{} {:08} {}", run.helpProgram, run.helpNumber, run.helpArgument));
    }
    return Action::Continue;
}

/// .external_hotkey key [, letter]: takes the key from the whole desktop, with Alt (A), Ctrl (C), Shift (S) or the
/// system's key (W); its presses reach the program as the key 7777. A key that cannot be had changes nothing.
[[nodiscard]] Action takeSystemHotKey(InterpreterContext& context) {
    const auto key = evalIntArgument(context);
    if (!key) return Action::Failed;
    HotKeyModifiers modifiers;
    if (key->end == ',') {
        const auto letter = readWordArgument(context);
        if (!letter) return Action::Failed;
        switch (letter->empty() ? ' ' : upcaseNational(letter->front())) {
            case 'A': modifiers.alt = true; break;
            case 'C': modifiers.control = true; break;
            case 'S': modifiers.shift = true; break;
            case 'W': modifiers.super = true; break;
            default: break;
        }
    }
    static_cast<void>(setSystemHotKey(key->value, modifiers));
    return Action::Continue;
}

[[nodiscard]] Action showOpenFiles(InterpreterContext&) {
    for (const OpenFileEntry& file : openFileList()) {
        writeLineToChannel(unsilenced(channel::kScreen),
                           fmt::format("{} {:4} {}", file.writable ? 'W' : 'R', file.uses, file.name));
    }
    return Action::Continue;
}

}  // namespace

void registerDesktopStatements(StatementRegistry& statements) {
    statements.add(".putclip", putFileOnClipboard);
    statements.add(".getclip", getClipboardIntoFile);
    statements.add(".putclips", putTextOnClipboard);
    statements.add(".putcliprtf", putRtfOnClipboard);
    statements.add(".get_syspath", getSystemPath);
    statements.add("additem", createShortcut);
    statements.add(".play", playSound);
    statements.add(".help", setHelpTopic);
    statements.add(".loadicon", loadWindowIcon);
    statements.add(".showopenfile", showOpenFiles);
    statements.add(".external_hotkey", takeSystemHotKey);
    statements.add(".beep", [](InterpreterContext&) {
        beep();
        return Action::Continue;
    });
}

}  // namespace tuvak::inline commands
