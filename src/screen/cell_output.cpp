/*
 * Draws texts that hold codes into the current text window. TextItems splits a text into
 * characters and codes, characters of one attribute are gathered into a run, and drawCellRun draws
 * the run and returns the width by which the position moves on. A text without a limit goes
 * through TextFlow, which feeds lines, scrolls and counts pages, while one with a limit is
 * measured first and stays on one line. Drawing a run also moves the window's cursor, so the
 * functions here set or restore it once the text is out. All of them work on the window that is
 * current, which has to be chosen beforehand.
 */
#include "screen/cell_output.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "graphics/picture_store.h"
#include "runtime/scoped.h"
#include "screen/channels.h"
#include "screen/cursor.h"
#include "screen/drawing.h"
#include "screen/frames.h"
#include "screen/line_pictures.h"
#include "screen/screen_fonts.h"
#include "screen/text_items.h"
#include "screen/text_metrics.h"
#include "screen/virtual_area.h"

namespace tuvak::inline screen {
namespace {

/// Leads a text through the current window: its runs, line ends, scrolling and full pages.
class TextFlow {
public:
    enum class Bounds {
        Window,  ///< lines start at the window's left edge and scroll at its bottom
        Free,    ///< lines start below each other, wherever that is
    };
    // Counted is only a wish: lines count towards a page just in a bounded flow and in a window
    // whose index is above kMessageWindow.
    enum class Paging { Counted, Ignored };

    // The initialisers lean on the order of the fields: area_ is ready before lineStart_, and
    // bounded_ before wraps_ and paged_.
    TextFlow(Point start, Bounds bounds, bool wraps, Paging paging)
        : window_(currentTextWindow()),
          area_(window_.contentArea()),
          position_(start),
          lineStart_(bounds == Bounds::Window ? area_.left : start.column),
          bounded_(bounds == Bounds::Window),
          wraps_(bounded_ && wraps && !textWindows().rawOutput),
          paged_(bounded_ && paging == Paging::Counted && currentTextWindowIndex() > kMessageWindow) {}

    /// False when the user stopped the output at a full page.
    bool write(std::u16string_view text, CellAttribute attribute) {
        // Sets font_, which is null until now and which take() needs for its first character.
        useAttribute(attribute);
        for (TextItems items(text, attribute); items.next();) {
            // After a stop the rest of the text and the noted pictures are left out, but
            // position() still tells where the output ended.
            if (!take(items)) return false;
        }
        // Only a code or a wrap draws the gathered characters, so those after the last one still
        // wait here.
        drawPending();
        drawPictures();
        // A text without a line feed still takes one line of the page.
        if (paged_) window_.pageLines = std::max(window_.pageLines, 1);
        return true;
    }

    Point position() const { return position_; }

private:
    bool take(const TextItems& items) {
        using Kind = TextItems::Kind;
        if (items.kind() == Kind::Character) return addCharacter(items.character(), items.advance(*font_));
        // The run belongs to the old attribute and position, so it is drawn before either changes
        // below.
        drawPending();
        if (items.kind() == Kind::Picture) notePicture(items.units());
        useAttribute(items.attribute());
        // The advance is that of the new attribute's font, as useAttribute() has just switched it.
        position_.column = items.kind() == Kind::CarriageReturn ? lineStart_ : position_.column + items.advance(*font_);
        return items.kind() != Kind::LineFeed || feedLine();
    }

    /// Drawn when the text is out, so that the blanks of its field do not cover it.
    void notePicture(std::u16string_view units) {
        std::string reference;
        // Each unit becomes one byte, so the text of a reference has to fit in single bytes.
        for (const char16_t unit : units) reference += static_cast<char>(unit);
        pictures_.push_back({std::move(reference), lineCorner(position_, font_->cell), font_->cell});
    }

    void drawPictures() {
        for (const LinePicture& picture : pictures_) {
            linePictureDrawer()(picture.reference, toPixels(picture.corner),
                                toPixels(Size{picture.cell.height, picture.cell.width}));
        }
        pictures_.clear();
    }

    void useAttribute(CellAttribute attribute) {
        attribute_ = attribute;
        font_ = &fontOf(attribute);
    }

    bool addCharacter(char16_t character, int advance) {
        const int column = position_.column + pendingWidth_;
        // The gathered run is not yet part of position_, so its width is added first. With a right
        // edge of 1000, a character of 80 at column 920 still fits and one at 930 goes to the next
        // line. At the left edge nothing wraps, so a character wider than the window does not
        // leave an empty line above it.
        if (wraps_ && column + advance > area_.right() && column > area_.left) {
            drawPending();
            if (!feedLine()) return false;
        }
        pending_ += character;
        pendingWidth_ += advance;
        return true;
    }

