/*
 * Lays the entries of a source out as a column of lines, opens a window for them and handles keys
 * and pointer events until one ends the menu. The constructor parses the source once and fixes the
 * top and height of the lines and the size of the whole; the loop in run() then draws, reads a key
 * and passes it to dispatch(), which either changes the current entry or returns the outcome. Tops
 * are relative to the text window, so areas can be worked out only once the menu's window is open.
 * Lines keep the numbering of the source, rules included, because a choice is read from the source
 * again by that number.
 */
#include <algorithm>
#include <vector>

#include "menus/menu.h"
#include "menus/menu_window.h"
#include "runtime/coded_text.h"
#include "runtime/letters.h"
#include "screen/cell_output.h"
#include "screen/drawing.h"
#include "screen/mouse.h"
#include "screen/screen_fonts.h"
#include "screen/text_metrics.h"
#include "screen/window_record.h"

namespace tuvak::inline menus {
namespace {

using Kind = MenuEntry::Kind;

constexpr char kHotKeyMark = '&';
// Rules do not count towards this limit, so there can be more lines than this.
constexpr int kMostItems = 200;
constexpr int kGraphicRuleHeight = 80;

struct Line {
    Kind kind = Kind::Active;
    std::string text;
    std::string hint;
    std::optional<std::size_t> markedAt;  ///< the offset of the letter behind "&"
    int top = 0;
    int height = 0;

    // Without a marked letter the first one serves. An empty text yields 0, since a string may be
    // read at its own size.
    KeyCode hotKey() const { return static_cast<unsigned char>(toLowerCz(text[markedAt.value_or(0)])); }
};

std::string withoutHotKeyMark(std::string text) {
    std::erase(text, kHotKeyMark);
    return text;
}

class TextMenu {
public:
    TextMenu(const MenuSource& source, const MenuColours& colours)
        : source_(source), colours_(colours.completed()), cell_(fontOf(colours_.normal).cell) {
        for (int i = 0, items = 0; i < source.count() && items < kMostItems; ++i) {
            const MenuEntry entry = parseMenuEntry(source.text(i));
            const std::string marked = plainMenuText(entry.shown);
            Line line{entry.kind,  withoutHotKeyMark(marked), std::string(entry.hint), std::nullopt, size_.height,
                      cell_.height};
            // The offset in the marked text is also that of the letter once the marks are gone:
            // "Sa&ve" gives 2, the "v" of "Save". The size test rejects both a text without a mark
            // and one that ends in it.
            if (const auto at = marked.find(kHotKeyMark); at < line.text.size()) line.markedAt = at;
            if (entry.kind == Kind::Rule && graphic()) line.height = kGraphicRuleHeight;
            items += entry.kind != Kind::Rule;
            size_.height += line.height;
            size_.width = std::max(size_.width, measureText(line.text, colours_.normal).width + 2 * cell_.width);
            lines_.push_back(std::move(line));
        }
    }

    MenuOutcome run(const MenuPlace& place) {
        MenuWindow window(MenuStyle::Ending::Close);
        const TitledWindow look{.attribute = colours_.normal,
                                .flags = window_flag::kAllSides | window_flag::kSingleFrame,
                                .frameAttribute = colours_.frame};
        // This also holds for a source without lines, so the window is opened only when there is
        // something to choose.
        if (std::ranges::all_of(lines_, [](const Line& line) { return line.kind == Kind::Rule; }) ||
            !window.open(look, size_, place)) {
            return {.key = key::kEscape};
        }
        // With the right button down the menu starts with no current entry.
        if (!mouseState().right) step(1);
        while (true) {
            draw();
            const Rect area = areaOf(current_.value_or(0));
            const KeyCode code =
                readMenuKey(current_ ? lines_[*current_].hint : "", {area.top + cell_.ascent(), area.right()});
            if (auto outcome = dispatch(code)) return *outcome;
        }
    }

private:
    static bool graphic() { return screenState().graphicScreen; }

    Rect areaOf(int index) const {
        const Edges edges = currentTextWindow().edges;
        return {edges.top + lines_[index].top, edges.left, lines_[index].height, edges.width()};
    }

    /// Lines that the screen has no room for cannot be reached.
    bool isItem(int index) const {
        return lines_[index].kind != Kind::Rule && areaOf(index).bottom() <= currentTextWindow().edges.bottom;
    }

    template <typename Test>
    std::optional<int> findItem(Test matches) const {
        for (int i = 0; i < std::ssize(lines_); ++i) {
            if (isItem(i) && matches(i)) return i;
        }
        return std::nullopt;
    }

