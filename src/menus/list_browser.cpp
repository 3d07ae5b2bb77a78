#include "menus/list_browser.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "menus/menu_window.h"
#include "menus/thread_state.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "runtime/number_text.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "screen/cell_output.h"
#include "screen/dialogs.h"
#include "screen/input.h"
#include "screen/mouse.h"
#include "screen/screen_fonts.h"
#include "screen/text_metrics.h"
#include "screen/window_record.h"

namespace tuvak::inline menus {
namespace {

constexpr int kDefaultRows = 20;
constexpr char kAscending = '\x1E';
constexpr char kDescending = '\x1F';
constexpr std::size_t kLongestSearch = 252;
constexpr std::string_view kSearchTitle = "Hledat text";
constexpr char kPopupSeparator = '|';
/// A pop-up item that acts on one row only.
constexpr char kSingleRowItem = '!';
constexpr std::string_view kInactiveItem{"\x01\0\0", kAttributeCodeSize};
constexpr KeyCode kAltPageUp = 409;
constexpr KeyCode kAltPageDown = 417;
/// Tenths of a pixel: how near the frame's edge a press sizes the window, and around a title boundary the column.
constexpr int kEdgeZone = 80;
constexpr int kBoundaryBefore = 40;
constexpr int kBoundaryAfter = 60;
/// In cells, with the blank on each side.
constexpr int kNarrowestColumn = 3;
/// A width asked for counts only below this.
constexpr int kWidthModulus = 1000;

struct Column {
    std::string title;
    bool numeric = false;
    int width = 0;  ///< in cells, with a blank on each side
    int left = 0;   ///< in cells from the list's left edge
};

std::vector<std::string> splitFields(std::string_view row) {
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
        const std::size_t end = row.find(kFieldSeparator, start);
        fields.emplace_back(row.substr(start, end == std::string_view::npos ? row.size() - start : end - start));
        if (end == std::string_view::npos) return fields;
        start = end + 1;
    }
}

int compareNumbers(std::string_view a, std::string_view b) {
    const auto first = number::fromText(trim(a));
    const auto second = number::fromText(trim(b));
    if (!first || !second) return compareCollated(a, b);
    return number::compare(*first, *second);
}

class ListBrowser {
public:
    ListBrowser(const MenuRequest& request, const MenuSource& source)
        : request_(request),
          colours_(request.colours.completed()),
          cell_(fontOf(colours_.normal).cell),
          multiple_(request.style.marking),
          texts_(std::exchange(pendingListBrowserTexts(), {})) {
        std::vector<bool> given;
        for (int i = 0; i < source.count(); ++i) {
            std::string_view text = source.text(i);
            // With marking, a row that begins with the mark is marked from the start.
            const bool marked = i > 0 && multiple_ && text.starts_with(kMenuMark);
            if (marked) text.remove_prefix(1);
            if (i > 0) given.push_back(marked);
            std::vector<std::string> fields = splitFields(text);
            for (std::string& field : fields) field = plainMenuText(field);
            if (i == 0) {
                for (std::string& title : fields) {
                    const bool numeric = !title.empty() && static_cast<unsigned char>(title.front()) >= 'a' &&
                                         toLowerCz(title.front()) == title.front();
                    if (numeric) title.front() = upcaseNational(title.front());
                    columns_.push_back({.title = std::move(title), .numeric = numeric});
                }
            } else {
                rows_.push_back(std::move(fields));
            }
        }
        for (const auto& row : rows_) {
            while (columns_.size() < row.size()) columns_.push_back({});
        }
        int left = 0;
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            int widest = static_cast<int>(displayWidth(columns_[c].title)) + 1;
            for (const auto& row : rows_) {
                if (c < row.size()) widest = std::max(widest, static_cast<int>(displayWidth(row[c])));
            }
            columns_[c].width = widest + 2;
            columns_[c].left = left;
            left += columns_[c].width;
        }
        for (const Column& column : columns_) initialWidths_.push_back(column.width);
        shown_.resize(rows_.size());
        std::iota(shown_.begin(), shown_.end(), 0);
        marked_.assign(rows_.size(), false);
        // The rows are sorted by the column that the last list was left with, by the first when it had none; the
        // preselected row is a place in that order.
        const int remembered = memory().sortColumn;
        if (!rows_.empty() && !columns_.empty())
            sortRows(remembered != 0 && std::abs(remembered) <= std::ssize(columns_) ? remembered : 1);
        current_ = std::clamp(request.preselected - 1, 0, std::max(count() - 1, 0));
        if (request.preselectsEntry && !rows_.empty())
            current_ = static_cast<int>(std::ranges::find(shown_, current_) - shown_.begin());
        if (std::ranges::find(given, true) != given.end()) {
            marked_ = std::move(given);
        } else if (!rows_.empty()) {
            setMark(current_, true);
        }
    }

