#include <gtest/gtest.h>

#include <string>

#include "editor/editor_file.h"
#include "editor/gap_buffer.h"
#include "editor/help_viewer.h"
#include "editor/syntax_colour.h"

namespace tuvak {
namespace {

TEST(GapBuffer, KeepsTextAndLineStartsThroughEdits) {
    GapBuffer text(u"one\ntwo\nthree");
    text.insert(4, u"new\n");  // before "two"
    text.erase(0, 4);          // "one\n"
    text.insert(text.size(), u"\nend");
    text.erase(2, 3);  // "w\nt" joins two lines
    EXPECT_EQ(text.text(), u"newo\nthree\nend");
    ASSERT_EQ(text.lineCount(), 3U);
    EXPECT_EQ(text.lineText(0), u"newo");
    EXPECT_EQ(text.lineText(2), u"end");
    EXPECT_EQ(text.lineStart(2), 11U);
    EXPECT_EQ(text.lineOf(4), 0U);
    EXPECT_EQ(text.lineOf(5), 1U);
}

TEST(GapBuffer, SearchesBothWaysWithoutRegardToCase) {
    const GapBuffer text(u"Žluťoučký kůň\nžLUŤOUČKÝ");
    EXPECT_EQ(text.find(u"žluť", 0), 0U);
    EXPECT_EQ(text.find(u"žluť", 1), 14U);
    EXPECT_EQ(text.find(u"žluť", 14, true), 0U);
    EXPECT_EQ(text.find(u"kůň", 12), std::nullopt);
    EXPECT_EQ(text.find(u"", 0), std::nullopt);
}

TEST(GapBuffer, StaysQuickOnALargeText) {
    std::u16string lines;
    constexpr int kLines = 100'000;
    for (int i = 0; i < kLines; ++i) lines += u"x=x+1 .; a line of a long program\n";
    GapBuffer text(lines);
    // Typing at the end and at the start moves the gap across the whole text.
    for (int i = 0; i < 100; ++i) {
        text.insert(i % 2 ? 0 : text.size(), u"y\n");
    }
    EXPECT_EQ(text.lineCount(), static_cast<std::size_t>(kLines + 101));
    EXPECT_EQ(text.find(u"Y\nx", text.size() / 2, true), 98U);
}

TEST(EditedText, GivesBackTheBytesItWasRead) {
    // UTF-8 with a mark and CR LF; plain code-page bytes with bare line feeds; mixed ends kept as they are.
    const std::string cases[] = {"\xEF\xBB\xBF.; ěščř\r\nx=1\r\n", "\xE8\xE1sti\nkonec", "a\r\nb\nc\r\n", ""};
    for (const std::string& bytes : cases) {
        TextEncoding encoding;
        const std::u16string text = decodeEditedText(bytes, encoding);
        EXPECT_EQ(text.find(u'\r') == std::u16string::npos, encoding.crLf || bytes.find('\r') == std::string::npos);
        EXPECT_EQ(encodeEditedText(text, encoding), bytes);
    }
}

struct ColourCase {
    std::u16string text;
    std::size_t position;
    std::size_t length;
    CellAttribute attribute;
};

TEST(SyntaxColour, ClassifiesTokens) {
    constexpr CellAttribute kPlain = 0x17;
    constexpr CellAttribute kKeyword = 0x1E;
    constexpr CellAttribute kString = 0x1A;
    constexpr CellAttribute kComment = 0x13;
    const SyntaxColours colours{.plain = kPlain, .keyword = kKeyword, .string = kString, .comment = kComment};
    const ColourCase cases[] = {
        {u"x=1 .; note\n", 3, 8, kComment},  // blanks before it count
        {u";text line\nx", 0, 10, kString},  // a text line at the start of a line
        {u"x=\"a;b\"+1", 2, 5, kString},     // quoted, with the quotes
        {u"x='open", 2, 5, kString},         // unclosed: to the line's end
        {u"  .start:\n", 0, 9, kKeyword},    // a label
        {u".if x=1\n", 0, 3, kKeyword},      // a flow keyword
        {u".if castka>0\n", 0, 3, kKeyword}, {u"x\n.if $filerr<>0 .goto konec\n", 2, 3, kKeyword},
        {u"  .end_do\n", 0, 9, kKeyword},    {u"!.break\n", 0, 7, kKeyword},
        {u".beep\n", 0, 5, kPlain},  // another keyword is plain
        {u"abc:=1", 0, 0, kPlain},   // an assignment is no keyword
    };
    for (const ColourCase& c : cases) {
        const GapBuffer text(c.text);
        const ColouredToken token = syntaxColourToken(text, c.position, colours);
        EXPECT_EQ(token.length, c.length) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(token.attribute, c.attribute) << std::string(c.text.begin(), c.text.end());
    }
}

TEST(SyntaxColour, ColoursThatAreNotSetDrawPlain) {
    const SyntaxColours colours{.plain = 0x07, .keyword = {}, .string = {}, .comment = {}};
    for (const std::u16string_view text : {u".; note", u"\"quoted\"", u".label:"}) {
        const GapBuffer buffer(text);
        EXPECT_EQ(syntaxColourToken(buffer, 0, colours).attribute, 0x07);
    }
}

TEST(HelpTopic, ReadsLinesAndRefusesDamage) {
    // Index: topic 0 empty, topic 1 at 12 with two lines, topic 2 a place inside it; then the lines and the end mark.
    const std::string image =
        std::string("\0\0\0\0\x02\x30\0\0\x00\x4c\0\0", 12) + "\x03\xff" + "one" + "\x02\x03" + "tw" + "\xff";
    EXPECT_EQ(readHelpTopic(image, 1), (std::vector<std::string>{"one", "tw"}));
    for (const int topic : {0, 2, 3, -1}) EXPECT_EQ(readHelpTopic(image, topic), std::nullopt) << topic;
    for (const std::size_t cut : {std::size_t{6}, std::size_t{15}, std::size_t{19}}) {
        EXPECT_EQ(readHelpTopic(image.substr(0, cut), 1), std::nullopt) << cut;
    }
}

}  // namespace
}  // namespace tuvak
