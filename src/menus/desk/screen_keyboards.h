#pragma once

#include <string>
#include <vector>

#include "runtime/geometry.h"
#include "screen/keys.h"

// The on-screen keyboards: a full keyboard in English, Czech and Slovak, and a pad for numbers. Either stays open
// beside the input that is being edited; meanwhile the key reader takes its keys from it, so that a click on one of
// its keys is typed. Real keys pass unchanged. Only one desk tool is open at a time.

namespace tuvak::inline menus {

/// The codes of the keys that work the keyboard itself, and those of the pad that the line editor knows.
namespace tool_key {
constexpr KeyCode kControl = 990;
constexpr KeyCode kAlt = 991;
constexpr KeyCode kShift = 992;
constexpr KeyCode kCaron = 993;  ///< the háček
constexpr KeyCode kAcute = 994;  ///< the čárka
constexpr KeyCode kCountedAccent = 995;
constexpr KeyCode kRing = 996;
constexpr KeyCode kNextLanguage = 997;
}  // namespace tool_key

/// Opens the text keyboard with its corner at a point in tenths of a pixel, shifted when `shifted` is set. Nothing
/// happens while another desk tool is open.
void textKeyboard(Point corner, bool shifted);
/// The same for the numeric pad.
void numericKeypad(Point corner, int colourSet);
/// Closes an open keyboard or pad, as the end of a program does.
void closeScreenKeyboard();

/// The labels of a keyboard row, for a language (0 English, 1 Czech, 2 Slovak) and shift state. A gap of half a
/// key is the label "SP ".
struct KeyboardKey {
    std::string label;  ///< three characters, in the internal code page
    KeyCode code = key::kNone;
};
std::vector<std::vector<KeyboardKey>> keyboardLayout(int language, bool shifted);

/// What a click on a key types after an accent key: "č" for "c" after the háček. Nothing when the letter has no such
/// form in the internal code page.
[[nodiscard]] std::optional<KeyCode> composeKeyChar(KeyCode accent, int presses, KeyCode letter);

}  // namespace tuvak::inline menus
