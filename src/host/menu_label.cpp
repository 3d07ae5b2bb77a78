/*
 * Takes a label's marked text apart into visible text, shortcut and access key, which is folded so
 * that keys can be compared without case.
 */
#include "host/menu_label.h"

#include "host/utf8.h"

namespace tuvak::host {

MenuLabel parseMenuLabel(std::string_view marked) {
    MenuLabel label;
    if (const auto tab = marked.find('\t'); tab != std::string_view::npos) {
        label.shortcut = marked.substr(tab + 1);
        marked = marked.substr(0, tab);
    }
    for (std::size_t i = 0; i < marked.size(); ++i) {
        // The increment steps over the marker, so "&File" yields "File" with access offset 0,
        // "A&&B" yields "A&B", and a lone "&" at the end stays.
        if (marked[i] == '&' && i + 1 < marked.size() && marked[++i] != '&') {
            std::string_view rest = marked.substr(i);
            label.accessAt = label.text.size();
            label.accessKey = foldAccessKey(takeCharacter(rest));
        }
        label.text += marked[i];
    }
    return label;
}

char32_t foldAccessKey(char32_t character) {
    constexpr std::u32string_view kUpper = U"ÁÄČĎÉĚÍĹĽŇÓÔÖŔŘŠŤÚŮÜÝŽ";
    constexpr std::u32string_view kLower = U"áäčďéěíĺľňóôöŕřšťúůüýž";
    if (character >= 'A' && character <= 'Z') return character - 'A' + 'a';
    // Both strings must keep the same order, since the index found in one picks from the other.
    const auto index = kUpper.find(character);
    return index == std::u32string_view::npos ? character : kLower[index];
}

}  // namespace tuvak::host
