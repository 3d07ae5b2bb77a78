#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "screen/keys.h"

namespace tuvak::inline screen {

enum class HelpTopic {
    Current,  ///< F1: the program's current help number, else the system's help
    Program,  ///< Ctrl+F1: the program's current help number
    Manual,   ///< Alt+F1
    Index,    ///< F12
};

enum class PrinterCommand { Setup, Parameters, TestPage };
enum class ScreenKeyboard { Text, Numeric };

/// What the input code needs of the floors above it. Every entry runs on the polling thread, and may be empty.
struct InputClient {
    /// `key::kBreak` asks the user what to do, `key::kStop` stops unasked. Returns to go on, throws `Abort` to stop.
    /// While it is empty, both keys stop the program.
    std::function<void(KeyCode cause)> breakHandler;

    /// Runs the action of a pressed button. With `inList` a list reads the keyboard, and calls must not run.
    std::function<void(std::string_view action, bool inList)> runButtonAction;
    /// Runs the action of a window menu's item as a statement in a nested run.
    std::function<void(std::string_view statement)> runMenuStatement;
    /// Assigns a text to `$grdmen`.
    std::function<void(std::string_view text)> setMenuVariable;

    /// False when there is no such help.
    std::function<bool(HelpTopic topic)> showHelp;
    std::function<void()> showCallNesting;
    std::function<void()> runCalculator;
    std::function<void()> runCommandShell;
    std::function<void()> openDebugger;
    /// F11: changes between the program's screen and the debugger's; false when no debugger runs.
    std::function<bool()> switchDebuggerView;
    std::function<void(ScreenKeyboard kind)> showScreenKeyboard;

    std::function<void(PrinterCommand command)> runPrinterCommand;
    /// Prints the screen: kind 1 as text, the others as a picture.
    std::function<void(int kind)> printScreen;

    /// Offers lines in a menu, with one preselected; the index of the chosen one.
    std::function<std::optional<std::size_t>(std::span<const std::string> lines, std::size_t preselected)> chooseLine;

    /// The list in the current part of a split window: draws it again; runs it and gives the key that ended it, or 0.
    std::function<void()> redrawSubWindowList;
    std::function<KeyCode()> browseSubWindowList;
};

/// Filled in at start-up, before the first poll.
InputClient& inputClient();

}  // namespace tuvak::inline screen
