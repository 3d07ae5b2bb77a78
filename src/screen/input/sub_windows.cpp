#include "screen/sub_windows.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "runtime/scoped.h"
#include "screen/cell_output.h"
#include "screen/cursor.h"
#include "screen/drawing.h"
#include "screen/input.h"
#include "screen/input/polling.h"
#include "screen/input_client.h"
#include "screen/mouse.h"
#include "screen/window_record.h"

namespace tuvak::inline screen {
namespace {

constexpr int kWhole = 0;
constexpr int kPercent = 100;
/// Between a line and the text of a part.
constexpr int kGap = 30;
constexpr int kGripBefore = 30;
constexpr int kGripAfter = 60;
/// A dragged line stays this far from the other edge of each part.
constexpr int kSmallestPart = 100;
/// The hundred marks a shape that only shows what a drag would do.
constexpr int kHoverShape = 100;

using Axis = int Point::*;

[[nodiscard]] bool isHorizontal(const SubWindowSeparator& line) { return line.from.row == line.to.row; }
Axis across(const SubWindowSeparator& line) { return isHorizontal(line) ? &Point::row : &Point::column; }
Axis along(const SubWindowSeparator& line) { return isHorizontal(line) ? &Point::column : &Point::row; }
unsigned bitOf(std::size_t part) { return 1U << (part - 1) % 32; }

/// What each part has for itself. Frame, state and saved pixels stay with the window.
void copyLayout(const TextWindow& from, TextWindow& to) {
    to.edges = from.edges;
    to.cursor = from.cursor;
    to.margin = from.margin;
    to.cell = from.cell;
    to.style.text = from.style.text;
    to.style.fill = from.style.fill;
    to.style.fillChar = from.style.fillChar;
    to.virtualArea = from.virtualArea;
    to.background = from.background;
}

/// Gives a part its area (kept in `outer`) and, inside it, its edges.
void place(TextWindow& part, Edges area, Edges whole) {
    part.outer = area.rect();
    part.edges = {area.top + (area.top == whole.top ? 0 : kGap), area.left + (area.left == whole.left ? 0 : kGap),
                  area.bottom - (area.bottom == whole.bottom ? 0 : kGap),
                  area.right - (area.right == whole.right ? 0 : kGap)};
    part.cursor = part.home();
}

/// Lines that touch along one straight line become one.
void addSeparator(std::vector<SubWindowSeparator>& lines, SubWindowSeparator line) {
    const Axis at = across(line);
    const Axis span = along(line);
    const auto touches = [&](const SubWindowSeparator& other) {
        return across(other) == at && other.from.*at == line.from.*at && other.from.*span <= line.to.*span &&
               line.from.*span <= other.to.*span;
    };
    for (auto other = std::ranges::find_if(lines, touches); other != lines.end();
         other = std::ranges::find_if(lines, touches)) {
        line.from.*span = std::min(line.from.*span, other->from.*span);
        line.to.*span = std::max(line.to.*span, other->to.*span);
        line.subWindows |= other->subWindows;
        lines.erase(other);
    }
    lines.push_back(line);
}

void findSeparators(TextWindow& window) {
    window.split.separators.clear();
    const Edges whole = window.split.parts[kWhole].edges;
    for (std::size_t i = 1; i < window.split.parts.size(); ++i) {
        const auto [top, left, bottom, right] = Edges::of(window.split.parts[i].outer);
        if (top != whole.top) addSeparator(window.split.separators, {{top, left}, {top, right}, bitOf(i)});
        if (bottom != whole.bottom) addSeparator(window.split.separators, {{bottom, left}, {bottom, right}, bitOf(i)});
        if (left != whole.left) addSeparator(window.split.separators, {{top, left}, {bottom, left}, bitOf(i)});
        if (right != whole.right) addSeparator(window.split.separators, {{top, right}, {bottom, right}, bitOf(i)});
    }
}

/// The two edges of an area that a line can be one of.
std::pair<int&, int&> edgesAcross(Edges& area, const SubWindowSeparator& line) {
    if (isHorizontal(line)) return {area.top, area.bottom};
    return {area.left, area.right};
}

int allowedPosition(const TextWindow& window, const SubWindowSeparator& line, int wanted) {
    const int now = line.from.*across(line);
    for (std::size_t i = 1; i < window.split.parts.size(); ++i) {
        if (!(line.subWindows & bitOf(i))) continue;
        Edges area = Edges::of(window.split.parts[i].outer);
        const auto [first, last] = edgesAcross(area, line);
        if (first == now) wanted = std::min(wanted, std::max(now, last - kSmallestPart));
        if (last == now) wanted = std::max(wanted, std::min(now, first + kSmallestPart));
    }
    return wanted;
}

void moveSeparator(TextWindow& window, const SubWindowSeparator& line, int position) {
    const int current = window.split.current;
    const int old = line.from.*across(line);
    const ScreenUpdate update;
    std::ignore = switchSubWindow(kWhole);  // a window without parts stays as it is
    for (std::size_t i = 1; i < window.split.parts.size(); ++i) {
        if (!(line.subWindows & bitOf(i))) continue;
        Edges area = Edges::of(window.split.parts[i].outer);
        const auto [first, last] = edgesAcross(area, line);
        if (first == old) first = position;
        if (last == old) last = position;
        place(window.split.parts[i], area, window.edges);
    }
    findSeparators(window);
    leaveSubWindow();
    for (int i = 1; switchSubWindow(i); ++i) {
        if (inputClient().redrawSubWindowList) inputClient().redrawSubWindowList();
    }
    std::ignore = switchSubWindow(current);
}

/// Shows a thin line where the separator would go, until the button is released.
void dragSeparator(TextWindow& window, SubWindowSeparator line) {
    const Axis at = across(line);
    SubWindowSeparator shown = line;
    while (mouseState().left) {
        shown.from.*at = shown.to.*at = allowedPosition(window, line, mouseState().position.*at);
        const SavedArea under = saveScreenArea(Rect::fromEdges(
            shown.from.row, shown.from.column, shown.to.row + kTenthsPerPixel, shown.to.column + kTenthsPerPixel));
        const OnExit restore([&] { restoreScreenArea(under); });
        drawLine(shown.from, shown.to, colour::kBlack);
        followPointer();
    }
    moveSeparator(window, line, shown.from.*at);
}

const SubWindowSeparator* separatorAt(const TextWindow& window, Point point) {
    for (const SubWindowSeparator& line : window.split.separators) {
        const int offset = point.*across(line) - line.from.*across(line);
        const Axis span = along(line);
        if (offset >= -kGripBefore && offset <= kGripAfter && point.*span > line.from.*span &&
            point.*span < line.to.*span) {
            return &line;
        }
    }
    return nullptr;
}

}  // namespace

void splitTextWindow(std::span<const Edges> parts) {
    TextWindow& window = currentTextWindow();
    std::ignore = switchSubWindow(kWhole);  // a window without parts stays as it is
    const Edges whole = window.edges;
    const auto row = [&](int percent) { return whole.top + whole.height() * percent / kPercent; };
    const auto column = [&](int percent) { return whole.left + whole.width() * percent / kPercent; };

    window.split.parts.assign(parts.size() + 1, {});
    for (TextWindow& part : window.split.parts) copyLayout(window, part);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        TextWindow& part = window.split.parts[i + 1];
        part.virtualArea.reset();
        place(part, {row(parts[i].top), column(parts[i].left), row(parts[i].bottom), column(parts[i].right)}, whole);
    }
    findSeparators(window);
    leaveSubWindow();
}

