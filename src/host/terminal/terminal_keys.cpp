/*
 * Bytes from the terminal gather in pending_, and decode takes one input at a time off their
 * front, so a sequence may arrive split over several calls of feed. decode tries the sequences
 * from addSequence first, then decodeEscape, then control bytes, and plain characters last. The
 * flag `final` tells the two callers apart: feed passes false and lets an unfinished beginning
 * wait, timeOut passes true and has it read as it stands. Between calls, pending_ keeps the unread
 * bytes and mouse_ the pointer's cell and held buttons, since a report tells only what changed.
 */
#include "host/terminal/terminal_keys.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <optional>

#include "host/utf8.h"

namespace tuvak::host {
namespace {

constexpr char kEscape = '\x1B';
constexpr int kFunctionKeys = 12;

// Shared by the letter table and the keypad table, which are searched by `final`. The number
// counts only for Key::Function and stays 0 otherwise.
struct Named {
    char final;
    Key key;
    int number = 0;
};

/// The last byte of "Esc [" or "Esc O" sequences that end in a letter.
constexpr std::array kLetterKeys{
    Named{'A', Key::Up},          Named{'B', Key::Down},        Named{'C', Key::Right},
    Named{'D', Key::Left},        Named{'H', Key::Home},        Named{'F', Key::End},
    Named{'P', Key::Function, 1}, Named{'Q', Key::Function, 2}, Named{'R', Key::Function, 3},
    Named{'S', Key::Function, 4}, Named{'Z', Key::Tab},         Named{'M', Key::Enter},
};

/// The number of "Esc [ n ~".
struct Numbered {
    int code;
    Key key;
    int number = 0;
};
// Codes 16 and 22 are left out, so F6 is 17 and F11 is 23. Home and End each have two codes, as
// terminals differ.
constexpr std::array kNumberedKeys{
    Numbered{1, Key::Home},          Numbered{2, Key::Insert},        Numbered{3, Key::Delete},
    Numbered{4, Key::End},           Numbered{5, Key::PageUp},        Numbered{6, Key::PageDown},
    Numbered{7, Key::Home},          Numbered{8, Key::End},           Numbered{11, Key::Function, 1},
    Numbered{12, Key::Function, 2},  Numbered{13, Key::Function, 3},  Numbered{14, Key::Function, 4},
    Numbered{15, Key::Function, 5},  Numbered{17, Key::Function, 6},  Numbered{18, Key::Function, 7},
    Numbered{19, Key::Function, 8},  Numbered{20, Key::Function, 9},  Numbered{21, Key::Function, 10},
    Numbered{23, Key::Function, 11}, Numbered{24, Key::Function, 12},
};

/// The keypad in application mode: "Esc O" and a letter from j on. Its signs are keypad keys; its digits and point
/// are the keys that they stand for without Num Lock, as in the window.
constexpr std::string_view kKeypadLetters = "jkmo";
// Runs parallel to kKeypadLetters: the position found there is the index here, so 'm' at 2 gives
// '-'. Both must keep the same length and order.
constexpr std::string_view kKeypadSigns = "*+-/";
constexpr std::array kKeypadMoves{
    Named{'n', Key::Delete},   Named{'p', Key::Insert}, Named{'q', Key::End},    Named{'r', Key::Down},
    Named{'s', Key::PageDown}, Named{'t', Key::Left},   Named{'u', Key::Keypad}, Named{'v', Key::Right},
    Named{'w', Key::Home},     Named{'x', Key::Up},     Named{'y', Key::PageUp},
};

/// Modifiers as the parameter of an escape sequence counts them: one more than the sum of their bits.
Modifiers modifiersOf(int parameter) {
    // A parameter that was left out comes as 0 and must mean no modifiers, hence the lower bound.
    // For example 6 gives bits 5, which is Shift (1) with Control (4).
    const int bits = std::max(parameter - 1, 0);
    // The mask 10 joins bits 2 and 8, so parameters 3 and 9 both give Alt.
    return {.shift = (bits & 1) != 0, .control = (bits & 4) != 0, .alt = (bits & 10) != 0};
}

// Splits at semicolons and keeps places: ";5" gives 0 and 5, so the second number is still the
// second. Empty text gives no numbers at all, which callers must allow for.
std::vector<int> parametersOf(std::string_view text) {
    std::vector<int> numbers;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(';'), text.size());
        int value = 0;
        // The result is not checked: where no number can be read, or it is too large for int,
        // value stays 0.
        std::from_chars(text.data(), text.data() + end, value);
        numbers.push_back(value);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return numbers;
}

KeyEvent controlKey(char letter) {
    return {.key = Key::Character, .character = letter, .modifiers = {.control = true}};
}

/// A byte below the blank, or Del.
KeyEvent keyOfControl(char byte) {
    // Control with H, I, J or M sends the same byte as Backspace, Tab or Enter, so those are
    // reported as the named keys.
    switch (byte) {
        case '\0': return controlKey(' ');
        case '\b':
        case '\x7F': return {.key = Key::Backspace};
        case '\t': return {.key = Key::Tab};
        case '\n':
        case '\r': return {.key = Key::Enter};
        case kEscape: return {.key = Key::Escape};
        case '\x1C': return controlKey('\\');
        case '\x1D': return controlKey(']');
        case '\x1E': return controlKey('6');
        case '\x1F': return controlKey('-');
        // Only the bytes of Control with a letter are left here: 3 gives 'c'.
        default: return controlKey(static_cast<char>('a' + byte - 1));
    }
}

// Where char is signed, the bytes of a longer UTF-8 character are negative; without the cast they
// would pass for control bytes.
[[nodiscard]] bool isControl(char byte) { return static_cast<unsigned char>(byte) < 0x20 || byte == '\x7F'; }

/// The key that an Esc before a plain character stands for: Alt with that character.
TerminalInput withAlt(TerminalInput input) {
    if (auto* key = std::get_if<KeyEvent>(&input)) {
        key->modifiers.alt = true;
        return input;
    }
    const char32_t character = std::get<char32_t>(input);
    // Characters beyond ASCII go on as typed text, without Alt.
    if (character >= 0x80) return input;
    auto letter = static_cast<char>(character);
    // A capital becomes its small letter with Shift, so Esc and 'A' give Alt, Shift and 'a'.
    const bool upper = letter >= 'A' && letter <= 'Z';
    if (upper) letter = static_cast<char>(letter - 'A' + 'a');
    return KeyEvent{.key = Key::Character, .character = letter, .modifiers = {.shift = upper, .alt = true}};
}

std::optional<KeyEvent> letterKey(char final, Modifiers modifiers) {
    for (const Named& named : kLetterKeys) {
        if (named.final != final) continue;
        // The letter Z is Tab typed with Shift, even when the sequence has no modifier parameter.
        if (final == 'Z') modifiers.shift = true;
        return KeyEvent{.key = named.key, .number = named.number, .modifiers = modifiers};
    }
    return std::nullopt;
}

}  // namespace

