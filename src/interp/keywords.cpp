#include "interp/keywords.h"

#include <algorithm>
#include <array>
#include <bit>
#include <stdexcept>
#include <string>
#include <vector>

namespace tuvak::inline interp {
namespace {

constexpr char kWordEnd = '^';

constexpr char folded(char c) {
    if (c == '\t') return ' ';
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// A node of the tree of the keywords' characters.
struct KeywordNode {
    char character = 0;
    std::uint16_t child = 0;    ///< The first of the characters with which keywords go on; 0 for none.
    std::uint16_t sibling = 0;  ///< The next of them.
    Keyword prefix;             ///< The keyword that ends here whatever follows.
    Keyword word;               ///< The keyword that ends here if the word does.
};

template <typename Nodes>
constexpr std::uint16_t childOf(const Nodes& nodes, const KeywordNode& node, char c) {
    std::uint16_t child = node.child;
    while (child && nodes[child].character != c) child = nodes[child].sibling;
    return child;
}

constexpr std::vector<KeywordNode> growKeywordTree() {
    std::vector<KeywordNode> nodes(1);
    for (const KeywordEntry& entry : kKeywordTable) {
        std::string_view text = entry.text;
        const bool wholeWord = text.ends_with(kWordEnd);
        if (wholeWord) text.remove_suffix(1);
        std::size_t at = 0;
        for (const char c : text) {
            if (!childOf(nodes, nodes[at], c)) {
                nodes.push_back({.character = c, .sibling = nodes[at].child});
                nodes[at].child = static_cast<std::uint16_t>(nodes.size() - 1);
            }
            at = childOf(nodes, nodes[at], c);
        }
        (wholeWord ? nodes[at].word : nodes[at].prefix) = entry.keyword;
    }
    return nodes;
}

/// What `build` gives while compiling, as an array of its size, so that it outlives the compiler.
template <auto build>
constexpr auto builtArray() {
    std::array<typename decltype(build())::value_type, build().size()> kept{};
    const auto built = build();
    std::copy(built.begin(), built.end(), kept.begin());
    return kept;
}

/// The keywords as a tree of their characters, so that a match costs one step for each character read. The
/// compiler builds it.
constexpr auto kKeywordTree = builtArray<growKeywordTree>();

const KeywordNode* step(const KeywordNode* node, char c) {
    const std::uint16_t child = childOf(kKeywordTree, *node, folded(c));
    return child ? &kKeywordTree[child] : nullptr;
}

/// A spelling that keywordSpelt() accepts, with its keyword.
struct Spelling {
    std::string_view text;
    Keyword keyword;
    std::size_t order = 0;  ///< Of its entry in the table.
};

/// Every spelling once, resolved as keywordNamed() resolves it: the first exact spelling wins, else of the
/// shortened ones the last.
constexpr std::vector<Spelling> allSpellings() {
    std::vector<Spelling> exact;
    std::vector<Spelling> shortened;
    for (std::size_t order = 0; const KeywordEntry& entry : kKeywordTable) {
        exact.push_back({entry.text, entry.keyword, order});
        if (entry.text.ends_with(' ') || entry.text.ends_with(kWordEnd)) {
            shortened.push_back({entry.text.substr(0, entry.text.size() - 1), entry.keyword, order});
        }
        ++order;
    }
    const auto inOrder = [](const Spelling& a, const Spelling& b) {
        return a.text != b.text ? a.text < b.text : a.order < b.order;
    };
    std::sort(exact.begin(), exact.end(), inOrder);
    std::sort(shortened.begin(), shortened.end(), inOrder);
    const auto byText = [](const Spelling& a, const Spelling& b) { return a.text < b.text; };
    std::vector<Spelling> all;
    for (std::size_t at = 0; at < exact.size(); ++at) {
        if (at == 0 || exact[at].text != exact[at - 1].text) all.push_back(exact[at]);
    }
    for (std::size_t at = 0; at < shortened.size(); ++at) {
        const bool last = at + 1 == shortened.size() || shortened[at + 1].text != shortened[at].text;
        if (last && !std::binary_search(exact.begin(), exact.end(), shortened[at], byText)) {
            all.push_back(shortened[at]);
        }
    }
    return all;
}

constexpr auto kSpellings = builtArray<allSpellings>();

constexpr std::uint32_t hashOf(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

/// The spellings by their hash, each slot the index of a spelling or -1; the slots are at most half full.
constexpr std::size_t kSpellingSlots = std::bit_ceil(2 * kSpellings.size());
constexpr auto kSpellingSlotTable = [] {
    std::array<std::int16_t, kSpellingSlots> slots{};
    std::fill(slots.begin(), slots.end(), -1);
    for (std::size_t index = 0; index < kSpellings.size(); ++index) {
        std::size_t slot = hashOf(kSpellings[index].text) % kSpellingSlots;
        while (slots[slot] >= 0) slot = (slot + 1) % kSpellingSlots;
        slots[slot] = static_cast<std::int16_t>(index);
    }
    return slots;
}();

KeywordMatch longestMatch(std::string_view text, std::size_t at) {
    KeywordMatch best;
    for (const KeywordNode* node = kKeywordTree.data(); node; node = step(node, text[at++])) {
        const char next = at < text.size() ? folded(text[at]) : '\0';
        if (node->word && (next == '\0' || next == ';' || next == ',')) return {node->word, at};
        if (node->word && next == ' ') return {node->word, at + 1};
        if (node->prefix) best = {node->prefix, at};
        if (next == '\0') break;
    }
    return best;
}

/// Two keywords change their meaning behind "!".
Keyword negated(Keyword keyword) {
    if (keyword == keywordNamed(".break")) return keywordNamed(".enbreak");
    if (keyword == keywordNamed(".test")) return keywordNamed(".wtest");
    return keyword;
}

}  // namespace

Keyword noSuchKeyword(std::string_view text) { throw std::logic_error("no such keyword: " + std::string(text)); }

Keyword keywordSpelt(std::string_view text) {
    for (std::size_t slot = hashOf(text) % kSpellingSlots; kSpellingSlotTable[slot] >= 0;
         slot = (slot + 1) % kSpellingSlots) {
        const Spelling& spelling = kSpellings[kSpellingSlotTable[slot]];
        if (spelling.text == text) return spelling.keyword;
    }
    return noSuchKeyword(text);
}

std::string_view keywordText(Keyword keyword) {
    for (const KeywordEntry& entry : kKeywordTable) {
        if (entry.keyword == keyword) return entry.text;
    }
    return {};
}

KeywordMatch matchKeyword(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    const bool negation = text.substr(start).starts_with("!.");
    KeywordMatch match = longestMatch(text, negation ? start + 1 : start);
    if (!match) return {};
    if (negation) match.keyword = negated(match.keyword);

    const char first = text[start];
    const std::string_view rest = text.substr(match.end);
    const bool mayBeName = first != '.' && first != ';' && first != '!';
    if (mayBeName && (rest.starts_with(":=") || rest.starts_with('='))) return {};
    return match;
}

}  // namespace tuvak::inline interp
