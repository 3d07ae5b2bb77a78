/*
 * Turns SDL key events into KeyEvents. translateKeyEvent reads the modifiers first and then lets
 * identify fill in the key, since the outcome depends on them. Named and function keys go by key
 * code and the number pad by scancode; what none of these claim is looked up as a character.
 * replacesText works on the finished event.
 */
#include "host/desktop/keyboard.h"

#include <string_view>
#include <utility>

namespace tuvak::host {
namespace {

// clang-format off
constexpr std::pair<SDL_Keycode, Key> kNamedKeys[] = {
    {SDLK_ESCAPE, Key::Escape}, {SDLK_TAB, Key::Tab},           {SDLK_BACKSPACE, Key::Backspace},
    {SDLK_RETURN, Key::Enter},  {SDLK_KP_ENTER, Key::Enter},    {SDLK_INSERT, Key::Insert},
    {SDLK_DELETE, Key::Delete}, {SDLK_HOME, Key::Home},         {SDLK_END, Key::End},
    {SDLK_PAGEUP, Key::PageUp}, {SDLK_PAGEDOWN, Key::PageDown}, {SDLK_UP, Key::Up},
    {SDLK_DOWN, Key::Down},     {SDLK_LEFT, Key::Left},         {SDLK_RIGHT, Key::Right},
    {SDLK_PAUSE, Key::Pause},   {SDLK_PRINTSCREEN, Key::PrintScreen}, {SDLK_SCROLLLOCK, Key::ScrollLock},
    {SDLK_LSHIFT, Key::Shift},  {SDLK_RSHIFT, Key::Shift},      {SDLK_LCTRL, Key::Control},
    {SDLK_RCTRL, Key::Control}, {SDLK_LALT, Key::Alt},
};

// withoutNumLock is what the key means while Num Lock and Alt are both off; keys with no second
// meaning hold Key::Keypad there.
struct KeypadKey {
    SDL_Scancode place;
    char character;
    Key withoutNumLock;
};
constexpr KeypadKey kKeypad[] = {
    {SDL_SCANCODE_KP_0, '0', Key::Insert},        {SDL_SCANCODE_KP_1, '1', Key::End},
    {SDL_SCANCODE_KP_2, '2', Key::Down},          {SDL_SCANCODE_KP_3, '3', Key::PageDown},
    {SDL_SCANCODE_KP_4, '4', Key::Left},          {SDL_SCANCODE_KP_5, '5', Key::Keypad},
    {SDL_SCANCODE_KP_6, '6', Key::Right},         {SDL_SCANCODE_KP_7, '7', Key::Home},
    {SDL_SCANCODE_KP_8, '8', Key::Up},            {SDL_SCANCODE_KP_9, '9', Key::PageUp},
    {SDL_SCANCODE_KP_PERIOD, '.', Key::Delete},   {SDL_SCANCODE_KP_DIVIDE, '/', Key::Keypad},
    {SDL_SCANCODE_KP_MULTIPLY, '*', Key::Keypad}, {SDL_SCANCODE_KP_PLUS, '+', Key::Keypad},
    {SDL_SCANCODE_KP_MINUS, '-', Key::Keypad},
};
// clang-format on

/// What the keys from SDL_SCANCODE_A on are called on a US keyboard; NUL for those that type nothing.
constexpr std::string_view kUsLayout{"abcdefghijklmnopqrstuvwxyz1234567890\0\0\0\0 -=[]\\\0;'`,./", 53};

/// Letters go by the user's layout, but for Y and Z, which Czech keyboards exchange; all else goes by its place.
char mainBlockCharacter(const SDL_Keysym& key) {
    // Where the layout puts z on the key at SDL_SCANCODE_Y, that key is still reported as y.
    const bool fixedPlace = key.scancode == SDL_SCANCODE_Y || key.scancode == SDL_SCANCODE_Z;
    if (key.sym >= SDLK_a && key.sym <= SDLK_z && !fixedPlace) return static_cast<char>(key.sym);
    // A scancode below SDL_SCANCODE_A wraps to a huge index, so one comparison catches both ends.
    // SDL_SCANCODE_1 gives index 26, the character 1.
    const auto index = static_cast<std::size_t>(key.scancode - SDL_SCANCODE_A);
    return index < kUsLayout.size() ? kUsLayout[index] : '\0';
}

void identify(const SDL_Keysym& key, KeyEvent& event) {
    for (const auto& [code, named] : kNamedKeys) {
        if (key.sym == code) event.key = named;
    }
    for (const KeypadKey& pad : kKeypad) {
        if (key.scancode != pad.place) continue;
        // Keypad 7 becomes Home, or Key::Keypad with Num Lock or either Alt; its character is 7 in
        // both cases.
        event.key = event.modifiers.numLock || event.modifiers.alt ? Key::Keypad : pad.withoutNumLock;
        event.character = pad.character;
    }
    if (key.sym >= SDLK_F1 && key.sym <= SDLK_F12) {
        event.key = Key::Function;
        event.number = key.sym - SDLK_F1 + 1;
    }
    // Named, keypad and function keys stop here and keep alt set for either Alt key.
    if (event.key != Key::None) return;
    event.character = mainBlockCharacter(key);
    // The right Alt key types the third character of a key.
    event.modifiers.alt = key.mod & KMOD_LALT;
    // A plain letter keeps Key::None, so replacesText is false for it; Ctrl+C becomes
    // Key::Character with c.
    if (event.character != '\0' && (event.modifiers.control || event.modifiers.alt)) event.key = Key::Character;
}

}  // namespace

KeyEvent translateKeyEvent(const SDL_KeyboardEvent& sdl) {
    const auto has = [&](int bits) { return (sdl.keysym.mod & bits) != 0; };
    KeyEvent event{.modifiers = {has(KMOD_SHIFT), has(KMOD_CTRL), has(KMOD_ALT), has(KMOD_NUM), has(KMOD_CAPS)},
                   .pressed = sdl.state == SDL_PRESSED};
    identify(sdl.keysym, event);
    return event;
}

bool replacesText(const KeyEvent& event) {
    // Modifiers make no text of their own, and neither does a release, so there is nothing to
    // replace for them.
    return event.pressed && event.key != Key::None && event.key != Key::Shift && event.key != Key::Control &&
           event.key != Key::Alt;
}

}  // namespace tuvak::host