void TerminalKeys::addSequence(std::string bytes, const KeyEvent& event) {
    // An empty sequence would match before any input and use no bytes, so the loop in feed would
    // not end.
    if (bytes.empty()) return;
    sequences_.emplace_back(std::move(bytes), event);
}

std::vector<TerminalInput> TerminalKeys::feed(std::string_view bytes) {
    pending_ += bytes;
    std::vector<TerminalInput> out;
    std::string_view rest = pending_;
    while (!rest.empty()) {
        std::size_t used = 0;
        if (decode(rest, false, used, out) == Match::Incomplete) break;
        rest.remove_prefix(used);
    }
    // rest points into pending_, so the remainder is copied to a new string before pending_ is
    // replaced.
    pending_ = std::string(rest);
    return out;
}

std::vector<TerminalInput> TerminalKeys::timeOut() {
    std::vector<TerminalInput> out;
    std::string_view rest = pending_;
    while (!rest.empty()) {
        std::size_t used = 0;
        static_cast<void>(decode(rest, true, used, out));
        // At least one byte goes each round, so the loop is sure to end.
        rest.remove_prefix(std::max<std::size_t>(used, 1));
    }
    pending_.clear();
    return out;
}

TerminalKeys::Match TerminalKeys::decode(std::string_view bytes, bool final, std::size_t& used,
                                         std::vector<TerminalInput>& out) {
    const std::pair<std::string, KeyEvent>* longest = nullptr;
    // All entries are looked at before one is taken: the longest match wins, whatever the order of
    // adding, and of equal ones the first added.
    for (const auto& entry : sequences_) {
        if (bytes.starts_with(entry.first)) {
            // While more bytes may come, a longer sequence that could still complete holds back a
            // shorter one that already matches.
            if (!longest || entry.first.size() > longest->first.size()) longest = &entry;
        } else if (!final && entry.first.starts_with(bytes)) {
            return Match::Incomplete;
        }
    }
    if (longest) {
        used = longest->first.size();
        out.emplace_back(longest->second);
        return Match::Complete;
    }
    // A lone Esc may begin a sequence, so it waits. In timeOut it falls through to the control
    // bytes and becomes the Escape key.
    if (bytes.front() == kEscape && bytes.size() == 1 && !final) return Match::Incomplete;
    if (bytes.front() == kEscape && bytes.size() > 1) {
        const Match match = decodeEscape(bytes, final, used, out);
        // None means that no input was added to out, so the bytes can be read another way. After a
        // timeout, "Esc [" becomes Alt with '[' by this path.
        if (match != Match::None) return match;
        // Esc and a character at once: Alt with the character.
        std::size_t inner = 0;
        std::vector<TerminalInput> taken;
        // What follows Esc is read by the same rules, so "Esc Esc [ A" is Alt with Up. It goes to
        // a list of its own, so that Alt touches nothing already in out.
        const Match rest = decode(bytes.substr(1), final, inner, taken);
        if (rest == Match::Incomplete) return rest;
        used = 1 + inner;
        for (TerminalInput& input : taken) out.push_back(withAlt(input));
        return Match::Complete;
    }
    if (isControl(bytes.front())) {
        used = 1;
        out.emplace_back(keyOfControl(bytes.front()));
        return Match::Complete;
    }
    // A character whose later bytes have not come yet waits, unless time is up.
    if (!final && bytes.size() < utf8Length(bytes.front())) return Match::Incomplete;
    std::string_view rest = bytes;
    out.emplace_back(takeCharacter(rest));
    used = bytes.size() - rest.size();
    return Match::Complete;
}

