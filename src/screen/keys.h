#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tuvak::inline screen {

/// A character of the internal code page, or 256 plus the PC scan code of a function, cursor or Alt key.
/// Programs, key files and key assignment files hold these numbers.
using KeyCode = int;

namespace key {

/// Ctrl with a letter.
constexpr KeyCode control(char letter) { return letter & 0x1F; }
/// F1 to F12, alone and with a modifier.
constexpr KeyCode function(int n) { return n <= 10 ? 314 + n : 378 + n; }
constexpr KeyCode shiftFunction(int n) { return n <= 10 ? 339 + n : 380 + n; }
constexpr KeyCode controlFunction(int n) { return n <= 10 ? 349 + n : 382 + n; }
constexpr KeyCode altFunction(int n) { return n <= 10 ? 359 + n : 384 + n; }
/// Alt with a letter (of either case) or a digit; 0 for any other character.
KeyCode alt(char character);

constexpr KeyCode kNone = 0;
constexpr KeyCode kBreak = control('c');
constexpr KeyCode kStop = control('e');
constexpr KeyCode kBackspace = 8;
constexpr KeyCode kTab = 9;
constexpr KeyCode kControlEnter = 10;
constexpr KeyCode kEnter = 13;
constexpr KeyCode kCopy = control('o');
constexpr KeyCode kPaste = control('v');
constexpr KeyCode kCut = control('x');
constexpr KeyCode kEscape = 27;
constexpr KeyCode kSpace = 32;
constexpr KeyCode kControlBackspace = 127;
constexpr KeyCode kExtended = 256;  ///< the first code that is no character
constexpr KeyCode kShiftTab = 271;
constexpr KeyCode kHome = 327;
constexpr KeyCode kUp = 328;
constexpr KeyCode kPageUp = 329;
constexpr KeyCode kLeft = 331;
constexpr KeyCode kRight = 333;
constexpr KeyCode kEnd = 335;
constexpr KeyCode kDown = 336;
constexpr KeyCode kPageDown = 337;
constexpr KeyCode kInsert = 338;
constexpr KeyCode kDelete = 339;
constexpr KeyCode kControlPrintScreen = 370;
constexpr KeyCode kControlLeft = 371;
constexpr KeyCode kControlRight = 372;
constexpr KeyCode kControlEnd = 373;
constexpr KeyCode kControlPageDown = 374;
constexpr KeyCode kControlHome = 375;
constexpr KeyCode kControlPageUp = 388;
constexpr KeyCode kControlUp = 397;
constexpr KeyCode kControlDown = 401;
constexpr KeyCode kPastePiece = 406;  ///< Ctrl with keypad "*"

// The mouse, in the mouse-key modes that report buttons.
constexpr KeyCode kLeftPress = 423;
constexpr KeyCode kLeftRelease = 424;
constexpr KeyCode kLeftDrag = 425;
constexpr KeyCode kRightPress = 426;
constexpr KeyCode kRightRelease = 427;
constexpr KeyCode kRightDrag = 428;
constexpr KeyCode kDoubleClick = 499;

/// The key that the program took from the whole desktop was pressed.
constexpr KeyCode kSystemHotKey = 7777;

// A mouse event that the mode turns into no key is made of these bits. A plain move has none.
constexpr KeyCode kLeftHeld = 0x200;
constexpr KeyCode kRightHeld = 0x400;
constexpr KeyCode kMiddlePress = 0x4000;
constexpr KeyCode kMiddleRelease = 0x8000;
/// Added by the poll to every mouse event but the double click; `getKey` takes it off.
constexpr KeyCode kMouseFlag = 0x10000;

// Shift with a paging key, in forms and tables.
constexpr KeyCode kShiftPageUp = 431;
constexpr KeyCode kShiftPageDown = 432;
constexpr KeyCode kShiftInsert = 433;
constexpr KeyCode kShiftHome = 434;
constexpr KeyCode kShiftEnd = 435;

constexpr KeyCode kKeypadPlus = 436;
constexpr KeyCode kKeypadMinus = 437;
constexpr KeyCode kKeypadTimes = 438;
constexpr KeyCode kEditorMarker = 511;

// The keys of the on-screen number pad that the line editor knows.
constexpr KeyCode kPadLeft = 513;
constexpr KeyCode kPadRight = 514;
constexpr KeyCode kPadDelete = 527;
constexpr KeyCode kPadClear = 529;  ///< empties the field
constexpr KeyCode kPadInsert = 530;

// Changes of the modifiers. They only ever match the hot key of a button.
constexpr KeyCode kControlPressed = 750;
constexpr KeyCode kControlReleased = 751;
constexpr KeyCode kAltPressed = 752;
constexpr KeyCode kAltReleased = 753;
constexpr KeyCode kShiftPressed = 754;
constexpr KeyCode kShiftReleased = 755;

// Requests, which the poll serves itself.
constexpr KeyCode kSaveScreen = 990;
constexpr KeyCode kPrintScreenGraphic = 991;
constexpr KeyCode kQuit = 992;
constexpr KeyCode kPrinterSetup = 993;
constexpr KeyCode kPrinterTest = 994;
constexpr KeyCode kPrinterParameters = 995;
constexpr KeyCode kAbout = 996;
constexpr KeyCode kSystemVersion = 997;
constexpr KeyCode kPrintScreenText = 998;

constexpr KeyCode kHotKey = 7777;
/// In the list of pending keys, this plus a Unicode value stands for that character.
constexpr KeyCode kWideOffset = 10000;

}  // namespace key

/// The codes of the names "V01" to "V30" and, last, of "TIM".
constexpr int kUserKeyCount = 31;
std::array<KeyCode, kUserKeyCount>& userKeys();

/// The code of a name such as "ESC", "F1" or "cf3". Case and trailing blanks do not count.
[[nodiscard]] std::optional<KeyCode> keyCodeOfName(std::string_view name);

/// The name of a key, padded with blanks to three characters; empty when it has none.
std::string_view keyNameOf(KeyCode code);

}  // namespace tuvak::inline screen
