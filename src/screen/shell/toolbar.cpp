/*
 * Builds the standard menu bar and decides what the close button of a window does. The bar is made
 * afresh from the settings, the editor policy and the permissions each time refreshToolbar runs,
 * so a changed permission shows only after that call; updateMenuEnabling does both in this order.
 * serveCloseButton reads the same permissions at the moment of the click. The items carry their
 * Command as a number, which runWindowCommand takes back when one is chosen.
 */
#include "host/display.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "screen/input.h"
#include "screen/input/polling.h"
#include "screen/main_window.h"
#include "screen/process_state.h"
#include "screen/shell/commands.h"
#include "screen/window_menu.h"

namespace tuvak::inline screen {
namespace {

using host::Icon;

// The menu style that leaves the window with an empty bar.
constexpr int kStyleWithoutMenu = 3;

}  // namespace

/// What the program allows the user to do with the window.
struct Permissions {
    // A count and not a flag: each ForbidClosing needs its own AllowClosing before the window may
    // be closed again.
    int closingForbidden = 0;
    // Makes the close button of the main window raise a close request instead of a shutdown.
    bool closeByProgram = false;
    bool printerSetup = true;
    bool printerParameters = true;
    bool printerTest = true;
    // Governs the buttons made by add. The items of the Tuvak menu do not depend on it.
    bool toolbar = true;
};

namespace {

// Kept with the state of the screen process, so the menu items and the close button judge by the
// same values.
Permissions& permissions() { return screenProcess().toolbarPermissions.get(); }

// Collects the bar from left to right, in the order of the calls. take moves the result out, so it
// has to come last.
class ToolbarBuilder {
public:
    // A forbidden toolbar keeps its buttons in sight, greyed and without effect, so the bar does
    // not change its layout.
    void add(Command command, Icon icon, std::string name, std::string tooltip) {
        bar_.push_back({.command = static_cast<int>(command),
                        .text = std::move(name),
                        .tooltip = std::move(tooltip),
                        .icon = icon,
                        .enabled = permissions().toolbar,
                        .greyed = !permissions().toolbar});
    }

    void addProgramMenu() {
        const auto item = [](Command command, std::string text, bool enabled = true) {
            return host::MenuItem{
                .command = static_cast<int>(command), .text = std::move(text), .enabled = enabled, .greyed = !enabled};
        };
        // The top entry has no command and only holds its children. The printer items follow their
        // own permissions and the last one the closing count, while the information items stay
        // enabled in all cases.
        bar_.push_back(
            {.text = "Tuvak",
             .tooltip = "Informace o programu a tiskárnách",
             .icon = Icon::Application,
             .children = {item(Command::PrinterSetup, "&Nastavení tisku", permissions().printerSetup),
                          item(Command::PrinterParameters, "&Parametry tisku", permissions().printerParameters),
                          item(Command::PrinterTest, "&Zkouška tisku", permissions().printerTest),
                          {.separator = true},
                          item(Command::About, "&O aplikaci Tuvak"),
                          item(Command::SystemVersion, "&Verze systému"),
                          {.separator = true},
                          item(Command::Quit, "&Konec", permissions().closingForbidden == 0)}});
    }

