#include "host/desktop/desktop_display.h"

namespace tuvak::host {

std::unique_ptr<Display> openDesktopDisplay(InputSink&) { return nullptr; }

}  // namespace tuvak::host
