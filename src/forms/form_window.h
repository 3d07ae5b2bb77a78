#pragma once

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
    /// The switches of scrolling the form area instead of cutting it into pages; kept, not acted on.
    int scrollRows = 0;
    int scrollColumns = 0;
    /// A colour code of the language; 0 takes that of the current text window.
    int colour = 0;
    std::string title;
};

/// Reads the window line; nothing after a reported error: 208 when the line does not begin with "{", 64 when it is
/// written otherwise.
[[nodiscard]] std::optional<FormWindow> parseFormWindow(std::string_view line);

/// Where the window lies on the screen now.
Rect placeFormWindow(const FormWindow& window);

/// Opens the form's window for a scope, when it has one, and closes it afterwards.
class FormWindowScope {
public:
    explicit FormWindowScope(const std::optional<FormWindow>& window);
    FormWindowScope(const FormWindowScope&) = delete;
    FormWindowScope& operator=(const FormWindowScope&) = delete;
    ~FormWindowScope();

    /// False when the window could not be opened; the error has been reported.
    [[nodiscard]] bool opened() const { return opened_ || !wanted_; }

private:
    bool wanted_ = false;
    bool opened_ = false;
};

}  // namespace tuvak::inline forms
