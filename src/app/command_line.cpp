/*
 * Turns the words of the process into a CommandLine and supplies the texts that the command line
 * itself prints. Leading options are read first; the words after them are converted to the
 * internal code page and joined at "@". Then the trailing parts come off the end, brace groups
 * before the start directory, and what is left is the program with its arguments. The messages
 * stay in UTF-8 and follow the locale.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <span>

#include "host/system.h"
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
            // A lone "@" both begins and ends with the sign, so the search for its partner starts
            // one word later; a longer word such as "@abc@" may close itself.
            const auto last = std::find_if(word->size() > 1 ? word : word + 1, words.end(), closes);
            // Without a closing word the argument keeps its "@" and stands alone. Otherwise "@a",
            // "b", "c@" become "@a b c@" and then "a b c", and the outer loop goes on after the
            // last word joined.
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
    // The last field has no separator after it, so the step over one is capped at what remains;
    // further calls then give empty fields.
    fields.remove_prefix(std::min(fields.size(), field.size() + 1));
    return field;
}

void readBraces(std::string_view argument, CommandLine& line) {
    std::string_view fields = argument.substr(1, argument.size() - 2);
    const std::string_view station = nextBraceField(fields);
    // Without a leading number, or with one too large for an int, the station stays as it was.
    // "1200" becomes 999 and "-5" becomes 0, which counts as not given.
    std::from_chars(station.begin(), station.end(), line.station);
    line.station = std::clamp(line.station, 0, kHighestStation);
    for (std::string* name :
         {&line.configFile, &line.printerDriverFile, &line.graphicsFontFile, &line.screenFontFile}) {
        // An empty field keeps the earlier value: "{12,,lj.drv}" sets station 12 and the printer
        // driver file, and leaves the configuration file alone.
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
    // A later request replaces an earlier one: "--help --version" asks for the version. The first
    // word that is no option ends the loop, so options after the program's name go to the program.
    for (; !words.empty(); words = words.subspan(1)) {
        const std::string_view word = words.front();
        if (word == "--help" || word == "-h") {
            line.request = CommandLine::Request::Help;
        } else if (word == "--version" || word == "-V") {
            line.request = CommandLine::Request::Version;
        } else if (word == "--prompt") {
            line.keepPrompt = true;
        } else if (word.starts_with('-') && word != "-") {
            // "-" alone is the program read from standard input.
            line.request = CommandLine::Request::Misused;
            line.unknownOption = word;
            break;
        } else {
            break;
        }
    }
    return words;
}

std::string usageLines(Speech speech) {
    if (speech == Speech::Czech) {
        return "Použití: tuvak [--prompt] [program [argumenty]] [adresář\\] "
               "[{stanice,konfigurace,ovladač tiskárny,grafický font,font obrazovky}]\n"
               "         tuvak --help | --version\n";
    }
    return "Usage: tuvak [--prompt] [program [arguments]] [directory\\] "
           "[{station,configuration,printer driver,graphics font,screen font}]\n"
           "       tuvak --help | --version\n";
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string_view>& words, std::string_view executable) {
    constexpr std::string_view kAssociationProgram = "asociace";
    // The length of a prefix such as "C:\ztas\", which isAssociationFolder has matched before the
    // cut is made.
    constexpr std::size_t kDriveAndFolder = 8;
    CommandLine line;
    const std::span<const std::string_view> rest = readOptions(words, line);
    std::vector<std::string>& arguments = line.programAndArguments = joinAtQuotes({rest.begin(), rest.end()});
    if (arguments.size() == 1 && isAssociationFolder(executable)) {
        arguments.insert(arguments.begin(),
                         fromUtf8(executable.substr(0, kDriveAndFolder)) + std::string(kAssociationProgram));
    }
    // Groups are read from the last to the first, so where two give the same field the one further
    // left wins. Both braces must be there, which guarantees readBraces the two characters it
    // strips.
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

Speech speechOfLocale() {
    // The first of these that is set decides, as for the messages of other programs.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::optional<std::string> locale = host::environmentVariable(name);
        // An empty variable counts as unset, but "C" in LC_ALL ends the search with English even
        // when LANG is "cs_CZ.UTF-8".
        if (!locale || locale->empty()) continue;
        return locale->starts_with("cs") || locale->starts_with("sk") ? Speech::Czech : Speech::English;
    }
    return Speech::English;
}

// The exit status 2 in both texts repeats kMisusedExitCode by hand and must change with it.
std::string usageText(Speech speech) {
    if (speech == Speech::Czech) {
        return usageLines(speech) +
               "\n"
               "Spustí program (.cmd, .prj, .prg nebo .cmp); bez něj program login, a není-li, výzvu.\n"
               "Program \"-\" se čte ze standardního vstupu.\n"
               "  --prompt      bez displeje ukazuje výzvu i tehdy, když vstup není terminál, a po chybě programu\n"
               "                čte další řádky vstupu jako příkazy\n"
               "  -h, --help    vypíše tento text\n"
               "  -V, --version vypíše verzi\n"
               "\n"
               "Návratový kód: 0; 1 když program skončil chybou, kterou nic neošetřilo, nebo ho nelze najít či\n"
               "přečíst; 2 při chybné volbě; 128 a číslo signálu, který proces ukončil.\n";
    }
    return usageLines(speech) +
           "\n"
           "Runs a program (.cmd, .prj, .prg or .cmp); without one the program login, and failing that the prompt.\n"
           "The program \"-\" is read from standard input.\n"
           "  --prompt      without a display, shows the prompt even when the input is no terminal, and reads the\n"
           "                further lines of the input as statements after an error of the program\n"
           "  -h, --help    prints this text\n"
           "  -V, --version prints the version\n"
           "\n"
           "Exit status: 0; 1 when a program ended by an error that nothing handled, or cannot be found or read;\n"
           "2 for a wrong option; 128 and the number of the signal that ended the process.\n";
}

std::string misuseText(const CommandLine& line, Speech speech) {
    const std::string& option = line.unknownOption;
    const std::string complaint =
        speech == Speech::Czech ? "tuvak: neznámá volba " + option + '\n' : "tuvak: unknown option " + option + '\n';
    return complaint + usageLines(speech);
}

}  // namespace tuvak::inline app
