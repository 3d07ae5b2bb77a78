#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/geometry.h"

/// Text windows that are desktop windows of their own.
namespace tuvak::inline screen {

enum class ChildWindowKind {
    Plain,   ///< a base window over a message line; `area` is the size of both
    Panel,   ///< a framed panel over a message line; `area` is the size of the panel's text
    Editor,  ///< an empty bitmap: the caller opens its own text windows
};

struct ChildWindowRequest {
    PixelRect area;  ///< on the desktop
    std::uint16_t attribute = 0;
    std::uint16_t frameAttribute = 0;
    /// As an operand's prefix gives them: with 0x40 or 0x80, 1 centres the window across and 2 puts it at the
    /// right edge, 8 centres it down and 16 puts it at the bottom.
    int placementFlags = 0;
    ChildWindowKind kind = ChildWindowKind::Plain;
};

/// Opens a desktop window and makes it and its text window current. Closing that text window removes it. False
/// when all ten windows are in use.
[[nodiscard]] bool createChildWindow(const ChildWindowRequest& request, std::string_view title);

/// Removes a desktop window; `closeWindow` calls this when its placeholder goes.
void closeChildWindow(int windowRecordNumber);

}  // namespace tuvak::inline screen