    enum class Run { Browse, DrawOnly };

    MenuOutcome run(const MenuSource& source, Run how = Run::Browse) {
        if (rows_.empty()) return {.key = key::kEscape};
        MenuWindow window(request_.style.ending);
        window_ = &window;
        look_ = {.attribute = colours_.normal,
                 .flags = window_flag::kAllSides | window_flag::kSingleFrame,
                 .frameAttribute = colours_.frame,
                 .title = source.title(),
                 .bottomText = source.footer()};
        // The top row is the one that the last list was left with, as far as the current row stays in view.
        top_ = std::clamp(memory().top - 1, 0, std::max(count() - 1, 0));
        if (!layOut(requestedRows(), widthLimit(), request_.place)) return {.key = key::kEscape};
        top_ = std::min(top_, std::max(count() - visible_, 0));
        moveTo(current_);
        if (how == Run::DrawOnly) {
            draw();
            return {};
        }
        // Ctrl+F10 opens the pop-up menu, where there is one, in place of replaying keys.
        const ScopedValue popupKey(inputState().takesReplayKey, !texts_.popup.empty());
        memory().top = 1;
        bool ends = false;
        while (!ends && !aborted()) {
            draw();
            showStatusText();
            key_ = readKey();
            ends = dispatch(key_);
        }
        if (hasStatusTexts()) showMessageLine("");
        return outcome();
    }

private:
    int count() const { return static_cast<int>(shown_.size()); }
    int requestedRows() const { return request_.rows > 0 ? request_.rows : kDefaultRows; }
    /// The widest window asked for, in cells; 0 for none.
    int widthLimit() const { return request_.width % kWidthModulus; }
    int totalWidth() const {
        return std::accumulate(columns_.begin(), columns_.end(), 0,
                               [](int sum, const Column& c) { return sum + c.width; });
    }

    /// Opens the window anew for as many rows and, unless 0, at most as many cells of width.
    bool layOut(int rows, int widthLimit, const MenuPlace& place) {
        const Size screen = currentWindowRecord().screenSize;
        visible_ = std::clamp(std::min(rows, count()), 1, std::max(screen.height / cell_.height - 3, 1));
        const int width = widthLimit > 0 ? std::min(totalWidth(), widthLimit) : totalWidth();
        const Size inner{(visible_ + 1) * cell_.height, std::min(width * cell_.width, screen.width - 2 * cell_.width)};
        if (index_ != kNoWindow) {
            selectTextWindow(index_);
            closeWindow();
        }
        if (!window_->open(look_, inner, place)) return false;
        index_ = window_->index();
        offset_ = std::clamp(offset_, 0, std::max(totalWidth() - windowCells(), 0));
        currentTextWindow().windowId = request_.windowId;
        moveTo(current_);
        return true;
    }

    /// The window again with its corner where it is.
    bool layOutInPlace(int rows, int widthLimit) {
        const Rect outer = currentTextWindow().outer;
        return layOut(rows, widthLimit,
                      {.corner = {outer.top, outer.left},
                       .vertical = MenuPlace::Align::Corner,
                       .horizontal = MenuPlace::Align::Corner});
    }

