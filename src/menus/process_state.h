#pragma once

// What the menus keep once for the whole process, in one struct; the rest of the floor's state belongs to a thread
// (`menusThread()`) or is constant.

namespace tuvak::inline menus {

struct MenusProcess {
    /// The break menu is open, so that the break key does not open it again inside itself.
    bool breakMenuIsShown = false;
};

namespace detail {
inline constinit MenusProcess menusProcess;
}  // namespace detail

/// The menus' state of the process.
inline MenusProcess& menusProcess() { return detail::menusProcess; }

}  // namespace tuvak::inline menus
