/*
 * Checks how program text is recognised and how it is stored. Keywords are looked up in three ways
 * that must agree: matched at the start of a statement, spelt at run time, and found in the table.
 * The later tests compile source lines into a byte image, compare one image byte by byte, and
 * decode another back into the lines it came from.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>

#include "interp/compiler/compiled_program.h"
#include "interp/compiler/compiler.h"
#include "interp/context.h"
#include "interp/keywords.h"
#include "interp/program/flow_state.h"

namespace tuvak {
namespace {

using namespace std::string_literals;

TEST(Keywords, EveryEntryFindsItself) {
    EXPECT_EQ(std::size(kKeywordTable), 830u);
    for (auto [text, keyword] : kKeywordTable) {
        // The closing '^' is a mark of the table and no part of the typed word, so it comes off
        // before matching.
        if (text.ends_with('^')) text.remove_suffix(1);
        const KeywordMatch match = matchKeyword(text);
        EXPECT_EQ(match.keyword, keyword) << text;
        EXPECT_EQ(match.end, text.size()) << text;
    }
}

TEST(Keywords, SpeltAtRunTimeAsInTheTable) {
    for (const auto& [text, keyword] : kKeywordTable) {
        EXPECT_EQ(keywordSpelt(text), keywordInTable(text)) << text;
        if (text.ends_with(' ') || text.ends_with('^')) {
            const std::string_view shortened = text.substr(0, text.size() - 1);
            EXPECT_EQ(keywordSpelt(shortened), keywordInTable(shortened)) << text;
        }
    }
    EXPECT_THROW(keywordSpelt(".nosuch"), std::logic_error);
}

// The rest shows where a match ends: the blank behind "bye" is taken, while ';' and ',' stay.
// ".xyq" falls back to ".xy" and leaves "q", but ".beginx" matches nothing. Without a match the
// end is 0, so the rest is the whole text, as for "search:=1", where the word is the target of an
// assignment.
TEST(Keywords, EndWhereTheirFormSays) {
    const struct {
        std::string_view text, keyword, rest;
    } cases[] = {
        {"  BYE", "bye", ""},           {"bye x", "bye", "x"},      {".begin;.end", ".begin", ";.end"},
        {"cls,1", "cls", ",1"},         {"cls(1)", "cls(", "1)"},   {"cd\\dir", "cd\\", "dir"},
        {".xyz 1", ".xyz", "1"},        {".xyq", ".xy", "q"},       {"!.break", ".enbreak", ""},
        {"!.test a", ".wtest", "a"},    {"!.page", ".page", ""},    {"byes", "", "byes"},
        {"search:=1", "", "search:=1"}, {"date =1", "", "date =1"}, {".beginx", "", ".beginx"},
    };
    for (const auto& [text, keyword, rest] : cases) {
        const KeywordMatch match = matchKeyword(text);
        EXPECT_EQ(match.keyword, keyword.empty() ? Keyword{} : keywordInTable(keyword)) << text;
        EXPECT_EQ(text.substr(match.end), rest) << text;
    }
}

// A compile without a program, or an image that cannot be written, throws out of value() and so
// fails the calling test.
std::string imageOf(std::vector<std::string> lines) {
    InterpreterContext context;
    const FlowState flow(context);
    return writeCompiledImage(compileLines(context, std::move(lines)).program.value()).value();
}

TEST(CompiledProgram, HasTheStoredLayout) {
    // The entries take 9 + 9 + 9 + 8 = 35 bytes, the 0x23 of the four-byte prefix. The lines
    // therefore begin at offset 39, and the five bytes of the first put X at 44 (0x2C).
    const std::string table =
        "\x01x\x01\x00\x03\x00\x2C\x00\x00"s  // alone on line 2, at offset 44
        "\x01s\x04\x00\x05\x00\x38\x00\x00"s  // behind the header of its line
        "\x01s\x13\x00\x05\x00\x3B\x00\x00"s  // behind its colon
        "\x00\x08\x00\x06\x00\x3E\x00\x00"s;  // .end_call
    // The .goto line carries 2C 00 00, the offset in X's table entry, so a longer first line would
    // change both places. Each line ends in 7F.
    const std::string lines =
        "\x1E\x2C\x00\x00\x7F"s
        "\x7F"
        "\x00\x00"s
        "a=1\x7F"
        "\x00\x02\x7F"s
        "\x1B\x10.s:()\x7F"
        "\x06\x2F\x7F";
    EXPECT_EQ(imageOf({".goto X", ".X:", "  a=1 ", "c:", ".s:()", ".end_call"}), "\x23\0\0\0"s + table + lines);
}

TEST(CompiledProgram, StandsForItsSourceLineByLine) {
    const std::vector<std::string> source = {"%tri",    "\tgoods",  "",          "%sum",  "  x",  "%",
                                             ".edt #1", "\x1E raw", ".close #1", ".edt",  ".ddt", ".close",
                                             ";a\\\\",  "  COPY b", ".btb b",    " !one", ".etb", ".l:.gosub l ;x",
                                             ".pdmenw", " item",    "$",         "d:"};
    const std::string image = imageOf(source);
    std::vector<std::string> decoded = sourceOfCompiledImage(image).value();
    decoded[8].pop_back();  // The mark of a .close that ends a data block.
    EXPECT_EQ(decoded, source);

    // Every shorter cut, the empty one included, must come back from the decoder without an
    // exception; what it returns is not compared.
    for (std::size_t length = 0; length < image.size(); ++length)
        std::ignore = sourceOfCompiledImage(image.substr(0, length));
}

}  // namespace
}  // namespace tuvak
