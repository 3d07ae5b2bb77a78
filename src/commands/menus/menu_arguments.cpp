/*
 * Turns the bracketed argument lists of menu statements into definitions, texts, numbers, colours
 * and places. An ArgumentList walks the line from left to right, so the order of the calls on it
 * is the order of the arguments in the program. Arguments past the end come back as default
 * values, which lets a list stop early without a check at each step. Readers finish with result(),
 * which yields nothing once an error was raised.
 */
#include "commands/menus/menu_arguments.h"

#include <algorithm>
#include <cstdlib>

#include "interp/context.h"
#include "interp/expressions.h"
#include "interp/placement.h"
#include "interp/scanner.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "screen/text_window.h"
#include "screen/translation.h"

namespace tuvak::inline commands {
namespace {

using Align = MenuPlace::Align;

// A width argument carries the column count in its thousands: 2040 is 2 columns and a width of 40,
// and plain 40 is 0 columns.
constexpr int kColumnsFactor = 1000;
// Bounds what measure() hands on, so that std::abs cannot overflow and the product with a cell
// size of up to 2147 still fits in 32 bits.
constexpr int kLargestMeasure = 1'000'000;
constexpr int kCentred = -2;
constexpr int kAtFarEdge = -1;

struct Measure {
    int value = 0;
    bool inPixels = false;

    /// From the first cell or pixel.
    int offset(int cell) const {
        // Cells count from 1, so 3 with a cell of 160 gives 320, while 0 and 1 both give 0. The
        // sign is dropped here; menuPlace looks at it separately.
        return inPixels ? std::abs(value) * kTenthsPerPixel : std::max(std::abs(value) - 1, 0) * cell;
    }
    int cells(int cell) const { return inPixels ? std::abs(value) * kTenthsPerPixel / cell : std::abs(value); }
};

/// Reads arguments up to the ")". Once it was met, or an error was raised, every argument is absent.
class ArgumentList {
public:
    // An empty "()" is closed from the start. closed_ is initialised through line_, so line_ must
    // stay declared before it.
    explicit ArgumentList(InterpreterContext& context)
        : context_(context), line_(context.line), closed_(line_.accept(')')) {}

    bool more() const { return !closed_ && !context_.aborted(); }

    Measure measure() {
        if (!more()) return {};
        const int value = evalIntExpression(context_).value_or(IntArgument{}).value;
        const Measure read{std::clamp(value, -kLargestMeasure, kLargestMeasure), line_.accept('#')};
        endArgument();
        return read;
    }

    CellAttribute colour() { return static_cast<CellAttribute>(measure().value); }

    /// A number, or codes that end with a full stop.
    MenuStyle style() {
        if (!more()) return {};
        const std::optional<std::string> codes = styleCodes();
        const auto parsed = parseMenuStyle(codes ? *codes : std::to_string(measure().value));
        if (!parsed) raiseRuntimeError(Error::BadArgumentSyntax);
        // In the numeric case measure() has already taken the separator; a second call would
        // demand one more.
        if (codes) endArgument();
        return parsed.value_or(MenuStyle{});
    }

    /// Quoted, or bare up to the next comma or the ")".
    std::string text() {
        if (!more()) return {};
        std::string read;
        if (isQuote(line_.skipBlanks())) {
            read = expandTextArgument(context_).value_or("");
        } else {
            // The test for 0 ends the loop on a line without a ")"; endArgument() then raises the
            // error.
            while (line_.peek() != ',' && line_.peek() != ')' && line_.peek() != 0)
                read += static_cast<char>(line_.nextChar());
        }
        endArgument();
        read = translateText(read);
        expandCodeTags(read);
        return read;
    }

    /// The value, if the list has ended well.
    template <typename Value>
    std::optional<Value> result(Value value) const {
        // An argument left over is an error, so a reader with a fixed number of values refuses a
        // longer list.
        if (more()) raiseRuntimeError(Error::BadArgumentSyntax);
        return context_.aborted() ? std::nullopt : std::optional(std::move(value));
    }

private:
    /// Nothing, and nothing taken, where the style is an expression.
    std::optional<std::string> styleCodes() {
        const bool mayBeCodes = isAsciiLetter(line_.skipBlanks());
        const std::size_t start = line_.position();
        std::string codes;
        // Whether these are codes shows only at the full stop, hence the trial run: "a,b." gives
        // "a|b.", while "a,b)" goes back to the start and is evaluated as an expression.
        for (int c = line_.peek(); mayBeCodes && (continuesIdentifier(c) || c == ',' || c == '|' || c == ':');
             c = line_.peek()) {
            codes += static_cast<char>(line_.nextChar());
        }
        std::ranges::replace(codes, ',', '|');
        if (mayBeCodes && line_.accept('.')) return codes + '.';
        line_.seek(start);
        return std::nullopt;
    }

