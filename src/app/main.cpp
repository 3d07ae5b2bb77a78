/*
 * Reads the command line, then either prints help, the version or a complaint and ends with 0 or
 * 2, or wires the system and gives back the exit code of its run.
 */
#include <fmt/core.h>

#include "app/command_line.h"
#include "app/start_up.h"
#include "app/wiring.h"
#include "host/streams.h"
#include "host/system.h"
#include "screen/main_window.h"

int main(int argc, char** argv) {
    using namespace tuvak;
    const CommandLine commandLine = parseCommandLine({argv + 1, argv + argc}, host::programFile());
    switch (commandLine.request) {
        case CommandLine::Request::Help: fmt::print("{}", usageText(speechOfLocale())); return 0;
        case CommandLine::Request::Misused:
            host::writeStandardError(misuseText(commandLine, speechOfLocale()));
            return kMisusedExitCode;
        case CommandLine::Request::Version: fmt::print("TUVAK {}\n", kSystemVersion); return 0;
        case CommandLine::Request::Run: break;
    }
    // The hooks must be in place before runSystem, whose start picture can already read the break
    // key.
    wireFloors();
    return runWithDisplay([&] { return runSystem(commandLine); });
}
