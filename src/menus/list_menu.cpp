#include <algorithm>

#include "menus/choice_list.h"
#include "menus/list_view.h"
#include "menus/menu.h"
#include "menus/menu_window.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "runtime/messages.h"
#include "runtime/number_text.h"
#include "runtime/settings.h"
#include "screen/cell_output.h"
#include "screen/channels.h"
#include "screen/mouse.h"
#include "screen/text_metrics.h"
#include "screen/window_record.h"

namespace tuvak::inline menus {
namespace {

constexpr std::size_t kLongestSearch = 132;
constexpr int kTooHighText = 220;
constexpr std::size_t kTooHighNumberAt = 12;
constexpr int kTooHighNumberWidth = 4;
constexpr Error kMenuTooHigh = Error::SignWithoutNumber;

enum class Step { GoOn, End, Leave };

[[nodiscard]] bool isPrintable(KeyCode code) {
    return code >= key::kSpace && code < key::kExtended && code != key::kControlBackspace;
}

/// The keys and the mouse of an open list menu.
class ListMenu {
public:
    ListMenu(const MenuRequest& request, MenuSource& source, const ListView& view, MenuGrid grid)
        : request_(request), style_(request.style), source_(source), view_(view), grid_(std::move(grid)) {
        if (style_.marking && !style_.keepsMarks) markAll(false);
        moveTo(request.preselected - 1, 1);
    }

    MenuOutcome run() {
        const ScopedValue keypad(inputState().keypadOperators, style_.marking);
        const int window = currentTextWindowIndex();
        while (true) {
            const Step step = stepUntilEnd();
            const MenuOutcome result = outcome(step);
            view_.draw(grid_, 0);
            if (aborted() || !request_.goesOn || !request_.goesOn(result) || step == Step::Leave) return result;
            if (textWindow(window).state == WindowState::Free) return result;
            selectTextWindow(window);
        }
    }

private:
    KeyCode readKey() {
        view_.draw(grid_, search_.size());
        const Rect place = view_.entryArea(grid_, grid_.current);
        const std::string hint(grid_.count > 0 ? view_.entry(grid_.current).hint : "");
        KeyCode code = key::kNone;
        do {
            code = readMenuKey(hint, view_.baseLine(place) + Point{0, place.width});
        } while (code == kPointerMoved &&
                 view_.entryAt(grid_, mouseState().position).value_or(grid_.current) == grid_.current);
        return code;
    }

    Step stepUntilEnd() {
        Step step = Step::GoOn;
        byRightButton_ = false;
        while (step == Step::GoOn && !aborted()) step = dispatch(key_ = readKey());
        return aborted() ? Step::Leave : step;
    }

    Step dispatch(KeyCode code) {
        if (const auto step = move(code)) return *step;
        if (const auto step = mouse(code)) return *step;
        if (style_.marking && mark(code)) return Step::GoOn;
        if (code == key::kEnter) return choose();
        if (code == key::kEscape) return escape();
        if (style_.search && search(code)) return Step::GoOn;
        if (isPrintable(code)) return typeCharacter(code);
        if (code == key::kStop && isKeyEnabled(code)) {
            const RunSettings& run = settings().run;
            if (run.editorOnError && run.breakAllowed) runState().status = RunStatus::Break;
            return Step::GoOn;
        }
        return endsMenu(code) ? Step::End : Step::GoOn;
    }

    // Moves

    bool isRule(int index) const { return index < grid_.count && view_.entry(index).kind == MenuEntry::Kind::Rule; }

    /// A move that lands on a rule goes on in its direction, and turns back at the end.
    void moveTo(int index, int direction) {
        index = std::max(std::min(index, grid_.count - 1), 0);
        for (const int step : {direction, -direction}) {
            int at = index;
            while (at >= 0 && isRule(at)) at += step;
            if (at >= 0 && at < grid_.count) return grid_.moveTo(at);
        }
    }

    /// Moves; where that changes nothing the edge is reached, which may end the menu or lead round to `wrapped`.
    Step moveOrEdge(int index, int direction, bool edgeEnds, std::optional<int> wrapped) {
        const int before = grid_.current;
        moveTo(index, direction);
        if (grid_.current != before) return Step::GoOn;
        if (edgeEnds) return Step::End;
        if (style_.wraps && wrapped) moveTo(*wrapped, direction);
        return Step::GoOn;
    }

