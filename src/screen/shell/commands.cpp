/*
 * Turns a menu item, a toolbar button or a key code into one action. Numbers from the menu bar
 * enter through runWindowCommand, which passes the program's own items on by index and gives the
 * rest to run; runKeyRequest leads key codes to the same commands and tells its caller whether the
 * key was one of them. What run does not carry out itself goes into the key queue as the key with
 * the same meaning, so a button press reaches the program as typing.
 */
#include "screen/shell/commands.h"

#include <fmt/core.h>

#include <algorithm>

#include "host/display.h"
#include "host/system.h"
#include "runtime/code_page.h"
#include "runtime/files/file_block.h"
#include "runtime/run_state.h"
#include "screen/dialogs.h"
#include "screen/input.h"
#include "screen/input/polling.h"
#include "screen/input_client.h"
#include "screen/main_window.h"

namespace tuvak::inline screen {
namespace {

constexpr std::size_t kLongestLogoText = 4096;

/// An installation with a logo of its own also has its own text, whose first line is the title.
void showAboutBox() {
    FileBlock file;
    // Both lookups fill the same block, so afterwards it describes logo.txt, which is read below.
    // The bitmap only has to exist; looking for it second would make the code read the picture as
    // text.
    if (!findOnSearchPath(file, "logo.bmp") || !findOnSearchPath(file, "logo.txt")) {
        return showInfoBox("O aplikaci Tuvak", windowTitle());
    }
    const auto size = std::min<std::uint64_t>(file.end() - file.textStart(), kLongestLogoText);
    const std::string text = files::readBytes(file, file.textStart(), size).value_or("");
    // A text without a line break gives npos, which min turns into the length, so substr gets a
    // valid start and the body is empty. For "Title\r\n\r\nBody" the title ends at 5 and the body
    // starts at 9: blank lines between the two are dropped.
    const auto titleEnd = std::min(text.find_first_of("\r\n"), text.size());
    const auto body = std::min(text.find_first_not_of("\r\n", titleEnd), text.size());
    showInfoBox(text.substr(0, titleEnd), text.substr(body));
}

void showVersionBox() {
    const host::SystemVersion system = host::systemVersion();
    const host::PixelSize desktop = host::display().desktopSize();
    const std::string text = fmt::format("{} ({})\nPočet barev 16777216\nRozlišení {}x{}\nZT Sestaven: {}", system.name,
                                         system.release, desktop.width, desktop.height, kBuildStamp);
    showInfoBox(fromUtf8("Verze systému"), fromUtf8(text));
}

template <typename Argument>
void callOrApologise(const std::function<void(Argument)>& entry, Argument argument) {
    // The client may leave an entry unset, and calling an empty std::function would throw
    // bad_function_call.
    entry ? entry(argument) : showUnavailableBox();
}

KeyCode keyOfButton(Command command) {
    // The three find commands have a key only while the policy gives the editor its buttons.
    // Otherwise they yield kNone, like a command without a key, and run still hands that to
    // keyQueuePut.
    const bool inEditor = runState().policy.editor.textEditingButtons;
    switch (command) {
        case Command::Help: return key::function(1);
        case Command::Manual: return key::altFunction(1);
        case Command::ProgramHelp: return key::controlFunction(1);
        case Command::Save: return key::function(2);
        case Command::Cut: return key::kCut;
        case Command::Copy: return key::kCopy;
        case Command::Paste: return key::kPaste;
        case Command::Calculator: return key::function(10);
        case Command::Escape: return key::kEscape;
        case Command::Enter: return key::kEnter;
        case Command::Find: return inEditor ? key::alt('d') : key::kNone;
        case Command::FindNext: return inEditor ? key::alt('l') : key::kNone;
        case Command::FindPrevious: return inEditor ? key::control('l') : key::kNone;
        default: return key::kNone;
    }
}

void run(Command command) {
    const InputClient& client = inputClient();
    switch (command) {
        case Command::PrinterSetup: return callOrApologise(client.runPrinterCommand, PrinterCommand::Setup);
        case Command::PrinterParameters: return callOrApologise(client.runPrinterCommand, PrinterCommand::Parameters);
        case Command::PrinterTest: return callOrApologise(client.runPrinterCommand, PrinterCommand::TestPage);
        case Command::About: return showAboutBox();
        case Command::SystemVersion: return showVersionBox();
        case Command::Quit: requestShutdown(); return throwIfShuttingDown();
        case Command::PrintText: return printScreen(PrintScreen::Text);
        case Command::PrintGraphic: return printScreen(PrintScreen::Graphic);
        case Command::SaveScreen: return printScreen(PrintScreen::ToFile);
        case Command::TextKeyboard: return callOrApologise(client.showScreenKeyboard, ScreenKeyboard::Text);
        case Command::NumericKeypad: return callOrApologise(client.showScreenKeyboard, ScreenKeyboard::Numeric);
        default: return keyQueuePut(keyOfButton(command));
    }
}

}  // namespace

void runWindowCommand(int command) {
    // The program's items start at 25, so 25 becomes index 0 and 27 index 2. The last Command is
    // 24; a new one would collide with the program's numbers unless kFirstProgramCommand moves
    // too.
    if (command >= kFirstProgramCommand) return chooseWindowMenuItem(command - kFirstProgramCommand);
    run(static_cast<Command>(command));
}

bool runKeyRequest(KeyCode code) {
    // A command listed here must have a case of its own in run. One that fell to the default there
    // would put a key into the queue instead of serving the request.
    constexpr std::pair<KeyCode, Command> kRequests[] = {
        {key::kSaveScreen, Command::SaveScreen},
        {key::kPrintScreenGraphic, Command::PrintGraphic},
        {key::kPrintScreenText, Command::PrintText},
        {key::kControlPrintScreen, Command::PrintText},
        {key::kQuit, Command::Quit},
        {key::kPrinterSetup, Command::PrinterSetup},
        {key::kPrinterTest, Command::PrinterTest},
        {key::kPrinterParameters, Command::PrinterParameters},
        {key::kAbout, Command::About},
        {key::kSystemVersion, Command::SystemVersion},
    };
    const auto* request = std::ranges::find(kRequests, code, &std::pair<KeyCode, Command>::first);
    if (request == std::end(kRequests)) return false;
    run(request->second);
    return true;
}

void showUnavailableBox() {
    showMessageBox(fromUtf8("Tato funkce není k dispozici."), windowTitle(), BoxIcon::Warning);
}

}  // namespace tuvak::inline screen
