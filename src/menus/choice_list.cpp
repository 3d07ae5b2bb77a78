#include "menus/choice_list.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "menus/menu_window.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "screen/cell_output.h"
#include "screen/dialogs.h"
#include "screen/input.h"
#include "screen/mouse.h"
#include "screen/screen_fonts.h"
#include "screen/scroll_bar.h"
#include "screen/text_metrics.h"
#include "screen/window_record.h"

namespace tuvak::inline menus {
namespace {

constexpr std::size_t kLongestSearch = 128;
constexpr char kHotKeyMark = '&';
constexpr int kMostRows = 190;
constexpr int kScrollBarWidth = 160;
constexpr std::size_t kLongestFilter = 60;
constexpr std::string_view kFilterTitle = "Hledat text";
constexpr std::string_view kChQuestion = "C nenalezeno! Nehledáte CH?";
constexpr std::string_view kChTitle = "Postupný výběr pro písmeno C nebo CH";

/// Sort weights, doubled so that CH finds room between H and I.
std::vector<int> letterWeights(std::string_view text) {
    const ByteTable& weights = collationWeights();
    const auto weightOf = [&](char c) { return 2 * weights[static_cast<unsigned char>(c)]; };
    std::vector<int> letters;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const bool pairs = (text[at] == 'c' || text[at] == 'C') && at + 1 < text.size() &&
                           (text[at + 1] == 'h' || text[at + 1] == 'H');
        if (pairs) {
            letters.push_back(weightOf('h') + 1);
            ++at;
        } else {
            letters.push_back(weightOf(text[at]));
        }
    }
    return letters;
}

}  // namespace

int compareChoiceKey(std::string_view typed, std::string_view entry) {
    const std::vector<int> wanted = letterWeights(typed);
    const std::vector<int> found = letterWeights(entry);
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (i >= found.size()) return 1;
        if (wanted[i] != found[i]) return wanted[i] < found[i] ? -1 : 1;
    }
    return 0;
}

namespace {

enum class Step { GoOn, Chosen, Left };

class ChoiceList {
public:
    ChoiceList(const MenuRequest& request, MenuSource& source, ChoiceMode mode)
        : request_(request),
          mode_(mode),
          style_(markingStyle(request.style, mode, source)),
          source_(source),
          colours_(request.colours.completed()),
          cell_(fontOf(colours_.normal).cell) {
        for (int i = 0; i < source.count(); ++i) shown_.push_back(i);
        current_ = std::clamp(request.preselected - 1, 0, std::max(source.count() - 1, 0));
    }

    MenuOutcome run(int drop) {
        // A panel's list stays open when it is empty, and any key then ends it as Esc.
        if (source_.count() == 0 && mode_ != ChoiceMode::Panel) return {.key = key::kEscape};
        MenuWindow window(style_.ending);
        if (!open(window, drop)) return {.key = key::kEscape};
        // While marks can be set, the keypad's "+", "-" and "*" mark, unmark and toggle.
        const ScopedValue keypad(inputState().keypadOperators, style_.marking);
        // The entry current at the start is in view: in the last row, or for the first row's kind in the first.
        if (mode_ == ChoiceMode::FromFirstRow) top_ = std::min(current_, std::max(count() - rows_, 0));
        if (request_.preselectedRow > 0) {
            const int row = std::min(request_.preselectedRow, rows_) - 1;
            top_ = std::clamp(current_ - row, 0, std::max(count() - rows_, 0));
        }
        moveTo(current_);
        skipRules(1);
        Step step = Step::GoOn;
        while (step == Step::GoOn && !aborted()) {
            draw();
            const std::string hint(count() > 0 ? entry(current_).hint : std::string_view());
            key_ = readMenuKey(hint, {rowTop(rowOf(current_)) + cell_.ascent(), edges().right});
            step = dispatch(key_);
        }
        return outcome(step);
    }

    /// Draws the rows from the first entry into an area of the current window, none of them highlighted.
    void display(Rect area) {
        area_ = Edges{area.top, area.left, area.bottom(), area.right()};
        rows_ = std::clamp(area.height / cell_.height, 1, kMostRows);
        current_ = -1;
        draw();
    }

private:
    static MenuStyle markingStyle(MenuStyle style, ChoiceMode mode, const MenuSource& source) {
        if ((mode == ChoiceMode::Marking || mode == ChoiceMode::FixedMarking) && source.takesMarks()) {
            style.marking = true;
        }
        if (mode == ChoiceMode::PopupItems) {
            style.marking = false;
            style.search = false;
            style.hotKeys = MenuStyle::HotKeys::None;
        }
        return style;
    }

