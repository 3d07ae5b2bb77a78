/*
 * Turns a key event of the host into a key code in two steps: the kind of key selects a row of
 * four codes, and the modifiers select one of them. Character codes are computed, or looked up for
 * a few signs, while the other rows come from tables or the function-key helpers. Whatever has no
 * entry ends as 0, which means no key.
 */
#include "screen/input/key_translation.h"

#include <utility>

#include "screen/input.h"

namespace tuvak::inline screen {
namespace {

using host::Key;

// One row: the codes for the key alone and with each modifier. A field left out of an initializer
// is 0.
struct Codes {
    KeyCode normal = 0;
    KeyCode shift = 0;
    KeyCode control = 0;
    KeyCode alt = 0;
};

// clang-format off
constexpr std::pair<Key, Codes> kSpecialKeys[] = {
    {Key::Escape,    {27, 27, 27, 257}},     {Key::Tab,         {9, 271, 404, 421}},
    {Key::Backspace, {8, 8, 127, 270}},      {Key::Enter,       {13, 13, 10, 284}},
    {Key::Insert,    {338, 338, 402, 418}},  {Key::Delete,      {339, 339, 403, 419}},
    {Key::Home,      {327, 327, 375, 407}},  {Key::End,         {335, 335, 373, 415}},
    {Key::PageUp,    {329, 329, 388, 409}},  {Key::PageDown,    {337, 337, 374, 417}},
    {Key::Up,        {328, 328, 397, 408}},  {Key::Down,        {336, 336, 401, 416}},
    {Key::Left,      {331, 331, 371, 411}},  {Key::Right,       {333, 333, 372, 413}},
    {Key::Pause,     {0, 0, 0, 256}},        {Key::PrintScreen, {0, 0, 370, 0}},
};

// Shift turns the digits into the keys of the cursor block: '4' gives 331, the same as Left. Their
// Alt column is 0, since Alt with these digits composes a character.
constexpr std::pair<char, Codes> kKeypadKeys[] = {
    {'/', {'/', '/', 405, 420}}, {'*', {'*', '*', 406, 311}}, {'+', {'+', '+', 400, 334}}, {'-', {'-', '-', 398, 330}},
    {'0', {'0', 338, 402, 0}},   {'1', {'1', 335, 373, 0}},   {'2', {'2', 336, 401, 0}},   {'3', {'3', 337, 374, 0}},
    {'4', {'4', 331, 371, 0}},   {'5', {'5', 332, 399, 0}},   {'6', {'6', 333, 372, 0}},   {'7', {'7', 327, 375, 0}},
    {'8', {'8', 328, 397, 0}},   {'9', {'9', 329, 388, 0}},   {'.', {'.', 339, 403, 0}},
};

constexpr std::pair<char, KeyCode> kControlSigns[] = {
    {'2', 259}, {'6', 30}, {'-', 31}, {'\\', 28}, {'[', 27}, {']', 29},
};
// clang-format on

template <typename Name, typename Value, std::size_t Count>
Value lookUp(const std::pair<Name, Value> (&table)[Count], Name name) {
    for (const auto& [known, value] : table) {
        if (known == name) return value;
    }
    // An unlisted key yields an empty value: the code 0, or a row of four zeros.
    return {};
}

/// Without Ctrl and Alt these keys type text, which the display reports by itself.
Codes mainBlockCodes(char character) {
    // Space is the one character that gets a code here even without Ctrl or Alt.
    if (character == ' ') return {key::kSpace, key::kSpace, key::kSpace, key::kSpace};
    const bool letter = character >= 'a' && character <= 'z';
    // Only lower-case letters pass the test, so Ctrl with 'A' would go to the table of signs and
    // give 0. The normal and shift codes stay 0.
    return {.control = letter ? key::control(character) : lookUp(kControlSigns, character), .alt = key::alt(character)};
}

Codes codesOf(const host::KeyEvent& event) {
    const int n = event.number;
    switch (event.key) {
        case Key::Character: return mainBlockCodes(event.character);
        case Key::Keypad: return lookUp(kKeypadKeys, event.character);
        case Key::Function:
            return {key::function(n), key::shiftFunction(n), key::controlFunction(n), key::altFunction(n)};
        default: return lookUp(kSpecialKeys, event.key);
    }
}

}  // namespace

KeyCode translateKeyDown(const host::KeyEvent& event) {
    const Codes codes = codesOf(event);
    // Alt is tested before Ctrl, and Ctrl before Shift: with all three held, Delete gives 419, its
    // Alt code.
    if (event.modifiers.alt) return codes.alt;
    if (event.modifiers.control) return codes.control;
    return event.modifiers.shift ? codes.shift : codes.normal;
}

int modifierBits(host::Modifiers modifiers) {
    return (modifiers.shift ? modifier::kShift : 0) | (modifiers.control ? modifier::kControl : 0) |
           (modifiers.alt ? modifier::kAlt : 0) | (modifiers.numLock ? modifier::kNumLock : 0) |
           (modifiers.capsLock ? modifier::kCapsLock : 0);
}

}  // namespace tuvak::inline screen