    // A raised error aborts the context, which makes more() false and so ends the loops of the
    // readers even though closed_ is still false.
    void endArgument() {
        if (context_.aborted() || line_.accept(',')) return;
        closed_ = line_.accept(')');
        if (!closed_) raiseRuntimeError(Error::BadArgumentSyntax);
    }

    InterpreterContext& context_;
    StatementLine& line_;
    bool closed_;
};

Align alignmentOf(int flags, int centre, int farEdge, Align otherwise) {
    return flags == centre ? Align::Centre : flags == farEdge ? Align::FarEdge : otherwise;
}

// An axis for which the prefix sets no alignment keeps the one that the numbers gave it.
void applyPrefix(MenuPlace& place, int prefix) {
    using namespace placement;
    place.vertical = alignmentOf(prefix & kVerticalMask, kMiddle, kBottom, place.vertical);
    place.horizontal = alignmentOf(prefix & kHorizontalMask, kCentre, kRight, place.horizontal);
}

[[nodiscard]] bool isInCurrentWindow(int prefix) {
    return (prefix & (placement::kInCurrentWindow | placement::kPlus)) != 0;
}

/// A negative row or column counts from the current window, and 0 centres the menu.
MenuPlace menuPlace(int prefix, Measure row, Measure column) {
    // With a cell height of 160 and a window top of 800, row -3 lies at 320 + 800 = 1120, and row
    // 3 at 320 unless the prefix asks for the window.
    const CellMetrics cell = screenState().cell;
    const Rect window = currentTextWindow().edges.rect();
    const bool inWindow = isInCurrentWindow(prefix);
    MenuPlace place{.corner = {row.offset(cell.height) + (inWindow || row.value < 0 ? window.top : 0),
                               column.offset(cell.width) + (inWindow || column.value < 0 ? window.left : 0)},
                    .vertical = row.value == 0 ? Align::Centre : Align::Corner,
                    .horizontal = column.value == 0 ? Align::Centre : Align::Corner,
                    .area = inWindow ? window : Rect{}};
    applyPrefix(place, prefix);
    return place;
}

}  // namespace

std::optional<MenuDefinition> readMenuDefinition(InterpreterContext& context) {
    const int prefix = operandPrefix(context);
    ArgumentList list(context);
    MenuDefinition menu;
    MenuRequest& request = menu.request;
    request.style = list.style();
    // The row is read in a statement of its own because C++ does not fix the order in which the
    // arguments of a call are evaluated.
    const Measure row = list.measure();
    request.place = menuPlace(prefix, row, list.measure());
    request.rows = list.measure().cells(screenState().cell.height);
    const int width = list.measure().cells(screenState().cell.width);
    request.width = width % kColumnsFactor;
    request.columns = width / kColumnsFactor;
    menu.texts.heading = list.text();
    menu.texts.bottomText = list.text();
    while (list.more()) menu.texts.entries.push_back(list.text());
    return list.result(std::move(menu));
}

std::optional<std::vector<std::string>> readMenuTexts(InterpreterContext& context) {
    ArgumentList list(context);
    std::vector<std::string> texts;
    while (list.more()) texts.push_back(list.text());
    return list.result(std::move(texts));
}

std::optional<std::vector<int>> readMenuNumbers(InterpreterContext& context) {
    ArgumentList list(context);
    std::vector<int> numbers;
    while (list.more()) numbers.push_back(list.measure().value);
    return list.result(std::move(numbers));
}

std::optional<MenuColours> readMenuColours(InterpreterContext& context) {
    ArgumentList list(context);
    // Braces evaluate from left to right, so the end key is read first and the colours follow in
    // order. Colours left out become 0.
    return list.result(
        MenuColours{list.measure().value, list.colour(), list.colour(), list.colour(), list.colour(), list.colour()});
}

std::optional<MenuPlace> readPopupPlace(InterpreterContext& context) {
    constexpr std::size_t kValuesUpToColumn = 4;
    const int prefix = operandPrefix(context);
    ArgumentList list(context);
    std::vector<Measure> values;
    while (list.more()) values.push_back(list.measure());
    // At least two values must remain for end()[-2]. A lone 7 gives row 7 and column 0; 1,2,3,4,5
    // loses the 5 and gives row 3 and column 4.
    values.resize(std::clamp<std::size_t>(values.size(), 2, kValuesUpToColumn));
    const Measure row = values.end()[-2];
    const Measure column = values.back();

    const Rect area = isInCurrentWindow(prefix) ? currentTextWindow().edges.rect() : Rect{};
    // Unlike in menuPlace, 0 is the first cell here rather than the centre, and only the prefix
    // ties the place to the current window.
    MenuPlace place{
        .corner = area.corner() + Point{row.offset(screenState().cell.height), column.offset(screenState().cell.width)},
        .vertical = alignmentOf(row.value, kCentred, kAtFarEdge, Align::Corner),
        .horizontal = alignmentOf(column.value, kCentred, kAtFarEdge, Align::Corner),
        .area = area};
    applyPrefix(place, prefix);
    return list.result(place);
}

}  // namespace tuvak::inline commands