    void step(int direction) {
        const int count = static_cast<int>(lines_.size());
        int index = current_.value_or(direction > 0 ? -1 : 0);
        for (int tries = 0; tries < count; ++tries) {
            index = (index + direction + count) % count;
            if (isItem(index)) break;
        }
        current_ = index;
    }

    // An entry that is not active also ends the menu, but the outcome then carries just the key.
    MenuOutcome choose(int index, KeyCode code) const {
        if (lines_[index].kind != Kind::Active) return {.key = code};
        const Rect area = areaOf(index);
        return {index + 1, code, withoutHotKeyMark(plainMenuText(source_.text(index))), index + 1, area.top, area.left};
    }

    std::optional<MenuOutcome> dispatch(KeyCode code) {
        const Point pointer = mouseState().position;
        const auto under = findItem([&](int i) { return areaOf(i).contains(pointer); });
        if (code == key::kUp || code == key::kDown) {
            step(code == key::kUp ? -1 : 1);
        } else if (code == key::kEscape || code == key::kNone) {
            return MenuOutcome{.key = key::kEscape};
        } else if (code == key::kEnter) {
            if (current_) return choose(*current_, code);
        } else if (code == kPointerMoved || code == key::kLeftPress || code == key::kLeftDrag) {
            // A pointer that stays off the items leaves the entry chosen by keyboard alone; only
            // when it leaves an item is the current entry cleared.
            if (under || pointerWasInside_)
                current_ = under && lines_[*under].kind == Kind::Active ? under : std::nullopt;
            pointerWasInside_ = under.has_value();
        } else if (code == key::kLeftRelease || code == key::kDoubleClick) {
            if (under) return choose(*under, key::kEnter);
            // A release on a rule or the frame falls through and keeps the menu open.
            if (!currentTextWindow().outer.contains(pointer)) {
                return MenuOutcome{.key = key::kEscape, .row = pointer.row, .column = pointer.column};
            }
        } else if (const auto hot = findItem([&](int i) { return lines_[i].hotKey() == toLowerCz(code); })) {
            return choose(*hot, code);
        }
        return std::nullopt;
    }

    void drawRule(const Line& line, Rect area) const {
        if (!graphic()) return fillInWindow(area, colours_.frame, line.text.front());
        const PixelRect pixels = toPixels(area);
        // The frame is two pixels high around the middle: in an area 8 pixels high it takes rows 3
        // and 4.
        draw3dFrame(PixelRect{pixels.top + pixels.height / 2 - 1, pixels.left, 2, pixels.width}, 1, colour::kGrey,
                    colour::kWhite);
    }

    void drawItem(const Line& line, Rect area, bool current) const {
        const CellAttribute resting = line.kind == Kind::Active ? colours_.normal : colours_.inactive;
        const CellAttribute lit = line.kind == Kind::Active ? colours_.current : inverseAttribute(colours_.inactive);
        const CellAttribute attribute = current ? lit : resting;
        std::string face = line.text;
        if (line.markedAt && !graphic() && !current && line.kind == Kind::Active) {
            // The escape behind the letter goes in first, because inserting the one before it
            // would shift the offset.
            face.insert(*line.markedAt + codedSizeAt(face, *line.markedAt), attributeEscape(attribute));
            face.insert(*line.markedAt, attributeEscape(colours_.hotKey));
        }
        drawTextAt({area.top + cell_.ascent(), area.left}, " " + face, attribute,
                   {.layout = {.limit = area.width, .fill = true}, .keepCursor = true, .wrap = false});
        if (!line.markedAt || !graphic()) return;
        // The leading blank is measured too, as the text is drawn behind one.
        const auto edge = [&](std::size_t at) {
            return area.left + measureText(" " + line.text.substr(0, at), attribute).width;
        };
        const int row = area.bottom() - kTenthsPerPixel;
        drawLine(Point{row, edge(*line.markedAt)}, Point{row, edge(*line.markedAt + 1) - kTenthsPerPixel},
                 foregroundOf(attribute));
    }

    void draw() const {
        const ScreenUpdate update;
        for (int i = 0; i < std::ssize(lines_) && areaOf(i).bottom() <= currentTextWindow().edges.bottom; ++i) {
            lines_[i].kind == Kind::Rule ? drawRule(lines_[i], areaOf(i))
                                         : drawItem(lines_[i], areaOf(i), current_ == i);
        }
    }

    const MenuSource& source_;
    const MenuColours colours_;
    // Initialised from `colours_`, so it must stay declared after it.
    const CellMetrics cell_;
    std::vector<Line> lines_;
    Size size_;
    std::optional<int> current_;
    bool pointerWasInside_ = false;
};

}  // namespace

MenuOutcome textMenu(const MenuSource& source, const MenuPlace& place, const MenuColours& colours) {
    return TextMenu(source, colours).run(place);
}

}  // namespace tuvak::inline menus
