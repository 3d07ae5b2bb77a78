#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tuvak::inline interp {

struct FirstProgram {
    /// The program's name and its arguments, in the internal code page. Without any, "login" is run if it exists.
    std::vector<std::string> arguments;

    /// Called before the first prompt when there is no program to run: shows the title window.
    std::function<void()> showTitle;
};

/// The body of the main interpreter thread, to be called once the screen stands and the registries are filled. It makes
/// the thread's context, runs the first program and then the prompt, and is the thread's recovery point. It returns
/// when the system is left (`bye`, `exit`, the window closed), with the programs' files closed.
///
/// The result is the exit code of the process: 1 when an error that no program handled was shown, else 0.
int runInterpreter(const FirstProgram& first);

}  // namespace tuvak::inline interp