    std::optional<Step> move(KeyCode code) {
        const MenuStyle::Edges& edges = style_.endingEdges;
        const int now = grid_.current;
        const int columns = grid_.columns();
        const int column = grid_.columnOf(now);
        const int last = grid_.count - 1;
        const bool inLastRow = now / columns >= grid_.rowCount() - 1;
        const auto back = [&](int index) { return moveOrEdge(index, -1, edges.top, last); };
        const auto forward = [&](int index) { return moveOrEdge(index, 1, edges.bottom, column); };
        switch (code) {
            case key::kUp: return back(now < columns ? now : now - columns);
            case key::kDown: return forward(inLastRow ? now : now + columns);
            case key::kPageUp: return back(now > grid_.first ? grid_.first : now - grid_.pageSize());
            case key::kPageDown: return forward(now < grid_.lastInView() ? grid_.lastInView() : now + grid_.pageSize());
            case key::kControlPageUp: return back(0);
            case key::kControlPageDown: return forward(last);
            case key::kHome: return moveOrEdge(now - column, 1, false, std::nullopt);
            case key::kEnd: return moveOrEdge(now - column + columns - 1, -1, false, std::nullopt);
            case key::kLeft:
                if (edges.left && column == 0) return Step::End;
                return columns == 1 ? Step::GoOn : moveOrEdge(now - 1, -1, false, columns - 1);
            case key::kRight:
                if (edges.right && (column == columns - 1 || now == last)) return Step::End;
                return columns == 1 ? Step::GoOn : moveOrEdge(now + 1, 1, false, grid_.first);
            default: return std::nullopt;
        }
    }

    // The mouse

    std::optional<Step> mouse(KeyCode code) {
        const Point position = mouseState().position;
        const auto under = view_.entryAt(grid_, position);
        switch (code) {
            case key::kRightRelease: byRightButton_ = true; return escape();
            case key::kLeftPress:
                if (textWindowAt(position) != currentTextWindowIndex()) {
                    waitWhileBusy();
                    return escape();
                }
                [[fallthrough]];
            case kPointerMoved:
            case key::kLeftDrag:
                if (under && !isRule(*under)) grid_.moveTo(*under);
                return Step::GoOn;
            case key::kLeftRelease:
            case key::kDoubleClick:
                if (!under) return clickFrame(position);
                if (isRule(*under)) return Step::GoOn;
                grid_.moveTo(*under);
                return dispatch(key_ = key::kEnter);
            case key::kRightPress:
            case key::kRightDrag:
            case key::kMiddlePress:
            case key::kMiddleRelease:
            case key::kLeftHeld:
            case key::kRightHeld: return Step::GoOn;
            default: return std::nullopt;
        }
    }

    /// The lines above and below the entries turn pages; their first column marks and unmarks all.
    Step clickFrame(Point position) {
        const Rect entries = view_.area(grid_);
        const bool above = position.row < entries.top;
        if (!currentTextWindow().outer.contains(position) || (!above && position.row < entries.bottom()))
            return Step::GoOn;
        if (style_.marking && position.column < entries.left + view_.cellWidth()) {
            markAll(above);
            return Step::GoOn;
        }
        if (grid_.rows == 1) return *move(key_ = above ? key::kControlPageUp : key::kControlPageDown);
        if (above) return *move(key_ = grid_.current == grid_.first ? key::kUp : key::kPageUp);
        return *move(key_ = grid_.current == grid_.lastInView() ? key::kDown : key::kPageDown);
    }

    // Marks

    bool isActive(int index) const { return index < grid_.count && view_.entry(index).kind == MenuEntry::Kind::Active; }

    void markAll(bool marked) {
        for (int i = 0; i < grid_.count; ++i) {
            if (isActive(i)) source_.setMarked(i, marked);
        }
    }

    bool mark(KeyCode code) {
        const bool toggles =
            code == key::kInsert || code == key::kKeypadTimes || (code == key::kEnter && style_.enterMarks);
        if (toggles || code == key::alt('t') || code == key::alt('u')) {
            const int now = grid_.current;
            if (isActive(now)) source_.setMarked(now, toggles ? !view_.entry(now).marked : code == key::alt('t'));
            moveOrEdge(now + 1, 1, false, 0);
        } else if (code == key::control('t') || code == key::kKeypadPlus) {
            markAll(true);
        } else if (code == key::control('u') || code == key::kKeypadMinus) {
            markAll(false);
        } else {
            return false;
        }
        return true;
    }

    // The search

