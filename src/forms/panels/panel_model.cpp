/*
 * Turns the declaration's texts into typed facts about a control: its type from a two-letter code,
 * the kind of value it edits, its hot letter and the items of a group. The functions keep no
 * state; assignHotLetter depends on the letters handed to it, so the caller has to collect those
 * already given out.
 */
#include "forms/panels/panel_model.h"

#include <algorithm>
#include <array>
#include <utility>

#include "runtime/coded_text.h"
#include "runtime/letters.h"

namespace tuvak::inline panels {
namespace {

/// Searched in this order; the first match counts.
constexpr std::array<std::pair<std::string_view, ControlType>, 17> kControlCodes{{
    {"o1", ControlType::Other},
    {"bu", ControlType::Button},
    {"rb", ControlType::RadioGroup},
    {"za", ControlType::CheckBoxes},
    {"re", ControlType::TextField},
    {"mn", ControlType::Choice},
    {"nu", ControlType::NumberField},
    {"da", ControlType::DateField},
    {"ob", ControlType::PeriodField},
    {"tt", ControlType::StaticText},
    {"mr", ControlType::RecordChoice},
    {"rm", ControlType::Rectangle},
    {"me", ControlType::Memo},
    {"os", ControlType::PictureFile},
    {"od", ControlType::PictureSlot},
    {"wn", ControlType::OutputWindow},
    {"wr", ControlType::RecordList},
}};

[[nodiscard]] bool isLowerCaseLetter(char c) { return toUpperCz(c) != c; }

}  // namespace

ControlType controlTypeOf(std::string_view code) {
    // Only the first two characters count, so "Button" and "bu" give the same type.
    const std::string lower = toLowerCz(code.substr(0, 2));
    for (const auto& [known, type] : kControlCodes) {
        if (lower == known) return type;
    }
    return ControlType::Unknown;
}

ValueKind valueKindOf(ControlType type) {
    switch (type) {
        case ControlType::Button: return ValueKind::Flag;
        case ControlType::CheckBoxes:
        case ControlType::TextField:
        case ControlType::Choice:
        case ControlType::OutputWindow: return ValueKind::Text;
        case ControlType::RadioGroup:
        case ControlType::NumberField:
        case ControlType::DateField:
        case ControlType::PeriodField:
        case ControlType::PictureSlot: return ValueKind::Number;
        case ControlType::Memo: return ValueKind::MemoryFile;
        case ControlType::RecordChoice:
        case ControlType::RecordList: return ValueKind::Record;
        default: return ValueKind::None;
    }
}

bool hasSize(ControlType type) {
    switch (type) {
        case ControlType::Button:
        case ControlType::Rectangle:
        case ControlType::Memo:
        case ControlType::PictureFile:
        case ControlType::PictureSlot:
        case ControlType::OutputWindow:
        case ControlType::RecordList: return true;
        default: return false;
    }
}

HotLetter assignHotLetter(std::string_view caption, const std::vector<HotLetter>& taken) {
    const auto isTaken = [&](char letter) {
        return std::ranges::any_of(taken, [&](const HotLetter& hot) { return hot.letter == letter; });
    };
    // Only letters and digits have a name "AA" and the letter among the key names.
    const auto withKey = [](HotLetter hot) {
        // Another character, such as '?', can be chosen and underlined but has no key; hotControl
        // then finds it by its letter, and for buttons alone.
        const bool named = (hot.letter >= 'A' && hot.letter <= 'Z') || (hot.letter >= '0' && hot.letter <= '9');
        hot.key = named ? key::alt(hot.letter) : key::kNone;
        return hot;
    };
    std::optional<HotLetter> last;
    // The second round runs only when the first met no candidate, so "ok" gets O at position 0.
    // With S taken, "Save as" already gets A at position 1 in the first round.
    for (const bool lowerToo : {false, true}) {
        bool started = lowerToo;
        for (std::size_t at = 0; at < caption.size(); ++at) {
            if (isAttributeCodeAt(caption, at)) {
                // The loop's own step adds the last character of the code.
                at += kAttributeCodeSize - 1;
                continue;
            }
            const char c = caption[at];
            if (c == ' ' || (!started && isLowerCaseLetter(c))) continue;
            started = true;
            const char letter = toUpperCz(c);
            last = HotLetter{.letter = letter, .position = at};
            if (!isTaken(letter)) return withKey(*last);
        }
        // When every candidate is taken, the last one seen is shared: the position at the end
        // means no underline, and hotControl gives the key to the earlier control.
        if (last) return withKey({.letter = last->letter, .position = caption.size()});
    }
    return {.position = caption.size()};
}

GroupText parseGroupText(std::string_view text) {
    GroupText group;
    const auto bar = text.find('|');
    group.caption = std::string(trim(text.substr(0, bar)));
    // Without a bar the whole text is the caption and the loop does not run. "Side|1Left|2Right"
    // gives Left switched on and Right dimmed.
    for (std::size_t start = bar; start != std::string_view::npos && start < text.size();) {
        const auto next = text.find('|', start + 1);
        const std::string_view item = text.substr(start + 1, next == std::string_view::npos ? next : next - start - 1);
        start = next;
        // An empty item, as between two bars, is dropped and takes no number, so the items after
        // it move up.
        if (item.empty()) continue;
        const char state = item.front();
        group.items.push_back({.caption = std::string(trimRight(item.substr(1))),
                               .dimmed = state == '2' || state == '3',
                               .on = state == '1' || state == '3'});
    }
    return group;
}

}  // namespace tuvak::inline panels
