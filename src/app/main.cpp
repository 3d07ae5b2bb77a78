#include "app/command_line.h"
#include "app/start_up.h"
#include "app/wiring.h"
#include "host/system.h"
#include "screen/main_window.h"

int main(int argc, char** argv) {
    using namespace tuvak;
    const CommandLine commandLine = parseCommandLine({argv + 1, argv + argc}, host::programFile());
    wireFloors();
    return runWithDisplay([&] { return runSystem(commandLine); });
}
