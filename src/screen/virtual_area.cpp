/*
 * Gives a text window content larger than itself and scrolls it. Setup takes the pending size,
 * cuts the window's edges to make room for the bars, and then makes a canvas for the whole
 * content. Drawing goes through a `DrawingTarget`, which leads to that canvas; reporting a change
 * copies the part in view to the canvas of the window's record. The mouse and the request to show
 * an area both end in `scrollVirtualArea`, which limits the view, copies the content anew and
 * moves the thumbs.
 */
#include "screen/virtual_area.h"

#include <algorithm>
#include <utility>

#include "runtime/error_report.h"
#include "screen/cell_output.h"

namespace tuvak::inline screen {
namespace {

/// Copies a part of a window's content to the screen, as far as it is in view.
void showContent(const TextWindow& window, PixelRect area) {
    VirtualArea& content = *window.virtualArea;
    WindowRecord& record = windowRecord(window.owner.record);
    const PixelRect frame = toPixels(window.edges.rect());
    const PixelPoint view = toPixels(content.view);
    // A change outside the view needs no copying: it stays in the content's canvas until scrolling
    // brings it into view.
    area = area.intersected(PixelRect::at(view, frame.size()));
    if (area.empty() || window.state == WindowState::Hidden) return;
    // From the content to the screen: with the window's corner at row 20 and the view at row 50,
    // row 60 of the content lands on row 30.
    const PixelRect onScreen = area.moved(frame.corner() - view);
    record.canvas.restore(content.canvas.save(area), onScreen.corner());
    invalidateScreenRect(record, onScreen);
}

/// How far the view can move, in steps of a cell.
int stepCount(int content, int view, int cell) { return std::max(0, roundedUp(content - view, cell) / cell); }

ScrollRange rangeOf(int content, int view, int cell) {
    // Positions count from 1, so there is one more than there are steps. Content of 1005, a view
    // of 200 and a cell of 10 give 805, rounded up to 81 steps and 82 positions.
    return {.visible = view / cell, .count = stepCount(content, view, cell) + 1, .total = content / cell + 1};
}

/// The nearest start of a view that shows the stretch, or its beginning.
int revealing(int view, int viewLength, int start, int length) {
    // With a view of 20 at 0, a stretch of 5 at 30 moves it to 15, just enough to show the end. A
    // stretch of 40 would need 50, so its beginning at 30 wins.
    return std::min(start, std::max(view, start + length - viewLength));
}

/// `asked` tells along which axes the size was asked for; there the content that fits only without the other axis's
/// bar keeps its size and gets a bar too.
void addScrollBars(TextWindow& window, VirtualArea& content, Size asked) {
    const Size thickness = scrollBarThickness(window);
    const Edges whole = window.edges;
    bool taller = content.size.height > whole.height();
    bool wider = content.size.width > whole.width();
    // One bar can make the other necessary: content 790 wide fits into 800, but not beside a
    // vertical bar of 20.
    if (taller && !wider && asked.width != 0) wider = content.size.width > whole.width() - thickness.width;
    if (wider && !taller && asked.height != 0) taller = content.size.height > whole.height() - thickness.height;
    if (taller) window.edges.right -= thickness.width;
    if (wider) window.edges.bottom -= thickness.height;
    // This refers to the edges already cut, while `whole` keeps the former ones; the bars fill the
    // strips between the two.
    const Edges& view = window.edges;
    // Along an axis without a bar, the content gives way to the other bar.
    if (!taller) content.size.height = view.height();
    if (!wider) content.size.width = view.width();

    if (taller) {
        content.verticalBar =
            scrollBarInit(Orientation::Vertical, Rect::fromEdges(view.top, view.right, view.bottom, whole.right),
                          rangeOf(content.size.height, view.height(), window.cell.height));
    }
    if (wider) {
        content.horizontalBar =
            scrollBarInit(Orientation::Horizontal, Rect::fromEdges(view.bottom, view.left, whole.bottom, view.right),
                          rangeOf(content.size.width, view.width(), window.cell.width));
    }
    // The corner where both bars meet. With only one bar, a side of this rectangle is 0.
    clearInWindow(Rect::fromEdges(view.bottom, view.right, whole.bottom, whole.right),
                  makeAttribute(colour::kBlack, colour::kLightGrey));
}

/// The steps by which the mouse moves a view; nothing when it is not on the bar.
std::optional<int> stepsByMouse(ScrollBar& bar, const PointerState& pointer) {
    if (bar.area.empty()) return std::nullopt;
    // The hit test can move the position itself, so the distance is taken from the old one. A
    // distance of 0 still means that the mouse was on the bar.
    const int before = bar.range.position;
    switch (scrollBarHitTest(bar, pointer)) {
        case ScrollAction::Outside: return std::nullopt;
        case ScrollAction::LineBack: return -1;
        case ScrollAction::LineForward: return 1;
        case ScrollAction::PageBack: return -bar.range.visible;
        case ScrollAction::PageForward: return bar.range.visible;
        case ScrollAction::Moved:
        case ScrollAction::Nothing: break;
    }
    return bar.range.position - before;
}

}  // namespace

Size scrollBarThickness(const TextWindow& window) {
    constexpr int kGraphicThickness = 160;
    if (screenState().graphicScreen) return {kGraphicThickness, kGraphicThickness};
    return {window.cell.height, 2 * window.cell.width};
}

void setupVirtualArea() {
    constexpr int kMostCells = 100'000;
    if (screenState().pendingVirtualSize == Size{} || !threadDrawsOnScreen()) return;
    // The request is cleared before the checks, so a refused size is not tried again by the next
    // call.
    const Size wanted = std::exchange(screenState().pendingVirtualSize, {});
    TextWindow& window = currentTextWindow();
    // A positive value counts cells, a negative one is a length as it stands, and 0 takes the
    // window's own. With a cell of 20, both 30 and -600 give 600.
    const auto length = [&](int value, int cell, int own) {
        return value > 0 ? std::min(value, kMostCells) * cell : value < 0 ? -value : own;
    };
    Size size{length(wanted.height, window.cell.height, window.edges.height()),
              length(wanted.width, window.cell.width, window.edges.width())};
    if (size.height < window.edges.height() || size.width < window.edges.width()) {
        return raiseRuntimeError(Error::VirtualAreaTooSmall);
    }
    if (!isPictureSizeAllowed(toPixels(size))) return raiseRuntimeError(Error::NoRoomForWindow);
    if (!screenState().graphicScreen) {
        size = {roundedUp(size.height, window.cell.height), roundedUp(size.width, window.cell.width)};
    }

    const ScreenUpdate update;
    // Without a virtual area, a `DrawingTarget` made for the content leads to the screen, where
    // the bars belong.
    window.virtualArea.reset();
    auto content = std::make_shared<VirtualArea>(VirtualArea{.size = size});
    // This comes before the canvas is made, because it can still change the content's size.
    addScrollBars(window, *content, wanted);
    content->canvas =
        Canvas(toPixels(content->size), currentWindowRecord().canvas.cellSize(), Canvas::Painting::AtOnce);
    window.virtualArea = std::move(content);
    clearTextWindow();
}

void scrollVirtualArea(Point view) {
    const TextWindow& window = currentTextWindow();
    if (!window.virtualArea) return;
    VirtualArea& content = *window.virtualArea;
    // The inner `max` keeps the upper limit from falling below 0, which `std::clamp` does not
    // permit.
    view = {std::clamp(view.row, 0, std::max(0, content.size.height - window.edges.height())),
            std::clamp(view.column, 0, std::max(0, content.size.width - window.edges.width()))};
    if (!screenState().graphicScreen) {
        view = {roundedDown(view.row, window.cell.height), roundedDown(view.column, window.cell.width)};
    }
    if (view == content.view) return;

    const ScreenUpdate update;
    content.view = view;
    showContent(window, content.canvas.bounds());
    // Rounded up like the step count, so the furthest view gets the last position: 805 with a cell
    // of 10 gives 82.
    listScrollThumb(content.verticalBar, roundedUp(view.row, window.cell.height) / window.cell.height + 1);
    listScrollThumb(content.horizontalBar, roundedUp(view.column, window.cell.width) / window.cell.width + 1);
}

void scrollWindowToRect(Rect area) {
    const TextWindow& window = currentTextWindow();
    if (!window.virtualArea) return;
    const Point view = window.virtualArea->view;
    const Edges& edges = window.edges;
    // Subtracting the window's corner turns the area into content coordinates; the view plays no
    // part, as text is placed as if unscrolled.
    scrollVirtualArea({revealing(view.row, edges.height(), area.top - edges.top, area.height),
                       revealing(view.column, edges.width(), area.left - edges.left, area.width)});
}

bool scrollVirtualAreaByMouse(const PointerState& pointer) {
    const TextWindow& window = currentTextWindow();
    if (!window.virtualArea) return false;
    VirtualArea& content = *window.virtualArea;
    const auto rows = stepsByMouse(content.verticalBar, pointer);
    const auto columns = rows ? std::nullopt : stepsByMouse(content.horizontalBar, pointer);
    scrollVirtualArea(content.view +
                      Point{rows.value_or(0) * window.cell.height, columns.value_or(0) * window.cell.width});
    return rows || columns;
}

DrawingTarget::DrawingTarget(Layer layer) {
    if (!threadDrawsOnScreen()) return;
    const TextWindow& window = currentTextWindow();
    // With no text window open there is no owner to ask, so the current record is used.
    record_ = currentTextWindowIndex() == kNoWindow ? &currentWindowRecord() : &windowRecord(window.owner.record);
    canvas_ = &record_->canvas;
    if (layer == Layer::Content && window.virtualArea) {
        scrolled_ = &window;
        canvas_ = &window.virtualArea->canvas;
        // The view is left out of the origin on purpose: `showContent` applies it when it copies.
        origin_ = toPixels(window.edges.rect().corner());
    }
}

void DrawingTarget::changed(PixelRect area) const {
    // The area is in canvas coordinates, as `place` gives them. In a thread that draws nothing
    // `record_` is null, so test the target before calling this.
    scrolled_ ? showContent(*scrolled_, area) : invalidateScreenRect(*record_, area);
}

}  // namespace tuvak::inline screen
