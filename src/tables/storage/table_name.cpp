/*
 * Takes a table name off the front of a command text, together with the marks, alias, code page
 * and data file written behind it. `parseTableName` works in two directions: `takeMarkedName`
 * scans forward to find where the marked name ends, then `takeSuffixes` peels the marks off from
 * its end until only the name is left. What follows a blank may then be read as a data file.
 * `needsMoreLines` stands apart and tells whether a text that opens with a bracket is still
 * unclosed.
 */
#include <algorithm>

#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "runtime/path_parts.h"
#include "tables/format/text_cursor.h"
#include "tables/storage/definition_search.h"

namespace tuvak::inline tables {
namespace {

constexpr std::size_t kCodePageMarkLength = 3;

// Tests just the front of `text`, which may go on behind the mark: "(2)+" passes, "(0)" and "(12)"
// do not.
[[nodiscard]] bool isCodePageMark(std::string_view text) {
    return text.size() >= kCodePageMarkLength && text[0] == '(' && text[1] >= '1' && text[1] <= '9' && text[2] == ')';
}

[[nodiscard]] bool opensQuote(char c) { return TextCursor::isQuote(c) || c == '@'; }

/// The name with its marks: up to a blank or a separator that stands outside an alias.
std::string_view takeMarkedName(TextCursor& text) {
    // For "stock[my list](2)+ data" the answer is "stock[my list](2)+". The blank inside the alias
    // is jumped over with the brackets, and "(" ends the name unless it begins a code page mark.
    // An alias that is not closed runs to the end of the line.
    const std::string_view all = text.rest();
    for (;;) {
        text.takeUntil(" \t\r\n,;()[");
        if (isCodePageMark(text.rest())) {
            text.take(kCodePageMarkLength);
        } else if (text.peek() == '[') {
            text.takeUntil("]\r\n");
        } else {
            return all.substr(0, all.size() - text.rest().size());
        }
    }
}

/// Takes the last mark off the name; false when it has none.
[[nodiscard]] bool takeMark(std::string_view& name, TableMarks& marks) {
    // `name` must not be empty, since its last character is read unchecked.
    switch (name.back()) {
        case '+': marks.plus = true; break;
        case '!': marks.optionsFollow = true; break;
        case '"': marks.keepsText = true; break;
        case '#': marks.create = true; break;
        case '<': marks.writeBack = true; break;
        case '>': marks.linked = true; break;
        case '=': marks.fromVariable = true; break;
        case '?': marks.question = true; [[fallthrough]];
        case '$': marks.syntaxCheckOnly = true; break;
        case '*':
            // The star stays part of the name where the policy does not know it as a mark, and in
            // file patterns such as "*.*".
            if (!runState().policy.answers.starredTableNames || name.ends_with(".*") || name.ends_with("\\*"))
                return false;
            marks.relationFollows = true;
            break;
        default: return false;
    }
    name.remove_suffix(1);
    return true;
}

/// Leaves in `name` what is no mark, alias or code page. False after error 150.
[[nodiscard]] bool takeSuffixes(std::string_view& name, TableName& result) {
    // The order of the suffixes is free. "stock[a](2)+" loses "+", then "(2)", then "[a]". When a
    // suffix is written twice, the leftmost wins, because it is peeled last.
    while (!name.empty()) {
        const std::size_t open = name.rfind('[');
        if (name.size() >= kCodePageMarkLength && isCodePageMark(name.substr(name.size() - kCodePageMarkLength))) {
            // Code pages are counted from 0 here, so "(2)" gives 1.
            result.codePage = name[name.size() - 2] - '1';
            name.remove_suffix(kCodePageMarkLength);
        } else if (name.back() == ']' && open != std::string_view::npos) {
            // The 2 stands for both brackets: in "ab[cd]", with `open` at 2 and size 6, two
            // characters from position 3 are taken.
            result.alias = name.substr(open + 1, name.size() - open - 2);
            name = name.substr(0, open);
            if (result.alias.empty() || result.alias.size() > kMaxAliasLength || result.alias.front() == ' ') {
                raiseRuntimeError(Error::BadAlias);
                return false;
            }
        } else if (!takeMark(name, result.marks)) {
            break;
        }
    }
    return true;
}

/// A utility's answer is a line of its own, so there the name may hold blanks.
std::string_view takeDataFile(TextCursor& text) {
    if (opensQuote(text.peek())) return trimRight(text.takeQuoted());
    // In the first case "!" does not stop the scan, so trailing ones are stripped afterwards along
    // with the blanks before them.
    std::string_view name =
        trimRight(text.takeUntil(runState().policy.answers.tableNamesHoldBlanks ? "\r\n" : " \t\r\n!;,"));
    while (name.ends_with('!')) name = trimRight(name.substr(0, name.size() - 1));
    return name;
}

}  // namespace

// `written` moves on only on success; after an error it still begins with the whole name.
std::optional<TableName> parseTableName(std::string_view& written) {
    TextCursor text(written);
    TableName result;
    const bool isQuoted = opensQuote(text.skipBlanks());
    if (isQuoted) result.name = text.takeQuoted();
    std::string_view name = takeMarkedName(text);
    // Quoted and unquoted parts are tested together, so the extension may stand in either. In
    // "plan.xdf(2)" the bracket was already taken as a code page, so one digit from 1 to 9 cannot
    // name a member this way.
    if (endsWithNoCase(result.name + std::string(name), ".xdf") && text.accept('(')) {
        result.name += name;
        result.member = trim(text.takeUntil(")\r\n"));
        if (!text.accept(')')) {
            raiseRuntimeError(Error::MissingRightParenthesis);
            return std::nullopt;
        }
        // Marks may stand behind the member too, so a second marked name is taken there.
        name = takeMarkedName(text);
    }
    if (!takeSuffixes(name, result)) return std::nullopt;
    result.name += name;

    // Behind these marks the rest of the line means something else.
    const TableMarks& marks = result.marks;
    // The look ahead runs on a copy: when no data file follows, `text` stays before the blank, and
    // the caller gets that blank back.
    TextCursor ahead = text;
    const bool hasAliases = marks.create && ahead.skipBlanks() == '/';
    if (text.peek() == ' ' && !marks.keepsText && !marks.question && !marks.writeBack && !hasAliases) {
        ahead.skipBlanks();
        if (const std::string_view file = takeDataFile(ahead); !file.empty()) {
            result.dataFile = withDefaultExtension(file, "rda");
            text = ahead;
        }
    }
    written = text.rest();
    return result;
}

// Both kinds of bracket share one depth, so "({a)" counts 1, 2, 1 and needs more. A text that
// opens with neither is complete at once.
bool needsMoreLines(std::string_view written) {
    TextCursor text(written);
    if (text.skipBlanksAndLineEnds() != '(' && text.peek() != '{') return false;
    // Between braces only the statement has quotes: a double quote there is part of a name.
    const bool braced = text.peek() == '{';
    for (int depth = 0; !text.atEnd();) {
        // Quoted stretches are skipped whole, so that brackets inside them do not count.
        if (braced ? text.peek() == TextCursor::kOtherQuote : TextCursor::isQuote(text.peek())) {
            text.takeQuoted();
            continue;
        }
        const char c = text.take();
        depth += (c == '(' || c == '{') - (c == ')' || c == '}');
        if (depth == 0) return false;
    }
    return true;
}

}  // namespace tuvak::inline tables
