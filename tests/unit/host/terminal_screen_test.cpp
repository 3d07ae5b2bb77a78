#include <gtest/gtest.h>

#include <string>

#include "host/terminal/terminal_screen.h"

namespace tuvak::host {
namespace {

struct ColourCase {
    std::uint32_t rgb;
    ColourDepth depth;
    int number;
};

TEST(TerminalScreen, ColoursBecomeTheNearestThatTheTerminalHas) {
    constexpr ColourCase kCases[] = {
        {0x000000, ColourDepth::Eight, 0},     {0xB40000, ColourDepth::Eight, 1},
        {0xFFFF00, ColourDepth::Eight, 3},     {0xFFFF00, ColourDepth::Sixteen, 11},
        {0x00B4B4, ColourDepth::Sixteen, 6},   {0xB4B4B4, ColourDepth::Sixteen, 7},
        {0x00B4B4, ColourDepth::Indexed, 37},  {0xFFFFFF, ColourDepth::Indexed, 231},
        {0xB4B4B4, ColourDepth::Indexed, 249}, {0x123456, ColourDepth::Direct, 0x123456},
    };
    for (const ColourCase& sample : kCases) {
        EXPECT_EQ(terminalColour(sample.rgb, sample.depth), sample.number) << std::hex << sample.rgb;
    }
    EXPECT_TRUE(isBrightColour(0xFFFF55));
    EXPECT_FALSE(isBrightColour(0xB4B400));
}

/// Sequences that a reader can follow: <row,column>, [foreground/background], {clear}, ^ and _ for the cursor.
TerminalControls readableControls() {
    return {
        .moveTo = [](int row, int column) { return "<" + std::to_string(row) + "," + std::to_string(column) + ">"; },
        .foreground = [](int colour) { return "[" + std::to_string(colour); },
        .background = [](int colour) { return "/" + std::to_string(colour) + "]"; },
        .clear = "{clear}",
        .hideCursor = "_",
        .showCursor = "^",
        .depth = ColourDepth::Sixteen,
        .clearsInBackground = true};
}

TEST(TerminalScreen, OnlyChangedCellsAreSent) {
    TerminalScreen screen(readableControls());
    screen.resize({2, 3});
    constexpr TextCell kBlank{U' ', 0xB4B4B4, 0};
    std::vector<TextCell> cells(4, kBlank);
    cells[1] = {U'č', 0xFFFFFF, 0x0000B4};
    // The first picture clears the terminal in black and fills in the rest; the third column stays as it was cleared.
    EXPECT_EQ(screen.update(cells, {2, 2}, TextPoint{1, 0}), "_[0/0]{clear}<0,0>[7/0] [15/4]č<1,0>[7/0]  <1,0>^");
    EXPECT_EQ(screen.update(cells, {2, 2}, TextPoint{1, 0}), "");
    cells[3].character = U'x';
    EXPECT_EQ(screen.update(cells, {2, 2}, std::nullopt), "_<1,1>x");
    // A character that may be drawn wide leaves the cursor where it cannot be relied on.
    cells[2].character = U'中';
    cells[3].character = U'y';
    EXPECT_EQ(screen.update(cells, {2, 2}, std::nullopt), "_<1,0>中<1,1>y");

    // A resize forgets what the terminal shows; where clearing leaves the terminal's own colours, every cell is sent.
    TerminalControls controls = readableControls();
    controls.clearsInBackground = false;
    TerminalScreen plain(controls);
    plain.resize({1, 3});
    EXPECT_EQ(plain.update(cells, {2, 2}, std::nullopt), "_[0/0]{clear}<0,0>[7/0] [15/4]č[0/0] ");
}

}  // namespace
}  // namespace tuvak::host