    /// Alt+PgUp: the whole screen. Alt+PgDn: the columns as they were at first, and the window as asked.
    void enlarge() {
        const Size screen = currentWindowRecord().screenSize;
        layOut(screen.height / cell_.height, screen.width / cell_.width,
               {.vertical = MenuPlace::Align::Corner, .horizontal = MenuPlace::Align::Corner});
    }
    void restore() {
        for (std::size_t c = 0; c < columns_.size(); ++c) columns_[c].width = initialWidths_[c];
        placeColumns();
        layOut(requestedRows(), widthLimit(), request_.place);
    }
    void placeColumns() {
        int left = 0;
        for (Column& column : columns_) {
            column.left = left;
            left += column.width;
        }
    }
    Edges edges() const { return currentTextWindow().edges; }

    void moveTo(int index) {
        current_ = std::clamp(index, 0, std::max(count() - 1, 0));
        if (current_ < top_) top_ = current_;
        if (current_ >= top_ + visible_) top_ = current_ - visible_ + 1;
    }

    // Marks. Without multiple marking the current row is the one marked.

    bool isMarked(int index) const { return index >= 0 && index < count() && marked_[shown_[index]]; }
    void setMark(int index, bool marked) {
        if (index >= 0 && index < count()) marked_[shown_[index]] = marked;
    }
    void clearMarks() { marked_.assign(marked_.size(), false); }
    void markBetween(int from, int to) {
        for (int i = std::min(from, to); i <= std::max(from, to); ++i) setMark(i, true);
    }
    int markedCount() const { return static_cast<int>(std::count(marked_.begin(), marked_.end(), true)); }

    /// Moves the current row; with Shift held the rows from the anchor, where Shift was first held, are marked.
    void moveMarking(int index, bool extending) {
        if (!multiple_) extending = false;
        clicked_.reset();
        if (extending && !anchor_) anchor_ = current_;
        if (!extending) anchor_.reset();
        moveTo(index);
        clearMarks();
        markBetween(anchor_.value_or(current_), current_);
    }

    /// Ctrl+PgUp and Ctrl+PgDn mark every row from the current one to the end they go to.
    void moveMarkingToEnd(int index) {
        const int from = current_;
        anchor_.reset();
        clicked_.reset();
        moveTo(index);
        clearMarks();
        markBetween(multiple_ ? from : current_, current_);
    }

    static bool shiftHeld() { return (keyModifiers() & modifier::kShift) != 0; }

    // Sideways, where the columns are wider than the window

    int windowCells() const { return edges().width() / cell_.width; }
    bool scrollsSideways() const { return totalWidth() > windowCells(); }

    /// Right and Left go to the next or the previous column boundary, Home and End to the ends.
    void scrollSideways(KeyCode code) {
        const int last = std::max(totalWidth() - windowCells(), 0);
        int offset = code == key::kHome || code == key::kLeft ? 0 : last;
        if (code == key::kRight) {
            const auto next = std::ranges::find_if(columns_, [this](const Column& c) { return c.left > offset_; });
            if (next != columns_.end()) offset = next->left;
        }
        if (code == key::kLeft) {
            for (const Column& column : columns_) {
                if (column.left < offset_) offset = column.left;
            }
        }
        offset_ = std::clamp(offset, 0, last);
    }

