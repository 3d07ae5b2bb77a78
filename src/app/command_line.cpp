#include "app/command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <span>

#include "runtime/code_page.h"
#include "runtime/letters.h"

namespace tuvak::inline app {
namespace {

constexpr int kHighestStation = 999;

/// The words from one that begins with "@" to one that ends with it are one argument.
std::vector<std::string> joinAtQuotes(const std::vector<std::string_view>& words) {
    std::vector<std::string> arguments;
    for (auto word = words.begin(); word != words.end(); ++word) {
        std::string argument = fromUtf8(*word);
        if (argument.starts_with('@')) {
            const auto closes = [](std::string_view text) { return text.ends_with('@'); };
            const auto last = std::find_if(word->size() > 1 ? word : word + 1, words.end(), closes);
            if (last != words.end()) {
                while (word != last) argument += ' ' + fromUtf8(*++word);
                argument = argument.substr(1, argument.size() - 2);
            }
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

std::string_view nextBraceField(std::string_view& fields) {
    const std::string_view field = fields.substr(0, fields.find_first_of(",|"));
    fields.remove_prefix(std::min(fields.size(), field.size() + 1));
    return field;
}

void readBraces(std::string_view argument, CommandLine& line) {
    std::string_view fields = argument.substr(1, argument.size() - 2);
    const std::string_view station = nextBraceField(fields);
    std::from_chars(station.begin(), station.end(), line.station);
    line.station = std::clamp(line.station, 0, kHighestStation);
    for (std::string* name :
         {&line.configFile, &line.printerDriverFile, &line.graphicsFontFile, &line.screenFontFile}) {
        if (const std::string_view field = nextBraceField(fields); !field.empty()) *name = field;
    }
}

[[nodiscard]] bool isDrive(std::string_view text) {
    return text.size() == 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':';
}

/// "X:\ztas\", in any case.
bool isAssociationFolder(std::string_view executable) {
    constexpr std::string_view kFolder = ":\\ztas\\";
    return executable.size() > kFolder.size() && compareNoCase(executable.substr(1, kFolder.size()), kFolder) == 0;
}

/// Takes the options that come before the program's name.
std::span<const std::string_view> readOptions(std::span<const std::string_view> words, CommandLine& line) {
    for (; !words.empty(); words = words.subspan(1)) {
        if (words.front() == "--help") {
            line.request = CommandLine::Request::Help;
        } else if (words.front() == "--version") {
            line.request = CommandLine::Request::Version;
        } else if (words.front() == "--prompt") {
            line.keepPrompt = true;
        } else {
            break;
        }
    }
    return words;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string_view>& words, std::string_view executable) {
    constexpr std::string_view kAssociationProgram = "asociace";
    constexpr std::size_t kDriveAndFolder = 8;
    CommandLine line;
    const std::span<const std::string_view> rest = readOptions(words, line);
    std::vector<std::string>& arguments = line.programAndArguments = joinAtQuotes({rest.begin(), rest.end()});
    if (arguments.size() == 1 && isAssociationFolder(executable)) {
        arguments.insert(arguments.begin(),
                         fromUtf8(executable.substr(0, kDriveAndFolder)) + std::string(kAssociationProgram));
    }
    while (!arguments.empty() && arguments.back().starts_with('{') && arguments.back().ends_with('}')) {
        readBraces(arguments.back(), line);
        arguments.pop_back();
    }
    if (!arguments.empty() && (isDrive(arguments.back()) || arguments.back().ends_with('\\'))) {
        line.startDirectory = std::move(arguments.back());
        arguments.pop_back();
    }
    return line;
}

std::string usageText() {
    return "Použití: tuvak [--prompt] [program [argumenty]] [adresář\\] "
           "[{stanice,konfigurace,ovladač tiskárny,grafický font,font obrazovky}]\n"
           "        tuvak --help | --version\n"
           "\n"
           "Spustí program (.cmd, .prj, .prg nebo .cmp); bez něj program login, a není-li, výzvu.\n"
           "  --prompt   bez displeje ukazuje výzvu i tehdy, když vstup není terminál, a po chybě programu\n"
           "             čte další řádky vstupu jako příkazy\n"
           "  --help     vypíše tento text\n"
           "  --version  vypíše verzi\n"
           "\n"
           "Návratový kód: 0, 1 když program skončil chybou, kterou nic neošetřilo.\n";
}

}  // namespace tuvak::inline app