bool switchSubWindow(int index) {
    TextWindow& window = currentTextWindow();
    if (index < 0 || static_cast<std::size_t>(index) >= window.split.parts.size()) return false;
    copyLayout(window, window.split.parts[window.split.current]);
    copyLayout(window.split.parts[index], window);
    window.split.current = index;
    restoreCursorPos();
    return true;
}

void leaveSubWindow() {
    if (!switchSubWindow(kWhole)) return;
    clearTextWindow();
    for (const SubWindowSeparator& line : currentTextWindow().split.separators) {
        const Point start = line.from - (isHorizontal(line) ? Point{kTenthsPerPixel, 0} : Point{0, kTenthsPerPixel});
        drawBevelLine(toPixels(start), toPixels(line.to.*along(line) - line.from.*along(line)),
                      isHorizontal(line) ? BevelDirection::Horizontal : BevelDirection::Vertical);
    }
}

bool subWindowMouse() {
    TextWindow& window = currentTextWindow();
    const MouseState& mouse = mouseState();
    const bool pressed = mouse.left && !mouse.previous.left;
    if (mouse.left && !pressed) return false;

    if (const SubWindowSeparator* line = separatorAt(window, mouse.position)) {
        setMouseCursor(kHoverShape + (isHorizontal(*line) ? pointer_shape::kNorthSouth : pointer_shape::kWestEast));
        if (pressed) dragSeparator(window, *line);
        return pressed;
    }
    if (mouseCursorShape() > kHoverShape) setMouseCursor(pointer_shape::kArrow);
    if (!pressed || !inputClient().browseSubWindowList) return false;

    for (int i = 1; i < static_cast<int>(window.split.parts.size()); ++i) {
        if (i == window.split.current || !window.split.parts[i].outer.contains(mouse.position)) continue;
        std::ignore = switchSubWindow(i);
        const KeyCode ending = inputClient().browseSubWindowList();
        inputState().pendingEvent = ending;
        return true;
    }
    return false;
}

}  // namespace tuvak::inline screen
