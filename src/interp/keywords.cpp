#include "interp/keywords.h"

#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace tuvak::inline interp {
namespace {

constexpr char kWordEnd = '^';

char folded(char c) {
    if (c == '\t') return ' ';
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// The keywords as a tree of their characters, so that a match costs one step for each character read.
class KeywordTree {
public:
    struct Node {
        char character = 0;
        std::uint16_t child = 0;    ///< The first of the characters with which keywords go on; 0 for none.
        std::uint16_t sibling = 0;  ///< The next of them.
        Keyword prefix;             ///< The keyword that ends here whatever follows.
        Keyword word;               ///< The keyword that ends here if the word does.
    };

    KeywordTree() : nodes_(1) {
        for (const KeywordEntry& entry : kKeywordTable) add(entry);
    }

    const Node* root() const { return nodes_.data(); }

    const Node* step(const Node* node, char c) const {
        const std::uint16_t child = childOf(*node, folded(c));
        return child ? &nodes_[child] : nullptr;
    }

private:
    std::uint16_t childOf(const Node& node, char c) const {
        std::uint16_t child = node.child;
        while (child && nodes_[child].character != c) child = nodes_[child].sibling;
        return child;
    }

    void add(const KeywordEntry& entry) {
        std::string_view text = entry.text;
        const bool wholeWord = text.ends_with(kWordEnd);
        if (wholeWord) text.remove_suffix(1);
        std::size_t at = 0;
        for (const char c : text) {
            if (!childOf(nodes_[at], c)) {
                nodes_.push_back({.character = c, .sibling = nodes_[at].child});
                nodes_[at].child = static_cast<std::uint16_t>(nodes_.size() - 1);
            }
            at = childOf(nodes_[at], c);
        }
        (wholeWord ? nodes_[at].word : nodes_[at].prefix) = entry.keyword;
    }

    std::vector<Node> nodes_;
};

KeywordMatch longestMatch(std::string_view text, std::size_t at) {
    static const KeywordTree tree;
    KeywordMatch best;
    for (const KeywordTree::Node* node = tree.root(); node; node = tree.step(node, text[at++])) {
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
    struct Spellings {
        std::unordered_map<std::string_view, Keyword> exact;
        std::unordered_map<std::string_view, Keyword> shortened;
    };
    // Built as keywordNamed() reads the table: the first exact spelling wins, and of the shortened ones the last.
    static const Spellings spellings = [] {
        Spellings built;
        for (const KeywordEntry& entry : kKeywordTable) {
            built.exact.emplace(entry.text, entry.keyword);
            if (entry.text.ends_with(' ') || entry.text.ends_with(kWordEnd)) {
                built.shortened[entry.text.substr(0, entry.text.size() - 1)] = entry.keyword;
            }
        }
        return built;
    }();
    if (const auto found = spellings.exact.find(text); found != spellings.exact.end()) return found->second;
    if (const auto found = spellings.shortened.find(text); found != spellings.shortened.end()) return found->second;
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
