#pragma once

#include "interp/thread_state.h"

// What the lists and pickers keep for each thread.

namespace tuvak::inline menus {

struct DeskToolState;
struct ListBrowserTexts;
struct ListBrowserMemory;

struct MenusThread {
    /// The texts that a program prepared for the next list.
    ThreadPart<ListBrowserTexts> listBrowserTexts;
    /// The sort column and the top row that Enter in the last list left.
    ThreadPart<ListBrowserMemory> listBrowserMemory;
    /// Which desk tool is open, and the keyboard that stays open while an input is edited.
    ThreadPart<DeskToolState> deskTools;
};

/// The lists' and pickers' state of the calling thread.
inline MenusThread& menusThread() { return upperThreadPart<MenusThread>(); }

}  // namespace tuvak::inline menus