    /// True when the key ends the list. Without sideways scrolling Left, Right, Home and End end it.
    bool dispatch(KeyCode code) {
        const int page = std::max(visible_ - 1, 1);
        const bool shifted = code == key::kShiftPageUp || code == key::kShiftPageDown || shiftHeld();
        switch (code) {
            case key::kUp: return moveMarking(current_ - 1, shifted), false;
            case key::kDown: return moveMarking(current_ + 1, shifted), false;
            case key::kPageUp:
            case key::kShiftPageUp: {
                top_ = std::max(top_ - page, 0);
                return moveMarking(shifted ? std::max(current_ - page, 0) : top_, shifted), false;
            }
            case key::kPageDown:
            case key::kShiftPageDown: {
                top_ = std::clamp(top_ + page, 0, std::max(count() - visible_, 0));
                const int last = std::min(top_ + visible_ - 1, count() - 1);
                return moveMarking(shifted ? std::min(current_ + page, count() - 1) : last, shifted), false;
            }
            case key::kControlPageUp: return moveMarkingToEnd(0), false;
            case key::kControlPageDown: return moveMarkingToEnd(count() - 1), false;
            case key::kEnter: memory() = {.sortColumn = sortColumn_, .top = top_ + 1}; return accepted_ = count() > 0;
            case key::kRight:
            case key::kLeft:
            case key::kHome:
            case key::kEnd:
                if (!scrollsSideways()) return true;
                return scrollSideways(code), false;
            case key::kBackspace:
                if (typed_.empty()) return true;
                return typeAhead(std::nullopt), false;
            case key::function(2): return unsort(), false;
            case key::controlFunction(10): return popup(current_);
            case kAltPageUp: return enlarge(), false;
            case kAltPageDown: return restore(), false;
            case key::kControlPressed:
            case key::kControlReleased:
            case key::kAltPressed:
            case key::kAltReleased:
            case key::kShiftPressed:
            case key::kShiftReleased: return false;
            default: break;
        }
        if (code == key::alt('d')) return narrow(), false;
        if (code == kPointerMoved || (code >= key::kLeftPress && code <= key::kRightDrag) ||
            code == key::kDoubleClick) {
            return mouse(code);
        }
        if (code >= key::kSpace && code < key::kExtended) {
            if (sortColumn_ != 0) typeAhead(static_cast<char>(code));
            return false;
        }
        return code == key::kEscape || code == key::kTab || code >= key::kExtended;
    }

    /// F2: the rows are no longer sorted, and stay in the order they have.
    void unsort() { sortColumn_ = 0; }

    // Sorting

    std::string_view fieldOf(int row, int column) const {
        return column < std::ssize(rows_[row]) ? std::string_view(rows_[row][column]) : std::string_view();
    }

    /// A click on a title: by its column, the other way round when the rows are sorted by it already.
    void sortBy(int column) {
        sortRows(sortColumn_ == column + 1 ? -(column + 1) : column + 1);
        top_ = 0;
        moveTo(current_);
    }

    /// By a column from 1, negative for a descending order; the current row stays the same row.
    void sortRows(int sortColumn) {
        sortColumn_ = sortColumn;
        const int column = std::abs(sortColumn) - 1;
        const bool descending = sortColumn_ < 0;
        const bool numeric = columns_[column].numeric;
        const int chosen = count() > 0 ? shown_[current_] : 0;
        std::ranges::stable_sort(shown_, [&](int a, int b) {
            const std::string_view first = fieldOf(a, column);
            const std::string_view second = fieldOf(b, column);
            const int order = numeric ? compareNumbers(first, second) : compareCollated(first, second);
            return descending ? order > 0 : order < 0;
        });
        current_ = static_cast<int>(std::ranges::find(shown_, chosen) - shown_.begin());
    }

    static ListBrowserMemory& memory() { return menusThread().listBrowserMemory.get(); }

    // Searching

    /// Typed letters, while the rows are sorted, find the first row whose field in the sort column begins with them.
    void typeAhead(std::optional<char> letter) {
        if (letter) {
            if (typed_.size() < kLongestSearch) typed_ += upcaseNational(*letter);
        } else if (!typed_.empty()) {
            typed_.pop_back();
        }
        const int column = std::abs(sortColumn_) - 1;
        for (int i = 0; i < count(); ++i) {
            if (startsWithNoCase(fieldOf(shown_[i], column), typed_)) {
                top_ = std::min(i, std::max(count() - visible_, 0));
                return moveMarking(i, false);
            }
        }
        if (letter) {
            typed_.pop_back();
            beep();
        }
    }

    /// Alt+D: the rows in the order in which they were given, and only those that hold a text in the sort column
    /// (anywhere, when unsorted); Esc shows them all again.
    void narrow() {
        const auto wanted = promptLine(kSearchTitle, search_, kLongestSearch);
        selectTextWindow(index_);
        shown_.clear();
        const int column = std::abs(sortColumn_) - 1;
        for (int i = 0; i < std::ssize(rows_); ++i) {
            const auto holds = [&](std::string_view field) {
                return findSubstring(*wanted, field, Match::IgnoreCaseAndAccents) != 0;
            };
            const bool kept = !wanted || wanted->empty() ||
                              (sortColumn_ != 0 ? holds(fieldOf(i, column)) : std::ranges::any_of(rows_[i], holds));
            if (kept) shown_.push_back(i);
        }
        if (wanted) search_ = *wanted;
        top_ = 0;
        anchor_.reset();
        clearMarks();
        moveTo(0);
        setMark(0, true);
    }

