// Cutting, replacing, aligning and recasing texts, and the values of fields as text.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "interp/functions/families.h"
#include "interp/substitution.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/directory.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "screen/dialogs.h"

namespace tuvak::inline interp {
namespace {

constexpr std::size_t kNowhere = std::string_view::npos;

/// As find, but a match does not begin inside a token.
std::size_t findWhole(std::string_view text, std::string_view pattern, std::size_t from = 0) {
    // Each candidate is checked by walking to it from `at` in whole tokens and single bytes.
    // Hitting it exactly proves that it begins a character; overshooting means that it lay inside
    // a token, and the search resumes behind that token. `from` must therefore not point into a
    // token itself.
    for (std::size_t at = from;;) {
        const std::size_t found = text.find(pattern, at);
        if (found == kNowhere) return found;
        while (at < found) at += isTokenAt(text, at) ? kTokenSize : 1;
        if (at == found) return found;
    }
}

/// Where the pattern stands for the given time, counted from 1; a smaller number means the first.
std::size_t findOccurrence(std::string_view text, std::string_view pattern, int number) {
    std::size_t at = findWhole(text, pattern);
    // Matches do not overlap, as each search starts behind the whole last match: in "aaaa" the
    // second "aa" is at offset 2 and there is no third. An empty pattern would be found at the
    // same place again, so it is not repeated.
    for (; number > 1 && at != kNowhere && !pattern.empty(); --number) {
        at = findWhole(text, pattern, at + pattern.size());
    }
    return at;
}

/// pa(text, before, after, occurrence)
std::string textBetween(FunctionCall& call) {
    std::string_view text = call.fetchTextOperand();
    const std::string_view before = call.fetchTextOperand();
    const std::string_view after = call.fetchTextOperand();
    // The last operand is fetched before anything is returned, so all four are read even when
    // `before` is not found.
    const std::size_t start = findOccurrence(text, before, fetchInt(call));
    if (start == kNowhere) return {};
    text.remove_prefix(start + before.size());
    // An empty `after` takes everything up to the end.
    const std::size_t end = after.empty() ? text.size() : findWhole(text, after);
    // A missing `after` gives an empty text, except for a single blank, which the end of the text
    // can stand in for. So the last word of a text is found without a blank behind it.
    return end == kNowhere && after != " " ? std::string() : std::string(text.substr(0, end));
}

/// rp(text, old, new, first occurrence to replace)
std::string replaced(FunctionCall& call) {
    // How far the result may outgrow the text: 16 * 1048576 bytes.
    constexpr std::size_t kLargestGrowth = std::size_t{16} << 20;
    std::string text(call.fetchTextOperand());
    const std::string_view old = call.fetchTextOperand();
    const std::string_view replacement = call.fetchTextOperand();
    const int first = fetchInt(call);
    if (old.empty()) return text;
    // Pads the text with blanks or cuts it to the room before the search, so blanks in the padding
    // can be matched and replaced too. With an empty `old` the text has already gone back as it
    // was.
    if (const auto room = call.room()) text.resize(*room, ' ');
    std::string result;
    std::size_t copied = 0;
    for (std::size_t at = findOccurrence(text, old, first); at != kNowhere; at = findWhole(text, old, copied)) {
        result.append(text, copied, at - copied).append(replacement);
        copied = at + old.size();
        // Tested after each replacement, so a long run of matches stops early instead of using up
        // the memory.
        if (result.size() > text.size() + kLargestGrowth) {
            raiseRuntimeError(Error::OutOfMemory);
            return {};
        }
    }
    return result.append(text, copied);
}

/// cu(text, from, count)
void appendSubstring(FunctionCall& call, std::string& result) {
    std::string_view text = call.fetchTextOperand();
    // A start below 1 means the first character, and a negative count means none; this also keeps
    // the casts below from wrapping.
    const int from = std::max(fetchInt(call), 1);
    const int count = std::max(fetchInt(call), 0);
    // Positions count characters, so they are turned into byte offsets and no token is cut in two.
    // For "abcdef", 3 and 2, two characters go and "cd" is appended.
    text.remove_prefix(characterOffset(text, static_cast<std::size_t>(from - 1)));
    result += text.substr(0, characterOffset(text, static_cast<std::size_t>(count)));
}

/// ce(text, place) keeps the text's width.
std::string aligned(FunctionCall& call) {
    // The values 0, 1 and 2 are those of the operand, and the range check relies on their order.
    enum Place { kLeft, kCentre, kRight };
    const std::string_view text = call.fetchTextOperand();
    const int place = fetchInt(call);
    if (place < kLeft || place > kRight) return std::string(text);
    const std::string_view core = trim(text);
    const std::size_t spare = text.size() - core.size();
    // When the blanks cannot be halved, the odd one goes behind: with 3 to spare, centring puts 1
    // in front and 2 behind.
    const std::size_t inFront = place == kLeft ? 0 : place == kCentre ? spare / 2 : spare;
    return std::string(inFront, ' ').append(core).append(spare - inFront, ' ');
}

/// Appends the character, token or attribute code at `at` in another case.
void appendChanged(std::string& result, std::string_view text, std::size_t at, LetterChange change) {
    if (isTokenAt(text, at)) {
        appendUnicode(result, changeWideLetter(tokenAt(text, at), change));
    } else if (isAttributeCodeAt(text, at)) {
        // Copied whole, so that no byte of the code is mistaken for a letter.
        result += text.substr(at, kAttributeCodeSize);
    } else {
        result += change == LetterChange::Upper ? toUpperCz(text[at]) : toLowerCz(text[at]);
    }
}

template <LetterChange Change>
void appendInCase(std::span<const std::string_view> texts, std::string& result) {
    const std::string_view text = texts[0];
    const ByteTable& table =
        Change == LetterChange::Upper ? letter_detail::caseTables->upper : letter_detail::caseTables->lower;
    // The bytes up to the first code go through the table over a copy; from a code on, one by one. The copy makes the
    // room, which costs less than filling it.
    const std::size_t start = result.size();
    result.append(text);
    // Taken only after the append, which may move the buffer. `result` can already hold text,
    // hence the offset.
    char* const out = result.data() + start;
    std::size_t at = 0;
    // Eight bytes at a time while none is below 3, and so none can start a code.
    constexpr std::uint64_t kEveryByte = 0x0101'0101'0101'0101;
    for (std::uint64_t eight = 0; at + sizeof eight <= text.size(); at += sizeof eight) {
        // Copied rather than read through a cast pointer, since the text need not be aligned.
        std::memcpy(&eight, text.data() + at, sizeof eight);
        // Subtracting 3 sets the top bit of a byte below 3, as 2 becomes 0xFF, while 0x41 becomes
        // 0x3E. Bytes that had the top bit before are masked out by `~eight`. A borrow can mark a
        // further byte only when a lower one really is below 3, so no block is stopped without
        // cause.
        if (((eight - 3 * kEveryByte) & ~eight & 0x80 * kEveryByte) != 0) break;
#pragma GCC unroll 8
        for (std::size_t byte = 0; byte < sizeof eight; ++byte)
            out[at + byte] = letter_detail::look(table, text[at + byte]);
    }
    // Takes the last bytes that do not fill a block, and everything from the block that stopped
    // the loop above, up to the first real code.
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == kAttributeCode || c == kTokenLead) [[unlikely]]
            break;
        out[at] = letter_detail::look(table, c);
    }
    if (at == text.size()) [[likely]]
        return;
    // Drops the unconverted copy from the first code on; the loop below appends that part anew.
    // `out` is not to be used after this.
    result.resize(start + at);
    for (; at < text.size(); at += codedSizeAt(text, at)) appendChanged(result, text, at, Change);
}

