#pragma once

#include "screen/keys.h"

/// The commands of the standard menu and the toolbar.
namespace tuvak::inline screen {

enum class Command {
    PrinterSetup = 1,
    PrinterParameters,
    PrinterTest,
    About,
    SystemVersion,
    Quit,
    Help,
    Manual,
    ProgramHelp,
    Save,
    Cut,
    Copy,
    Paste,
    PrintText,
    PrintGraphic,
    Calculator,
    Escape,
    Find,
    FindNext,
    FindPrevious,
    SaveScreen,
    TextKeyboard,
    NumericKeypad,
    Enter,
};

/// The items of a program's own menus are numbered from here.
constexpr int kFirstProgramCommand = 25;

/// Carries out what was chosen in the menu bar.
void runWindowCommand(int command);

/// Notes the choice of an item of the program's menu, for the next poll.
void chooseWindowMenuItem(int index);

/// Carries out a key code that is a request to the window; false for any other.
[[nodiscard]] bool runKeyRequest(KeyCode code);

/// The user pressed the close button of a window.
void serveCloseButton(int windowRecordNumber);

/// Tells the user that this installation cannot do what was asked for.
void showUnavailableBox();

}  // namespace tuvak::inline screen