    bool find(std::string_view wanted) {
        for (int i = 0; i < grid_.count; ++i) {
            if (!isActive(i) || !startsWithNoCase(view_.searchableText(i), wanted)) continue;
            grid_.moveTo(i);
            search_ = wanted;
            return true;
        }
        return false;
    }

    /// "ch" needs no care here: a "c" finds the entries that begin with either.
    bool search(KeyCode code) {
        bool found = true;
        if (isPrintable(code)) {
            found = search_.size() < kLongestSearch && find(search_ + static_cast<char>(toLowerCz(code)));
        } else if (code == key::kBackspace) {
            found = !search_.empty() && find(search_.substr(0, search_.size() - 1));
        } else if (code == key::kTab || code == key::kCut) {
            find(code == key::kTab ? std::string(search_) : "");
        } else {
            return false;
        }
        if (!found) beep();
        return true;
    }

    // Ending

    Step choose() {
        if (isActive(grid_.current)) return Step::End;
        beep();
        return Step::GoOn;
    }

    Step escape() {
        const int endKey = request_.colours.endKey;
        key_ = key::kEscape;
        const bool leaves = endKey == end_key::kAny || endKey == end_key::kAnyToo || endKey == key::kEscape ||
                            (endKey == end_key::kProgramKeys && !isKeyEnabled(key::kEscape)) || closeRequested();
        return leaves ? Step::Leave : Step::GoOn;
    }

    Step typeCharacter(KeyCode code) {
        if (code == key::kSpace) return style_.anyKeyEnds ? choose() : Step::GoOn;
        if (style_.hotKeys == MenuStyle::HotKeys::None) return style_.anyKeyEnds ? Step::End : Step::GoOn;
        for (int i = grid_.first; i <= grid_.lastInView(); ++i) {
            if (isRule(i) || view_.hotKeyOf(i) != toLowerCz(code)) continue;
            if (isActive(i)) grid_.moveTo(i);
            return isActive(i) ? Step::End : (beep(), Step::GoOn);
        }
        return Step::GoOn;
    }

    bool endsMenu(KeyCode code) const {
        switch (const int endKey = request_.colours.endKey) {
            case end_key::kAny:
            case end_key::kAnyToo: return true;
            case end_key::kProgramKeys: return !isKeyEnabled(code);
            case end_key::kOtherThanProgramKeys: return isKeyEnabled(code);
            default: return code == endKey || style_.anyKeyEnds;
        }
    }

    static KeyCode reportedKey(KeyCode code) {
        return code == key::kKeypadTimes   ? '*'
               : code == key::kKeypadPlus  ? '+'
               : code == key::kKeypadMinus ? '-'
                                           : code;
    }

    MenuOutcome outcome(Step step) const {
        const Rect place = view_.entryArea(grid_, grid_.current);
        const bool chosen = step == Step::End && grid_.count > 0;
        MenuOutcome result{.choice = chosen ? grid_.current + 1 : 0,
                           .key = reportedKey(key_),
                           .text = chosen ? plainMenuText(source_.text(grid_.current)) : "",
                           .placeInPage = grid_.current - grid_.first + 1,
                           .row = place.top / screenState().cell.height + 1,
                           .column = place.left / screenState().cell.width + 1,
                           .byRightButton = byRightButton_};
        if (style_.marking) result.markCount = 0;
        if (style_.search) result.searchText = search_;
        for (int i = 0; i < grid_.count; ++i) {
            if (!isActive(i)) result.onSeparator = !isActive(grid_.current);
            if (view_.entry(i).marked) ++*result.markCount;
        }
        return result;
    }

