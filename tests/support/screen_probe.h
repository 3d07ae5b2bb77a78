#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "screen/screen_fonts.h"
#include "screen/text_window.h"
#include "support/scratch_directory.h"

namespace tuvak::test {

/// All that the screen shows at one moment.
struct ScreenShot {
    std::vector<Cell> cells;
    Picture pixels;

    static ScreenShot take() {
        Canvas& canvas = currentWindowRecord().canvas;
        return {canvas.save(canvas.bounds()).cells, canvas.pixels()};
    }
    bool operator==(const ScreenShot&) const = default;
};

/// A row of the screen as UTF-8, counted from 1.
inline std::string screenRow(int row) {
    std::istringstream text(screenText());
    std::string line;
    while (row-- > 0) std::getline(text, line);
    return line;
}

/// A rectangle in cells, counted from 0.
inline Rect cellArea(int row, int column, int height, int width) {
    const CellMetrics& cell = screenState().cell;
    return {row * cell.height, column * cell.width, height * cell.height, width * cell.width};
}

/// A fresh screen without a display, in an empty directory.
class ScreenTest : public ::testing::Test {
protected:
    ScreenTest() { startScreen(0); }
    ~ScreenTest() override {
        settings() = {};
        runState() = {};
    }

    static void startScreen(int fontMode) {
        settings().screen.fontMode = fontMode;
        chooseTextModeFont(settings());
        initScreen(settings(), 0x0F, 0x07);
    }

    ScratchDirectory directory;
};

}  // namespace tuvak::test