    /// Whether the list chooses an entry, or only reports where it stood.
    bool chooses() const {
        return mode_ == ChoiceMode::Menu || mode_ == ChoiceMode::TableSelection || mode_ == ChoiceMode::PopupItems;
    }

    /// What an entry shows, and where the letter behind a "&" stands in it.
    struct Face {
        std::string text;
        std::optional<std::size_t> hotKeyAt;
    };
    Face faceOf(std::string text) const {
        if (mode_ != ChoiceMode::PopupItems) return {std::move(text), std::nullopt};
        const std::size_t mark = text.find(kHotKeyMark);
        std::erase(text, kHotKeyMark);
        return {std::move(text), mark < text.size() ? std::optional(mark) : std::nullopt};
    }

    // Layout

    Edges edges() const { return area_ ? *area_ : currentTextWindow().edges; }
    int rowTop(int row) const { return edges().top + row * cell_.height; }
    int rowOf(int item) const { return item - top_; }

    bool open(MenuWindow& window, int drop) {
        const Size screen = currentWindowRecord().screenSize;
        int widest = request_.width * cell_.width;
        for (int i = 0; !source_.hasFixedWidth() && i < source_.count(); ++i) {
            widest = std::max(
                widest, measureText(" " + faceOf(plainMenuText(entry(i).shown)).text + " ", colours_.normal).width);
        }
        const int room = (screen.height - request_.place.corner.row - drop) / cell_.height - 2;
        // A panel's lists have the rows asked for; a table selection may be taller than its lines; others are not.
        const int fitting = std::max(room, 1);
        rows_ = request_.rows > 0 ? request_.rows : std::min(source_.count(), fitting);
        const bool fixedSize = mode_ == ChoiceMode::Panel || mode_ == ChoiceMode::FixedMarking;
        if (!fixedSize && mode_ != ChoiceMode::TableSelection && source_.count() > 0) {
            rows_ = std::min(rows_, source_.count());
        }
        rows_ = std::clamp(rows_, 1, kMostRows);
        scrolls_ = rows_ < source_.count();
        const int bar = scrolls_ ? std::max(kScrollBarWidth, cell_.width) : 0;
        const Size inner{rows_ * cell_.height, std::min(widest + bar, screen.width - 2 * cell_.width)};
        MenuPlace place = request_.place;
        place.corner.row += drop;
        const TitledWindow look{.attribute = colours_.normal,
                                .flags = request_.style.windowFlags
                                             ? request_.style.windowFlags
                                             : window_flag::kAllSides | window_flag::kSingleFrame,
                                .frameAttribute = colours_.frame,
                                .title = source_.title(),
                                .bottomText = source_.footer()};
        if (!window.open(look, inner, place)) return false;
        window_ = window.index();
        if (scrolls_) bar_ = scrollBarCreate(Orientation::Vertical, bar, range());
        return true;
    }

    ScrollRange range() const {
        return {.visible = rows_, .position = current_ + 1, .count = std::max(static_cast<int>(shown_.size()), 1)};
    }

    // Entries

    MenuEntry entry(int index) const {
        return parseMenuEntry(source_.text(shown_[index]), request_.delimiter,
                              style_.marking ? MarkColumn::Present : MarkColumn::Absent);
    }
    int count() const { return static_cast<int>(shown_.size()); }
    bool isRule(int index) const { return entry(index).kind == MenuEntry::Kind::Rule; }
    bool isActive(int index) const { return entry(index).kind == MenuEntry::Kind::Active; }

    void moveTo(int index) {
        current_ = std::clamp(index, 0, std::max(count() - 1, 0));
        if (current_ < top_) top_ = current_;
        if (current_ >= top_ + rows_) top_ = current_ - rows_ + 1;
    }

    void skipRules(int direction) {
        for (int tries = 0; tries < count() && isRule(current_); ++tries) {
            const int next = current_ + direction;
            if (next < 0 || next >= count()) direction = -direction;
            moveTo(current_ + direction);
        }
    }

