#pragma once

namespace tuvak::inline menus {

/// Enters the functions kale, kalk, numk, txtk and logk, and the closing of an open keyboard when a run ends.
void registerDeskTools();

}  // namespace tuvak::inline menus