    void drawPending() {
        if (pending_.empty()) return;
        position_.column += drawCellRun(position_, pending_, attribute_);
        pending_.clear();
        pendingWidth_ = 0;
        // Only paged flows set this, and feedLine() asks for Enter only once it is set.
        window_.hasOutput = window_.hasOutput || paged_;
    }

    bool feedLine() {
        const CellMetrics& line = font_->cell;
        // The count goes up even while nothing has been shown, because it stands first in the
        // condition. A window 2500 high with lines of 160 holds 15, so the prompt comes when the
        // count reaches 16.
        if (paged_ && ++window_.pageLines > area_.height / line.height && window_.hasOutput) {
            if (!pressEnterPrompt()) return false;
            window_.pageLines = 1;
        }
        position_.column = lineStart_;
        // The row is a base line, so the next line ends one height and one descent below it. With
        // a bottom of 4000, a height of 160 and a descent of 40, row 3800 still moves down, while
        // row 3820 would end at 4020 and scrolls instead.
        if (bounded_ && position_.row + line.height + line.descent > area_.bottom()) {
            screenRectFill(area_, line.height, window_.fillAttr);
            // Noted pictures are not on the screen yet, so scrolling does not carry them along and
            // their corners are moved by hand.
            for (LinePicture& picture : pictures_) picture.corner.row -= line.height;
        } else {
            position_.row += line.height;
        }
        return true;
    }