    void moveBy(int lines) {
        moveTo(current_ + lines);
        skipRules(lines < 0 ? -1 : 1);
    }

    // Keys

    Step dispatch(KeyCode code) {
        if (count() == 0) {
            key_ = key::kEscape;
            return Step::Left;
        }
        if (!isKeyEnabled(code)) return Step::Left;
        if (mouseKey(code)) return mouse(code);
        if (style_.marking && mark(code)) return Step::GoOn;
        switch (code) {
            case key::kUp: return moveBy(-1), Step::GoOn;
            case key::kDown: return moveBy(1), Step::GoOn;
            case key::kPageDown:
                top_ = std::min(top_ + rows_, std::max(count() - rows_, 0));
                return moveBy(std::min(rows_, count() - 1 - current_)), Step::GoOn;
            case key::kPageUp: top_ = std::max(top_ - rows_, 0); return moveBy(-std::min(rows_, current_)), Step::GoOn;
            case key::kControlPageDown: return moveTo(count() - 1), skipRules(-1), Step::GoOn;
            case key::kControlPageUp: return moveTo(0), skipRules(1), Step::GoOn;
            case key::kEnter:
                if (isActive(current_)) return Step::Chosen;
                beep();
                return Step::GoOn;
            case key::kEscape: return Step::Left;
            case key::kTab:
                if (mode_ == ChoiceMode::FixedMarking) return Step::Left;
                break;
            default: break;
        }
        if (code == key::alt('d') || code == key::alt('f')) return filter(code == key::alt('d')), Step::GoOn;
        if (code == key::alt('l')) return searchAgain(), Step::GoOn;
        if (style_.hotKeys != MenuStyle::HotKeys::None && code >= key::kSpace && code < key::kExtended) {
            if (const auto hot = hotKeyEntry(code)) return moveTo(*hot), Step::Chosen;
        }
        if (style_.search && incrementalSearch(code)) return Step::GoOn;
        return style_.anyKeyEnds || code < key::kSpace || code > key::kExtended ? Step::Left : Step::GoOn;
    }

    std::optional<int> hotKeyEntry(KeyCode code) const {
        const int wanted = upcaseNational(static_cast<char>(code));
        for (int i = 0; i < count(); ++i) {
            if (!isActive(i)) continue;
            const std::string text = plainMenuText(entry(i).shown);
            const auto at = style_.hotKeys == MenuStyle::HotKeys::FirstCharacter
                                ? text.find_first_not_of(' ')
                                : std::ranges::find_if(text, [](char c) {
                                      return std::isdigit(static_cast<unsigned char>(c)) || toLowerCz(c) != c;
                                  }) - text.begin();
            if (at < text.size() && upcaseNational(text[at]) == wanted) return i;
        }
        return std::nullopt;
    }

    // The typed search

    bool incrementalSearch(KeyCode code) {
        std::string wanted = search_;
        if (code == key::kCut) {
            wanted.clear();
        } else if (code == key::kBackspace) {
            if (!wanted.empty()) wanted.pop_back();
        } else if (code >= 2 && code < key::kExtended && wanted.size() < kLongestSearch) {
            wanted += static_cast<char>(code);
        } else {
            return false;
        }
        if (wanted.empty()) {
            search_.clear();
            moveTo(0);
            return true;
        }
        if (findTyped(wanted)) return true;
        const bool mayMeanCh = wanted.back() == 'c' && code != key::kBackspace;
        if (mayMeanCh && showMessageBox(fromUtf8(kChQuestion), fromUtf8(kChTitle), BoxIcon::Question,
                                        BoxButtons::YesNo) == BoxAnswer::Yes) {
            findTyped(wanted + 'h');
        }
        return true;
    }

    bool findTyped(const std::string& wanted) {
        if (const auto found = source_.findTyped(wanted)) {
            if (!*found) return false;
            search_ = wanted;
            top_ = std::min(**found, std::max(count() - rows_, 0));
            moveTo(**found);
            return true;
        }
        for (int i = 0; i < count(); ++i) {
            const std::string text(trim(plainMenuText(entry(i).shown)));
            if (!isActive(i) || compareChoiceKey(wanted, text) != 0) continue;
            search_ = wanted;
            top_ = std::min(i, std::max(count() - rows_, 0));
            moveTo(i);
            return true;
        }
        return false;
    }