    void addGap() { bar_.push_back({.separator = true}); }
    host::Menu take() { return std::move(bar_); }

private:
    host::Menu bar_;
};

host::Menu standardMenuBar(const Settings& current) {
    const bool editor = runState().policy.editor.textEditingButtons;
    const bool touch = current.input.touch;
    // Touch rules out text mode, whatever the font mode says.
    const bool textMode = !touch && current.screen.fontMode == 0;

    ToolbarBuilder bar;
    bar.addProgramMenu();
    bar.addGap();
    // The tooltips name the keys that keyOfButton queues for help, saving and the calculator, such
    // as F1 and F10. A change of key there needs the same change in the text here.
    bar.add(Command::Help, Icon::Help, "Nápověda", " <F1> nápověda\n - příkazů\n - EDI,PRO,NAK\n - uživatelská");
    bar.add(Command::Manual, Icon::Manual, "Příručka", " <Alt F1> příručka");
    // Left out only in text mode without the editor's buttons.
    if (editor || !textMode) {
        bar.add(Command::ProgramHelp, Icon::ContextHelp, "Nápověda programu",
                " <Ctrl F1> nápověda\n - příkazů\n - uživatelská");
    }
    bar.addGap();
    if (editor) bar.add(Command::Save, Icon::Save, "Uložit", " <F2> uložit");
    bar.add(Command::Cut, Icon::Cut, "Vyjmout", " <Ctrl X> vyjmout");
    bar.add(Command::Copy, Icon::Copy, "Kopírovat", " <Ctrl O> kopírovat");
    bar.add(Command::Paste, Icon::Paste, "Vložit", " <Ctrl V> vložit");
    bar.addGap();
    // Text mode can print the screen as text; the other modes offer a snapshot to a file in that
    // place.
    if (textMode) {
        bar.add(Command::PrintText, Icon::PrintText, "Tisk textu", " <Scroll Lock>\n textový Print Screen");
    } else {
        bar.add(Command::SaveScreen, Icon::Camera, "Snímek", " PrintScreen do PSCR.JPG");
    }
    bar.add(Command::PrintGraphic, Icon::PrintPicture, "Tisk obrazu", " <Scroll Lock> <6>\n grafický Print Screen");
    bar.addGap();
    bar.add(Command::Calculator, Icon::Calculator, "Kalkulačka", " <F10> kalkulačka");
    if (touch) {
        bar.add(Command::TextKeyboard, Icon::Keyboard, "Klávesnice", " Textová klávesnice");
        bar.add(Command::NumericKeypad, Icon::Keypad, "Čísla", " Číselná klávesnice");
        bar.add(Command::Enter, Icon::Enter, "Enter", " Enter");
    }
    // The same policy flag decides in keyOfButton whether these three commands have a key, so the
    // buttons appear only when they can act.
    if (editor) {
        bar.add(Command::Find, Icon::Find, "Najít", " Najít");
        bar.add(Command::FindNext, Icon::FindNext, "Najít další", " Najít další vpřed");
        bar.add(Command::FindPrevious, Icon::FindPrevious, "Najít předchozí", " Najít další vzad");
    }
    bar.add(Command::Escape, Icon::Escape, "Esc", " <Esc>");
    return bar.take();
}

void change(MenuEnabling how) {
    using enum MenuEnabling;
    switch (how) {
        // Reset and Immovable return straight after telling the display. Reset also puts back the
        // initial permissions, which drops every closing ban still counted.
        case Reset: permissions() = {}; return host::display().setMovable(host::kMainWindow, true);
        case Immovable: return host::display().setMovable(host::kMainWindow, false);
        // Subtracts 1 only while the count is above 0: 2 becomes 1, then 0, and stays there. A
        // surplus AllowClosing therefore cannot cancel a later ban.
        case AllowClosing: permissions().closingForbidden -= permissions().closingForbidden > 0; break;
        case ForbidClosing: ++permissions().closingForbidden; break;
        case CloseLocked:
        case CloseByProgram:
            // Sets the count to 1 or 0 and forgets bans counted before, so a single AllowClosing
            // lifts CloseLocked. The two modes exclude each other.
            permissions().closingForbidden = how == CloseLocked;
            permissions().closeByProgram = how == CloseByProgram;
            break;
        case EnablePrinterSetup:
        // Both cases of a pair share one line, and the comparison tells which of them was asked
        // for.
        case DisablePrinterSetup: permissions().printerSetup = how == EnablePrinterSetup; break;
        case EnablePrinterParameters:
        case DisablePrinterParameters: permissions().printerParameters = how == EnablePrinterParameters; break;
        case EnablePrinterTest:
        case DisablePrinterTest: permissions().printerTest = how == EnablePrinterTest; break;
        case EnableToolbar:
        case DisableToolbar: permissions().toolbar = how == EnableToolbar; break;
    }
}

}  // namespace

void refreshToolbar() {
    // A program's own window menu takes the place of the bar, and going on would overwrite it.
    if (hasWindowMenu()) return;
    const Settings& current = settings();
    host::display().setLargeButtons(current.screen.largeToolbar || current.input.touch);
    // The empty menu is set as well, so that a bar shown under another style goes away.
    host::display().setMenuBar(host::kMainWindow,
                               current.screen.menuStyle == kStyleWithoutMenu ? host::Menu{} : standardMenuBar(current));
}

void updateMenuEnabling(MenuEnabling how) {
    // A call from a thread without the input changes neither the permissions nor the bar.
    if (!threadHasInput()) return;
    change(how);
    refreshToolbar();
}

void serveCloseButton(int windowRecordNumber) {
    // The ban comes before the other rules and holds for every window, not just the main one.
    if (permissions().closingForbidden > 0) return;
    // Other windows turn the click into Escape and leave the rest to the program, and so does the
    // main window if the policy says so. This is tested before closeByProgram, which therefore has
    // no effect under that policy.
    if (windowRecordNumber != host::kMainWindow || runState().policy.keys.closesWithEscape) {
        keyQueuePut(key::kEscape);
    } else if (permissions().closeByProgram) {
        requestClose(CloseCause::User);
    } else {
        // With no ban and no other rule, closing the main window ends the whole program.
        requestShutdown();
    }
}

}  // namespace tuvak::inline screen
