#pragma once

#include <string>

/// Editors that run beside the program, each on a thread of its own and in a desktop window of its own.
namespace tuvak::inline interp {
struct InterpreterContext;
}  // namespace tuvak::inline interp

namespace tuvak::inline utilities {

/// Starts an editor on a file, and returns once its first screen is drawn (or it could not start). The new thread
/// takes the keyboard until its editor ends, and works under a copy of the settings of `starter`. Editors are numbered
/// 11, 12 ... in the order of their starts.
void startEditorThread(const InterpreterContext& starter, std::string fileName);

/// The system is being left: editors still open are waited for, so that what is typed into them is not lost. They
/// end as their users leave them, or with the input or the window.
void endEditorThreads();

}  // namespace tuvak::inline utilities
