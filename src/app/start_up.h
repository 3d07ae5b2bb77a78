#pragma once

namespace tuvak::inline app {

struct CommandLine;

/// The life of the main interpreter thread: reads the configuration, claims a station number, sets the screen up, runs
/// programs until the system is left, and cleans up. Gives the exit code of the process.
int runSystem(const CommandLine& commandLine);

}  // namespace tuvak::inline app
