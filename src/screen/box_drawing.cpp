/*
 * Parses the text that describes a line or a row of boxes and paints each part as soon as it is
 * understood. drawBoxLines chooses the area, the cell size and the painter, then hands them to a
 * BoxReader. The reader moves the caller's own position, so after an error it shows how far
 * reading came. Each section starts at the right edge of the one before, and a line colour once
 * given holds until another replaces it.
 */
#include "screen/box_drawing.h"

#include <algorithm>
#include <string>
#include <utility>

#include "screen/box_painter.h"
#include "screen/virtual_area.h"

namespace tuvak::inline screen {
namespace {

/// No screen has more rows or columns; what lies beyond would not be seen.
constexpr int kMostCells = 1000;

/// Reads a description and draws it as it goes.
class BoxReader {
public:
    BoxReader(std::string_view text, std::size_t& position, BoxPainter& painter)
        : text_(text), position_(position), painter_(painter) {}

    std::optional<Error> draw(const BoxNumberReader& readPosition) {
        const auto row = readCoordinate(readPosition);
        const auto column = row ? readCoordinate(readPosition) : std::nullopt;
        if (!column) return Error::BadArgumentSyntax;
        // The description counts from 1 and the painters from 0.
        const CellPoint start{*row - 1, *column - 1};
        while (take(' ')) {
        }
        if (take('x')) return drawStraightLine(start, {0, 1});
        if (take('y')) return drawStraightLine(start, {1, 0});
        return drawBoxRow(start);
    }

private:
    struct Kind {
        std::optional<LineKind> kind;
        std::optional<CellAttribute> colour;
    };

    /// The next character, a letter in lower case; 0 at the end.
    char peek() const {
        const char next = position_ < text_.size() ? text_[position_] : '\0';
        return next >= 'A' && next <= 'Z' ? static_cast<char>(next - 'A' + 'a') : next;
    }

    bool take(char wanted) {
        const bool found = peek() == wanted;
        if (found) ++position_;
        return found;
    }

    // Blanks and control characters end a description as the end of the text does. The cast keeps
    // bytes from 0x80 up from counting as negative and ending it too.
    bool atEnd() const { return static_cast<unsigned char>(peek()) <= ' '; }

    std::optional<int> readCoordinate(const BoxNumberReader& readPosition) {
        // A separator is required after each coordinate, so a number at the very end of the text
        // is an error.
        const auto value = readPosition ? readPosition(text_, position_) : parseColourNumber(text_, position_);
        if (!value || !(take(',') || take(' '))) return std::nullopt;
        return std::clamp(*value, -kMostCells, kMostCells);
    }

    int readCount() { return std::clamp(parseColourNumber(text_, position_), 0, kMostCells); }

    Kind readKind() {
        // The index of a letter is the value of its LineKind, so this order must match the
        // enumeration and the piece tables of the painters. For example, j is index 1, the single
        // line.
        constexpr std::string_view kLetters = "bjdtvs";
        Kind read;
        // The colour is only reported here: readLineKind gives it to the lines, while drawSections
        // uses it as the fill of the box.
        if (peek() == '<' || peek() == kAttributeCode) read.colour = parseColourNumber(text_, position_);
        const char letter = peek() == 'l' ? 'v' : peek() == 'p' ? 's' : peek();
        if (const std::size_t index = kLetters.find(letter); index != kLetters.npos) {
            read.kind = static_cast<LineKind>(index);
            ++position_;
        }
        return read;
    }

    /// A kind whose colour is that of the lines.
    std::optional<LineKind> readLineKind() {
        const Kind read = readKind();
        if (read.colour) painter_.setLineColour(*read.colour);
        return read.kind;
    }

    std::optional<Error> drawStraightLine(CellPoint start, CellPoint step) {
        const int count = readCount();
        const auto kind = readLineKind();
        if (!kind) return Error::BadBoxKind;
        painter_.drawStraightLine(start, step, count, *kind);
        return std::nullopt;
    }

