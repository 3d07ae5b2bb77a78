/*
 * Draws a percentage and a bar of 20 cells, right-aligned in the output window. What is shown is
 * remembered per thread, so that a call drawing the same percentage again returns before any text
 * is built. `startProgress` stores the total and text that the short form of `showProgress` uses.
 */
#include "screen/progress.h"

#include <fmt/core.h>

#include <algorithm>
#include <string>

#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "screen/cell_output.h"
#include "screen/screen_fonts.h"
#include "screen/text_metrics.h"
#include "screen/text_window.h"
#include "screen/thread_state.h"

namespace tuvak::inline screen {
namespace {

constexpr int kWhole = 100;
constexpr int kBarCells = 20;
constexpr int kNotShown = -1;

}  // namespace

// `startProgress` resets the percentage but not the width, so that the next drawing still covers a
// wider indicator left from before.
struct ProgressIndicator {
    std::int64_t total = 0;
    std::string text;
    int shownPercent = kNotShown;
    int shownWidth = 0;
};

namespace {

ProgressIndicator& progress() { return screenThread().progress.get(); }

/// Writes at the right end of the message area, over whatever was shown before.
void drawIndicator(std::u16string_view text) {
    const TextWindowScope scope(screenState().outputWindow);
    const TextWindow& window = currentTextWindow();
    const int width = measureWideText(text, window.style.text).width;
    // After a text 300 wide, one of 200 is drawn in a room of 300 and so wipes the rest. An empty
    // text wipes the old width and leaves 0 as the new one.
    const int room = std::min(window.edges.width(), std::max(width, progress().shownWidth));
    progress().shownWidth = width;
    if (room <= 0) return;
    drawWideTextAt({window.edges.bottom - window.cell.descent, window.edges.right - room}, text, window.style.text,
                   {.layout = {.limit = room, .alignment = Alignment::Right}, .keepCursor = true});
}

}  // namespace

void startProgress(std::int64_t total, std::string_view text) {
    progress().total = total;
    progress().text = text;
    progress().shownPercent = kNotShown;
    showProgress(0);
}

bool hasProgressTotal() { return progress().total > 0; }

void showProgress(std::int64_t done) { showProgress(done, progress().total, progress().text); }

void showProgress(std::int64_t done, std::int64_t total, std::string_view text) {
    constexpr std::int64_t kLargeTotal = 2'000'000;
    if (!settings().screen.showBar || total <= 0 || runState().threadNumber != kMainThreadNumber) return;
    done = std::clamp<std::int64_t>(done, 0, total);
    // Large totals are divided first, so that `done * kWhole` cannot overflow: 1,250,000 of
    // 5,000,000 is 1,250,000 / 50,000 = 25. The clamp above keeps the result within 0 to 100, on
    // which the bar's cell counts rely.
    const int percent = static_cast<int>(total > kLargeTotal ? done / (total / kWhole) : done * kWhole / total);
    if (percent == progress().shownPercent || currentTextWindowIndex() == kNoWindow) return;
    progress().shownPercent = percent;

    // Rounds down: 37 percent fills 7 cells and leaves 13.
    const int filled = percent * kBarCells / kWhole;
    drawIndicator(widenText(text) + u' ' + std::u16string(filled, u'█') + std::u16string(kBarCells - filled, u'░') +
                  widenText(fmt::format(" {:3}% ", percent)));
}

void clearProgress() {
    if (progress().shownWidth > 0 && currentTextWindowIndex() != kNoWindow) drawIndicator({});
    // Forgetting the percentage makes the next call draw even if its percentage is the same.
    progress().shownPercent = kNotShown;
}

}  // namespace tuvak::inline screen
