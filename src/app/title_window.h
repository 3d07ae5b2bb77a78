#pragma once

// What the user sees before the first program. Without a display both do nothing.

namespace tuvak::inline app {

/// Shows the installation's "logo.bmp", if it has one, for three seconds or until a key.
void showStartPicture();

/// Shows the system's own picture and version, for twenty seconds or until a key.
void showTitleWindow();

}  // namespace tuvak::inline app
