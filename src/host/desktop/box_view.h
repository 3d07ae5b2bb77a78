#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/desktop/painter.h"

namespace tuvak::host {

/// A message box over a dimmed window. A text that the window has no room for scrolls.
class BoxView {
public:
    BoxView(MessageBox box, UiFonts& fonts) : box_(std::move(box)), fonts_(fonts), focus_(box_.defaultButton) {}

    void layOut(PixelSize window);

    void pointerMoved(PixelPoint position);
    void pointerPressed(PixelPoint position);
    void pointerReleased(PixelPoint position);
    void pressKey(const KeyEvent& event);
    void type(char32_t character);
    void scrollBy(int lines);
    void cancel() { answer_ = box_.cancelButton; }

    /// The index of the button that was pressed, once one was.
    [[nodiscard]] std::optional<int> answer() const { return answer_; }

    void paint(Painter painter) const;
    PixelRect takeDamage() { return std::exchange(damage_, {}); }

private:
    [[nodiscard]] std::optional<int> buttonAt(PixelPoint position) const;
    int visibleLines() const { return textArea_.height / fonts_.regular.lineHeight(); }
    void paintText(Painter& painter) const;
    void paintButton(Painter& painter, int index) const;

    MessageBox box_;
    UiFonts& fonts_;
    PixelSize window_;
    PixelRect area_;
    PixelRect textArea_;
    std::vector<std::string> lines_;
    std::vector<PixelRect> buttons_;

    int firstLine_ = 0;
    int focus_;
    std::optional<int> hovered_;
    std::optional<int> pressed_;
    std::optional<int> answer_;
    PixelRect damage_;
};

}  // namespace tuvak::host