    // The mouse

    /// A click on a title sorts, on a row chooses it; above the rows it clears the marks, below them it is F2. The
    /// right button opens the pop-up menu at a row.
    bool mouse(KeyCode code) {
        const bool right = code == key::kRightRelease;
        const Point pointer = mouseState().position;
        if (code == key::kLeftPress) return startDrag(pointer), false;
        if (code == key::kLeftRelease && drag_ != Drag::None) return endDrag(pointer), false;
        if (code != key::kLeftRelease && code != key::kDoubleClick && !right) return false;
        const Edges area = edges();
        const Rect outer = currentTextWindow().outer;
        if (!outer.contains(pointer)) return false;
        if (pointer.row < area.top) {
            if (!right) clearMarks();
            return false;
        }
        if (pointer.row >= area.bottom) return unsort(), false;
        if (pointer.column < area.left || pointer.column >= area.right) return false;
        const int row = (pointer.row - area.top) / cell_.height;
        if (row == 0) {
            const int cellColumn = (pointer.column - area.left) / cell_.width + offset_;
            for (int c = 0; c < std::ssize(columns_); ++c) {
                if (cellColumn >= columns_[c].left && cellColumn < columns_[c].left + columns_[c].width) {
                    sortBy(c);
                    moveTo(0);
                }
            }
            return false;
        }
        const int index = top_ + row - 1;
        if (index >= count() || row == 0) return false;
        if (right) return popup(index);
        if (!multiple_ || code == key::kDoubleClick) {
            moveTo(index);
            return accepted_ = true;
        }
        return clickMarking(index);
    }

    // Sizing by the mouse

    /// A press near the frame's bottom or right edge sizes the window; one near a boundary of the column titles sizes
    /// the column on its left.
    void startDrag(Point pointer) {
        drag_ = Drag::None;
        const Rect outer = currentTextWindow().outer;
        const Edges area = edges();
        if (!outer.contains(pointer)) return;
        if (outer.bottom() - pointer.row <= kEdgeZone) {
            drag_ = Drag::Height;
        } else if (outer.right() - pointer.column <= kEdgeZone) {
            drag_ = Drag::Width;
        } else if (pointer.row >= area.top && pointer.row < area.top + cell_.height) {
            for (std::size_t c = 0; c < columns_.size(); ++c) {
                const int boundary = area.left + (columns_[c].left + columns_[c].width - offset_) * cell_.width;
                if (pointer.column >= boundary - kBoundaryBefore && pointer.column <= boundary + kBoundaryAfter) {
                    drag_ = Drag::Column;
                    draggedColumn_ = c;
                }
            }
        }
    }

    void endDrag(Point pointer) {
        const Edges area = edges();
        const Drag drag = std::exchange(drag_, Drag::None);
        if (drag == Drag::Column) {
            Column& column = columns_[draggedColumn_];
            const int right = (pointer.column - area.left + cell_.width / 2) / cell_.width + offset_;
            column.width = std::clamp(right - column.left, kNarrowestColumn, initialWidths_[draggedColumn_]);
            placeColumns();
            return;
        }
        // Whole rows, no more than the list has; no wider than all its columns.
        const int rows = (pointer.row - area.top) / cell_.height - 1;
        const int cells = (pointer.column - area.left) / cell_.width;
        if (drag == Drag::Height) layOutInPlace(std::clamp(rows, 1, count()), area.width() / cell_.width);
        if (drag == Drag::Width) layOutInPlace(visible_, std::clamp(cells, kNarrowestColumn, totalWidth()));
    }

