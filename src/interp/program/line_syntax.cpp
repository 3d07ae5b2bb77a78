/*
 * Classifies program lines by their text alone and keeps no state, so equal text gives equal
 * answers to whoever asks. Labels and directives are cut into parts by parseLabelHead() and
 * parseDirective(). For statements followed by raw lines, rawBlockAfter() names the kind of block,
 * and that kind is then passed to closesRawBlock() with each later line until one closes it.
 */
#include "interp/program/line_syntax.h"

#include <algorithm>

#include "runtime/coded_text.h"
#include "runtime/letters.h"

namespace tuvak::inline interp {
namespace {

[[nodiscard]] bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string_view withoutLeadingBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    return text;
}

std::string_view withoutTrailingBlanks(std::string_view text) {
    std::size_t length = text.size();
    while (length > 0 && isBlank(text[length - 1])) --length;
    return prefixKeepingToken(text, length);
}

// The cast makes letters above 127 count as large values instead of negative ones. Blanks, ".",
// "(" and "-" lie below "0" and so end a name.
bool isLabelCharacter(char c) { return (static_cast<unsigned char>(c) >= '0' && c != ':' && c != ';') || c == '$'; }

std::optional<LabelHead> parseLabelHead(std::string_view line) {
    const std::string_view text = withoutLeadingBlanks(line);
    if (!text.starts_with('.')) return std::nullopt;
    const auto colon = std::find_if_not(text.begin() + 1, text.end(), isLabelCharacter);
    // The name must not be empty and the colon must follow it directly, so ".:" and ".go :" are no
    // labels.
    if (colon == text.end() || *colon != ':' || colon == text.begin() + 1) return std::nullopt;

    const std::string_view rest = withoutLeadingBlanks({colon + 1, text.end()});
    // The end is counted in the whole line, leading blanks included. For "  .go: (a)" the name is
    // "go", the rest is "(a)", the end is 10 - 3 = 7, and the label heads a subroutine.
    return LabelHead{.name = toLowerCz(std::string_view(text.begin() + 1, colon)),
                     .end = line.size() - rest.size(),
                     .alone = rest.empty(),
                     .subroutine = rest.starts_with('(')};
}

std::optional<Directive> parseDirective(std::string_view line) {
    using enum Directive::Kind;
    struct Form {
        std::string_view word;
        Directive::Kind kind;
        std::size_t argumentStart;
    };
    // For the two forms with a parenthesis the argument starts on it, one short of the word's
    // length: "#if(x)" yields "(x)", while "#ifdef abc" yields "abc". No word is the beginning of
    // another, so their order is free.
    static constexpr Form kForms[] = {{"#ifdef ", IfDefined, 7}, {"#ifndef ", IfNotDefined, 8},
                                      {"#if(", If, 3},           {"#ifnot(", IfNot, 6},
                                      {"#else", Else, 5},        {"#endif", EndIf, 6}};
    // Blanks are not skipped here, so a directive has to start in the first column.
    if (!line.starts_with('#')) return std::nullopt;
    for (const Form& form : kForms) {
        if (!startsWithNoCase(line, form.word)) continue;
        return Directive{form.kind, withoutTrailingBlanks(withoutLeadingBlanks(line.substr(form.argumentStart)))};
    }
    return std::nullopt;
}

RawBlock rawBlockAfter(Keyword keyword, std::string_view arguments) {
    const auto is = [keyword](KnownKeyword known) { return keyword == known; };
    // Trimmed first, because the tests below look at the first character or at emptiness, and mere
    // blanks must count as no argument.
    arguments = withoutTrailingBlanks(withoutLeadingBlanks(arguments));
    if (is(".edt") || (is(".enable") && startsWithNoCase(arguments, "data"))) return RawBlock::Data;
    if (is(".macro") && !arguments.starts_with('#')) return RawBlock::Macro;
    if (is(".assign") && !arguments.starts_with('-')) return RawBlock::NameList;
    if (is(".btb")) return RawBlock::ButtonBar;
    if (is(".bpl")) return RawBlock::Panel;
    // The editor beside the program takes its file from the line itself.
    const bool answersFollow = keyword.group == KeywordGroup::Utility && !is("%eds");
    if (answersFollow || is("_vstbegin") || is("%mnu")) return RawBlock::Parameters;
    // The argument decides: ".winmenu" needs one to open a menu, whereas ".pdmenc" opens one only
    // without an argument or with "*".
    const bool menuFollows = is(".pdmenw") || (is(".winmenu") && !arguments.empty()) ||
                             (is(".pdmenc") && (arguments.empty() || arguments == "*"));
    return menuFollows ? RawBlock::Menu : RawBlock::None;
}

bool closesRawBlock(RawBlock block, std::string_view line) {
    const std::string_view text = withoutLeadingBlanks(line);
    switch (block) {
        // Without a block there is nothing to wait for, so any line closes it.
        case RawBlock::None: return true;
        case RawBlock::Data:
            return startsWithNoCase(text, ".ddt") || startsWithNoCase(text, ".disable data") ||
                   isOneOf(matchKeyword(text).keyword, {".close"});
        case RawBlock::Macro: return startsWithNoCase(text, ".end_macro");
        case RawBlock::NameList: return startsWithNoCase(text, ".end_assign");
        case RawBlock::ButtonBar: return startsWithNoCase(text, ".etb");
        case RawBlock::Panel: return startsWithNoCase(text, ".epl");
        case RawBlock::Parameters: return text.starts_with('%');
        // Looks at the untrimmed line, unlike the other blocks: a "$" behind a blank is still part
        // of the menu, while a "%" behind a blank does end the parameters.
        case RawBlock::Menu: return line.starts_with('$');
    }
    return true;
}

}  // namespace tuvak::inline interp
