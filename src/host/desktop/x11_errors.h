#pragma once

namespace tuvak::host {

/// Keeps the program alive when a wake-up that another thread sent to a window arrives after that window closed.
/// The window system's library would otherwise end the process for that harmless error, even as the video system
/// closes. Call before the video system starts, which keeps this handler as the one to fall back on.
void tolerateWakeupsOfClosedWindows();

}  // namespace tuvak::host
