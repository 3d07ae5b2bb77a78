/*
 * Feeds raw terminal bytes to TerminalKeys and compares the resulting inputs, written out as one
 * line of text, with the expected line. The decoder keeps an unfinished sequence between calls:
 * feed returns what is complete, waiting tells whether something is left, and timeOut turns the
 * rest into keys.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "host/terminal/terminal_keys.h"
#include "host/utf8.h"

namespace tuvak::host {
namespace {

using namespace std::literals;

std::string keyName(const KeyEvent& event) {
    // Indexed by the value of Key, so the names must stand in the order of its enumerators.
    static constexpr std::string_view kNames[] = {
        "None",  "Char",        "Esc",        "Tab",  "Backspace", "Enter", "Ins",  "Del",
        "Home",  "End",         "PgUp",       "PgDn", "Up",        "Down",  "Left", "Right",
        "Pause", "PrintScreen", "ScrollLock", "F",    "Num",       "Shift", "Ctrl", "Alt",
    };
    std::string name;
    if (event.modifiers.control) name += "Ctrl+";
    if (event.modifiers.alt) name += "Alt+";
    if (event.modifiers.shift) name += "Shift+";
    name += kNames[static_cast<int>(event.key)];
    if (event.key == Key::Function) name += std::to_string(event.number);
    // The character follows the key's name directly: Ctrl with c reads "Ctrl+Charc", and the plus
    // of the number pad reads "Num+".
    if (event.character != '\0') name += event.character;
    return name;
}

/// The inputs in a line, as a person would name them.
std::string described(const std::vector<TerminalInput>& inputs) {
    std::string text;
    for (const TerminalInput& input : inputs) {
        if (!text.empty()) text += ' ';
        if (const auto* key = std::get_if<KeyEvent>(&input)) text += keyName(*key);
        // Ordinary typed text arrives as a bare character and not as a KeyEvent, so it is shown
        // without the word Char.
        if (const auto* character = std::get_if<char32_t>(&input)) appendUtf8(text, *character);
        if (const auto* mouse = std::get_if<TerminalMouse>(&input)) {
            text += "mouse" + std::to_string(mouse->row) + "," + std::to_string(mouse->column);
            if (mouse->left) text += "L";
            if (mouse->middle) text += "M";
            if (mouse->right) text += "R";
        }
        if (const auto* wheel = std::get_if<TerminalWheel>(&input)) text += wheel->up ? "wheel-up" : "wheel-down";
    }
    return text;
}

struct Case {
    std::string_view bytes;
    std::string_view inputs;
};

TEST(TerminalKeys, SequencesBecomeTheKeysOfTheWindow) {
    // The terminal counts mouse cells from 1 and the result from 0, with the column sent first:
    // 5;3 becomes mouse2,4. A final m, or # in the older form, is a release and names no button.
    // The older form adds 32 to each value, so "!" is the first row or column. The suffix sv keeps
    // the zero byte, which arrives as Ctrl with a space. Unknown sequences, as in the last case,
    // are swallowed whole and leave no stray characters.
    constexpr Case kCases[] = {
        {"a\xC4\x8D"
         "B",
         "a č B"},
        {"\r\t\x7F\x08", "Enter Tab Backspace Backspace"},
        {"\x03\x1A\x00"sv, "Ctrl+Charc Ctrl+Charz Ctrl+Char "},
        {"\x1B[A\x1BOB\x1B[C\x1B[D", "Up Down Right Left"},
        {"\x1B[H\x1B[F\x1B[1~\x1B[4~", "Home End Home End"},
        {"\x1B[2~\x1B[3~\x1B[5~\x1B[6~", "Ins Del PgUp PgDn"},
        {"\x1BOP\x1B[15~\x1B[24~", "F1 F5 F12"},
        {"\x1B[1;2P\x1B[15;5~\x1B[24;3~\x1B[1;6A", "Shift+F1 Ctrl+F5 Alt+F12 Ctrl+Shift+Up"},
        {"\x1B[Z", "Shift+Tab"},
        {"\x1BOk\x1BOm\x1BOj\x1BOo", "Num+ Num- Num* Num/"},
        {"\x1BOw\x1BOn\x1BOu", "Home Del Num5"},
        {"\x1B[[A\x1B[[E", "F1 F5"},
        {"\x1Bx\x1BX\x1B\x01", "Alt+Charx Alt+Shift+Charx Ctrl+Alt+Chara"},
        {"\x1B[<0;5;3M\x1B[<32;6;3M\x1B[<0;6;3m", "mouse2,4L mouse2,5L mouse2,5"},
        {"\x1B[<2;1;1M\x1B[<64;1;1M\x1B[<65;1;1M", "mouse0,0R wheel-up wheel-down"},
        {"\x1B[M !!\x1B[M#!!", "mouse0,0L mouse0,0"},
        {"\x1B[200~\x1B[99X", ""},
    };
    for (const Case& sample : kCases) {
        // Each case gets a fresh decoder, so leftover bytes of one cannot change the next.
        TerminalKeys keys;
        EXPECT_EQ(described(keys.feed(sample.bytes)), sample.inputs)
            << testing::PrintToString(std::string(sample.bytes));
        EXPECT_FALSE(keys.waiting());
    }
}

TEST(TerminalKeys, TheDescriptionsSequencesComeFirst) {
    TerminalKeys keys;
    keys.addSequence("\x1B[11^", {.key = Key::Function, .number = 1});
    keys.addSequence("\x1BOM", {.key = Key::Enter});
    // Added sequences do not displace the built-in ones: \x1B[11~ still gives F1.
    EXPECT_EQ(described(keys.feed("\x1B[11^\x1BOM\x1B[11~")), "F1 Enter F1");
}

TEST(TerminalKeys, AnEscapeWaitsForTheRestOfItsSequenceUntilTheTimeIsUp) {
    TerminalKeys keys;
    // A sequence cut between two reads is put together.
    EXPECT_EQ(described(keys.feed("\x1B[1;")), "");
    EXPECT_TRUE(keys.waiting());
    // The parts join to \x1B[1;5C, where 5 stands for Ctrl and C for Right.
    EXPECT_EQ(described(keys.feed("5C")), "Ctrl+Right");

    // Esc alone is the Esc key once nothing follows in time, and an Esc before it stays one too.
    EXPECT_EQ(described(keys.feed("\x1B")), "");
    EXPECT_EQ(described(keys.timeOut()), "Esc");
    EXPECT_EQ(described(keys.feed("\x1B\x1B")), "");
    // Two Esc bytes become a single key with Alt, not two presses.
    EXPECT_EQ(described(keys.timeOut()), "Alt+Esc");

    // The start of a sequence that never ends is taken as the keys it holds.
    EXPECT_EQ(described(keys.feed("\x1B[")), "");
    EXPECT_EQ(described(keys.timeOut()), "Alt+Char[");

    // A character cut in two waits as well.
    EXPECT_EQ(described(keys.feed("\xC5")), "");
    EXPECT_EQ(described(keys.feed("\xBE")), "ž");
}

}  // namespace
}  // namespace tuvak::host
