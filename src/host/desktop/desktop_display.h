#pragma once

#include <memory>

#include "host/display.h"

namespace tuvak::host {

/// The display of the desktop, over SDL; null when it cannot be reached. Only for the main thread.
std::unique_ptr<Display> openDesktopDisplay(InputSink& sink);

}  // namespace tuvak::host
