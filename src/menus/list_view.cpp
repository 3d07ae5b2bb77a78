#include "menus/list_view.h"

#include <algorithm>
#include <cstdlib>

#include "runtime/coded_text.h"
#include "runtime/letters.h"
#include "screen/cell_output.h"
#include "screen/frames.h"
#include "screen/screen_fonts.h"
#include "screen/text_metrics.h"
#include "screen/window_record.h"

namespace tuvak::inline menus {
namespace {

constexpr char16_t kMarkPicture = u'►';

[[nodiscard]] bool isCapitalOrDigit(char c) { return (c >= '0' && c <= '9') || (isLetter(c) && toUpperCz(c) == c); }

std::string withoutSwitches(std::string_view text) {
    std::string kept;
    for (std::size_t at = 0; at < text.size(); at += codedSizeAt(text, at)) {
        if (!isAttributeSwitch(text[at])) kept += text.substr(at, codedSizeAt(text, at));
    }
    return kept;
}

}  // namespace

ListView::ListView(const MenuRequest& request, MenuSource& source)
    : style_(request.style),
      delimiter_(request.delimiter),
      source_(source),
      colours_(request.colours.completed()),
      cell_(fontOf(colours_.normal).cell),
      rowHeight_(cell_.height + (usesFontSlots() ? std::abs(style_.rowSpacing) * kTenthsPerPixel : 0)) {
    for (int i = 0; i < source.count(); ++i) {
        if (entry(i).kind != MenuEntry::Kind::Active) continue;
        searchColumn_ = std::min(searchColumn_, plainMenuText(entry(i).shown).find_first_not_of(' '));
    }
}

MenuEntry ListView::entry(int index) const {
    return parseMenuEntry(source_.text(index), delimiter_, style_.marking ? MarkColumn::Present : MarkColumn::Absent);
}

std::optional<std::size_t> ListView::hotKeyOffset(std::string_view shown) const {
    if (style_.hotKeys == MenuStyle::HotKeys::None) return std::nullopt;
    for (std::size_t at = 0; at < shown.size(); at += codedSizeAt(shown, at)) {
        if (static_cast<unsigned char>(shown[at]) <= ' ') continue;
        if (style_.hotKeys == MenuStyle::HotKeys::FirstCharacter || isCapitalOrDigit(shown[at])) return at;
    }
    return std::nullopt;
}

KeyCode ListView::hotKeyOf(int index) const {
    const std::string_view shown = entry(index).shown;
    const auto at = hotKeyOffset(shown);
    return at ? static_cast<unsigned char>(toLowerCz(shown[*at])) : key::kNone;
}

std::string ListView::searchableText(int index) const {
    const std::string text = plainMenuText(entry(index).shown);
    return text.substr(std::min(searchColumn_, text.size()));
}

std::vector<int> ListView::widths() const {
    std::vector<int> cells;
    for (int i = 0; i < source_.count(); ++i) {
        const int width = measureText(withoutSwitches(entry(i).shown), colours_.normal).width;
        cells.push_back((width + cell_.width - 1) / cell_.width + (style_.marking ? 1 : 0));
    }
    return cells;
}

Rect ListView::area(const MenuGrid& grid) const {
    const Point corner = corner_.value_or(currentTextWindow().edges.rect().corner());
    return Rect::at(corner, {grid.rows * rowHeight_, (grid.width() + 2 * marginCells()) * cell_.width});
}

Rect ListView::entryArea(const MenuGrid& grid, int index) const {
    const Rect whole = area(grid);
    const int top = whole.top + grid.rowInView(index) * rowHeight_;
    if (grid.columns() == 1) return {top, whole.left, rowHeight_, whole.width};
    const int column = grid.columnOf(index);
    return {top, whole.left + (marginCells() + grid.starts[column]) * cell_.width, rowHeight_,
            grid.widthOf(column) * cell_.width};
}

std::optional<int> ListView::entryAt(const MenuGrid& grid, Point position) const {
    for (int i = grid.first; i <= grid.lastInView(); ++i) {
        if (entryArea(grid, i).contains(position)) return i;
    }
    return std::nullopt;
}

std::string ListView::faceOf(int index, bool current, std::size_t found) const {
    const MenuEntry parsed = entry(index);
    std::string text = current ? plainMenuText(parsed.shown) : withoutSwitches(parsed.shown);
    const CellAttribute base = current ? colours_.current : colours_.normal;
    const auto stress = [&](std::size_t at, std::size_t length, CellAttribute attribute) {
        if (at >= text.size() || length == 0) return;
        text.insert(std::min(at + length, text.size()), attributeEscape(base));
        text.insert(at, attributeEscape(attribute));
    };
    if (const auto hotKey = hotKeyOffset(text); hotKey && parsed.kind == MenuEntry::Kind::Active) {
        if (!current) stress(*hotKey, 1, colours_.hotKey);
    } else if (current) {
        stress(searchColumn_, found, colours_.hotKey);
    }
    std::string mark;
    if (style_.marking) appendToken(mark, parsed.marked ? kMarkPicture : u' ');
    return mark + text;
}

void ListView::draw(const MenuGrid& grid, std::size_t found) const {
    const ScreenUpdate update;
    const std::string margin(grid.columns() == 1 ? marginCells() : 0, ' ');
    for (int i = grid.first; i < grid.first + grid.pageSize(); ++i) {
        const Rect place = entryArea(grid, i);
        const MenuEntry parsed = i < grid.count ? entry(i) : MenuEntry{};
        CellAttribute attribute = parsed.kind == MenuEntry::Kind::Active ? colours_.normal : colours_.inactive;
        std::string face;
        if (parsed.kind == MenuEntry::Kind::Rule) {
            face.assign(place.width / cell_.width, parsed.shown.front());
        } else if (i < grid.count) {
            face = margin + faceOf(i, i == grid.current, found);
            if (i == grid.current) attribute = colours_.current;
        }
        drawTextAt(baseLine(place), face, attribute,
                   {.layout = {.limit = place.width, .fill = true}, .keepCursor = true, .wrap = false});
    }
    drawIndicator(grid);
}

/// An arrow in the right side of the frame, beside the current row, tells where there is more.
void ListView::drawIndicator(const MenuGrid& grid) const {
    const TextWindow& window = currentTextWindow();
    if (corner_ || !window.hasSide(window_flag::kRightSide) || window.frame.fixed || grid.rowCount() < 2) return;
    const int row = grid.current / grid.columns();
    const Cell arrow{row == grid.rowCount() - 1 ? u'↑' : row == 0 ? u'↓' : u'↕', colours_.frame};
    drawWindowRightSide(colours_.frame);
    drawCellArray({baseLine(entryArea(grid, grid.current)).row, window.edges.right}, {&arrow, 1});
}

}  // namespace tuvak::inline menus