    // The filter

    /// Alt+D and Alt+F: the first entry that holds a text becomes current.
    void filter(bool ignoringCase) {
        const auto wanted = promptLine(kFilterTitle, filterText_, kLongestFilter);
        selectTextWindow(window_);
        if (!wanted || wanted->empty()) return;
        filterText_ = *wanted;
        ignoresCase_ = ignoringCase;
        const int before = current_;
        current_ = -1;
        if (!searchAgain()) {
            current_ = before;
            beep();
        }
    }

    /// Alt+L: the next entry that holds the searched text.
    bool searchAgain() {
        if (filterText_.empty()) return false;
        const Match match = ignoresCase_ ? Match::IgnoreCaseAndAccents : Match::Exact;
        for (int i = current_ + 1; i < count(); ++i) {
            if (findSubstring(filterText_, plainMenuText(entry(i).shown), match) != 0) {
                moveTo(i);
                return true;
            }
        }
        return false;
    }

    // Marks

    void setMark(int index, bool marked) {
        if (isActive(index)) source_.setMarked(shown_[index], marked);
    }

    void markAll(bool marked) {
        if (source_.setAllMarked(marked)) return;
        for (int i = 0; i < count(); ++i) setMark(i, marked);
    }

    bool mark(KeyCode code) {
        if (code == key::kKeypadPlus || code == key::control('t')) return markAll(true), true;
        if (code == key::kKeypadMinus || code == key::control('u')) return markAll(false), true;
        const bool toggles =
            code == key::kKeypadTimes || code == key::kInsert || (code == key::kEnter && style_.enterMarks);
        if (!toggles && code != key::alt('t') && code != key::alt('u')) return false;
        setMark(current_, toggles ? !entry(current_).marked : code == key::alt('t'));
        moveBy(1);
        return true;
    }

    // The mouse

    static bool mouseKey(KeyCode code) {
        return code == kPointerMoved || (code >= key::kLeftPress && code <= key::kRightDrag) ||
               code == key::kDoubleClick;
    }

    std::optional<int> rowUnderPointer() const {
        const Point pointer = mouseState().position;
        const Edges area = edges();
        if (pointer.row < area.top || pointer.row >= area.bottom || pointer.column < area.left ||
            pointer.column >= area.right) {
            return std::nullopt;
        }
        const int item = top_ + (pointer.row - area.top) / cell_.height;
        return item < count() ? std::optional(item) : std::nullopt;
    }

    Step mouse(KeyCode code) {
        if (code == key::kRightRelease) {
            byRightButton_ = true;
            key_ = key::kEscape;
            return Step::Left;
        }
        if (bar_ && code != kPointerMoved && scrollByBar(code)) return Step::GoOn;
        const auto under = rowUnderPointer();
        const bool inside = currentTextWindow().outer.contains(mouseState().position);
        if (code == key::kLeftPress || code == key::kLeftDrag) {
            if (under && !isRule(*under)) moveTo(*under);
            if (!inside && code == key::kLeftPress) return Step::Left;
            return Step::GoOn;
        }
        if (code == key::kLeftRelease || code == key::kDoubleClick) {
            if (!under || isRule(*under)) return Step::GoOn;
            moveTo(*under);
            if (style_.marking) return setMark(current_, !entry(current_).marked), Step::GoOn;
            return isActive(current_) ? Step::Chosen : Step::GoOn;
        }
        return Step::GoOn;
    }

    bool scrollByBar(KeyCode code) {
        const PointerState pointer{.position = mouseState().position, .buttonDown = code != key::kLeftRelease};
        switch (scrollBarHitTest(*bar_, pointer)) {
            case ScrollAction::Outside: return false;
            case ScrollAction::LineBack: moveBy(-1); break;
            case ScrollAction::LineForward: moveBy(1); break;
            case ScrollAction::PageBack: moveBy(-rows_); break;
            case ScrollAction::PageForward: moveBy(rows_); break;
            case ScrollAction::Moved: moveTo(bar_->range.position - 1); break;
            case ScrollAction::Nothing: break;
        }
        return true;
    }

    // Drawing