TerminalKeys::Match TerminalKeys::decodeEscape(std::string_view bytes, bool final, std::size_t& used,
                                               std::vector<TerminalInput>& out) {
    // The caller has made sure that there are at least two bytes.
    const char introducer = bytes[1];
    if (introducer != '[' && introducer != 'O') return Match::None;
    // The parameters, then one final byte.
    std::size_t end = 2;
    while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x3F) ++end;
    if (end == bytes.size()) return final ? Match::None : Match::Incomplete;
    const char last = bytes[end];
    if (last < 0x40 || last > 0x7E) return Match::None;
    const std::string_view parameters = bytes.substr(2, end - 2);
    used = end + 1;

    // "Esc [ < 0;10;5 M" presses the left button at column 9, row 4, counted from 0. The same with
    // 'm' releases it.
    if (introducer == '[' && parameters.starts_with('<')) {
        decodeMouse(parametersOf(parameters.substr(1)), last == 'M', out);
        return Match::Complete;
    }
    // This must come before the letter table, where 'M' is Enter; the three bytes after it would
    // otherwise be read as typed text.
    if (introducer == '[' && parameters.empty() && last == 'M') {
        // The older mouse report: three bytes, each 32 more than its value; a release names no button.
        constexpr int kOffset = 32;
        if (bytes.size() < used + 3) return final ? Match::None : Match::Incomplete;
        std::vector<int> numbers;
        // The cast keeps bytes above 0x7F positive, so far columns and rows come out right.
        for (std::size_t at = used; at < used + 3; ++at)
            numbers.push_back(static_cast<unsigned char>(bytes[at]) - kOffset);
        used += 3;
        decodeMouse(numbers, (numbers[0] & 3) != 3, out);
        return Match::Complete;
    }
    if (introducer == '[' && parameters.empty() && last == '[') {
        // The Linux console's F1 to F5.
        if (bytes.size() <= used) return final ? Match::None : Match::Incomplete;
        const char letter = bytes[used];
        if (letter < 'A' || letter > 'E') return Match::None;
        ++used;
        out.emplace_back(KeyEvent{.key = Key::Function, .number = letter - 'A' + 1});
        return Match::Complete;
    }

    const std::vector<int> numbers = parametersOf(parameters);
    // "Esc O" takes its modifiers as the only parameter, "Esc [" as the second.
    int modifierParameter = numbers.size() > 1 ? numbers[1] : 0;
    // "Esc O 5 P" is Control with F1, as is "Esc [ 1;5 P". A single number after "Esc [" is no
    // modifier: in "Esc [ 5 ~" it names PageUp.
    if (introducer == 'O' && numbers.size() == 1) modifierParameter = numbers[0];
    const Modifiers modifiers = modifiersOf(modifierParameter);
    if (introducer == 'O') {
        if (const auto at = kKeypadLetters.find(last); at != std::string_view::npos) {
            out.emplace_back(KeyEvent{.key = Key::Keypad, .character = kKeypadSigns[at], .modifiers = modifiers});
            return Match::Complete;
        }
        for (const Named& move : kKeypadMoves) {
            if (move.final != last) continue;
            // The middle key of the keypad has no movement to stand for, so it stays a keypad key
            // with its digit.
            const char character = move.key == Key::Keypad ? '5' : '\0';
            out.emplace_back(KeyEvent{.key = move.key, .character = character, .modifiers = modifiers});
            return Match::Complete;
        }
    }
    if (last == '~') {
        const int code = numbers.empty() ? 0 : numbers[0];
        for (const Numbered& numbered : kNumberedKeys) {
            if (numbered.code != code) continue;
            out.emplace_back(KeyEvent{.key = numbered.key, .number = numbered.number, .modifiers = modifiers});
            return Match::Complete;
        }
        return Match::Complete;  // a key that the window has not: nothing
    }
    if (const auto key = letterKey(last, modifiers)) {
        if (key->key != Key::Function || key->number <= kFunctionKeys) out.emplace_back(*key);
        return Match::Complete;
    }
    // Complete, though nothing was added: the whole sequence is swallowed, where None would turn
    // it into Alt with '[' and typed characters.
    return Match::Complete;  // an answer or a key that nothing stands for
}

