#include "print/print_line_walker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tuvak {
namespace {

/// Writes down what is drawn, one line for each call.
class Recorder final : public PageSurface {
public:
    PageGeometry geometry() const override { return {600, {1000, 1000}, {1000, 1000}}; }
    bool beginPage() override {
        calls.push_back("page");
        return true;
    }
    bool endPage() override {
        calls.push_back("end");
        return true;
    }
    // Only what differs from plain Courier New is added to the line, so most expectations stay
    // short. Characters beyond ASCII are written as a question mark.
    void drawText(DotPoint at, std::u16string_view text, const TextStyle& style) override {
        std::string line = "text " + std::to_string(at.column) + ',' + std::to_string(at.row) + ' ';
        for (const char16_t c : text) line += c < 128 ? static_cast<char>(c) : '?';
        if (style.family != FontFamily::CourierNew) line += " family " + std::to_string(static_cast<int>(style.family));
        if (style.bold) line += " bold";
        if (style.italic) line += " italic";
        calls.push_back(line);
    }
    // The colour is written in decimal: #180 is 0x0000B4, a blue.
    void fillRect(DotRect area, Rgb colour) override {
        calls.push_back("fill " + std::to_string(area.left) + ',' + std::to_string(area.top) + ' ' +
                        std::to_string(area.width) + 'x' + std::to_string(area.height) + " #" + std::to_string(colour));
    }
    void drawLine(DotPoint from, DotPoint to, int width, Rgb) override {
        calls.push_back("line " + std::to_string(from.column) + ',' + std::to_string(from.row) + ' ' +
                        std::to_string(to.column) + ',' + std::to_string(to.row) + " w" + std::to_string(width));
    }
    bool drawPicture(DotRect, const PagePicture&) override { return true; }

    std::vector<std::string> calls;
};

std::vector<std::string> walk(std::string_view text) {
    Recorder surface;
    PrintLineWalker walker(surface);
    walker.write(text);
    walker.endPage();
    return surface.calls;
}

TEST(PrintLineWalker, FieldsKeepTheirCells) {
    // Cells of 60 dots, lines of 100 with the base line at 75.
    const std::vector<std::string> expected = {"page", "text 0,75 abc", "text 240,75 12", "text 360,75 x", "end"};
    // The \x16 takes no cell of its own, but the space before "12" does: "abc" ends at 180, "12"
    // starts at 240 and "x" at 360.
    EXPECT_EQ(walk("abc\x16 12\x16x"), expected);
    // The field between the two \x15 is centred in its four cells, spaces included: 120 + (240 -
    // 60) / 2 = 210.
    EXPECT_EQ(walk("ab\x15  c \x15"), (std::vector<std::string>{"page", "text 0,75 ab", "text 210,75 c", "end"}));
    EXPECT_EQ(walk("ab\r\ncd"), (std::vector<std::string>{"page", "text 0,75 ab", "text 0,175 cd", "end"}));
}

TEST(PrintLineWalker, PagesEndAtAFormFeedAndBelowThePrintableArea) {
    // Ten lines fit on a page, so the ten line feeds after "b" lead past its end and "c" opens a
    // third page.
    const auto calls = walk("a\fb\n\n\n\n\n\n\n\n\n\nc");
    const std::vector<std::string> expected = {"page", "text 0,75 a", "end",         "page", "text 0,75 b",
                                               "end",  "page",        "text 0,75 c", "end"};
    EXPECT_EQ(calls, expected);
    // A page begins only when there is something to print, so ending an empty text draws nothing.
    EXPECT_EQ(walk(""), std::vector<std::string>{});
}

TEST(PrintLineWalker, FontsAreDefinedAndChosenByAttribute) {
    const std::string definition =
        std::string("\x02{F") + "00003" + "00120" + "00000" + "00700" + "00000" + "00000" + "00064" + "Arial}";
    // The bytes \x01\xF0\x03 choose the font defined as number 3. The zero byte of the next
    // attribute is added as a string of its own, because within the literal it would end the text.
    const auto calls = walk(definition + "a\x01\xF0\x03" + "b\x01\x1F" + std::string(1, '\0') + "c");
    // Black on white needs no background; white on blue does.
    const std::vector<std::string> expected = {"page",
                                               "text 0,75 a",
                                               "text 60,75 b family 1 bold italic",
                                               "fill 120,0 60x100 #180",
                                               "text 120,75 c family 1 bold italic",
                                               "end"};
    EXPECT_EQ(calls, expected);
}

TEST(PrintLineWalker, AnUnderliningFontUnderlinesEachRunOfItsText) {
    // Number and size must be five digits each, as the record has fixed places.
    const auto font = [](const char* number, const char* size) {
        return std::string("\x02{F") + number + size + "00000" + "00400" + "00000" + "00000" + "00128" + "Arial}";
    };
    // Font 1 is small and font 2 large; each field is underlined on its own.
    const auto calls =
        walk(font("00001", "00120") + font("00002", "00600") + "\x01\xF0\x01" + "ab\x14x" + "\x01\xF0\x02" + "cd\x16");
    // Each line runs under the cells of its own field: 0 to 120, 120 to 180, 180 to 300. The
    // larger font makes it thicker, 4 dots for 2, but leaves it at row 83.
    const std::vector<std::string> expected = {"page",
                                               "text 0,75 ab family 1",
                                               "line 0,83 120,83 w2",
                                               "text 120,75 x family 1",
                                               "line 120,83 180,83 w2",
                                               "text 180,75 cd family 1",
                                               "line 180,83 300,83 w4",
                                               "end"};
    EXPECT_EQ(calls, expected);
}

TEST(PrintLineWalker, FramesLinesAndBoxes) {
    // An outline 10 dots wide, 2 lines high and 10 columns wide, from the print position.
    const auto outline = walk("ab\x02{L00000000000000200100020370000400000");
    // The page, the text, four sides and the end of the page.
    ASSERT_EQ(outline.size(), 7u);
    // The outline starts behind "ab" at 120 and is 600 dots wide. A line is drawn about its
    // middle, so half of the 10 dots is taken off at each end: 125 to 715, at row 5.
    EXPECT_EQ(outline[2], "line 125,5 715,5 w10");
    // A box one dot high is a line in the pen's colour; a line-drawing character is drawn in its cell.
    const auto line = walk(std::string("\x02{L") + "P0000" + "00000" + "P0001" + "00100" + "00010" + "00000" + "00000" +
                           "\x02\xFD\x02\x25");
    // The box does not move the print position, so the character behind it still stands in the
    // first cell, with its line at the middle, 30.
    const std::vector<std::string> expected = {"page", "fill 0,0 600x10 #0", "line 30,0 30,100 w4", "end"};
    EXPECT_EQ(line, expected);
}

}  // namespace
}  // namespace tuvak
