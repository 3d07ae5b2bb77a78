/*
 * Checks parseCommandLine against tables of cases, each pairing the words of a command line with
 * the parts they must be split into. The first test also passes the executable's path, since its
 * folder can change which program runs.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace tuvak {
namespace {

using Words = std::vector<std::string_view>;
using Arguments = std::vector<std::string>;

TEST(CommandLine, AFileOpenedFromTheDesktopRunsTheAssociationProgram) {
    struct Case {
        std::string_view executable;
        Words words;
        Arguments expected;
    };
    // In the first two cases the executable lies in ZTAS right below a drive's root, in either
    // letter case, and there is one word: asociace from that same folder becomes the program and
    // the word its argument.
    const Case cases[] = {
        {"C:\\ZTAS\\tuvak", {"faktura.dat"}, {"C:\\ZTAS\\asociace", "faktura.dat"}},
        {"D:\\ztas\\tuvak", {"C:\\data\\a b.txt"}, {"D:\\ztas\\asociace", "C:\\data\\a b.txt"}},
        // Two arguments, another folder, or a folder below the root are an ordinary start.
        {"C:\\ZTAS\\tuvak", {"main", "x"}, {"main", "x"}},
        {"C:\\BIN\\tuvak", {"faktura.dat"}, {"faktura.dat"}},
        {"C:\\A\\ZTAS\\tuvak", {"faktura.dat"}, {"faktura.dat"}},
        {"", {"main"}, {"main"}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(parseCommandLine(test.words, test.executable).programAndArguments, test.expected) << test.executable;
    }
}

TEST(CommandLine, OptionsComeBeforeTheProgram) {
    using enum CommandLine::Request;
    struct Case {
        Words words;
        CommandLine::Request request;
        std::string_view unknown;
        Arguments program;
    };
    // A lone "-" counts as the program's name. An unknown option is reported, yet the words behind
    // it are still kept as the program.
    const Case cases[] = {
        {{"-h"}, Help, "", {}},
        {{"--prompt", "-V"}, Version, "", {}},
        {{"-", "x"}, Run, "", {"-", "x"}},
        {{"--bogus", "main"}, Misused, "--bogus", {"main"}},
        // After the program's name, words that look like options are its arguments.
        {{"main", "-h", "--bogus"}, Run, "", {"main", "-h", "--bogus"}},
    };
    for (const Case& test : cases) {
        const CommandLine line = parseCommandLine(test.words);
        EXPECT_EQ(line.request, test.request) << test.words[0];
        EXPECT_EQ(line.unknownOption, test.unknown);
        EXPECT_EQ(line.programAndArguments, test.program) << test.words[0];
    }
}

}  // namespace
}  // namespace tuvak
