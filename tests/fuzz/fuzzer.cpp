// The libFuzzer target. It runs in a directory that tests/fuzz/targets.py has prepared: the first byte of an input
// picks one of the files named in TUVAK_FUZZ_FILES, the rest takes that file's place, and "use.prg" is run.
// With TUVAK_FUZZ_MAY_LOOP the input is a program, whose window is closed after a while: it hangs only if it then goes
// on.

#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/wiring.h"
#include "host/display.h"
#include "host/event_signal.h"
#include "host/paths.h"
#include "host/testing.h"
#include "host/thread.h"
#include "interp/interpreter_thread.h"
#include "runtime/code_page.h"
#include "runtime/files/directory.h"
#include "runtime/files/station.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "screen/attention.h"
#include "screen/input/input_queue.h"
#include "screen/input/polling.h"
#include "screen/screen_fonts.h"
#include "screen/screen_state.h"
#include "utilities/threads/editor_threads.h"

namespace {

namespace fs = std::filesystem;
using namespace tuvak;

constexpr std::chrono::milliseconds kProgramTime{1000};
constexpr rlim_t kLargestFile = 64 << 20;

fs::path home;
bool mayLoop = false;
std::map<fs::path, std::string> pristineFiles;
std::vector<std::string> damagedNames;

void store(const fs::path& path, std::string_view bytes) { std::ofstream(path, std::ios::binary) << bytes; }

void restoreDirectory() {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(home)) fs::remove_all(entry.path(), ignored);
    for (const auto& [path, bytes] : pristineFiles) store(path, bytes);
    changeDirectory(configuredSettings().paths.startDirectory);
    virtualFilesClear();
}

void startAfresh() {
    settings() = configuredSettings();
    selectCodePage(settings().text.codePage);
    runState() = {};
    resetAttention();
    chooseTextModeFont(settings());
    initScreen(settings(), 0x0F, 0x07);
}

void limitFileSize() {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{kLargestFile, kLargestFile};
    setrlimit(RLIMIT_FSIZE, &limit);
}

/// A thread of its own gives the run the real program's stack, and fresh per-thread state.
void runUseProgram() {
    host::EventSignal ended;
    const host::Thread interpreter([&] {
        startAfresh();
        runInterpreter({.arguments = {"use"}});
        ended.raise();
    });
    while (mayLoop && !ended.wait(kProgramTime)) requestShutdown();
    // As the system does when it is left: an editor that the program started beside it must not outlive its display.
    endEditorThreads();
}

}  // namespace

/// The font library keeps its configuration in a form that the leak checker cannot follow.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    home = fs::current_path();
    for (const auto& entry : fs::directory_iterator(home)) {
        std::ifstream file(entry.path(), std::ios::binary);
        pristineFiles[entry.path()].assign(std::istreambuf_iterator<char>(file), {});
    }
    std::istringstream names(std::getenv("TUVAK_FUZZ_FILES"));
    damagedNames.assign(std::istream_iterator<std::string>(names), {});
    mayLoop = std::getenv("TUVAK_FUZZ_MAY_LOOP") != nullptr;

    limitFileSize();
    host::confineTo(home.string());
    host::setRetryPauseMilliseconds(0);
    wireFloors();
    installScreenErrorDisplay();
    settings().paths.startDirectory = getCurrentDirectory() + '\\';
    settings().paths.startDirectoryNamed = true;
    placeStation(settings().paths);
    // The target's folder is the certificate folder as well, for the targets that sign and check.
    settings().paths.certificateFolder = host::nameOfNativePath(home.string());
    configuredSettings() = settings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    restoreDirectory();
    store(home / damagedNames[data[0] % damagedNames.size()], {reinterpret_cast<const char*>(data) + 1, size - 1});
    host::installDisplay(host::openConsoleDisplay(inputQueue(), ""));
    runUseProgram();
    stopTimers();
    return 0;
}
