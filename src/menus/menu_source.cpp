/*
 * Takes menu entries apart into mark, kind, shown text and hint, and sets marks in them.
 * `parseMenuEntry` gives views into the text it was handed, so that text must outlive the entry;
 * `plainMenuText` and `menuAnswerText` return strings of their own.
 */
#include "menus/menu_source.h"

#include <algorithm>

#include "runtime/coded_text.h"
#include "runtime/letters.h"

namespace tuvak::inline menus {
namespace {

// The size is given because the text contains zero bytes, at the first of which a plain literal
// would end.
constexpr std::string_view kInactivePrefix{"\x01\0\0", kAttributeCodeSize};
constexpr std::string_view kRuleCharacters = "\xB7\xF8";

[[nodiscard]] bool startsWithMarkColumn(std::string_view text) {
    return text.starts_with(' ') || text.starts_with(kMenuMark);
}

}  // namespace

void MenuTexts::setMarked(int index, bool marked) {
    std::string& entry = entries[index];
    // Replaces a leading mark or blank, and otherwise inserts one: "Open" grows by a character, "
    // Open" does not.
    entry.replace(0, startsWithMarkColumn(entry) ? 1 : 0, 1, marked ? kMenuMark : ' ');
}

void MenuTexts::sort() {
    std::ranges::stable_sort(entries, [](const std::string& a, const std::string& b) {
        // The mark is not split off here, but `plainMenuText` turns it into a blank, so marking an
        // entry does not move it.
        return compareCollated(plainMenuText(parseMenuEntry(a).shown), plainMenuText(parseMenuEntry(b).shown)) < 0;
    });
}

MenuEntry parseMenuEntry(std::string_view text, char delimiter, MarkColumn marks) {
    MenuEntry entry;
    if (marks == MarkColumn::Present && startsWithMarkColumn(text)) {
        entry.marked = text.front() == kMenuMark;
        text.remove_prefix(1);
    }
    if (text.starts_with(kInactivePrefix)) {
        text.remove_prefix(kInactivePrefix.size());
        const bool rule = !text.empty() && kRuleCharacters.find(text.front()) != std::string_view::npos;
        entry.kind = rule ? MenuEntry::Kind::Rule : MenuEntry::Kind::Inactive;
    }
    // Steps over whole codes, so that a delimiter byte inside one does not end the shown text.
    // "Open~Reads a file~x" gives "Open" and the hint "Reads a file".
    std::size_t end = 0;
    while (end < text.size() && text[end] != delimiter) end += codedSizeAt(text, end);
    entry.shown = text.substr(0, end);
    const std::string_view hidden = text.substr(std::min(end + 1, text.size()));
    entry.hint = hidden.substr(0, hidden.find(delimiter));
    return entry;
}

std::string plainMenuText(std::string_view text) {
    std::string plain;
    for (std::size_t at = 0; at < text.size(); at += codedSizeAt(text, at)) {
        if (!isAttributeCodeAt(text, at) && !isAttributeSwitch(text[at]))
            plain += text.substr(at, codedSizeAt(text, at));
    }
    if (plain.starts_with(kMenuMark)) plain.front() = ' ';
    return plain;
}

std::string menuAnswerText(std::string_view plainText) { return std::string(trim(parseMenuEntry(plainText).shown)); }

}  // namespace tuvak::inline menus