    /// With multiple marking Ctrl toggles the row's mark, Shift marks the rows from the first marked one, a plain
    /// click marks the row alone, and a second click on it chooses it.
    bool clickMarking(int index) {
        const int modifiers = keyModifiers();
        anchor_.reset();
        if (modifiers & modifier::kControl) {
            setMark(index, !isMarked(index));
            clicked_.reset();
            return moveTo(index), false;
        }
        if (modifiers & modifier::kShift) {
            int first = current_;
            for (int i = 0; i < count(); ++i) {
                if (isMarked(i)) {
                    first = i;
                    break;
                }
            }
            markBetween(first, index);
            return moveTo(index), false;
        }
        moveTo(index);
        if (std::exchange(clicked_, index) == index) return accepted_ = true;
        clearMarks();
        setMark(index, true);
        return false;
    }

    // The pop-up menu and the status texts

    /// Ctrl+F10, or the right button at a row: the program's pop-up menu there. True when an item was chosen.
    bool popup(int index) {
        if (texts_.popup.empty() || count() == 0) return false;
        if (!isMarked(index)) {
            clearMarks();
            setMark(index, true);
        }
        moveTo(index);
        draw();
        const int marks = markedCount();
        MenuTexts items;
        for (std::string_view rest = texts_.popup; !rest.empty();) {
            const std::size_t end = std::min(rest.find(kPopupSeparator), rest.size());
            std::string item(rest.substr(0, end));
            rest.remove_prefix(std::min(end + 1, rest.size()));
            if (item.starts_with(kSingleRowItem)) {
                item.erase(0, 1);
                if (marks > 1) item.insert(0, kInactiveItem);
            }
            items.entries.push_back(std::move(item));
        }
        MenuRequest menu{.colours = request_.colours, .columns = 1};
        menu.style.ending = MenuStyle::Ending::Close;
        menu.style.windowFlags = window_flag::kAllSides | window_flag::kSingleFrame;
        const Edges area = edges();
        menu.place.corner = {area.top + (current_ - top_ + 2) * cell_.height, area.left + 2 * cell_.width};
        menu.place.vertical = MenuPlace::Align::Corner;
        menu.place.horizontal = MenuPlace::Align::Corner;
        const MenuOutcome chosen = showMenu(menu, items);
        selectTextWindow(index_);
        if (chosen.choice <= 0) return false;
        popupChoice_ = chosen.choice;
        popupMarks_ = marks;
        return true;
    }

    bool hasStatusTexts() const { return !std::ranges::all_of(texts_.status, &std::string::empty); }

    /// Waits for a key as a menu does; meanwhile the status text follows the modifiers held.
    KeyCode readKey() const {
        if (!hasStatusTexts()) return readMenuKey("", {});
        int held = keyModifiers();
        const auto poll = [&] {
            const KeyCode event = pollOrEscape();
            // A key brings its own modifiers, and the loop shows their text before the next one.
            if (event == key::kNone && keyModifiers() != held) {
                held = keyModifiers();
                showStatusText();
            }
            return event == key::kMouseFlag ? kPointerMoved : event;
        };
        const ScopedValue hook(inputState().keyHook, poll);
        return getKey();
    }

    /// The program's text for the modifiers held, in the message line.
    void showStatusText() const {
        if (!hasStatusTexts()) return;
        const int held = keyModifiers();
        const auto which = (held & modifier::kAlt)       ? ListBrowserTexts::Alt
                           : (held & modifier::kControl) ? ListBrowserTexts::Control
                           : (held & modifier::kShift)   ? ListBrowserTexts::Shift
                                                         : ListBrowserTexts::None;
        // A modifier without a text of its own leaves the general one.
        const std::string& text = texts_.status[which];
        showMessageLine(text.empty() ? texts_.status[ListBrowserTexts::None] : text);
        selectTextWindow(index_);
    }

    // Drawing

    /// The text in its column; cut where the column has been made narrower than it.
    std::string aligned(std::string_view text, const Column& column, bool title) const {
        const int room = column.width - 2;
        while (!text.empty() && static_cast<int>(displayWidth(text)) > room) text.remove_suffix(1);
        const int length = static_cast<int>(displayWidth(text));
        const int spare = std::max(room - length, 0);
        const int before = column.numeric ? spare : title ? spare / 2 : 0;
        return " " + std::string(before, ' ') + std::string(text) + std::string(spare - before, ' ') + " ";
    }

