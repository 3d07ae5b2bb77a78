#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tuvak::inline interp {

struct InterpreterContext;

struct FirstProgram {
    /// The program's name and its arguments, in the internal code page. Without any, "login" is run if it exists.
    std::vector<std::string> arguments;

    /// Called before the first prompt when there is no program to run: shows the title window.
    std::function<void()> showTitle;

    /// Called first, on this thread, which is the one that may wait for the printer and for keys: reports the
    /// printer's set-up and sends it what it is to hold from the start. An error it raises has been shown and ends
    /// nothing.
    std::function<void(InterpreterContext&)> startPrinter;

    /// Called on this thread once the first program has been found and before any of its lines runs, or before the
    /// first prompt.
    std::function<void()> started;

    /// Without a display the prompt takes over after an error of the program, instead of the process ending.
    bool keepPrompt = false;
};

/// The body of the main interpreter thread, to be called once the screen stands and the registries are filled. It makes
/// the thread's context, runs the first program and then the prompt, and is the thread's recovery point. It returns
/// when the system is left (`bye`, `exit`, the window closed), with the programs' files closed.
///
/// The result is the exit code of the process: 1 when an error that nothing handled ended a program, else 0. Without a
/// display such an error ends the process at once, unless no program was given or `keepPrompt` is set.
int runInterpreter(const FirstProgram& first);

}  // namespace tuvak::inline interp
