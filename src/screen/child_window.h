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

/// The placement flags of a request, as an operand's prefix gives them.
namespace placement {
constexpr int kGiven = 0xC0;  ///< either bit: the flags below count
constexpr int kCentredAcross = 0x01;
constexpr int kAtRightEdge = 0x02;
constexpr int kCentredDown = 0x08;
constexpr int kAtBottomEdge = 0x10;
constexpr int kCentred = kGiven | kCentredAcross | kCentredDown;
}  // namespace placement

struct ChildWindowRequest {
    PixelRect area;  ///< on the desktop
    std::uint16_t attribute = 0;
    std::uint16_t frameAttribute = 0;
    /// Of `placement`; without `placement::kGiven` the window stands at `area`.
    int placementFlags = 0;
    ChildWindowKind kind = ChildWindowKind::Plain;
};

/// Opens a desktop window and makes it and its text window current. Closing that text window removes it. False
/// when all ten windows are in use.
[[nodiscard]] bool createChildWindow(const ChildWindowRequest& request, std::string_view title);

/// Removes a desktop window; `closeWindow` calls this when its placeholder goes.
void closeChildWindow(int windowRecordNumber);

}  // namespace tuvak::inline screen