std::string withCapitalWords(FunctionCall& call) {
    const std::string_view text = call.fetchTextOperand();
    std::string result;
    for (std::size_t at = 0; at < text.size(); at += codedSizeAt(text, at)) {
        // Only the start and a blank begin a word, and the other letters keep their case: "aB cD"
        // becomes "AB CD".
        if (at == 0 || text[at - 1] == ' ') {
            appendChanged(result, text, at, LetterChange::Upper);
        } else {
            result += text.substr(at, codedSizeAt(text, at));
        }
    }
    return result;
}

std::string withEntities(FunctionCall& call) {
    const std::string_view text = call.fetchTextOperand();
    std::string result;
    for (std::size_t at = 0; at < text.size(); at += codedSizeAt(text, at)) {
        const std::string_view entity = htmlEntityOf(byteToUnicode(text[at]));
        // What has no entity is copied with its full coded size, so tokens and attribute codes
        // stay in one piece.
        result += entity.empty() ? text.substr(at, codedSizeAt(text, at)) : entity;
    }
    return result;
}

std::string character(FunctionCall& call) {
    // The cast keeps the low eight bits, so 321 gives the same character as 65.
    return std::string(1, convertCharCodePage(static_cast<char>(fetchInt(call)), CodePage::Koi8Cs, internalCodePage()));
}

/// The offset behind that many lines, at most the size. A byte of a token is no line end.
std::size_t behindLines(std::string_view text, int count) {
    std::size_t at = 0;
    for (; count > 0 && at < text.size(); --count) {
        // Without a further line end the search gives npos, which the minimum turns into the size
        // of the text. In "a\nb" one line ends at offset 2, and two or more at 3. The loop
        // condition keeps the size above 0 here.
        at = std::min(findOutsideTokens(text, "\n", at), text.size() - 1) + 1;
    }
    return at;
}

