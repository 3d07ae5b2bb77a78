#include "screen/frames.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "runtime/scoped.h"
#include "screen/buttons.h"
#include "screen/cell_output.h"
#include "screen/cursor.h"
#include "screen/drawing.h"
#include "screen/screen_fonts.h"
#include "screen/text_metrics.h"
#include "screen/translation.h"
#include "screen/virtual_area.h"

namespace tuvak::inline screen {
namespace {

using namespace window_flag;

constexpr int kBarPadding = 30;
constexpr int kBarTextIndent = 20;
constexpr int kPlateRim = 40;
constexpr int kPlateBorder = 80;
constexpr int kNarrowestTitleBand = 160;
constexpr CellAttribute kPlateAttribute = makeAttribute(colour::kBlack, colour::kLightGrey);

struct FrameStyle {
    char16_t topLeft, top, topRight, left, right, bottomLeft, bottom, bottomRight;
};

const FrameStyle& styleOf(const TextWindow& window) {
    static constexpr FrameStyle kNone{u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' '};
    static constexpr FrameStyle kDouble{u'╔', u'═', u'╗', u'║', u'║', u'╚', u'═', u'╝'};
    static constexpr FrameStyle kSingle{u'┌', u'─', u'┐', u'│', u'│', u'└', u'─', u'┘'};
    static constexpr FrameStyle kBars{u'┙', u'▀', u'┑', u'▌', u'▐', u'┕', u'▄', u'┍'};
    static constexpr std::array kStyles{kNone, kDouble, kSingle, kBars, kDouble, kBars, kNone, kNone};
    return kStyles[(window.openFlags & kStyleMask) / kDoubleFrame];
}

[[nodiscard]] bool drawsSide(unsigned side) {
    const TextWindow& window = currentTextWindow();
    return currentTextWindowIndex() != kNoWindow && window.hasSide(side) && !(window.openFlags & kNoCopy);
}

/// Line characters must have the size of the window's cells, whatever font the titles have.
void drawLineCharacters(Point corner, std::u16string_view characters) {
    TextWindow& window = currentTextWindow();
    const ScopedValue cursor(window.cursor, window.cursor);
    drawCellRun({corner.row + window.cell.ascent(), corner.column}, characters,
                withFontSlot(window.style.frame, fontSlotOf(window.style.fill)));
}

/// Draws the line of the top or bottom side, and returns the part between its corners.
Rect drawLineOfSide(unsigned side) {
    const TextWindow& window = currentTextWindow();
    const FrameStyle& style = styleOf(window);
    const bool top = side == kTopSide;
    Rect free = windowSideRect(side);
    std::u16string line(free.width / window.cell.width, top ? style.top : style.bottom);
    if (line.empty()) return {};
    if (window.hasSide(kRightSide)) line.back() = top ? style.topRight : style.bottomRight;
    if (window.hasSide(kLeftSide)) line.front() = top ? style.topLeft : style.bottomLeft;
    drawLineCharacters(free.corner(), line);

    if (window.hasSide(kLeftSide))
        free = Rect::fromEdges(free.top, free.left + window.cell.width, free.bottom(), free.right());
    if (window.hasSide(kRightSide)) free.width -= window.cell.width;
    return free;
}

/// Writes the first line of a text into a strip, centred in its height.
void drawCaption(Rect strip, std::string_view text, CellAttribute attribute, Alignment alignment) {
    constexpr char kAlignLeft = 22;
    if (text.empty() || strip.width <= 0) return;
    std::size_t length = 0;
    std::size_t last = 0;
    while (length < text.size() && text[length] != '\r' && text[length] != '\n') {
        last = length;
        length += codedSizeAt(text, length);
    }
    if (length > 0 && text[last] == kAlignLeft) alignment = Alignment::Left;

    const TextExtent extent = measureText(text.substr(0, length), attribute, strip.width);
    if (extent.width == 0) return;
    const Point position{strip.top + std::max(0, strip.height - extent.height()) / 2 + extent.ascent,
                         strip.left + alignmentIndent(alignment, strip.width - extent.width)};
    drawTextAt(position, text.substr(0, extent.fittedLength), attribute,
               {.layout = {.limit = extent.width}, .keepCursor = true});
}

/// The buttons of the title bar are counted from the right.
Rect titleButtonRect(int index) {
    constexpr int kLargestButton = 160;
    const TextWindow& window = currentTextWindow();
    const Rect bar = windowSideRect(kTopSide);
    const int size = std::min(bar.height, std::max(std::min(window.cell.height, kLargestButton), window.cell.width));
    const int gap = (bar.height - size) / 2;
    return {bar.top + gap, bar.right() - gap - (index + 1) * size, size, size};
}

/// Returns the width that the buttons take.
int drawTitleButtons() {
    constexpr std::array kSymbols{ButtonSymbol::Close, ButtonSymbol::Left};
    TextWindow& window = currentTextWindow();
    const int requested = std::exchange(screenState().titleButtonRequest, 0);
    if (!screenState().graphicScreen) return 0;
    window.frame.titleButtons = std::clamp<int>(requested, window.frame.titleButtons, kSymbols.size());
    for (int index = 0; index < window.frame.titleButtons; ++index)
        drawArrowButton(titleButtonRect(index), kSymbols[index]);
    return window.frame.titleButtons * titleButtonRect(0).width;
}

void drawHorizontalSide(unsigned side, CellAttribute attribute, std::string_view text, Alignment alignment) {
    if (!drawsSide(side)) return;
    const ScreenUpdate update;
    const OutsideVirtualArea onScreen;
    TextWindow& window = currentTextWindow();
    Rect free = windowSideRect(side);
    if (window.frame.fixed) {
        clearInWindow(free, window.style.frame);
        free = Rect::fromEdges(free.top, free.left + kBarTextIndent, free.bottom(), free.right() - kBarTextIndent);
    } else {
        window.style.frame = completedAttribute(attribute, window.style.fill);
        free = drawLineOfSide(side);
    }
    if (side == kTopSide) free.width -= drawTitleButtons();
    drawCaption(free, text, window.style.frame, alignment);
}

void drawVerticalSide(unsigned side, CellAttribute attribute) {
    TextWindow& window = currentTextWindow();
    if (!drawsSide(side) || window.frame.fixed) return;
    const ScreenUpdate update;
    const OutsideVirtualArea onScreen;
    window.style.frame = completedAttribute(attribute, window.style.fill);
    const char16_t line = side == kLeftSide ? styleOf(window).left : styleOf(window).right;
    const int column = side == kLeftSide ? window.outer.left : window.outer.right() - window.cell.width;
    const int top = window.outer.top + (window.hasSide(kTopSide) ? window.cell.height : 0);
    const int bottom = window.outer.bottom() - (window.hasSide(kBottomSide) ? window.cell.height : 0);
    for (int row = top; row + window.cell.height <= bottom; row += window.cell.height) {
        drawLineCharacters({row, column}, {&line, 1});
    }
}

/// A ridge, lit from the top left.
void drawPanelBorder(Rect outer) {
    constexpr std::array kBands{colour::kLightGrey, colour::kWhite,     colour::kLightGrey,
                                colour::kLightGrey, colour::kLightGrey, colour::kGrey};
    for (std::size_t ring = 0; ring < kBands.size(); ++ring) {
        draw3dFrame(inset(toPixels(outer), static_cast<int>(ring)), 1, kBands[ring], kBands[kBands.size() - 1 - ring]);
    }
}

int panelSideWidth(unsigned flags) {
    return flags & kSideTitled ? kPlateBorder : flags & kDialog ? 2 * kPlateBorder : screenState().panelFrameWidth;
}

int titleBarHeight(const TitledWindow& request) {
    return request.title.empty() ? 0 : panelBarHeight(request.frameAttribute) + request.extraTitleRoom;
}

int bottomBarHeight(const TitledWindow& request) {
    return request.bottomText.empty() ? 0 : panelBarHeight(request.frameAttribute);
}

/// The panel that holds as many cells of text as a frame of characters in the requested area would.
Rect panelArea(const TitledWindow& request) {
    ScreenState& screen = screenState();
    const Size room = currentWindowRecord().screenSize;
    const CellMetrics& cell = fontOf(request.attribute).cell;
    const int sideWidth = panelSideWidth(request.flags);
    Rect area = request.area;
    if (area.height <= 0 || area.height > room.height) area = {0, area.left, room.height, area.width};
    if (area.width <= 0 || area.width > room.width) area = {area.top, 0, area.height, room.width};

    const int rows = area.height / cell.height;
    const Size extra = std::exchange(screen.extraPanelSize, {});
    area.height = (rows >= 2 ? rows - 2 : rows) * cell.height + titleBarHeight(request) + bottomBarHeight(request) +
                  2 * kPanelBorder + extra.height;
    const int textWidth = roundedDown(area.width - (sideWidth > 0 ? 2 * cell.width : 0), cell.width);
    area.width = std::max(textWidth, 0) + 2 * sideWidth + extra.width;
    area.left += screen.panelColumnOffset;
    return area;
}

[[nodiscard]] bool openCharacterFrame(const TitledWindow& request) {
    const bool plate = (request.flags & (kSideTitled | kDialog)) != 0;
    if (!openTextWindow(request.area, request.attribute, request.flags & ~kPanel,
                        plate ? WindowFit::Exact : WindowFit::Fitted)) {
        return false;
    }
    const CellAttribute frame = attrWithScheme(request.frameAttribute, currentTextWindow().style.fill);
    currentTextWindow().style.frame = frame;
    if (request.flags & kSideTitled) {
        drawSideTitledFrame(request.title, request.attribute, frame);
    } else if (request.flags & kDialog) {
        drawDialogFrame(request.title, request.attribute, frame);
    } else {
        const Alignment alignment = screenState().titleAlignment.value_or(Alignment::Centred);
        drawWindowRightSide(frame);
        drawWindowLeftSide(frame);
        drawWindowTopSide(frame, request.title, alignment);
        drawWindowBottomSide(frame, request.bottomText, alignment);
    }
    return true;
}

/// Turns the current window into a raised plate without sides.
TextWindow& beginPlate(CellAttribute attribute, CellAttribute frameAttribute, CellAttribute surface) {
    TextWindow& window = currentTextWindow();
    window.style.text = window.style.fill = completedAttribute(attribute, window.style.fill);
    window.style.frame = completedAttribute(frameAttribute, window.style.fill);
    window.openFlags &= ~kAllSides;
    window.frame.fixed = true;
    clearInWindow(window.outer, surface);
    drawButtonFrame(window.outer, ButtonStyle::Raised);
    return window;
}

/// Gives the window its edges, which on the text screen must lie between cells.
void finishPlate(TextWindow& window, Edges edges) {
    if (const CellMetrics& cell = window.cell; !screenState().graphicScreen) {
        edges = {roundedUp(edges.top, cell.height), roundedUp(edges.left, cell.width),
                 roundedDown(edges.bottom, cell.height), roundedDown(edges.right, cell.width)};
    }
    window.edges = edges;
    clearTextWindow();
}

/// A sunken strip in the frame attribute with a centred title.
void drawTitleField(Rect field, std::string_view title, CellAttribute attribute) {
    clearInWindow(field, attribute);
    drawCaption(field, title, attribute, Alignment::Centred);
    draw3dFrame(inset(field, -kTenthsPerPixel), kTenthsPerPixel, colour::kGrey, colour::kWhite);
}

/// The rim of a plate: on the text screen, where text cannot leave its cells, a whole cell.
Size plateRim() {
    const ScreenState& screen = screenState();
    return screen.graphicScreen ? Size{kPlateRim, kPlateRim} : Size{screen.cell.height, screen.cell.width};
}

}  // namespace

int panelBarHeight(CellAttribute frameAttribute) { return fontOf(frameAttribute).cell.height + kBarPadding; }

Rect windowSideRect(unsigned side) {
    const TextWindow& window = currentTextWindow();
    const bool bar = window.frame.fixed && window.hasSide(side);
    const Rect inside = bar ? inset(window.outer, kPanelBorder) : window.outer;
    const int height = !bar               ? window.cell.height
                       : side == kTopSide ? window.frame.titleHeight
                                          : window.frame.bottomHeight;
    if (window.frame.fixed && !bar) {
        const Edges& edges = window.edges;
        return {side == kTopSide ? edges.top : edges.bottom - height, edges.left, height, edges.width()};
    }
    return {side == kTopSide ? inside.top : inside.bottom() - height, inside.left, height, inside.width};
}

bool openPanel(const TitledWindow& request) {
    const ScreenUpdate update;
    if (!openTextWindow(request.area, request.attribute, request.flags & ~kAllSides, WindowFit::Exact)) return false;
    TextWindow& window = currentTextWindow();
    const int sideWidth = panelSideWidth(request.flags);
    window.frame.fixed = true;
    window.style.frame = completedAttribute(request.frameAttribute, screenState().defaultFrameAttribute);
    window.frame.titleHeight = titleBarHeight(request);
    window.frame.bottomHeight = bottomBarHeight(request);
    window.openFlags |= (sideWidth > 0 ? kLeftSide | kRightSide : 0) | (window.frame.titleHeight > 0 ? kTopSide : 0) |
                        (window.frame.bottomHeight > 0 ? kBottomSide : 0);
    window.edges = {window.outer.top + kPanelBorder + window.frame.titleHeight, window.outer.left + sideWidth,
                    window.outer.bottom() - kPanelBorder - window.frame.bottomHeight, window.outer.right() - sideWidth};

    drawPanelBorder(window.outer);
    clearTextWindow();
    const Alignment alignment = screenState().titleAlignment.value_or(Alignment::Left);
    drawWindowTopSide(window.style.frame, request.title, alignment);
    drawWindowBottomSide(window.style.frame, request.bottomText, alignment);
    return true;
}

bool showTextWindow(const TitledWindow& request) {
    const std::string title = translateText(request.title);
    const std::string bottomText = translateText(request.bottomText);
    TitledWindow window = request;
    window.title = title;
    window.bottomText = bottomText;
    window.attribute = completedAttribute(request.attribute, screenState().defaultAttribute);
    window.frameAttribute = completedAttribute(request.frameAttribute, screenState().defaultFrameAttribute);

    const ScreenUpdate update;
    const bool panel = usesPanels() || (usesFontSlots() && request.flags & kPanelInFullGraphics);
    if (panel) window.area = panelArea(window);
    if (!(panel ? openPanel(window) : openCharacterFrame(window))) return false;
    setupVirtualArea();
    return true;
}

void drawWindowTopSide(CellAttribute attribute, std::string_view title, Alignment alignment) {
    drawHorizontalSide(kTopSide, attribute, title, alignment);
}

void drawWindowBottomSide(CellAttribute attribute, std::string_view text, Alignment alignment) {
    drawHorizontalSide(kBottomSide, attribute, text, alignment);
}

void drawWindowLeftSide(CellAttribute attribute) { drawVerticalSide(kLeftSide, attribute); }
void drawWindowRightSide(CellAttribute attribute) { drawVerticalSide(kRightSide, attribute); }

void addWindowSide(unsigned side, unsigned style) {
    TextWindow& window = currentTextWindow();
    if (currentTextWindowIndex() == kNoWindow || window.hasSide(side) || window.virtualArea) return;
    if (!(window.openFlags & kStyleMask)) window.openFlags |= style & kStyleMask;
    window.openFlags |= side;
    const int height = window.frame.fixed ? panelBarHeight(window.style.frame) : window.cell.height;
    const int width = window.frame.fixed ? 0 : window.cell.width;
    if (side == kTopSide) window.edges.top += height;
    if (side == kBottomSide) window.edges.bottom -= height;
    if (side == kLeftSide) window.edges.left += width;
    if (side == kRightSide) window.edges.right -= width;
    if (window.frame.fixed && side == kTopSide) window.frame.titleHeight = height;
    if (window.frame.fixed && side == kBottomSide) window.frame.bottomHeight = height;

    const Point home = window.home();
    const int lastRow = std::max(home.row, window.edges.bottom - window.cell.descent);
    window.cursor = {std::clamp(window.cursor.row, home.row, lastRow), std::max(window.cursor.column, home.column)};
    restoreCursorPos();
}

int measureWindowTitle(unsigned flags, std::string_view title, CellAttribute attribute) {
    constexpr int kDialogMargins = 140;
    const int width = measureText(title, completedAttribute(attribute, screenState().defaultFrameAttribute)).width;
    if (flags & kSideTitled) return width + 2 * kPlateRim;
    if (flags & kDialog) return std::max(width, kNarrowestTitleBand) + kDialogMargins;
    return width + 2 * (kPanelBorder + kBarTextIndent);
}

void drawSideTitledFrame(std::string_view title, CellAttribute attribute, CellAttribute frameAttribute) {
    const ScreenUpdate update;
    TextWindow& window = beginPlate(attribute, frameAttribute, attribute);
    const Rect outer = window.outer;
    const Size rim = plateRim();
    int left = outer.left + kPlateRim;
    if (!title.empty()) {
        const int width = std::min(measureText(title, window.style.frame).width, outer.width / 2);
        const Rect field{outer.top + rim.height, outer.left + rim.width, outer.height - 2 * rim.height, width};
        drawTitleField(field, title, window.style.frame);
        left = field.right() + kPlateRim;
    }
    finishPlate(window, {outer.top + kPlateBorder, left, outer.bottom() - kPlateBorder, outer.right() - kPlateRim});
}

void drawDialogFrame(std::string_view title, CellAttribute attribute, CellAttribute frameAttribute) {
    const ScreenUpdate update;
    TextWindow& window = beginPlate(attribute, frameAttribute, kPlateAttribute);
    const Rect outer = window.outer;
    const Size rim = plateRim();
    int top = outer.top + kPlateBorder;
    if (!title.empty()) {
        const int padding = screenState().graphicScreen ? kBarPadding : 0;
        const int side = std::max(rim.width, kPlateBorder);
        const Rect field{outer.top + (screenState().graphicScreen ? kPanelBorder : rim.height), outer.left + side,
                         fontOf(window.style.frame).cell.height + padding, outer.width - 2 * side};
        drawTitleField(field, title, window.style.frame);
        top = field.bottom() + kPanelBorder;
    }
    finishPlate(window, {top, outer.left + kPlateBorder, outer.bottom() - kPlateBorder, outer.right() - kPlateBorder});
    draw3dFrame(inset(window.edges.rect(), -kTenthsPerPixel), kTenthsPerPixel, colour::kGrey, colour::kWhite);
}

Rect closeButtonRect() { return currentTextWindow().frame.titleButtons > 0 ? titleButtonRect(0) : Rect{}; }

}  // namespace tuvak::inline screen
