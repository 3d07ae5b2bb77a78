#pragma once

#include <string_view>

namespace tuvak::inline runtime {

/// The name by which users know the system, wherever it names itself: the window titles, documents and help files.
inline constexpr std::string_view kSystemName = "TUVAK";

}  // namespace tuvak::inline runtime
