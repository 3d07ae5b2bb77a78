#pragma once

#include <memory>

// The desk tools of the calling thread: one is open at a time, and the text keyboard keeps its language.

namespace tuvak::inline menus {

enum class KeyboardLanguage { English = 0, Czech = 1, Slovak = 2 };

class OpenKeyboard;

struct DeskToolState {
    bool open = false;
    KeyboardLanguage language = KeyboardLanguage::Czech;
    std::shared_ptr<OpenKeyboard> keyboard;  ///< the keyboard or pad that stays open while the input is edited
};
DeskToolState& deskToolState();

}  // namespace tuvak::inline menus
