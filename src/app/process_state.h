#pragma once

// What the start-up and shutdown keep once for the whole process, in one struct.

namespace tuvak::inline app {

struct AppProcess {
    /// The picture of the start has been shown, so that the title window does not show it again.
    bool startPictureShown = false;
};

namespace detail {
inline constinit AppProcess appProcess;
}  // namespace detail

/// The start-up's state of the process.
inline AppProcess& appProcess() { return detail::appProcess; }

}  // namespace tuvak::inline app
