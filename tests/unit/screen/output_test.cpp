/*
 * Exercises text windows, output channels, fonts, line drawing, scrolling, hint boxes and shape
 * plotting by drawing and then checking what arrived. Drawing works on shared global state (the
 * current window, the window table, the channels, the palette), so tests call startScreen again
 * when they need a fresh screen or have just written a font file. Results are read back as whole
 * screenshots, as single cells or pixels, or as text from screenRow, which counts rows from 1
 * while cell positions count from 0. The shape test needs no screen and gathers plotted points in
 * a rectangle.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <random>

#include "graphics/shapes.h"
#include "runtime/scoped.h"
#include "screen/box_drawing.h"
#include "screen/cell_output.h"
#include "screen/channels.h"
#include "screen/drawing.h"
#include "screen/frames.h"
#include "screen/hint_box.h"
#include "screen/text_metrics.h"
#include "screen/translation.h"
#include "screen/virtual_area.h"
#include "support/screen_probe.h"
#include "support/scripted_input.h"

namespace tuvak::test {
namespace {

using namespace window_flag;
using ::testing::HasSubstr;

class Screen : public ScreenTest {};
class EveryFontMode : public ScreenTest, public ::testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(Screen, EveryFontMode, ::testing::Values(0, 1, 3));

/// Opens the window of this number, each a little beside the one before.
int openNumbered(int number) {
    const std::string title = "w" + std::to_string(number);
    // Window 1 covers rows 2 to 8 and columns 7 to 28; each next window starts one row lower and
    // five columns further right. All five therefore overlap, and a wrong stacking order shows in
    // the picture.
    EXPECT_TRUE(showTextWindow({.area = cellArea(1 + number, 2 + 5 * number, 7, 22),
                                .attribute = makeAttribute(15, number + 1),
                                .flags = kAllSides | (number % 2 != 0 ? kShadow : kSingleFrame),
                                .frameAttribute = makeAttribute(14, number + 1),
                                .title = title}));
    drawTextAtCursor("in " + title);
    return currentTextWindowIndex();
}

TEST_P(EveryFontMode, WindowsInAnyOrderLookAsIfOpenedInThatOrder) {
    constexpr int kWindows = 5;
    // The font mode is also the seed, so a failing round can be repeated exactly. One generator
    // serves all eight rounds, which gives each round different steps.
    std::mt19937 random(GetParam());
    for (int round = 0; round < 8; ++round) {
        startScreen(GetParam());
        drawTextAtCursor(std::string(600, 'x'));
        const Canvas empty = currentWindowRecord().canvas;
        const TextWindowTable none = textWindows();

        std::vector<int> inView;
        // Zero stands for "not open", which relies on no opened window having index 0. A hidden
        // window keeps its index and can be raised later.
        std::array<int, kWindows> indexOf{};
        for (int step = 0; step < 25; ++step) {
            const int number = static_cast<int>(random() % kWindows);
            const int choice = static_cast<int>(random() % 3);
            // The list runs from the bottom window to the top one. A number first loses its place
            // and returns at the end only when opened or raised: with 0 and 1 in view, raising 0
            // turns {0, 1} into {1, 0}.
            std::erase(inView, number);
            if (indexOf[number] == 0 || choice == 0) inView.push_back(number);
            if (indexOf[number] == 0) {
                indexOf[number] = openNumbered(number);
            } else if (choice == 0) {
                raiseTextWindow(indexOf[number]);
            } else {
                selectTextWindow(indexOf[number]);
                choice == 1 ? hideTextWindow() : closeWindow();
                if (choice == 2) indexOf[number] = 0;
            }
        }
        // Hiding and showing the whole stack must not change the picture, so this round trip is
        // made before the shot that is compared.
        hideTextWindowStack();
        showTextWindowStack();
        const ScreenShot shuffled = ScreenShot::take();
        closeAllTextWindows();
        const ScreenShot restored = ScreenShot::take();

        // The state saved before the first window gives the picture that closing everything should
        // have restored, and a bare start for opening the visible windows from bottom to top.
        currentWindowRecord().canvas = empty;
        textWindows() = none;
        EXPECT_TRUE(restored == ScreenShot::take()) << "round " << round;
        for (const int number : inView) openNumbered(number);
        EXPECT_TRUE(shuffled == ScreenShot::take()) << "round " << round;
    }
}

TEST_F(Screen, PixelsPaintedLateAreThosePaintedAtOnce) {
    const auto drawScene = [] {
        openNumbered(1);
        for (int line = 0; line < 9; ++line) drawTextAtCursor(fromUtf8("\r\nžluťoučký ") + std::to_string(line));
        // The change falls between the windows because window 1 has background 2: what is already
        // drawn must keep the old colour even if its pixels are painted later.
        setVgaPaletteEntry(2, 63, 0, 0);
        openNumbered(2);
        return ScreenShot::take();
    };
    // The first run must start with nothing painted. Asking for pixels() before the second run
    // forces the painting there, so the two runs take different ways to the same picture.
    ASSERT_FALSE(currentWindowRecord().canvas.isPainted());
    const ScreenShot late = drawScene();
    // The first scene left entry 2 red; unless the restart brings the standard colour back, window
    // 1 would differ in the second scene.
    startScreen(0);
    currentWindowRecord().canvas.pixels();
    EXPECT_TRUE(late == drawScene());
    // Row 4, column 8 lies inside window 1 and left of window 2, which begins at column 12.
    EXPECT_EQ(screenPixelRgb({4 * 16, 8 * 8}), makeRgb(0, 180, 0)) << "old text keeps its colour";
    clearInWindow(cellArea(0, 0, 1, 1), makeAttribute(0, 2));
    EXPECT_EQ(screenPixelRgb({}), makeRgb(255, 0, 0));
}

TEST_F(Screen, ChannelsChooseWindowFileOrNothing) {
    outputChannels() = {};
    settings().run.quiet = true;
    EXPECT_EQ(writeLineToChannel(channel::kScreen, "dropped"), WriteResult::Elsewhere);
    EXPECT_EQ(writeLineToChannel(unsilenced(channel::kScreen), "shown"), WriteResult::Shown);
    writeLineToChannel(channel::kMessage, "message");
    // The line break goes out before the text, so the first line shown lands on row 2, and the
    // dropped line has used up no row. The message appears although quiet is set.
    EXPECT_EQ(screenRow(2) + "|" + screenRow(25), "shown|message");
    EXPECT_EQ(writeToChannel(-42, "x"), WriteResult::Failed);

    std::string echoed;
    outputChannels().echoFile = [&](std::string_view text) { echoed += text; };
    writeLineToChannel(unsilenced(channel::kText), "to file");
    writeLineToChannel(unsilenced(channel::kUnechoed), "to screen");
    // The callback refers to the local string, so it has to be removed before the test returns.
    outputChannels() = {};
    EXPECT_EQ(echoed + "|" + screenRow(3), "\r\nto file|to screen");
}

TEST_F(Screen, FullPageWaitsForTheUser) {
    // Enter goes on, Esc stops the line, Ctrl+Q ends the prompts: a further one would find no key.
    const ScriptedInput user("\n{Esc}{Ctrl+Q}");
    const ScopedValue paging(screenState().pagingWithoutDisplay, true);
    outputChannels() = {};
    EXPECT_TRUE(openTextWindow(cellArea(1, 0, 3, 30), 0x1F, 0));
    std::vector<int> refused;
    for (int line = 1; line <= 30; ++line) {
        if (writeLineToChannel(channel::kScreen, std::to_string(line)) == WriteResult::Failed) refused.push_back(line);
    }
    EXPECT_THAT(refused, ::testing::ElementsAre(7));
    EXPECT_EQ(screenRow(2) + screenRow(3) + screenRow(4), "282930");
}

TEST_F(Screen, AttributesAreReadWrittenAndMeasured) {
    // At most five digits of a plain number are taken, so the 6 of " -123456" is left over. "<17>"
    // is read as octal and gives 15.
    const std::pair<std::string_view, int> notations[] = {
        {"<107>", 0x0F}, {"<01703>", 0x0317}, {"<412>", 0x800C}, {" -123456", -12345}, {"<17>", 017}};
    for (const auto& [text, value] : notations) {
        std::size_t position = 0;
        EXPECT_EQ(parseColourNumber(text, position), value) << text;
    }

    const std::string text = "A" + attributeEscape(0x1E) + "B\4C";
    EXPECT_EQ(measureText(text, 0x07, 80).visibleCharacters, 1);
    // Character 4 goes back to the attribute passed in, so B has 0x1E and C has 0x07 again.
    // Escapes fill no cell, which puts B and C in columns 1 and 2.
    writeInWindow(cellPosition({5, 0}), 0x07, text);
    EXPECT_EQ(cellAt(cellPosition({5, 1})), (Cell{u'B', 0x1E}));
    EXPECT_EQ(cellAt(cellPosition({5, 2})), (Cell{u'C', 0x07}));

    addTranslation("ano", "yes");
    // The attribute value is the code of a space, yet it must stay part of the escape; the blanks
    // around the word are kept as well.
    EXPECT_EQ(translateText("  " + attributeEscape(' ') + "ano "), "  " + attributeEscape(' ') + "yes ");
    clearTranslations();
}

TEST_F(Screen, LinesJoinAndAreErased) {
    // A description starts with row and column, then x5j draws five single cells across, y3d three
    // double ones down, and b erases. "4,3,y3j" covers rows 4 to 6, so it crosses row 5 in its
    // third column.
    const std::pair<std::vector<std::string_view>, std::string_view> cases[] = {
        {{"5,1,x5j", "4,3,y3j"}, "──┼──"},
        {{"4,3,y3j", "5,1,x5d"}, "══╪══"},
        {{"5,1,x5j", "5,1,y3j", "3,5,y3d"}, "┌───╜"},
        {{"5,1,x5j", "4,3,y3j", "5,1,x5b"}, "  │"},
        {{"5,1,jj,2j|2x2;"}, "┌─┬─┐"},
        {{"3,1,dd,2d|4;", "5,1,dj,2j|4;"}, "╠═══╣"},
        {{"5,1,vs,2l|4p;"}, "▌▀▀▀▐"},
    };
    for (const auto& [descriptions, expected] : cases) {
        // Lines join with what is already on the screen, so the cases need an empty window, while
        // the descriptions within one case must share it.
        clearTextWindow();
        for (const std::string_view description : descriptions) {
            std::size_t position = 0;
            EXPECT_EQ(drawBoxLines(description, position, BoxOrigin::Screen), std::nullopt) << description;
        }
        EXPECT_EQ(screenRow(5), expected);
    }
}

TEST_F(Screen, FontFileWinsOverTheBuiltInFont) {
    std::string glyphs(4096, '\0');
    // A glyph has 16 rows of one byte, 4096 bytes for 256 characters. This sets row 3 of "A" to
    // its first and last pixel, hence two white pixels, one of them at column 7.
    glyphs['A' * 16 + 3] = '\x81';
    directory.write("vga16.fnt", glyphs);
    startScreen(0);
    writeInWindow(cellPosition({1, 0}), 0x0F, "A");
    const Picture cell = grabPicture({16, 0, 16, 8});
    EXPECT_EQ(std::ranges::count(cell.pixels(), kWhiteRgb), 2);
    EXPECT_EQ(cell.at({3, 7}), kWhiteRgb);
}

TEST_F(Screen, ProportionalFontKeepsFiguresAndLinesEven) {
    directory.write("font5w", "8* t \"DejaVu Sans\" 16 \r\n");
    startScreen(1);
    const auto widthOf = [](std::string_view text) { return measureText(fromUtf8(text), 0).width; };
    EXPECT_LT(widthOf("iiii"), widthOf("WWWW"));
    EXPECT_EQ(widthOf("1111"), widthOf("8080"));

    const Point start = currentTextWindow().home();
    writeInWindow(start, 0x0F, fromUtf8("────"));
    const PixelPoint corner = toPixels(lineCorner(start, screenState().cell));
    // One pixel row through the middle of the cells must be white from end to end, so that
    // neighbouring line characters leave no gap. Measured sizes pass through toPixels before they
    // serve as pixel counts.
    const Picture line = grabPicture(
        {corner.row + toPixels(screenState().cell.height) / 2, corner.column, 1, toPixels(widthOf("────"))});
    EXPECT_THAT(std::vector(line.pixels().begin(), line.pixels().end()), ::testing::Each(kWhiteRgb));
}

TEST_F(Screen, BadFontLineFallsBackToTextMode) {
    directory.write("font5w", "91 t \"DejaVu Sans\" 16 \r\n");
    ::testing::internal::CaptureStderr();
    startScreen(1);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("91 t"));
    EXPECT_EQ(runState().lastError, 317);
    EXPECT_FALSE(usesFontSlots() || aborted());
    EXPECT_EQ(screenState().textSize, (CellSize{25, 80}));
}

TEST_F(Screen, VirtualAreaScrollsByRequestAndByMouse) {
    screenState().pendingVirtualSize = {40, 0};
    EXPECT_TRUE(showTextWindow({.area = cellArea(2, 0, 10, 20), .attribute = 0x1F, .flags = kAllSides | kSingleFrame}));
    for (int line = 1; line <= 30; ++line)
        writeInWindow(cellPosition({2 + line, 1}), 0x1F, "line " + std::to_string(line));
    EXPECT_THAT(screenRow(4), HasSubstr("line 1 "));
    scrollWindowToRect(cellArea(2 + 20, 1, 1, 1));
    EXPECT_THAT(screenRow(11), HasSubstr("line 20"));

    const Rect bar = currentTextWindow().virtualArea->verticalBar.area;
    PointerState held{.position = bar.corner(), .buttonDown = true};
    for (const int milliseconds : {0, 100, 200, 60}) {  // the press, too early, the first repeat, the second
        held.time += std::chrono::milliseconds(milliseconds);
        EXPECT_TRUE(scrollVirtualAreaByMouse(held));
    }
    EXPECT_THAT(screenRow(11), HasSubstr("line 17"));
}

TEST_F(Screen, HintBoxWrapsStaysOnScreenAndGoes) {
    const ScreenShot before = ScreenShot::take();
    showHintBox(HintMode::AtOnce, cellPosition({23, 75}), "a hint that is too long for one line");
    // The wrapped text is 23 cells wide, 25 with the frame, which does not fit from column 75 of
    // 80, so the box has to move left.
    EXPECT_THAT(screenRow(23), HasSubstr("│a hint that is too long│"));
    EXPECT_THAT(screenRow(24), HasSubstr("│for one line           │"));
    hideHintBox();
    EXPECT_TRUE(before == ScreenShot::take());
}

TEST(Shapes, ReachTheirEnds) {
    PixelRect covered;
    const auto note = [&](PixelPoint point) { covered = covered.united(PixelRect::at(point, {1, 1})); };
    for (const PixelSize radii : {PixelSize{3000, 2000}, PixelSize{0, 9}, PixelSize{5, 5}}) {
        covered = {};
        ellipsePlot({}, radii, note);
        // Both ends count, hence twice the radius plus one: radii {0, 9} give a single row 19
        // pixels wide.
        EXPECT_EQ(covered, (PixelRect{-radii.height, -radii.width, 2 * radii.height + 1, 2 * radii.width + 1}));
    }
    covered = {};
    linePlot({9, 0}, {2, 30}, note);
    EXPECT_EQ(covered, (PixelRect{2, 0, 8, 31}));
    covered = {};
    plotArc({}, {0, 10}, 90, 2, note);
    // Radius 10 drawn 2 wide reaches out to 11. The quarter turn goes upwards into negative rows,
    // covering rows -11 to 0 and columns 0 to 11, twelve of each.
    EXPECT_EQ(covered, (PixelRect{-11, 0, 12, 12}));
}

}  // namespace
}  // namespace tuvak::test
