#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/geometry.h"

// A form may have a window of its own (option `rf`), given by a line in braces after its table line:
//   {[prefix]kind[.|,]top,left,height,width[,{vertical,horizontal}],colour[,"title"]}
// The prefix places the window as the window statements do; top and left are lines and columns from 1, or offsets from
// the aligned place; height and width are cells (9900 the whole, 99ab a/b of it); "#" after a number means pixels.

namespace tuvak::inline forms {

struct FormWindow {
    struct Length {
        int value = 0;
        bool inPixels = false;
    };

    int prefix = 0;
    unsigned flags = 0;
    Length top, left, height, width;
    /// The switches of scrolling the form area: 1 lets the screen of the form run on past the area's lower (or right)
    /// edge, and the area then follows the field being edited.
    int scrollRows = 0;
    int scrollColumns = 0;
    /// A colour of the language, three octal digits as written; 0 takes that of the current text window.
    int colour = 0;
    std::string title;
};

/// Where the form stands inside its window, by a line in braces before the screen: {x,y,width,height,colour}. A
/// positive x or y is a column or line of the screen from 1, zero or less counts inwards from the window's edge; zero
/// or less as the width or the height leaves that much of the window's free. "#" after a number means pixels.
struct FormArea {
    FormWindow::Length x, y, width, height;
    int colour = 0;
};

/// Reads the window line; nothing after a reported error: 208 when the line does not begin with "{", 64 when it is
/// written otherwise.
[[nodiscard]] std::optional<FormWindow> parseFormWindow(std::string_view line);

/// Reads the placement line; nothing after error 64, which has been reported.
[[nodiscard]] std::optional<FormArea> parseFormArea(std::string_view line);

/// Where the window lies on the screen now.
Rect placeFormWindow(const FormWindow& window);

/// Opens the form's window for a scope, when it has one, and closes it afterwards.
class FormWindowScope {
public:
    /// `drawWindow` draws what the window shows around the form's area; `screen` is how far the form's screen
    /// reaches, in lines and columns, which the area holds in full when a scroll switch asks for it.
    FormWindowScope(const std::optional<FormWindow>& window, const std::optional<FormArea>& area,
                    const std::function<void()>& drawWindow, CellSize screen);
    FormWindowScope(const FormWindowScope&) = delete;
    FormWindowScope& operator=(const FormWindowScope&) = delete;
    ~FormWindowScope();

    /// False when the window could not be opened; the error has been reported.
    [[nodiscard]] bool opened() const { return opened_ == wanted_; }

private:
    int wanted_ = 0;
    int opened_ = 0;
};

}  // namespace tuvak::inline forms
