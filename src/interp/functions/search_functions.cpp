// Comparing, searching and measuring texts. Positions count characters from 1, and 0 means "not found".

#include <algorithm>

#include "interp/functions/families.h"
#include "runtime/coded_text.h"
#include "runtime/letters.h"

namespace tuvak::inline interp {
namespace {

using enum Match;

enum class EndBlanks { Count, Drop };
enum class From { Start, End };

[[nodiscard]] bool hasToken(std::string_view text) { return text.find(kTokenLead) != text.npos; }

NumericValue position(std::size_t number) { return whole(static_cast<std::int64_t>(number)); }

/// The difference of the first characters that differ, else of the lengths.
template <Match How, EndBlanks Blanks>
NumberResult compareTexts(FunctionCall& call) {
    const auto fetch = [&call] {
        return Blanks == EndBlanks::Drop ? trimRight(fetchShortText(call)) : fetchShortText(call);
    };
    const auto key = [](char c) -> unsigned char { return How == Exact && c != '\0' ? c : upcaseNationalOrBlank(c); };
    const std::string_view a = fetch();
    const std::string_view b = fetch();
    for (std::size_t at = 0; at < std::min(a.size(), b.size()); ++at) {
        if (const int difference = key(a[at]) - key(b[at])) return whole(difference);
    }
    return whole(std::ssize(a) - std::ssize(b));
}

std::size_t search(std::string_view pattern, std::string_view text, Match match, From from) {
    if (hasToken(text)) {
        const auto find = from == From::Start ? findSubstring16 : findLastSubstring16;
        return find(textToWideChecked(pattern), textToWideChecked(text), match);
    }
    return from == From::Start ? findSubstring(pattern, text, match) : findLastSubstring(pattern, text, match);
}

template <Match How, EndBlanks Blanks, From Where>
NumberResult findText(FunctionCall& call) {
    const std::string_view text = fetchShortText(call);
    const std::string_view pattern = fetchShortText(call);
    return position(search(Blanks == EndBlanks::Drop ? withoutTrailing(pattern) : pattern, text, How, Where));
}

/// t4r; with a single blank as the pattern it finds the blank in front of the last word.
NumberResult findLastTextOrWord(FunctionCall& call) {
    const std::string_view text = fetchShortText(call);
    const std::string_view pattern = fetchShortText(call);
    if (pattern == " ") return position(search(pattern, withoutTrailing(text), Exact, From::End));
    return position(search(withoutTrailing(pattern), text, IgnoreCaseAndAccents, From::End));
}

enum class Character { InSet, NotInSet };

template <typename Text>
std::size_t scan(const Text& text, const Text& set, Character wanted, From from) {
    // One more than npos is 0.
    if (wanted == Character::InSet) return (from == From::Start ? text.find_first_of(set) : text.find_last_of(set)) + 1;
    return (from == From::Start ? text.find_first_not_of(set) : text.find_last_not_of(set)) + 1;
}

template <Character Wanted, From Where>
NumberResult findCharacter(FunctionCall& call) {
    const std::string_view text = fetchShortText(call);
    const std::string_view set = fetchShortText(call);
    if (!hasToken(text) && !hasToken(set)) return position(scan(text, set, Wanted, Where));
    return position(scan(textToWideChecked(text), textToWideChecked(set), Wanted, Where));
}

/// Without the blanks at the end. Only a memo is measured beyond the limit of operands.
NumberResult lengthOfText(FunctionCall& call) {
    const std::string_view text = call.fetchTextOperand();
    if (text.size() > kLongestTextOperand && call.fetchedMemo()) return position(text.size());
    const std::string_view head = text.substr(0, kLongestTextOperand);
    // Without a token every byte is a character.
    if (!hasToken(head)) return position(trimRightPlain(head).size());
    return position(characterCount(trimRight(head)));
}

NumberResult firstByte(FunctionCall& call) {
    const std::string_view text = call.fetchBinaryOperand();
    return whole(text.empty() ? 0 : static_cast<unsigned char>(text.front()));
}

}  // namespace

void registerSearchFunctions() {
    constexpr Match kFolded = IgnoreCaseAndAccents;
    registerFunction("e0", compareTexts<kFolded, EndBlanks::Count>, kOperandsOnly);
    registerFunction("e1", compareTexts<Exact, EndBlanks::Count>, kOperandsOnly);
    registerFunction("e2", compareTexts<Exact, EndBlanks::Drop>, kOperandsOnly);
    registerFunction("e3", compareTexts<kFolded, EndBlanks::Drop>, kOperandsOnly);
    registerFunction("t0", findText<kFolded, EndBlanks::Count, From::Start>, kOperandsOnly);
    registerFunction("t1", findText<Exact, EndBlanks::Count, From::Start>, kOperandsOnly);
    registerFunction("t2", findCharacter<Character::NotInSet, From::Start>, kOperandsOnly);
    registerFunction("t3", findCharacter<Character::InSet, From::Start>, kOperandsOnly);
    registerFunction("t4", findText<kFolded, EndBlanks::Drop, From::Start>, kOperandsOnly);
    registerFunction("t5", findText<Exact, EndBlanks::Drop, From::Start>, kOperandsOnly);
    registerFunction("t0r", findText<kFolded, EndBlanks::Count, From::End>, kOperandsOnly);
    registerFunction("t1r", findText<Exact, EndBlanks::Count, From::End>, kOperandsOnly);
    registerFunction("t2r", findCharacter<Character::NotInSet, From::End>, kOperandsOnly);
    registerFunction("t3r", findCharacter<Character::InSet, From::End>, kOperandsOnly);
    registerFunction("t4r", findLastTextOrWord, kOperandsOnly);
    registerFunction("t5r", findText<Exact, EndBlanks::Drop, From::End>, kOperandsOnly);
    registerFunction("strl", lengthOfText, kOperandsOnly);
    registerFunction("numb", firstByte, kOperandsOnly);
}

}  // namespace tuvak::inline interp
