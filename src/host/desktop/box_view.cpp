/*
 * Lays out a message box in the middle of its window, follows pointer and keyboard, and paints the
 * result. `layOut` must come first and again whenever the window changes size, since the other
 * methods work with its lines and rectangles. Input changes focus, hover, scroll position or the
 * answer and adds the box to the damaged area; painting only reads that state. The answer is the
 * index of a button.
 */
#include "host/desktop/box_view.h"

#include <algorithm>

#include "host/desktop/icons.h"

namespace tuvak::host {
namespace {

constexpr int kWindowMargin = 12;
constexpr int kPadding = 18;
constexpr int kTitleHeight = 38;
constexpr int kFooterHeight = 54;
constexpr int kIconSize = 40;
constexpr int kTextIndent = kPadding + kIconSize + 14;
constexpr int kNarrowest = 300;
constexpr int kWidestText = 480;
constexpr PixelSize kButtonSize{30, 92};
constexpr int kButtonGap = 8;
constexpr int kScrollMarkWidth = 4;
constexpr double kRadius = 8;
constexpr double kButtonRadius = 5;
constexpr double kDimming = 0.4;

}  // namespace

void BoxView::layOut(PixelSize window) {
    window_ = window;
    UiFont& font = fonts_.regular;
    const int widest = window.width - 2 * kWindowMargin;
    // Wrapped before anything is measured, since the width of the box follows from its longest
    // line and the height from the number of lines.
    lines_ = font.wrap(box_.text, std::min(kWidestText, widest - kTextIndent - kPadding));
    int textWidth = 0;
    for (const std::string& line : lines_) textWidth = std::max(textWidth, font.width(line));

    const int count = static_cast<int>(box_.buttons.size());
    // Each button brings its gap and the last gap is taken off again: three buttons need 3 * 100 -
    // 8 = 292 pixels.
    const int buttonsWidth = count * (kButtonSize.width + kButtonGap) - kButtonGap;
    const int wanted = std::max({kNarrowest, kTextIndent + textWidth + 2 * kPadding, buttonsWidth + 2 * kPadding,
                                 fonts_.bold.width(box_.title) + 2 * kPadding});
    const int chrome = kTitleHeight + 2 * kPadding + kFooterHeight;
    // At least one line stays visible, however low the window. With 600 pixels and lines of 20,
    // (600 - 24 - 128) / 20 leaves room for 22; longer texts scroll.
    const int shownLines = std::min(static_cast<int>(lines_.size()),
                                    std::max((window.height - 2 * kWindowMargin - chrome) / font.lineHeight(), 1));
    const int textHeight = shownLines * font.lineHeight();
    const int bodyHeight = std::max(textHeight, kIconSize);

    // Size first, place afterwards. A box 168 high in a window of 100 gets the top -68, which cuts
    // off the title and keeps the footer in view.
    area_ = {0, 0, chrome + bodyHeight, std::min(wanted, widest)};
    // In a window too low for the box, the buttons matter most.
    area_.top = std::min((window.height - area_.height) / 2, window.height - area_.height);
    area_.left = (window.width - area_.width) / 2;
    textArea_ = {area_.top + kTitleHeight + kPadding + (bodyHeight - textHeight) / 2, area_.left + kTextIndent,
                 textHeight, area_.width - kTextIndent - kPadding};

    buttons_.clear();
    for (int i = 0; i < count; ++i) {
        // The row ends at the right padding. Vertically, (54 + 30) / 2 puts the top 42 above the
        // lower edge, leaving 12 pixels on either side of the button.
        buttons_.push_back({area_.bottom() - (kFooterHeight + kButtonSize.height) / 2,
                            area_.right() - kPadding - buttonsWidth + i * (kButtonSize.width + kButtonGap),
                            kButtonSize.height, kButtonSize.width});
    }
    // Brings the first line back into range, as the new wrapping may have fewer lines than the old
    // one. It needs the new lines and text area and so comes after them.
    scrollBy(0);
    // The whole window, not just the box, because the dimmed backdrop covers it and the box may
    // have moved.
    damage_ = PixelRect::of(window);
}

std::optional<int> BoxView::buttonAt(PixelPoint position) const {
    for (int i = 0; i < std::ssize(buttons_); ++i) {
        if (buttons_[i].contains(position)) return i;
    }
    return std::nullopt;
}

void BoxView::pointerMoved(PixelPoint position) {
    const auto index = buttonAt(position);
    // Repaints only when another button, or none, comes under the pointer, not for each movement.
    if (std::exchange(hovered_, index) != index) damage_ = damage_.united(area_);
}

void BoxView::pointerPressed(PixelPoint position) {
    pressed_ = hovered_ = buttonAt(position);
    // A press beside the buttons leaves the focus where it was.
    focus_ = pressed_.value_or(focus_);
    damage_ = damage_.united(area_);
}

void BoxView::pointerReleased(PixelPoint position) {
    // Answers only when the release meets the button that was pressed, so sliding off it takes the
    // press back. Pressing and releasing beside the buttons compares two empty values and gives no
    // answer.
    if (std::exchange(pressed_, std::nullopt) == buttonAt(position)) answer_ = buttonAt(position);
    damage_ = damage_.united(area_);
}

void BoxView::pressKey(const KeyEvent& event) {
    const int count = static_cast<int>(buttons_.size());
    // Wraps round at both ends. Adding the count keeps the remainder from going negative: from
    // button 0 of 3, one to the left is (0 - 1 + 3) % 3 = 2.
    const auto moveFocus = [&](int direction) { focus_ = (focus_ + direction + count) % count; };
    switch (event.key) {
        case Key::Enter: answer_ = focus_; break;
        case Key::Escape: cancel(); break;
        case Key::Tab: moveFocus(event.modifiers.shift ? -1 : 1); break;
        case Key::Left: moveFocus(-1); break;
        case Key::Right: moveFocus(1); break;
        case Key::Up: scrollBy(-1); break;
        case Key::Down: scrollBy(1); break;
        case Key::PageUp: scrollBy(-visibleLines()); break;
        case Key::PageDown: scrollBy(visibleLines()); break;
        case Key::Character:
            if (event.modifiers.alt) type(event.character);
            break;
        // Other keys change nothing and so skip the repaint below.
        default: return;
    }
    damage_ = damage_.united(area_);
}

void BoxView::type(char32_t character) {
    if (character == ' ') answer_ = focus_;
    for (int i = 0; i < std::ssize(box_.buttons); ++i) {
        // The search does not stop at a match, so among buttons with the same access key the last
        // one answers.
        if (parseMenuLabel(box_.buttons[i]).accessKey == foldAccessKey(character)) answer_ = i;
    }
}

void BoxView::scrollBy(int lines) {
    // `clamp` needs an upper bound of at least 0, so no more lines may count as visible than the
    // text has; `layOut` limits the text area accordingly.
    firstLine_ = std::clamp(firstLine_ + lines, 0, static_cast<int>(lines_.size()) - visibleLines());
    damage_ = damage_.united(area_);
}

void BoxView::paintText(Painter& painter) const {
    UiFont& font = fonts_.regular;
    for (int i = 0; i < visibleLines(); ++i) {
        painter.drawText(font, {textArea_.top + i * font.lineHeight(), textArea_.left}, lines_[firstLine_ + i],
                         theme::kText);
    }
    if (const int total = static_cast<int>(lines_.size()); total > visibleLines()) {
        const PixelRect mark{textArea_.top + textArea_.height * firstLine_ / total, textArea_.right() + kButtonGap,
                             std::max(textArea_.height * visibleLines() / total, kScrollMarkWidth), kScrollMarkWidth};
        painter.fillRounded(mark, kScrollMarkWidth / 2.0, theme::kOutline);
    }
}

void BoxView::paintButton(Painter& painter, int index) const {
    const PixelRect button = buttons_[index];
    const bool focused = focus_ == index;
    const bool hovered = hovered_ == index;
    if (focused) {
        // A held button looks pressed only while the pointer is on it, matching `pointerReleased`,
        // which ignores a release elsewhere.
        const Colour face = !hovered ? theme::kAccent : pressed_ == index ? theme::kAccentDark : theme::kAccentLight;
        painter.drawPanel(button, kButtonRadius, face, theme::kAccentDark);
    } else {
        painter.drawPanel(button, kButtonRadius, hovered ? theme::kHover : theme::kSurface, theme::kOutline);
    }
    const MenuLabel label = parseMenuLabel(box_.buttons[index]);
    const int width = fonts_.regular.width(label.text);
    painter.drawLabel(fonts_.regular, {button.top, button.left + (button.width - width) / 2, button.height, width + 1},
                      label, focused ? theme::kSurface : theme::kText);
}

// Paints from back to front, so the order of the calls matters.
void BoxView::paint(Painter painter) const {
    painter.fill(PixelRect::of(window_), theme::kBackdrop, kDimming);
    painter.drawShadow(area_);
    painter.drawPanel(area_, kRadius, theme::kBar, theme::kOutline);
    // One pixel narrower on each side, so that the fill leaves the outline of the panel visible.
    const PixelRect body{area_.top + kTitleHeight, area_.left + 1, area_.height - kTitleHeight - kFooterHeight,
                         area_.width - 2};
    // One pixel taller at both ends than the surface painted over it next, which leaves a thin
    // rule under the title and above the footer.
    painter.fill({body.top - 1, body.left, body.height + 2, body.width}, theme::kRule);
    painter.fill(body, theme::kSurface);
    // Passed as plain text without parsing, so an ampersand in the title is not taken for an
    // access mark.
    painter.drawLabel(fonts_.bold, {area_.top, area_.left + kPadding, kTitleHeight, area_.width - 2 * kPadding + 1},
                      {.text = box_.title}, theme::kText);
    drawBoxIcon(painter, box_.icon, {body.top + kPadding, area_.left + kPadding, kIconSize, kIconSize});
    paintText(painter);
    for (int i = 0; i < std::ssize(buttons_); ++i) paintButton(painter, i);
}

}  // namespace tuvak::host
