/*
 * Turns the brace lines of a form into windows on the screen in three stages: the parse functions
 * check the text and fill plain values, the place functions turn those into rectangles, and
 * FormWindowScope opens the windows and closes them again. Placing reads the screen and the text
 * window current at that moment, so the same values can give another rectangle later. For that
 * reason the scope opens the form's window first and only then places the area against it. Lengths
 * in cells are scaled by the cell size, those in pixels by kTenthsPerPixel.
 */
#include "forms/form_window.h"

#include <algorithm>
#include <charconv>

#include "interp/argument_scanner.h"
#include "interp/attribute_codes.h"
#include "interp/placement.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "screen/frames.h"
#include "screen/screen_state.h"
#include "screen/text_window.h"
#include "screen/virtual_area.h"
#include "screen/window_record.h"

namespace tuvak::inline forms {
namespace {

constexpr int kColourBase = 8;

/// Reads the line inside its braces, one value after another.
class WindowLineReader {
public:
    // Keeps a view only: the line must outlive the reader.
    explicit WindowLineReader(std::string_view text) : text_(text) {}

    std::string_view& text() { return text_; }
    // With nothing but blanks left the search gives npos, and the limit to the size empties the
    // text instead of running past its end.
    void skipBlanks() { text_.remove_prefix(std::min(text_.find_first_not_of(' '), text_.size())); }
    [[nodiscard]] bool accept(char c) {
        skipBlanks();
        if (!text_.starts_with(c)) return false;
        text_.remove_prefix(1);
        return true;
    }
    /// Colours are written in octal digits: intensity, background, foreground.
    [[nodiscard]] std::optional<int> number(int base = 10) {
        skipBlanks();
        int value = 0;
        // A minus sign is read, a plus sign is not; a value too large for int gives nothing and
        // leaves the digits unread.
        const auto [end, error] = std::from_chars(text_.data(), text_.data() + text_.size(), value, base);
        if (error != std::errc()) return std::nullopt;
        text_.remove_prefix(static_cast<std::size_t>(end - text_.data()));
        return value;
    }
    [[nodiscard]] std::optional<FormWindow::Length> length() {
        const auto value = number();
        if (!value) return std::nullopt;
        return FormWindow::Length{*value, accept('#')};
    }
    /// A text in double quotes; nothing when none stands here.
    [[nodiscard]] std::optional<std::string> quoted() {
        skipBlanks();
        if (!text_.starts_with('"')) return std::nullopt;
        // The search starts behind the opening quote, so "" is an empty text and not a missing
        // one; a quote cannot stand inside the text.
        const std::size_t end = text_.find('"', 1);
        if (end == std::string_view::npos) return std::nullopt;
        std::string text(text_.substr(1, end - 1));
        text_.remove_prefix(end + 1);
        return text;
    }

private:
    std::string_view text_;
};

std::optional<FormWindow> refuse() {
    handleRuntimeErrorAfterCleanup(Error::BadArgumentSyntax);
    return std::nullopt;
}

/// The place of a window along one direction: from the start of the reference, from its middle or its far end.
int placeAlong(FormWindow::Length given, int cell, int spare, bool aligned, bool centred, bool atFarEdge) {
    // With cells of 160 and 1000 spare, an unaligned 3 gives 320, while -1 gives 840 at the far
    // edge and 340 when centred. Pixels count from 0 in each case.
    const int unit = given.inPixels ? kTenthsPerPixel : cell;
    // Lines and columns count from 1; from an aligned place they are offsets.
    const int offset = given.inPixels || aligned ? given.value * unit : std::max(given.value - 1, 0) * unit;
    if (atFarEdge) return spare + offset;
    if (centred) return spare / 2 + offset;
    return offset;
}

int extentOf(FormWindow::Length given, int cell, int whole) {
    if (given.inPixels) return given.value * kTenthsPerPixel;
    return resolveWindowExtent(given.value, cell, whole);
}

}  // namespace

std::optional<FormWindow> parseFormWindow(std::string_view line) {
    line = trim(line);
    if (!line.starts_with('{')) {
        handleRuntimeErrorAfterCleanup(Error::FormWindowExpected);
        return std::nullopt;
    }
    // The last brace closes the line, as the scroll switches and the title may contain one.
    const std::size_t close = line.rfind('}');
    if (close == 0 || close == std::string_view::npos) return refuse();
    FormWindow window;
    ArgumentScanner prefix(line.substr(1, close - 1));
    // The prefix must be taken off first: the reader goes on with what the scanner leaves.
    window.prefix = operandPrefix(prefix);
    WindowLineReader reader(prefix.rest());
    reader.skipBlanks();
    const auto flags = lookupTwoLetterCode(reader.text());
    if (!flags) return refuse();
    window.flags = *flags;
    (void)reader.accept(',');
    for (FormWindow::Length* length : {&window.top, &window.left, &window.height, &window.width}) {
        if (length != &window.top && !reader.accept(',')) return refuse();
        const auto value = reader.length();
        if (!value) return refuse();
        *length = *value;
    }
    if (!reader.accept(',')) return refuse();
    if (reader.accept('{')) {
        const auto rows = reader.number();
        // Columns stay empty when the rows or the comma are missing, so the one test below covers
        // all three.
        const auto columns = rows && reader.accept(',') ? reader.number() : std::nullopt;
        if (!columns || !reader.accept('}') || !reader.accept(',')) return refuse();
        window.scrollRows = *rows;
        window.scrollColumns = *columns;
    }
    // Octal: 17 means 15. An 8 or 9 ends the number, stays behind and gets the line refused.
    const auto colour = reader.number(kColourBase);
    if (!colour) return refuse();
    window.colour = *colour;
    if (reader.accept(',')) {
        auto title = reader.quoted();
        if (!title) return refuse();
        window.title = std::move(*title);
    }
    reader.skipBlanks();
    if (!reader.text().empty()) return refuse();
    return window;
}

std::optional<FormArea> parseFormArea(std::string_view line) {
    line = trim(line);
    const std::size_t close = line.rfind('}');
    if (!line.starts_with('{') || close == std::string_view::npos) {
        handleRuntimeErrorAfterCleanup(Error::BadArgumentSyntax);
        return std::nullopt;
    }
    WindowLineReader reader(line.substr(1, close - 1));
    FormArea area;
    // The order is x before y, the reverse of the window line, and a comma must follow the height
    // too because the colour is required.
    for (FormWindow::Length* length : {&area.x, &area.y, &area.width, &area.height}) {
        const auto value = reader.length();
        if (!value || !reader.accept(',')) {
            handleRuntimeErrorAfterCleanup(Error::BadArgumentSyntax);
            return std::nullopt;
        }
        *length = *value;
    }
    const auto colour = reader.number(kColourBase);
    reader.skipBlanks();
    // Text behind the closing brace is an error too.
    if (!colour || !reader.text().empty() || !trim(line.substr(close + 1)).empty()) {
        handleRuntimeErrorAfterCleanup(Error::BadArgumentSyntax);
        return std::nullopt;
    }
    area.colour = *colour;
    return area;
}

/// The part of the current window that the form takes.
Rect placeFormArea(const FormArea& area) {
    const CellMetrics& cell = screenState().cell;
    const Rect window = currentTextWindow().edges.rect();
    const auto unitOf = [](FormWindow::Length given, int cellSize) {
        return given.inPixels ? kTenthsPerPixel : cellSize;
    };
    const auto start = [&](FormWindow::Length given, int cellSize, int edge) {
        const int unit = unitOf(given, cellSize);
        // Positive places count from the corner of the screen, so the window's edge is not added:
        // column 1 gives 0.
        if (given.value > 0) return given.inPixels ? given.value * unit : (given.value - 1) * unit;
        // The value is zero or negative here, so the subtraction moves inwards: edge 300, cell 160
        // and -2 give 620.
        return edge - given.value * unit;
    };
    const auto extent = [&](FormWindow::Length given, int cellSize, int whole) {
        const int unit = unitOf(given, cellSize);
        // Of a whole of 3200 with cells of 160, a width of -4 leaves 2560; the result is at least
        // one cell.
        return std::max(given.value > 0 ? given.value * unit : whole + given.value * unit, cellSize);
    };
    const Rect placed{start(area.y, cell.height, window.top), start(area.x, cell.width, window.left),
                      extent(area.height, cell.height, window.height), extent(area.width, cell.width, window.width)};
    return placed.intersected(Rect::at({}, currentWindowRecord().screenSize));
}

Rect placeFormWindow(const FormWindow& window) {
    using namespace placement;
    const CellMetrics& cell = screenState().cell;
    const Size screen = currentWindowRecord().screenSize;
    const Rect reference =
        (window.prefix & kFamilyMask) == kInCurrentWindow ? currentTextWindow().edges.rect() : Rect::at({}, screen);
    const int height = std::max(cell.height, extentOf(window.height, cell.height, reference.height));
    const int width = std::max(cell.width, extentOf(window.width, cell.width, reference.width));
    const int vertical = window.prefix & kVerticalMask;
    const int horizontal = window.prefix & kHorizontalMask;
    const int top = placeAlong(window.top, cell.height, reference.height - height, vertical != 0,
                               (vertical & kMiddle) != 0, (vertical & kBottom) != 0);
    const int left = placeAlong(window.left, cell.width, reference.width - width, horizontal != 0,
                                (horizontal & kCentre) != 0, (horizontal & kRight) != 0);
    Rect area{reference.top + top, reference.left + left, height, width};
    // The window stays on the screen.
    area.top = std::max(area.top, 0);
    area.left = std::max(area.left, 0);
    // The overhang is cut off, measured from the corrected top: at 3500 on a screen of 4000, a
    // height of 1000 shrinks to 500.
    area.height = std::min(area.height, screen.height - area.top);
    area.width = std::min(area.width, screen.width - area.left);
    return area;
}

namespace {

/// With a scroll switch on, the form's area gets room for the whole screen of the form where it does not fit, and
/// scrolls with the caret.
void makeRoomForScreen(const FormWindow& window, CellSize screen) {
    constexpr int kScrolls = 1;
    const TextWindow& area = currentTextWindow();
    const Size needed{screen.height * area.cell.height, screen.width * area.cell.width};
    const Size bar = scrollBarThickness(area);
    const bool vertical = window.scrollRows == kScrolls;
    const bool horizontal = window.scrollColumns == kScrolls;
    bool taller = vertical && needed.height > area.edges.height();
    bool wider = horizontal && needed.width > area.edges.width();
    // The bar of one direction takes room from the other.
    if (taller && horizontal) wider = wider || needed.width > area.edges.width() - bar.width;
    // A bar along the bottom takes height: 1000 needed in 1000 no longer fits once a bar of 100 is
    // there.
    if (wider && vertical) taller = taller || needed.height > area.edges.height() - bar.height;
    if (!taller && !wider) return;
    screenState().pendingVirtualSize = {taller ? screen.height : 0, wider ? screen.width : 0};
    setupVirtualArea();
}

}  // namespace

FormWindowScope::FormWindowScope(const std::optional<FormWindow>& window, const std::optional<FormArea>& area,
                                 const std::function<void()>& drawWindow, CellSize screen)
    : wanted_(window.has_value() + area.has_value()) {
    const auto colourOf = [](int code) {
        // Colour 0 is looked up at the time of the call, so the area inherits from the form's
        // window once that is open.
        return static_cast<CellAttribute>(code != 0 ? attrFromLangCode(code) : currentTextWindow().style.text);
    };
    if (window) {
        const CellAttribute attribute = colourOf(window->colour);
        // Returning early still leaves a complete object: opened() is then false, and the
        // destructor closes whatever was opened.
        if (!showTextWindow({.area = placeFormWindow(*window),
                             .attribute = attribute,
                             .flags = window->flags,
                             .frameAttribute = attribute,
                             .title = window->title}))
            return;
        ++opened_;
    }
    if (area) {
        // Drawn before the area is opened, while the form's window is still the current one.
        drawWindow();
        if (!openTextWindow(placeFormArea(*area), colourOf(area->colour), 0)) return;
        ++opened_;
    }
    // Comes last, since it works on the current text window: the area when there is one, else the
    // form's window.
    if (window) makeRoomForScreen(*window, screen);
}

FormWindowScope::~FormWindowScope() {
    for (; opened_ > 0; --opened_) closeWindow();
}

}  // namespace tuvak::inline forms