void TerminalKeys::decodeMouse(const std::vector<int>& numbers, bool pressed, std::vector<TerminalInput>& out) {
    constexpr int kMotion = 32;
    constexpr int kWheel = 64;
    // A report cut short is dropped before mouse_ changes.
    if (numbers.size() < 3) return;
    const int code = numbers[0];
    mouse_.row = std::max(numbers[2] - 1, 0);
    mouse_.column = std::max(numbers[1] - 1, 0);
    // The wheel is handled before the buttons, because 64 has the same low bits as the left button
    // and would mark it as held. 64 is up, 65 down.
    if (code & kWheel) {
        if (pressed) out.emplace_back(TerminalWheel{.up = (code & 1) == 0});
        return;
    }
    // Movement leaves the buttons as they were, so a drag is reported with its button still held.
    if (!(code & kMotion)) {
        // Only the two lowest bits name the button; 16 is still the left one. The value 3 names
        // none, as in the older release report, so all are let go.
        switch (code & 3) {
            case 0: mouse_.left = pressed; break;
            case 1: mouse_.middle = pressed; break;
            case 2: mouse_.right = pressed; break;
            default: mouse_.left = mouse_.middle = mouse_.right = false; break;
        }
    }
    out.emplace_back(mouse_);
}

}  // namespace tuvak::host