    // Taken once, while drawCellRun() asks for the current window each time, so the same window
    // has to stay current for the whole flow.
    TextWindow& window_;
    Rect area_;
    Point position_;
    int lineStart_;
    bool bounded_;
    bool wraps_;
    bool paged_;
    CellAttribute attribute_ = 0;
    const FontSlot* font_ = nullptr;
    std::u16string pending_;
    // Width of pending_ in the current font; the two are cleared together.
    int pendingWidth_ = 0;
    struct LinePicture {
        std::string reference;
        Point corner;
        CellMetrics cell;
    };
    std::vector<LinePicture> pictures_;
};

[[nodiscard]] bool startsInWindow(Point position, CellAttribute attribute) {
    return currentTextWindowIndex() != kNoWindow &&
           currentTextWindow().contentArea().contains(lineCorner(position, fontOf(attribute).cell));
}

/// Draws as much of a text as its limit holds, on one line. Returns where it ended.
Point drawWithinLimit(Point position, std::u16string_view text, CellAttribute attribute, RunLayout layout) {
    // The measure gives the length that fits, the width that alignment needs, and the attribute in
    // which the rest is cleared.
    const TextExtent extent = measureWideText(text, attribute, layout.limit);
    const bool cleared = layout.fill || layout.alignment != Alignment::Left;
    const int end = position.column + layout.limit;
    const int indent = alignmentIndent(layout.alignment, layout.limit - extent.width);
    // Blanks in front of an aligned text: with a limit of 800 and a text of 300, right alignment
    // leaves 500. An indent of 0 would mean no limit, but the run is empty, has no width and draws
    // nothing.
    position.column += drawCellRun(position, {}, attribute, {.limit = indent, .fill = true});

    for (TextItems items(text.substr(0, extent.fittedLength), attribute); items.next();) {
        // The pieces between attribute runs were measured one by one, so the limit is watched once more.
        std::u16string run;
        // Read before the inner loop moves on, since the item that ends the run may carry another
        // attribute. That item draws nothing, so a line feed does not leave the line.
        CellAttribute runAttribute = items.attribute();
        for (bool more = true; more && items.kind() == TextItems::Kind::Character; more = items.next()) {
            run += items.character();
        }
        // The room has to stay above 0, because a limit of 0 would let the run through uncut.
        if (position.column < end) {
            position.column += drawCellRun(position, run, runAttribute, {.limit = end - position.column});
        }
    }
    if (cleared && position.column < end) {
        position.column +=
            drawCellRun(position, {}, extent.endAttribute, {.limit = end - position.column, .fill = true});
    }
    return position;
}

Point drawText(Point position, std::u16string_view text, CellAttribute attribute, const TextOptions& options) {
    TextWindow& window = currentTextWindow();
    // Kept from before the drawing, since each run that is drawn moves the cursor's column.
    const Point cursor = window.cursor;
    if (options.layout.limit > 0) {
        position = drawWithinLimit(position, text, attribute, options.layout);
    } else {
        const auto bounds = startsInWindow(position, attribute) ? TextFlow::Bounds::Window : TextFlow::Bounds::Free;
        TextFlow flow(position, bounds, options.wrap, TextFlow::Paging::Ignored);
        // Pages are not counted here, so the flow cannot be stopped and its result says nothing.
        flow.write(text, attribute);
        position = flow.position();
    }
    window.cursor = options.keepCursor ? cursor : position;
    return position;
}

[[nodiscard]] bool flowAtCursor(std::u16string_view text, CellAttribute attribute) {
    TextWindow& window = currentTextWindow();
    const auto bounds = currentTextWindowIndex() == kNoWindow ? TextFlow::Bounds::Free : TextFlow::Bounds::Window;
    TextFlow flow(window.cursor, bounds, true, TextFlow::Paging::Counted);
    const bool finished = flow.write(text, attribute);
    // Also set after a stop, so the next text goes on where this one ended.
    window.cursor = flow.position();
    return finished;
}

void takePendingBackground(TextWindow& window) {
    if (screenState().pendingBackgroundPicture == 0 || window.background) return;
    // The request is cleared before the picture is looked up, so it is used up even if there is no
    // such picture or it is empty. A window that already has a background returns above and leaves
    // the request for another one.
    const StoredPicture* stored = imageHandleSlot(std::exchange(screenState().pendingBackgroundPicture, 0));
    if (!stored || stored->pixels.empty()) return;
    Picture scaled(toPixels(window.contentArea()).size());
    scaled.pasteScaled(stored->pixels, scaled.bounds(), scaled.bounds());
    window.background = std::make_shared<const Picture>(std::move(scaled));
}

}  // namespace

Point drawWideTextAt(Point position, std::u16string_view text, CellAttribute attribute, TextOptions options) {
    const ScreenUpdate update;
    const Point end = drawText(position, text, attribute, options);
    if (!options.keepCursor) restoreCursorPos();
    return end;
}

Point drawTextAt(Point position, std::string_view text, CellAttribute attribute, TextOptions options) {
    return drawWideTextAt(position, widenText(text), attribute, options);
}

bool drawTextAtCursor(std::string_view text, CellAttribute attribute) {
    return flowAtCursor(widenText(text), attribute);
}

void drawWideTextAtCursor(std::u16string_view text) {
    std::ignore = flowAtCursor(text, currentTextWindow().textAttr);  // a stop at a full page ends just this text
    restoreCursorPos();
}

void drawTextAtCursor(std::string_view text) { drawWideTextAtCursor(widenText(text)); }

Point writeInWindow(Point position, std::optional<CellAttribute> attribute, std::string_view text) {
    if (position.row < 0) return position;
    return drawTextAt(position, text, attribute ? *attribute : cellAt(position).attribute, {.keepCursor = true});
}

void showMessageLine(std::string_view text, MessageLine where) {
    if (currentTextWindowIndex() == kNoWindow) return;
    if (where == MessageLine::BaseWindow && !screenState().messageLine) return;
    // Everything below reads the current window, so the scope has to come first; it lasts until
    // the text is drawn.
    const TextWindowScope scope(where == MessageLine::BaseWindow ? screenState().outputWindow
                                                                 : currentTextWindowIndex());
    const OutsideVirtualArea onScreen;
    const TextWindow& window = currentTextWindow();
    const CellAttribute attribute = window.frameAttr;
    const CellMetrics& font = fontOf(attribute).cell;
    const Rect side = windowSideRect(window_flag::kBottomSide);
    // Centres the line in the side's height. For a side 240 high that ends at 4000 and a font of
    // 160, the line ends at 3960. A side lower than the font gives no shift, and the line stands
    // on the side's bottom.
    const int bottom = side.bottom() - std::max(0, side.height - font.height) / 2;
    drawTextAt({bottom - font.descent, window.edges.left}, text, attribute,
               {.layout = {.limit = window.edges.width(), .fill = true}, .keepCursor = true});
}

void clearTextWindow() {
    TextWindow& window = currentTextWindow();
    if (currentTextWindowIndex() == kNoWindow) {
        clearInWindow(Rect::at({}, currentWindowRecord().screenSize), screenState().defaultAttribute);
        window.cursor = cellPosition({});
        return;
    }
    const ScreenUpdate update;
    const Rect area = window.contentArea();
    // On the graphic screen half of the margin above the text area is cleared too.
    const int overhang = screenState().graphicScreen ? window.margin / 2 : 0;
    fillInWindow(Rect::fromEdges(area.top - overhang, area.left, area.bottom(), area.right()), window.fillAttr,
                 window.fillChar);
    // Comes after the fill, so that the picture lies over it, and before the test, so that a
    // picture just requested is already drawn now.
    takePendingBackground(window);
    if (window.background) drawPicture(*window.background, toPixels(area.corner()));
    window.cursor = window.home();
    // The next text starts a new page and does not ask for Enter until something has been drawn.
    window.pageLines = 0;
    window.hasOutput = false;
    restoreCursorPos();
}

}  // namespace tuvak::inline screen
