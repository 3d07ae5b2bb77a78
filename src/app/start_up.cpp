#include "app/start_up.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include <fmt/core.h>

#include "app/command_line.h"
#include "app/config_search.h"
#include "app/standard_input_program.h"
#include "app/title_window.h"
#include "host/paths.h"
#include "host/system.h"
#include "interp/configuration.h"
#include "interp/context.h"
#include "interp/interpreter_thread.h"
#include "print/escape_printer.h"
#include "print/printer_driver.h"
#include "runtime/code_page.h"
#include "runtime/error_report.h"
#include "runtime/files/directory.h"
#include "runtime/files/file_operations.h"
#include "runtime/files/shell_names.h"
#include "runtime/files/station.h"
#include "runtime/number.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "runtime/system_name.h"
#include "screen/input_history.h"
#include "screen/main_window.h"
#include "screen/screen_fonts.h"
#include "screen/screen_state.h"
#include "utilities/threads/editor_threads.h"

namespace tuvak::inline app {
namespace {

constexpr std::string_view kStartHistoryFile = "atp000.his";

/// The start history ends in a record of 16 bytes, which nothing reads, and two zero bytes.
constexpr std::size_t kStartHistoryTrailer = 18;

std::string asDirectory(std::string name) { return name.ends_with('\\') ? name : name + '\\'; }

void readNetworkSettings(NetworkSettings& network) {
    if (const auto seconds = host::environmentVariable("TUVAK_STALL_SECONDS")) {
        int value = 0;
        const auto [end, failure] = std::from_chars(seconds->data(), seconds->data() + seconds->size(), value);
        if (failure == std::errc() && end == seconds->data() + seconds->size() && value > 0)
            network.stallSeconds = value;
    }
    if (const auto servers = host::environmentVariable("TUVAK_CLEAR_LOGIN")) {
        std::size_t start = 0;
        while (start <= servers->size()) {
            const std::size_t end = std::min(servers->find(',', start), servers->size());
            if (end > start) network.clearLoginServers.push_back(servers->substr(start, end - start));
            start = end + 1;
        }
    }
}

void applyCommandLine(const CommandLine& line, Settings& live) {
    PathSettings& paths = live.paths;
    paths.startDirectory = asDirectory(resolveFilePath(line.startDirectory.empty() ? "." : line.startDirectory));
    paths.startDirectoryNamed = !line.startDirectory.empty();
    if (line.startDirectory.ends_with('\\')) {
        paths.programSearchPath = line.startDirectory;
        paths.programSearchPath.back() = ';';
    }
    if (!line.printerDriverFile.empty()) paths.printerDriverFile = line.printerDriverFile;
    if (!line.graphicsFontFile.empty()) paths.graphicsFontFile = line.graphicsFontFile;
    if (!line.screenFontFile.empty()) paths.screenFontFile = line.screenFontFile;
    if (const auto folder = host::environmentVariable("TUVAK_CERTS"))
        paths.certificateFolder = host::nameOfNativePath(*folder);
    readNetworkSettings(live.network);
    for (std::size_t port = 0; port < paths.serialPorts.size(); ++port) {
        if (const auto device = host::environmentVariable("TUVAK_COM" + std::to_string(port + 1)))
            paths.serialPorts[port] = *device;
    }
    setStationNumber(line.station ? line.station : kDefaultStation);
}

/// The result of loading the printer driver, which the interpreter's thread reports.
[[nodiscard]] int readStartupConfig(const CommandLine& line, Settings& live) {
    PathSettings& paths = live.paths;
    paths.startPathList = paths.startDirectory + ';';
    if (const auto name = findConfigFile(line.configFile, paths)) {
        paths.configFile = *name;
        leaveToRunState(loadConfigFile(*name, live));
    }
    selectNumberFormat(live.numbers.limbCount, live.numbers.use64Bit);
    leaveToRunState(loadKeyAssignments(live));
    const int driverResult = loadPrinterDriver(paths.printerDriverFile, live);
    if (driverResult == kDriverLoaded) live.print.portNumber = printerDriver().port;
    return driverResult;
}

/// A driver that is there but cannot be read is told of, and a laser printer gets its soft fonts. The status of the
/// set-up stays off the message line, which the first program's screen owns.
void startPrinter(InterpreterContext& context, int driverResult) {
    std::ignore = initPrinterDevice(driverResult, true, context.settings().screen);
    if (driverResult == kDriverLoaded) {
        std::ignore = downloadSoftFonts();
    } else if (driverResult != kDriverMissing) {
        writeErrorText(errorText(static_cast<Error>(driverResult)));
    }
}

/// The history as it stood when it was read, which need not be written again if nothing was typed.
std::string loadStartHistory() {
    std::string bytes = readWholeFile(claimedHistoryFileName(kStartHistoryFile)).value_or("");
    if (bytes.size() >= kStartHistoryTrailer && bytes.ends_with(std::string(2, '\0'))) {
        bytes.resize(bytes.size() - kStartHistoryTrailer);
    }
    setInputHistoryBytes(bytes);
    return inputHistoryBytes();
}

void saveStartHistory(const std::string& asRead) {
    if (configuredSettings().paths.readOnlyStart || inputHistory().empty()) return;
    if (inputHistoryBytes() == asRead) return;
    const std::string name = claimedHistoryFileName(kStartHistoryFile);
    leaveToRunState(writeWholeFile(name, inputHistoryBytes() + std::string(kStartHistoryTrailer, '\0')));
    closeHistoryToOthers(name);
}

/// The start history as it was read.
std::string takeStation(PathSettings& paths) {
    // A start directory that was named is made if it is missing.
    const auto attributes = fileAttributes(paths.startDirectory);
    if (!attributes || (*attributes & kAttributeDirectory) == 0) leaveToRunState(makeDirectory(paths.startDirectory));
    placeStation(paths);
    paths.readOnlyStart = !claimStation();
    return loadStartHistory();
}

/// The configuration can ask for the window to start minimised or maximised; minimised wins.
void applyStartState(const ScreenSettings& screen) {
    if (screen.startMinimized) {
        minimizeMainWindow();
    } else if (screen.startMaximized) {
        maximizeMainWindow();
    }
}

void setUpScreen(Settings& live) {
    setWindowTitle(fmt::format("{} ({}) - {:03}", kSystemName, kSystemVersion, configuredStationNumber()));
    applyStartState(live.screen);
    screenState().fontMode = live.screen.fontMode;
    showStartPicture();
    chooseTextModeFont(live);
    const auto& colours = live.config.colourTable;
    initScreen(live, colours[Configuration::kBaseTextColour], colours[Configuration::kBaseFrameColour]);
    installScreenErrorDisplay();
}

}  // namespace

int runSystem(const CommandLine& commandLine) {
    noteShellFolder();
    // The start looks for many names in the same few folders; a folder is listed once for all of them, until the
    // first program has been found.
    std::optional<host::ListingMemo> startListings(std::in_place);
    // Start-up runs before any program, on the program's own settings.
    Settings& live = settings();
    selectCodePage(live.text.codePage);
    applyCommandLine(commandLine, live);
    const int driverResult = readStartupConfig(commandLine, live);
    const std::string historyAsRead = takeStation(live.paths);
    const OnExit release(releaseStation);
    configuredSettings() = live;
    setUpScreen(live);

    std::vector<std::string> arguments = commandLine.programAndArguments;
    if (!arguments.empty()) arguments[0] = takeStandardInputProgram(arguments[0]);
    const int exitCode = runInterpreter(
        {.arguments = std::move(arguments),
         .showTitle = showTitleWindow,
         .startPrinter = [driverResult](InterpreterContext& context) { startPrinter(context, driverResult); },
         .started = [&] { startListings.reset(); },
         .keepPrompt = commandLine.keepPrompt});
    endEditorThreads();

    shutDownScreen();
    setErrorDisplay(nullptr);
    saveStartHistory(historyAsRead);
    return exitCode;
}

}  // namespace tuvak::inline app