    void drawRow(int row) const {
        const int item = top_ + row;
        const Edges area = edges();
        const Point start{rowTop(row) + cell_.ascent(), area.left};
        const TextOptions options{.layout = {.limit = area.width(), .fill = true}, .keepCursor = true, .wrap = false};
        if (item >= count()) {
            drawTextAt(start, "", colours_.normal, options);
            return;
        }
        const MenuEntry shown = entry(item);
        if (shown.kind == MenuEntry::Kind::Rule) {
            fillInWindow({rowTop(row), area.left, cell_.height, area.width()}, colours_.frame, shown.shown.front());
            return;
        }
        const bool current = item == current_;
        const CellAttribute resting = shown.kind == MenuEntry::Kind::Active ? colours_.normal : colours_.inactive;
        const CellAttribute attribute = current ? colours_.current : resting;
        const Face face = faceOf(plainMenuText(shown.shown));
        std::string text =
            (style_.marking ? std::string(1, shown.marked ? kMenuMark : ' ') : std::string(" ")) + face.text;
        drawTextAt(start, text, attribute, options);
        if (face.hotKeyAt && !current && shown.kind == MenuEntry::Kind::Active) {
            const std::size_t at = *face.hotKeyAt + 1;
            const int offset = measureText(text.substr(0, at), attribute).width;
            drawTextAt({start.row, start.column + offset}, text.substr(at, codedSizeAt(text, at)), colours_.hotKey,
                       {.keepCursor = true, .wrap = false});
        }
        if (current && !search_.empty()) {
            std::string typed = search_;
            if (!screenState().graphicScreen) std::ranges::replace(typed, ' ', '~');
            const std::size_t at = text.find_first_not_of(' ');
            const int offset = measureText(text.substr(0, at == std::string::npos ? 0 : at), attribute).width;
            drawTextAt({start.row, start.column + offset}, typed, colours_.hotKey, {.keepCursor = true, .wrap = false});
        }
    }

    void draw() const {
        const ScreenUpdate update;
        for (int row = 0; row < rows_; ++row) drawRow(row);
        if (bar_) listScrollThumb(*bar_, current_ + 1);
    }

    MenuOutcome outcome(Step step) const {
        const bool chosen = step == Step::Chosen && count() > 0;
        const bool reported = chosen || (!chooses() && count() > 0);
        MenuOutcome result{.choice = reported ? shown_[current_] + 1 : 0,
                           .key = chosen && mouseKey(key_) ? key::kEnter : key_,
                           .text = chosen ? faceOf(plainMenuText(source_.text(shown_[current_]))).text : "",
                           .placeInPage = rowOf(current_) + 1,
                           .row = rowTop(rowOf(current_)) / screenState().cell.height + 1,
                           .column = edges().left / screenState().cell.width + 1,
                           .byRightButton = byRightButton_,
                           .byMouse = chosen && mouseKey(key_)};
        if (style_.marking) result.markCount = source_.markedCount();
        if (style_.marking && !result.markCount) {
            result.markCount = 0;
            for (int i = 0; i < source_.count(); ++i) {
                const MenuEntry one = parseMenuEntry(source_.text(i), request_.delimiter, MarkColumn::Present);
                if (one.marked) ++*result.markCount;
            }
        }
        if (style_.search && chosen)
            result.searchText = result.text.substr(std::min<std::size_t>(1, result.text.size()));
        return result;
    }

    const MenuRequest& request_;
    const ChoiceMode mode_;
    const MenuStyle style_;
    MenuSource& source_;
    const MenuColours colours_;
    const CellMetrics cell_;
    std::vector<int> shown_;  ///< the entries that the filter lets through
    int current_ = 0;         ///< among those shown
    int top_ = 0;
    int rows_ = 1;
    bool scrolls_ = false;
    mutable std::optional<ScrollBar> bar_;
    std::string search_;
    std::string filterText_;
    int window_ = kNoWindow;
    std::optional<Edges> area_;  ///< where a list that is only shown stands
    bool ignoresCase_ = true;
    KeyCode key_ = key::kNone;
    bool byRightButton_ = false;
};

}  // namespace

MenuOutcome showChoiceList(const MenuRequest& request, MenuSource& source, int drop, ChoiceMode mode) {
    return ChoiceList(request, source, mode).run(drop);
}

void drawChoiceListRows(const MenuRequest& request, MenuSource& source, Rect area) {
    ChoiceList(request, source, ChoiceMode::Panel).display(area);
}

}  // namespace tuvak::inline menus
