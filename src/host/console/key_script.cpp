/*
 * Cuts a growing text into steps: characters, keys, mouse actions and other commands in braces.
 * `next` keeps the reading position and the repeats still owed, and `readStep` takes one step off
 * the front or reports that more text must arrive. Braces that make no valid step are no error:
 * the opening brace is typed as a character and reading goes on behind it. After `finish`,
 * whatever is left is taken as it stands, so no text is held back.
 */
#include "host/console/key_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

#include "host/utf8.h"

namespace tuvak::host {
namespace {

using namespace script;

// Counted in bytes from the opening brace. Without a closing brace within this length the text is
// taken literally, so a stray brace cannot hold up the input for ever.
constexpr std::size_t kLongestName = 100;
constexpr int kFunctionKeys = 12;

constexpr std::pair<std::string_view, Key> kKeyNames[] = {
    {"esc", Key::Escape},
    {"tab", Key::Tab},
    {"backspace", Key::Backspace},
    {"enter", Key::Enter},
    {"ins", Key::Insert},
    {"del", Key::Delete},
    {"home", Key::Home},
    {"end", Key::End},
    {"pgup", Key::PageUp},
    {"pgdn", Key::PageDown},
    {"up", Key::Up},
    {"down", Key::Down},
    {"left", Key::Left},
    {"right", Key::Right},
    {"pause", Key::Pause},
    {"printscreen", Key::PrintScreen},
    {"scrolllock", Key::ScrollLock},
};

constexpr std::pair<std::string_view, Gesture> kGestureNames[] = {
    {"click", Gesture::Click},
    {"rightclick", Gesture::RightClick},
    {"middleclick", Gesture::MiddleClick},
    {"doubleclick", Gesture::DoubleClick},
    {"press", Gesture::Press},
    {"move", Gesture::Move},
    {"release", Gesture::Release},
    {"drop", Gesture::Drop},
};

// The whole text must be a number: `12x`, a leading blank, an empty text and a value too large for
// an int all give nothing. A minus sign is accepted, so callers check the range themselves.
std::optional<int> numberOf(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

[[nodiscard]] bool takePrefix(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

std::optional<KeyEvent> keyOfName(std::string_view name) {
    KeyEvent event;
    // Goes round until no prefix is left, so the modifiers may come in any order: `shift+ctrl+x`
    // loses `shift+` in the first round and `ctrl+` in the second.
    for (bool more = true; more;) {
        more = false;
        if (takePrefix(name, "ctrl+")) more = event.modifiers.control = true;
        if (takePrefix(name, "alt+")) more = event.modifiers.alt = true;
        if (takePrefix(name, "shift+")) more = event.modifiers.shift = true;
    }
    for (const auto& [known, key] : kKeyNames) {
        if (name == known) event.key = key;
    }
    if (event.key != Key::None) return event;

    // A single character needs Ctrl or Alt to count as a key; `{a}` and `{shift+a}` are typed as
    // they stand.
    if (name == "space" || (name.size() == 1 && (event.modifiers.control || event.modifiers.alt))) {
        event.key = Key::Character;
        event.character = name.size() == 1 ? name.front() : ' ';
    } else if (takePrefix(name, "num")) {
        if (name.size() != 1) return std::nullopt;
        event.key = Key::Keypad;
        event.character = name.front();
    } else if (takePrefix(name, "f")) {
        event.key = Key::Function;
        event.number = numberOf(name).value_or(0);
        if (event.number < 1 || event.number > kFunctionKeys) return std::nullopt;
    } else {
        return std::nullopt;
    }
    return event;
}

std::optional<Step> mouseStep(Gesture gesture, std::string_view argument) {
    // No argument means the present place of the pointer. Otherwise it is row, comma, column
    // without blanks, as in `5,10`; anything else makes the braces plain text.
    if (argument.empty()) return Mouse{gesture, std::nullopt};
    const auto comma = argument.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const auto row = numberOf(argument.substr(0, comma));
    const auto column = numberOf(argument.substr(comma + 1));
    if (!row || !column) return std::nullopt;
    return Mouse{gesture, PixelPoint{*row, *column}};
}

/// What stands between the braces: a name and, after a blank, its argument.
std::optional<Step> namedStep(std::string_view inside) {
    const auto blank = inside.find(' ');
    const std::string_view argument = blank == std::string_view::npos ? "" : inside.substr(blank + 1);
    std::string name(inside.substr(0, blank));
    // Only the name is folded to lower case; the argument keeps its case and further blanks, which
    // the text of a menu item needs.
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return std::tolower(c); });

    for (const auto& [known, gesture] : kGestureNames) {
        if (name == known) return mouseStep(gesture, argument);
    }
    if (name == "wheelup" || name == "wheeldown") return Wheel{name == "wheelup"};
    if (name == "menu") return MenuChoice{std::string(argument)};
    if (name == "close") return CloseWindow{};
    if (name == "screen") return ShowScreen{};

    // Means milliseconds for `idle` and repeats for a key, and 1 when left out. Zero and negative
    // numbers make the step invalid.
    const auto number = argument.empty() ? std::optional(1) : numberOf(argument);
    if (!number || *number < 1) return std::nullopt;
    if (name == "idle") return Idle{std::chrono::milliseconds(*number)};
    if (const auto key = keyOfName(name)) return Keystroke{*key, *number};
    return std::nullopt;
}

Step stepOfCharacter(char32_t character) {
    switch (character) {
        case '\r':
        case '\n': return Keystroke{{.key = Key::Enter}};
        case '\t': return Keystroke{{.key = Key::Tab}};
        case '\b':
        case '\x7F': return Keystroke{{.key = Key::Backspace}};
        case '\x1B': return Keystroke{{.key = Key::Escape}};
        default: break;
    }
    // Enter, Tab and Backspace fall in the range 1 to 26 as well and must be handled first. The
    // rest become Ctrl with a letter: 3 gives 'a' + 3 - 1, Ctrl+C.
    if (character < 1 || character > 'z' - 'a' + 1) return Character{character};
    const auto letter = static_cast<char>('a' + character - 1);
    return Keystroke{{.key = Key::Character, .character = letter, .modifiers = {.control = true}}};
}

}  // namespace

// `rest` must not be empty. Nothing is returned, and `rest` left as it was, only while more text
// could still change the reading: a lone brace may become `{{` or a name, and a UTF-8 character
// may be cut in the middle.
std::optional<Step> KeyScript::readStep(std::string_view& rest) const {
    if (takePrefix(rest, "{{")) return Character{'{'};
    if (rest.front() == '{') {
        // A line break before the closing brace also makes the opening one an ordinary character,
        // so a name cannot run over the end of a line.
        const auto end = rest.substr(0, kLongestName).find_first_of("}\n");
        if (end == std::string_view::npos) {
            if (!finished_ && rest.size() < kLongestName) return std::nullopt;
        } else if (auto step = rest[end] == '}' ? namedStep(rest.substr(1, end - 1)) : std::nullopt) {
            rest.remove_prefix(end + 1);
            return step;
        }
    }
    if (!finished_ && rest.size() < utf8Length(rest.front())) return std::nullopt;
    return stepOfCharacter(takeCharacter(rest));
}

std::optional<Step> KeyScript::next() {
    if (repeated_) {
        // Copied first, as the reset destroys the stored one. `{up 3}` leaves a count of 2 here
        // after its first step, and the two further calls use it up.
        const Keystroke stroke = *repeated_;
        if (--repeated_->count == 0) repeated_.reset();
        return stroke;
    }
    // Carriage return and line feed together give one Enter. The size is tested first, so the flag
    // survives until the next text arrives when the two are split.
    if (read_ < text_.size() && std::exchange(afterReturn_, false) && text_[read_] == '\n') ++read_;
    if (read_ == text_.size()) {
        // Dropped once it is all read, so that long input does not pile up.
        text_.clear();
        read_ = 0;
        return std::nullopt;
    }
    std::string_view rest = std::string_view(text_).substr(read_);
    afterReturn_ = rest.front() == '\r';
    auto step = readStep(rest);
    read_ = text_.size() - rest.size();
    if (const auto* stroke = step ? std::get_if<Keystroke>(&*step) : nullptr; stroke && stroke->count > 1) {
        repeated_ = Keystroke{stroke->event, stroke->count - 1};
    }
    return step;
}

}  // namespace tuvak::host
