/*
 * Checks how text becomes HTML: reserved characters, box-drawing bytes, and the switch bytes that
 * turn type styles on and off. The escaping calls stand alone, while the tag writer remembers open
 * bytes from one character to the next.
 */
#include <gtest/gtest.h>

#include "utilities/formatter/html_text.h"

namespace tuvak {
namespace {

using namespace std::string_literals;

TEST(HtmlText, EscapesWhatHtmlReserves) {
    EXPECT_EQ(escapeHtmlText("a < b & c"), "a &lt; b &amp; c");
    EXPECT_EQ(escapeHtmlText("a < b", Blanks::NonBreaking), "a&nbsp;&lt;&nbsp;b");
    EXPECT_EQ(escapeHtmlText("{*b*}bold{*/b*}"), "<b>bold</b>");
    // A marker still open at the end of the text gets its closing bracket.
    EXPECT_EQ(escapeHtmlText("x {*b"), "x <b>");
    // An ampersand that starts a numeric reference stays, while one before other text is escaped.
    EXPECT_EQ(escapeHtmlText("&#9552; &b \"\x80'"), "&#9552; &amp;b &quot;&euro;'");
    EXPECT_EQ(escapeHtmlChars("'{*\"'"), "&apos;{*&quot;&apos;");
}

TEST(HtmlText, BoxCharactersBecomeReferences) {
    EXPECT_EQ(boxCharsToEntities("\xC0\x01\x22\x33\xF8\xDF"), "&#9556;&#9552;&#9559;");
    // The literals are split because a hex escape would otherwise take the b as a further digit.
    EXPECT_EQ(boxCharsToEntities("a\x04"
                                 "b\x04"),
              "a\x04"
              "b\x04");
    EXPECT_EQ(boxCharsToEntities("a\x04"
                                 "b\x04",
                                 LowBytes::AsBlanks),
              "a b ");
}

TEST(HtmlText, SwitchBytesOpenAndCloseTags) {
    const auto tagged = [](std::string_view text, TagTable table) {
        // Each call needs its own object, since the bytes left open decide whether the next one
        // opens or closes.
        AttributeTags tags(table);
        std::string line;
        for (const char c : text) tags.append(c, line);
        return line;
    };
    EXPECT_EQ(tagged("\x04x\x04", TagTable::PrintedPage), "<B>x</B>");
    EXPECT_EQ(tagged("\x06\x04x\x04\x06", TagTable::PrintedPage),
              "<font face=\"Times New Roman\" size=\"5\"><b><B>x</B></B></font>");
    EXPECT_EQ(tagged("\x08x\x08", TagTable::HelpPage), "x");
    // A byte that is open below another opens once more.
    EXPECT_EQ(tagged("\x04\x05\x04", TagTable::HelpPage), "<B><B><U><B>");

    AttributeTags tags(TagTable::PrintedPage);
    std::string line;
    tags.append('\x05', line);
    EXPECT_EQ(tags.tagCharacters(), line.size());
}

}  // namespace
}  // namespace tuvak