/// smem(memo, text, kept * 10000 + replaced): the text takes the place of `replaced` lines behind the first `kept`.
std::string memoWithText(FunctionCall& call) {
    constexpr int kKeptLinesFactor = 10000;
    constexpr std::string_view kLineEnd = "\r\n";
    std::string_view rest = call.fetchTextOperand();
    const std::string_view text = call.fetchTextOperand();
    const int lines = fetchInt(call);
    // Without a line count the memo is dropped and the text alone is the result.
    if (lines <= 0) return std::string(text);
    // The number splits in two: 10001 keeps one line and replaces one, so "X" put into the lines
    // a, b, c gives a, X, c. Below 10000 no line is kept, and a remainder of 0 inserts without
    // replacing.
    std::string memo(rest.substr(0, behindLines(rest, lines / kKeptLinesFactor)));
    rest.remove_prefix(memo.size());
    rest.remove_prefix(behindLines(rest, lines % kKeptLinesFactor));
    if (!memo.empty() && !memo.ends_with('\n')) memo += kLineEnd;
    memo += text;
    // An empty text gets no line end, so the replaced lines vanish without leaving an empty one.
    if (!rest.empty() && !text.empty() && !text.ends_with('\n')) memo += kLineEnd;
    return memo.append(rest);
}

std::optional<WidthStyle> styleOfLetter(std::string_view letter) {
    if (letter.empty()) return WidthStyle::Plain;
    // More than one letter ends in the default branch like an unknown one, whereas no letter at
    // all is the plain style.
    switch (letter.size() == 1 ? toLowerCz(letter.front()) : '\0') {
        case 'z': return WidthStyle::ZeroFilled;
        case 'n': return WidthStyle::BlankIfZero;
        case 't':
        case 'u': return WidthStyle::Grouped;
        case 'k': return WidthStyle::GroupedBlankIfZero;
        case 'd': return WidthStyle::Date;
        case 'o': return WidthStyle::Period;
        default: return std::nullopt;
    }
}

/// prnt(field, width, letter)
std::string formattedItem(FunctionCall& call) {
    constexpr int kWidestField = 2047;
    const auto refuse = [&call](std::string_view utf8) {
        // After an abort the result is empty as well, but no box appears.
        if (!call.aborted()) showInfoBox("Funkce PRNT", fromUtf8(utf8));
        return std::string();
    };
    if (!call.fetchItemOperand()) return refuse("První parametr nesmí být výraz!");
    // The minimum is taken before the cast, so a large room cannot overflow the int.
    const int room = static_cast<int>(std::min<std::size_t>(call.room().value_or(kWidestField), kWidestField));
    const int width = std::clamp(fetchInt(call), -room, room);
    const auto style = styleOfLetter(call.fetchTextOperand());
    if (call.aborted() || !style) return refuse("Nezname pismeno formatu!");
    // Style and width travel in one number: the style counts in steps of kWidthModifierStep, and
    // the width, which may be negative, is added.
    return call.formatItem(static_cast<int>(*style) * kWidthModifierStep + width);
}

/// slib(field[, code])
std::string codeListText(FunctionCall& call) {
    if (!call.fetchItemOperand()) return {};
    // Without a second operand the code stays unset, which is different from passing 0.
    const auto code = call.hasOperand() ? std::optional(fetchInt(call)) : std::nullopt;
    return call.aborted() ? std::string() : call.itemCodeText(code);
}

}  // namespace

// Most functions return their text; those that take a `result` append to it instead and must leave
// what it already holds.
void registerTextFunctions() {
    registerFunction("pa", textBetween, kOperandsOnly);
    registerFunction("rp", replaced, kOperandsOnly);
    registerFunction("cu", appendSubstring, kOperandsOnly);
    registerFunction("ce", aligned, kOperandsOnly);
    registerTextsAppender<1, appendInCase<LetterChange::Lower>>("lo");
    registerTextsAppender<1, appendInCase<LetterChange::Upper>>("up");
    registerFunction("uplo", withCapitalWords, kOperandsOnly);
    registerFunction("htm", withEntities);
    registerFunction("char", character, kOperandsOnly);
    registerFunction("smem", memoWithText);
    registerFunction("prnt", formattedItem);
    registerFunction("slib", codeListText);
    registerFunction("lnm", [](FunctionCall& call) { return longPathName(trimRight(call.fetchTextOperand())); });
}

}  // namespace tuvak::inline interp