    const MenuRequest& request_;
    const MenuStyle& style_;
    MenuSource& source_;
    const ListView& view_;
    MenuGrid grid_;
    std::string search_;
    KeyCode key_ = key::kNone;
    bool byRightButton_ = false;
};

void menuTooLarge(int rows) {
    std::string text = msgTextPadded(kTooHighText);
    formatIntRight(rows, text, kTooHighNumberAt, kTooHighNumberWidth);
    writeLineToChannel(channel::kMessage, text);
    getKey();
    raiseRuntimeError(kMenuTooHigh);
}

/// The text of a row of the screen with its colours; blank where the screen has ended.
std::string screenCells(Point start, int from, int to) {
    std::string text;
    std::optional<CellAttribute> attribute;
    for (int column = from; column < to; ++column) {
        const Cell cell = cellAt(start + Point{screenState().cell.ascent(), column * screenState().cell.width});
        if (std::exchange(attribute, cell.attribute) != cell.attribute && cell.attribute != 0)
            text += attributeEscape(cell.attribute);
        appendUnicode(text, cell.character);
    }
    return text;
}

[[nodiscard]] bool isBlank(std::string_view text) { return trim(plainMenuText(text)).empty(); }

/// Columns start where the words of the first row do.
std::vector<int> screenColumns(const MenuRequest& request, int width) {
    std::vector<int> starts{0};
    const auto blankAt = [&](int column) { return isBlank(screenCells(request.place.corner, column, column + 1)); };
    bool seenText = false;
    for (int column = 0; request.style.splitsColumns && column < width; ++column) {
        if (seenText && !blankAt(column) && blankAt(column - 1)) starts.push_back(column);
        seenText = seenText || !blankAt(column);
    }
    starts.push_back(width + 1);
    return starts;
}

}  // namespace

MenuOutcome showMenu(const MenuRequest& request, MenuSource& source) {
    if (settings().screen.choiceLists && request.columns == 1) return showChoiceList(request, source);
    MenuWindow window(request.style.ending);
    const ListView view(request, source);
    const MenuColours& colours = view.colours();
    const unsigned flags = request.style.windowFlags;
    const int frame = flags & window_flag::kAllSides ? 2 : 0;
    const int sides = frame + 2 * view.marginCells();
    const Size screen = currentWindowRecord().screenSize;
    const int captions = std::max(measureWindowTitle(flags, source.title(), colours.frame),
                                  measureWindowTitle(flags, source.footer(), colours.frame));

    MenuGrid grid{.count = source.count()};
    grid.starts = layOutColumns(view.widths(),
                                {.columns = request.columns,
                                 .width = request.width,
                                 .narrowest = frame ? (captions + view.cellWidth() - 1) / view.cellWidth() - sides : 1,
                                 .widest = screen.width / view.cellWidth() - sides});
    const int top = request.place.vertical == MenuPlace::Align::Corner ? request.place.corner.row : 0;
    const int roomForRows = (screen.height - top) / view.rowHeight() - frame;
    if (request.rows > roomForRows) return menuTooLarge(request.rows - roomForRows), MenuOutcome{};
    grid.rows =
        request.rows > 0 ? request.rows : std::max(std::min(grid.rowCount(), roomForRows - (usesPanels() ? 2 : 1)), 1);

    const TitledWindow look{.attribute = colours.normal,
                            .flags = flags,
                            .frameAttribute = colours.frame,
                            .title = source.title(),
                            .bottomText = source.footer()};
    if (!window.open(look, view.area(grid).size(), request.place)) return {};
    currentTextWindow().windowId = request.windowId;
    return ListMenu(request, source, view, std::move(grid)).run();
}

MenuOutcome showScreenMenu(const MenuRequest& asked) {
    if (usesFontSlots()) return raiseRuntimeError(Error::CaptureNotPossible), MenuOutcome{};
    MenuRequest request = asked;
    request.style.margins = false;
    request.delimiter = kNoMenuDelimiter;
    const MenuWindow input(request.style.ending);
    const CellMetrics cell = screenState().cell;
    const Point corner = request.place.corner;
    const Edges edges = textWindow(textWindowAt(corner)).edges;
    const int width = std::max(request.width > 0 ? request.width : (edges.right - corner.column) / cell.width, 1);
    const int mostRows = request.rows > 0 ? request.rows : (edges.bottom - corner.row) / cell.height;

    MenuGrid grid{.rows = 0, .starts = screenColumns(request, width)};
    MenuTexts texts;
    for (Point start = corner; grid.rows < mostRows && !isBlank(screenCells(start, 0, width));
         start.row += cell.height) {
        for (int column = 0; column < grid.columns(); ++column) {
            texts.entries.push_back(
                screenCells(start, grid.starts[column], grid.starts[column] + grid.widthOf(column)));
        }
        ++grid.rows;
    }
    while (!texts.entries.empty() && isBlank(texts.entries.back())) texts.entries.pop_back();
    grid.count = texts.count();
    grid.rows = std::max(grid.rows, 1);

    ListView view(request, texts);
    view.useCorner(corner);
    const SavedArea before = saveScreenArea(view.area(grid));
    const OnExit restore([&] { restoreScreenArea(before); });
    return ListMenu(request, texts, view, std::move(grid)).run();
}

}  // namespace tuvak::inline menus
