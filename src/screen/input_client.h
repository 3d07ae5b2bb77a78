#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "runtime/geometry.h"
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
    /// Ctrl+C or Ctrl+E: asks the user what to do; returns to go on, throws `Abort` to stop.
    std::function<void()> breakHandler;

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

    /// Redraws the list in the current sub-window of a split window, or runs it; the key that ended it, or 0.
    std::function<KeyCode()> browseSubWindowList;
};

/// Filled in at start-up, before the first poll.
InputClient& inputClient();

}  // namespace tuvak::inline screen