    void drawCells(int row, const std::vector<std::string>& fields, bool header, bool current, bool marked) const {
        const Edges area = edges();
        const Point start{area.top + row * cell_.height + cell_.ascent(), area.left};
        std::string line;
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            std::string text = c < fields.size() ? fields[c] : "";
            if (header && sortColumn_ != 0 && std::abs(sortColumn_) - 1 == static_cast<int>(c)) {
                text += sortColumn_ > 0 ? kAscending : kDescending;
            }
            line += aligned(text, columns_[c], header);
        }
        line.erase(0, std::min<std::size_t>(static_cast<std::size_t>(offset_), line.size()));
        const CellAttribute rowColour = marked                 ? colours_.current
                                        : current && multiple_ ? colours_.hotKey
                                                               : colours_.normal;
        const CellAttribute attribute = header ? colours_.frame : rowColour;
        drawTextAt(start, line, attribute,
                   {.layout = {.limit = area.width(), .fill = true}, .keepCursor = true, .wrap = false});
    }

    void draw() const {
        const ScreenUpdate update;
        std::vector<std::string> titles;
        for (const Column& column : columns_) titles.push_back(column.title);
        drawCells(0, titles, true, false, false);
        for (int row = 0; row < visible_; ++row) {
            const int index = top_ + row;
            drawCells(row + 1, index < count() ? rows_[shown_[index]] : std::vector<std::string>{}, false,
                      index == current_, multiple_ ? isMarked(index) : index == current_);
        }
    }

    MenuOutcome outcome() const {
        MenuOutcome result{.key = accepted_ && key_ != key::kEnter ? key::kEnter : key_};
        if (popupChoice_) {
            result.key = kPopupChoiceKeys + popupChoice_;
            result.row = popupMarks_;
        }
        if (multiple_) {
            result.markCount = markedCount();
            for (const int row : shown_)
                if (marked_[row]) result.marked.push_back(row + 1);
        }
        if (count() > 0) result.current = shown_[current_] + 1;
        if ((!accepted_ && !popupChoice_) || count() == 0) return result;
        const auto& fields = rows_[shown_[current_]];
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0) result.text += kFieldSeparator;
            result.text += fields[i];
        }
        result.choice = shown_[current_] + 1;
        result.position = current_ + 1;
        result.placeInPage = current_ - top_ + 1;
        return result;
    }

    const MenuRequest& request_;
    const MenuColours colours_;
    const CellMetrics cell_;
    std::vector<Column> columns_;
    std::vector<std::vector<std::string>> rows_;
    std::vector<int> shown_;
    int current_ = 0;
    int top_ = 0;
    int visible_ = 1;
    int sortColumn_ = 0;  ///< from 1; negative for a descending order
    std::string typed_;
    std::string search_;
    MenuWindow* window_ = nullptr;
    TitledWindow look_;
    int index_ = kNoWindow;
    std::vector<int> initialWidths_;
    enum class Drag { None, Height, Width, Column };
    Drag drag_ = Drag::None;
    std::size_t draggedColumn_ = 0;
    int offset_ = 0;  ///< cells of the rows scrolled out of view on the left
    KeyCode key_ = key::kNone;
    bool accepted_ = false;
    const bool multiple_;
    /// For each row as given.
    std::vector<bool> marked_;
    std::optional<int> anchor_;
    std::optional<int> clicked_;
    ListBrowserTexts texts_;
    int popupChoice_ = 0;
    int popupMarks_ = 0;
};

}  // namespace

ListBrowserTexts& pendingListBrowserTexts() { return menusThread().listBrowserTexts.get(); }

MenuOutcome showListBrowser(const MenuRequest& request, const MenuSource& source) {
    return ListBrowser(request, source).run(source);
}

void drawListBrowser(const MenuRequest& request, const MenuSource& source) {
    ListBrowser(request, source).run(source, ListBrowser::Run::DrawOnly);
}

}  // namespace tuvak::inline menus
