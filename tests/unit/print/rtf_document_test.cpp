#include "print/rtf_document.h"

#include <gtest/gtest.h>

#include "runtime/coded_text.h"

namespace tuvak {
namespace {

using namespace std::literals;

TEST(RtfStripPageCommands, RemovesEachCommandWhole) {
    const std::string picture = "\x02{O0000000004:0000000004\nab}c\n}\n";
    std::string token = "\x02\xFD";
    token += static_cast<char>(0xE9);  // é
    token += '\0';
    const struct {
        std::string text;
        std::string_view plain;
    } cases[]{
        {"a\x02{S1234}b", "ab"},                                       // a short command, and the text behind it stays
        {"a\x02{X00001:00002:00003:00004:00005:00006:00007}b", "ab"},  // the long header
        {"a\x02{F00001"
         "Courier}b\x02{L1}",
         "ab"},
        {"x" + picture + "y", "xy"},  // the data may hold a brace
        {"a\0b"s, "ab"},
    };
    for (const auto& [text, plain] : cases) EXPECT_EQ(rtfStripPageCommands(text), plain) << text;
    EXPECT_EQ(rtfStripPageCommands(token).size(), 1U);
}

TEST(RtfDocument, EscapesBracesAndBackslashesAndClosesItsGroups) {
    const std::string document = rtfDocumentOf("{a}\\\r\n<100>b<200>\r\n", false);
    EXPECT_NE(document.find("\\{a\\}\\\\\\par"), std::string::npos) << document;
    EXPECT_NE(document.find("{\\b\\f1\\fs20 b}\r\n{\\f1\\fs20 \\par"), std::string::npos) << document;
    EXPECT_TRUE(document.ends_with("}}")) << document;
    EXPECT_NE(document.find("\\margt00000"), std::string::npos);  // no form feed: no page height measured
}

TEST(RtfInTemplate, TurnsLinesIntoParagraphs) {
    const struct {
        std::string text;
        std::string_view body;
    } cases[]{
        {"/r,3\n", "\\par \\par }"},                                    // at a paragraph's start one fewer
        {"a\n/r,2\nb\n", "\\li0000 a \\par \\par \\li0000 b \\par }"},  // after text all of them
        {"\x17Nadpis\n", "\\qc \\li0000 Nadpis \\par }"},
        {"x\n\x18"
         "a b\n",
         "\\li0000 x \\par\\pard \\qr \\li0000 a\\~b\\line {\\fs2\\par }\\pard }"},
        {"/x\na~\x17"
         "b\n/a\nc~\n",
         "a~Wb\\par\\pard \\li0000 c\\~ \\par }"},  // verbatim, then not
        {"/q dropped\nz\n", "\\li0000 z \\par }"},
        {"  a\nb\n\nc\n", "\\li0288 a \\li0000\\fi0288 b \\par \\li0000 c \\par }"},  // first-line indent
        {"\x04"
         "b\x04 \x08s\n",
         "\\li0000 {\\b b} {\\fs11 s }\\par }"},  // a group left open is closed
        {"/s\na\n/s\n", "\\page \\li0000 a \\par\\pard\\page }"},
    };
    for (const auto& [text, body] : cases) EXPECT_EQ(rtfInTemplate("{H}", text), "{H}" + std::string(body)) << text;
}

}  // namespace
}  // namespace tuvak
