#include "editor/syntax_colour.h"

#include <string>

#include "interp/keywords.h"
#include "runtime/code_page.h"

namespace tuvak::inline editor {
namespace {

constexpr char16_t kNotSign = u'\u00AC';  ///< opens and closes a quoted text, as the double quote does
constexpr std::size_t kLongestKeyword = 40;

bool isBlank(char16_t unit) { return unit == u' ' || unit == u'\t'; }

/// Only blanks stand between the start of its line and the position.
bool startsLine(const GapBuffer& text, std::size_t position) {
    for (std::size_t i = position; i-- > 0;) {
        if (text.at(i) == u'\n') return true;
        if (!isBlank(text.at(i))) return false;
    }
    return true;
}

std::size_t lineEnd(const GapBuffer& text, std::size_t position) {
    while (position < text.size() && text.at(position) != u'\n') ++position;
    return position;
}

/// Up to and with the closing quote, or to the end of the line.
std::size_t quotedEnd(const GapBuffer& text, std::size_t open, std::size_t end) {
    const char16_t quote = text.at(open);
    for (std::size_t i = open + 1; i < end; ++i) {
        if (text.at(i) == quote) return i + 1;
    }
    return end;
}

/// The length of ".name:" at the position, or 0.
std::size_t labelLength(const GapBuffer& text, std::size_t start, std::size_t end) {
    if (text.at(start) != u'.') return 0;
    std::size_t i = start + 1;
    while (i < end && text.at(i) != u':' && (text.at(i) >= u'0' || text.at(i) == u'$')) ++i;
    return i < end && text.at(i) == u':' && i > start + 1 ? i + 1 - start : 0;
}

/// The statement keywords that open, part or close a block or a call.
bool isFlowKeyword(Keyword keyword) {
    return isOneOf(keyword, {".if", ".do", ".end_do", ".break", ".continue", ".begin", ".else", ".end", ".return",
                             ".end_call", ".call"});
}

/// The start of the text as bytes, for the keyword look-up; what the code page lacks stops the word.
std::string keywordProbe(const GapBuffer& text, std::size_t start, std::size_t end) {
    std::string probe;
    for (std::size_t i = start; i < end && probe.size() < kLongestKeyword; ++i) {
        const char16_t unit = text.at(i);
        const std::optional<char> byte = unit == u'\r' ? std::optional<char>(' ') : unicodeToByte(unit);
        probe.push_back(byte ? *byte : ' ');
    }
    return probe;
}

}  // namespace

ColouredToken syntaxColourToken(const GapBuffer& text, std::size_t position, const SyntaxColours& colours) {
    const std::size_t end = lineEnd(text, position);
    std::size_t start = position;
    while (start < end && isBlank(text.at(start))) ++start;
    const std::size_t blanks = start - position;
    const ColouredToken plain{blanks, colours.plain};
    if (start == end) return plain;

    const char16_t first = text.at(start);
    const bool remark = first == u'.' && start + 1 < end && text.at(start + 1) == u';';
    if (remark || (first == u';' && startsLine(text, start))) {
        const auto colour = remark ? colours.comment : colours.string;
        return {end - position, colour.value_or(colours.plain)};
    }
    if (colours.string && (first == u'"' || first == kNotSign || first == u'\'')) {
        return {quotedEnd(text, start, end) - position, *colours.string};
    }
    if (colours.keyword && startsLine(text, start)) {
        if (const std::size_t label = labelLength(text, start, end)) return {blanks + label, *colours.keyword};
    }
    const std::size_t bang = first == u'!' ? 1 : 0;
    const KeywordMatch match = matchKeyword(keywordProbe(text, start + bang, end));
    if (!match || match.end == 0) return plain;
    const bool flow = colours.keyword && isFlowKeyword(match.keyword);
    return {blanks + bang + std::min(match.end, end - start - bang), flow ? *colours.keyword : colours.plain};
}

}  // namespace tuvak::inline editor
