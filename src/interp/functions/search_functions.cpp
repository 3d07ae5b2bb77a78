// Comparing, searching and measuring texts. Positions count characters from 1, and 0 means "not found".

#include <algorithm>
#include <span>

#include "interp/functions/families.h"
#include "runtime/coded_text.h"
#include "runtime/letters.h"

namespace tuvak::inline interp {
namespace {

using enum Match;

// Whether blanks at the end take part. For a comparison Drop trims both operands, for a search
// only the pattern, so the searched text keeps its blanks and its positions.
enum class EndBlanks { Count, Drop };
enum class From { Start, End };

// Decides between the byte-wise and the character-wise way: while there is no token, a byte offset
// is a character offset too.
[[nodiscard]] bool hasToken(std::string_view text) { return text.find(kTokenLead) != text.npos; }

// Takes a number that already counts from 1, or 0 for "not found", and adds nothing to it.
NumericValue position(std::size_t number) { return whole(static_cast<std::int64_t>(number)); }

/// The difference of the first characters that differ, else of the lengths.
template <Match How, EndBlanks Blanks>
NumberResult compareTexts(std::span<const std::string_view> texts) {
    // Trims what shortText leaves, so the blanks dropped are those at the end of the shortened
    // operand.
    const auto operand = [&texts](std::size_t index) {
        return Blanks == EndBlanks::Drop ? trimRight(shortText(texts[index])) : shortText(texts[index]);
    };
    // The unsigned result puts bytes from 128 up behind ASCII instead of in front of it. A zero
    // byte goes through the folding even in an exact comparison.
    const auto key = [](char c) -> unsigned char { return How == Exact && c != '\0' ? c : upcaseNationalOrBlank(c); };
    const std::string_view a = operand(0);
    const std::string_view b = operand(1);
    for (std::size_t at = 0; at < std::min(a.size(), b.size()); ++at) {
        // The size of the difference is part of the result: exactly compared, "abd" against "abb"
        // gives 2, not just a sign.
        if (const int difference = key(a[at]) - key(b[at])) return whole(difference);
    }
    // Signed sizes are needed because a shorter first text gives a negative result: "ab" against
    // "abcd" gives -2.
    return whole(std::ssize(a) - std::ssize(b));
}

// The pattern comes first here, whereas the operands of the functions have the text first.
std::size_t search(std::string_view pattern, std::string_view text, Match match, From from) {
    return from == From::Start ? findSubstringCounted(pattern, text, match)
                               : findLastSubstringCounted(pattern, text, match);
}

template <Match How, EndBlanks Blanks, From Where>
NumberResult findText(std::span<const std::string_view> texts) {
    const std::string_view text = shortText(texts[0]);
    const std::string_view pattern = shortText(texts[1]);
    return position(search(Blanks == EndBlanks::Drop ? withoutTrailing(pattern) : pattern, text, How, Where));
}

/// t4r; with a single blank as the pattern it finds the blank in front of the last word.
NumberResult findLastTextOrWord(std::span<const std::string_view> texts) {
    const std::string_view text = shortText(texts[0]);
    const std::string_view pattern = shortText(texts[1]);
    // The blanks behind the last word have to go first, or the last of them would be found: "ab
    // cd" with two blanks behind it gives 3, not 7.
    if (pattern == " ") return position(search(pattern, withoutTrailing(text), Exact, From::End));
    return position(search(withoutTrailing(pattern), text, IgnoreCaseAndAccents, From::End));
}

enum class Character { InSet, NotInSet };

// A template so that the same search runs over bytes and over wide text. In "abc" the set "cb" is
// found at 2 from the start and at 3 from the end.
template <typename Text>
std::size_t scan(const Text& text, const Text& set, Character wanted, From from) {
    // One more than npos is 0.
    if (wanted == Character::InSet) return (from == From::Start ? text.find_first_of(set) : text.find_last_of(set)) + 1;
    // With an empty set every character counts as outside it, so a text that is not empty gives 1
    // from the start and its length from the end.
    return (from == From::Start ? text.find_first_not_of(set) : text.find_last_not_of(set)) + 1;
}

template <Character Wanted, From Where>
NumberResult findCharacter(std::span<const std::string_view> texts) {
    const std::string_view text = shortText(texts[0]);
    const std::string_view set = shortText(texts[1]);
    // Both operands must be free of tokens. A token in the set alone would otherwise be taken
    // apart into bytes that match on their own.
    if (!hasToken(text) && !hasToken(set)) return position(scan(text, set, Wanted, Where));
    return position(scan(textToWideChecked(text), textToWideChecked(set), Wanted, Where));
}

/// Without the blanks at the end, as far as operands reach.
NumberResult lengthOfOperand(std::span<const std::string_view> texts) {
    const std::string_view head = shortText(texts[0]);
    // Without a token every byte is a character.
    if (!hasToken(head)) return position(trimRightPlain(head).size());
    // A token takes several bytes but counts as one character, so the size would be too large
    // here.
    return position(characterCount(trimRight(head)));
}

/// Only a memo is measured beyond the limit of operands.
NumberResult lengthOfText(FunctionCall& call) {
    const std::string_view text = call.fetchTextOperand();
    // Such a memo gives its size in bytes, blanks at the end included. Any other text goes the way
    // of operands, however long it is.
    if (text.size() > kLongestTextOperand && call.fetchedMemo()) return position(text.size());
    return lengthOfOperand({&text, 1});
}

// An empty operand gives 0, as a leading zero byte does. The cast keeps high bytes positive: 0xE1
// gives 225, not -31.
NumberResult firstByte(FunctionCall& call) {
    const std::string_view text = call.fetchBinaryOperand();
    return whole(text.empty() ? 0 : static_cast<unsigned char>(text.front()));
}

}  // namespace

void registerSearchFunctions() {
    constexpr Match kFolded = IgnoreCaseAndAccents;
    registerTextsFunction<2, compareTexts<kFolded, EndBlanks::Count>>("e0");
    registerTextsFunction<2, compareTexts<Exact, EndBlanks::Count>>("e1");
    registerTextsFunction<2, compareTexts<Exact, EndBlanks::Drop>>("e2");
    registerTextsFunction<2, compareTexts<kFolded, EndBlanks::Drop>>("e3");
    registerTextsFunction<2, findText<kFolded, EndBlanks::Count, From::Start>>("t0");
    registerTextsFunction<2, findText<Exact, EndBlanks::Count, From::Start>>("t1");
    registerTextsFunction<2, findCharacter<Character::NotInSet, From::Start>>("t2");
    registerTextsFunction<2, findCharacter<Character::InSet, From::Start>>("t3");
    registerTextsFunction<2, findText<kFolded, EndBlanks::Drop, From::Start>>("t4");
    registerTextsFunction<2, findText<Exact, EndBlanks::Drop, From::Start>>("t5");
    registerTextsFunction<2, findText<kFolded, EndBlanks::Count, From::End>>("t0r");
    registerTextsFunction<2, findText<Exact, EndBlanks::Count, From::End>>("t1r");
    registerTextsFunction<2, findCharacter<Character::NotInSet, From::End>>("t2r");
    registerTextsFunction<2, findCharacter<Character::InSet, From::End>>("t3r");
    registerTextsFunction<2, findLastTextOrWord>("t4r");
    registerTextsFunction<2, findText<Exact, EndBlanks::Drop, From::End>>("t5r");
    // The two forms of this name must agree on ordinary texts, which is why lengthOfText hands
    // these on to lengthOfOperand.
    registerFunction("strl", lengthOfText, kOperandsOnly);
    // A text that lies ready is no memo.
    registerReadyTextsForm("strl", 1, lengthOfOperand);
    registerFunction("numb", firstByte, kOperandsOnly);
}

}  // namespace tuvak::inline interp
