#include "screen/hint_box.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "screen/cell_output.h"
#include "screen/drawing.h"
#include "screen/process_state.h"
#include "screen/screen_fonts.h"
#include "screen/text_metrics.h"
#include "screen/thread_state.h"
#include "screen/virtual_area.h"

namespace tuvak::inline screen {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kMostLines = 20;
constexpr std::size_t kLongestText = 999;

}  // namespace

struct HintState {
    enum class Phase { Idle, Waiting, Shown, Over };

    Phase phase = Phase::Idle;
    Clock::time_point since;
    std::optional<SavedArea> covered;
    bool onMessageLine = false;

    void enter(Phase next) {
        phase = next;
        since = Clock::now();
    }
    bool hasLasted(int seconds) const { return Clock::now() - since >= std::chrono::seconds(seconds); }
};

namespace {

HintState& hint() { return screenThread().hint.get(); }

/// Cuts the marker and its number off a text.
std::optional<int> takeMarkedNumber(std::string_view& text) {
    const char marker = hintSettings().marker;
    std::size_t position = 0;
    while (position < text.size() && text[position] != marker) position += codedSizeAt(text, position);
    if (marker == 0 || position >= text.size()) return std::nullopt;
    std::string digits(trimRight(text.substr(position + 1)));
    std::ranges::replace(digits, ' ', '0');
    text = text.substr(0, position);
    position = 0;
    return parseColourNumber(digits, position);
}

bool isBreakPoint(char c) { return c == ' ' || c == '\r' || c == '\n' || c == kMemoLineBreak; }

std::vector<std::string_view> wrapped(std::string_view text, CellAttribute attribute, int width) {
    std::vector<std::string_view> lines;
    while (!text.empty() && lines.size() < kMostLines) {
        const std::size_t fitted = measureText(text, attribute, width).fittedLength;
        std::size_t end = 0;
        std::size_t lastBlank = 0;
        for (; end < fitted && text[end] != kMemoLineBreak; end += codedSizeAt(text, end)) {
            if (text[end] == ' ') lastBlank = end;
        }
        const bool atBreak = end == text.size() || isBreakPoint(text[end]);
        if (!atBreak) end = lastBlank > 0 ? lastBlank : std::max(end, codedSizeAt(text, 0));
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end);
        if (atBreak || lastBlank > 0) text.remove_prefix(text.starts_with("\r\n") ? 2 : text.empty() ? 0 : 1);
    }
    return lines;
}

/// The room between the edge of the box and its text.
Size padding() {
    const ScreenState& screen = screenState();
    return screen.graphicScreen ? Size{10, 30} : Size{screen.cell.height, screen.cell.width};
}

Rect placeBox(HintMode mode, Point position, Size size, const CellMetrics& font) {
    constexpr int kGapBelow = 40;
    const Size room = currentWindowRecord().screenSize;
    const Point item = lineCorner(position, font);
    const int gap = screenState().graphicScreen ? kGapBelow : 0;
    Point corner = item;
    if (mode == HintMode::Below || (mode == HintMode::Beside && item.column + size.width > room.width)) {
        corner.row += font.height + gap;
        if (corner.row + size.height > room.height) corner.row = item.row - size.height - gap;
    }
    return Rect::at({std::max(0, std::min(corner.row, room.height - size.height)),
                     std::max(0, std::min(corner.column, room.width - size.width))},
                    size);
}

void drawCharacterFrame(Rect box, CellAttribute attribute) {
    const CellMetrics& cell = screenState().cell;
    const int rows = box.height / cell.height;
    for (int row = 0; row < rows; ++row) {
        const std::u16string_view pieces = row == 0 ? u"┌─┐" : row == rows - 1 ? u"└─┘" : u"│ │";
        const std::u16string line = pieces[0] + std::u16string(box.width / cell.width - 2, pieces[1]) + pieces[2];
        drawWideTextAt({box.top + row * cell.height + cell.ascent(), box.left}, line, attribute,
                       {.layout = {.limit = box.width}, .keepCursor = true});
    }
}

void drawBox(HintMode mode, Point position, std::string_view text) {
    const CellAttribute attribute =
        completedAttribute(leadingAttribute(text, hintSettings().attribute), hintSettings().attribute);
    if (isAttributeCodeAt(text, 0)) text.remove_prefix(kAttributeCodeSize);
    const CellMetrics& font = fontOf(attribute).cell;
    const auto lines = wrapped(text, attribute, currentWindowRecord().screenSize.width / 3);
    int width = 0;
    for (const std::string_view line : lines) width = std::max(width, measureText(line, attribute).width);
    if (width == 0) return;

    if (const auto& content = currentTextWindow().virtualArea) position = position - content->view;
    const Size pad = padding();
    const Size size{static_cast<int>(lines.size()) * font.height + 2 * pad.height, width + 2 * pad.width};
    const Rect box = placeBox(mode, position, size, font);
    const ScreenUpdate update;
    const OutsideVirtualArea onScreen;
    hint().covered = saveScreenArea(box);
    if (screenState().graphicScreen) {
        clearInWindow(box, attribute);
        draw3dFrame(box, kTenthsPerPixel, colour::kLightGrey, colour::kBlack);
    } else {
        drawCharacterFrame(box, attribute);
    }
    Point start{box.top + pad.height + font.ascent(), box.left + pad.width};
    for (const std::string_view line : lines) {
        drawTextAt(start, line, attribute, {.layout = {.limit = width}, .keepCursor = true});
        start.row += font.height;
    }
}

}  // namespace

HintSettings& hintSettings() { return screenProcess().hintSettings.get(); }

std::optional<int> showHintBox(HintMode mode, Point position, std::string_view text) {
    using Phase = HintState::Phase;
    const HintSettings& setting = hintSettings();
    const auto number = takeMarkedNumber(text);
    text = trimRight(text.substr(0, kLongestText));
    if (!setting.boxes) {
        showMessageLine(text);
        hint().onMessageLine = true;
        return number;
    }
    if (mode == HintMode::Restart || mode == HintMode::AtOnce || text.empty()) removeHintBox();
    if (text.empty()) return number;

    HintState& state = hint();
    if (state.phase == Phase::Idle) state.enter(Phase::Waiting);
    const bool due =
        mode == HintMode::AtOnce || (mode != HintMode::Restart && state.hasLasted(setting.showAfterSeconds));
    if (state.phase == Phase::Waiting && due) {
        drawBox(mode, position, text);
        state.enter(Phase::Shown);
    } else if (state.phase == Phase::Shown && setting.hideAfterSeconds > 0 &&
               state.hasLasted(setting.hideAfterSeconds)) {
        removeHintBox();
        state.enter(Phase::Over);
    }
    return number;
}

void removeHintBox() {
    HintState& state = hint();
    if (state.covered) restoreScreenArea(*state.covered);
    state.covered.reset();
    state.phase = HintState::Phase::Idle;
}

void hideHintBox() {
    removeHintBox();
    if (std::exchange(hint().onMessageLine, false)) showMessageLine({});
}

bool isHintTimerRunning() {
    return hint().phase == HintState::Phase::Waiting ||
           (hint().phase == HintState::Phase::Shown && hintSettings().hideAfterSeconds > 0);
}

}  // namespace tuvak::inline screen
