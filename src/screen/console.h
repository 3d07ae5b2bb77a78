#pragma once

#include <string_view>

// Without a display, what the channels show on the screen is copied to the standard streams as lines of UTF-8.
// With one, these calls do nothing. Texts are in the internal code page.

namespace tuvak::inline screen {

/// Continues the present line of standard output.
void consoleWrite(std::string_view text);
/// The same for the message channel, whose texts get lines of their own.
void consoleWriteMessage(std::string_view text);
/// Writes a line to standard error, after all that is owed to standard output.
void consoleWriteError(std::string_view text);

/// Hands over what is buffered: before waiting, and before another program may write.
void flushConsole();
/// Ends an unfinished line as well. The line break that follows it in the output is then left out.
void endConsoleLine();

/// `endConsoleLine` after a typed line, which a terminal has ended by itself.
void endTypedConsoleLine();

/// Writes the cells of the screen to the file that the environment variable TUVAK_SCREEN_DUMP names.
void dumpScreen();

}  // namespace tuvak::inline screen