    std::optional<Error> drawBoxRow(CellPoint start) {
        const auto top = readLineKind();
        const auto bottom = top ? readLineKind() : std::nullopt;
        if (!bottom) return Error::BadBoxKind;
        // Whatever character stands between the kinds and the height is passed over unchecked.
        if (position_ < text_.size()) ++position_;
        const int height = readCount();
        const auto left = readLineKind();
        if (!left) return Error::BadBoxKind;

        BoxSection box{.corner = start, .size = {height, 0}, .top = *top, .bottom = *bottom, .left = *left};
        while (!atEnd()) {
            if (!take('|') && !take(';')) return Error::BadArgumentSyntax;
            // A separator with nothing behind it, or one followed by a semicolon, closes the row.
            if (atEnd() || take(';')) break;
            if (const auto error = drawSections(box)) return error;
        }
        return std::nullopt;
    }

    /// Draws one section as often as it is repeated, and leaves `box` where the next one starts.
    std::optional<Error> drawSections(BoxSection& box) {
        int repeats = 1;
        box.size.width = readCount();
        // The first number is a width until an x follows. In 3x4d the 3 moves to the repeats and
        // the width becomes 4.
        if (take('x')) repeats = std::exchange(box.size.width, readCount());
        const Kind right = readKind();
        box.right = right.kind.value_or(box.left);
        box.fill = right.colour;

        // This stays true when there is no quote at all. A text left open makes it false, but the
        // section is still drawn before the error is returned.
        bool closed = true;
        const auto topText = readText(closed);
        const auto bottomText = topText ? readText(closed) : std::nullopt;
        // A section without width does not advance the corner, so repeating it would paint the
        // same cells again.
        if (box.size.width == 0) repeats = std::min(repeats, 1);
        for (; repeats > 0 && box.corner.column < kMostCells; --repeats) {
            painter_.drawSection(box);
            if (topText) painter_.drawEdgeText(box.corner, box.size.width, *topText);
            if (bottomText)
                painter_.drawEdgeText(box.corner + CellPoint{box.size.height, 0}, box.size.width, *bottomText);
            box.corner.column += box.size.width;
            // Neighbours share this column, so the right edge just drawn is also the left edge of
            // the next section.
            box.left = box.right;
        }
        return closed ? std::nullopt : std::optional(Error::BadRange);
    }

    std::optional<std::string> readText(bool& closed) {
        constexpr char kOtherQuote = '\xAC';
        constexpr std::size_t kLongestText = 256;
        const char quote = peek();
        if (quote != '"' && quote != kOtherQuote) return std::nullopt;
        const std::size_t start = ++position_;
        while (position_ < text_.size() && text_[position_] != quote) position_ += codedSizeAt(text_, position_);
        // Only the kept text is cut to 256 bytes; the position still runs on to the closing quote.
        std::string text(text_.substr(start, std::min(position_ - start, kLongestText)));
        closed = take(quote);
        expandCodeTags(text);
        return closed ? std::optional(text) : std::nullopt;
    }

    std::string_view text_;
    std::size_t& position_;
    BoxPainter& painter_;
};

}  // namespace

std::optional<Error> drawBoxLines(std::string_view text, std::size_t& position, BoxOrigin origin,
                                  const BoxNumberReader& readPosition) {
    const ScreenUpdate update;
    const TextWindow& window = currentTextWindow();
    // Declared outside the branch so that it lives until the drawing is done.
    std::optional<OutsideVirtualArea> onScreen;
    Rect area = window.contentArea();
    if (origin == BoxOrigin::Screen) {
        onScreen.emplace();
        area = Rect::at(gridOrigin(), currentWindowRecord().screenSize);
    }
    const auto painter = makeBoxPainter(area, origin == BoxOrigin::Form ? window.cell : screenState().cell);
    return BoxReader(text, position, *painter).draw(readPosition);
}

}  // namespace tuvak::inline screen
