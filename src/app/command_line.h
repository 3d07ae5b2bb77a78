#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tuvak::inline app {

/// The version that `--version`, the title window and the window title give.
constexpr std::string_view kSystemVersion = "5.88";

/// tuvak [--prompt] [program [arguments]] [directory\] [{station,configuration,printer driver,graphics font,...}],
/// or tuvak --help, or tuvak --version. Texts are in the internal code page; what is not given is empty or 0.
struct CommandLine {
    enum class Request { Run, Help, Version, Misused };
    Request request = Request::Run;
    std::string unknownOption;  ///< with Misused, in UTF-8 as it was given
    /// Without a display: the prompt is shown although standard input is no terminal, and it takes over after an error.
    bool keepPrompt = false;
    std::vector<std::string> programAndArguments;
    std::string startDirectory;  ///< a drive, a directory with its final backslash, or both
    int station = 0;
    std::string configFile;
    std::string printerDriverFile;
    std::string graphicsFontFile;
    std::string screenFontFile;
};

/// Takes apart the arguments of the process, given in UTF-8 and without the executable's name. When the executable
/// lies in the folder "ztas" at the root of a drive and is given one argument alone, it was started for a file of
/// the desktop's: the program "asociace" of that folder is run with the file as its argument.
CommandLine parseCommandLine(const std::vector<std::string_view>& arguments, std::string_view executable = {});

/// The language of what the command line itself says: Czech when the locale is Czech or Slovak, else English.
enum class Speech { English, Czech };
[[nodiscard]] Speech speechOfLocale();

/// What `--help` prints, in UTF-8.
std::string usageText(Speech speech);

/// What a wrong option prints on standard error before the process ends with kMisusedExitCode.
std::string misuseText(const CommandLine& line, Speech speech);

/// The exit code of a command line that could not be read, as shells use it.
constexpr int kMisusedExitCode = 2;

}  // namespace tuvak::inline app
