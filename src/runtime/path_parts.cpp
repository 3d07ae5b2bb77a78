/*
 * Takes one file name off the front of a text and cuts it into drive, directory, name and
 * extension, or builds a path from such parts. The name is first delimited, then its slashes are
 * turned, and only then is it split from left to right. The scans for separators and for the last
 * dot or backslash step by codedSizeAt, so that a byte inside a token does not count as a sign.
 */
#include "runtime/path_parts.h"

#include <algorithm>

#include "runtime/coded_text.h"
#include "runtime/letters.h"
#include "runtime/settings.h"

namespace tuvak::inline runtime {

namespace {

constexpr std::string_view kQuotes = "\"@\xAC";
// The explicit length 6 keeps the zero byte in the set.
constexpr std::string_view kSeparators{" ,=;>\0", 6};
constexpr std::string_view kShortNameSigns = "$%'-@{}~`!#()&?_^<*.:\\/";
constexpr std::size_t kShortExtension = 3;

bool contains(std::string_view set, char c) { return set.find(c) != set.npos; }

/// Reads a name of the short form, in which "[a,b]" is the directory "\a-b\".
std::string takeShortName(std::string_view& text) {
    // With "[a,b]c.txt,x" this gives "\a-b\c.txt" and leaves ",x": a comma outside brackets ends
    // the name.
    std::string name;
    bool inBrackets = false;
    for (; !text.empty(); text.remove_prefix(1)) {
        const char c = text.front();
        if (c == (inBrackets ? ']' : '[')) {
            inBrackets = !inBrackets;
            name += '\\';
        } else if (c == ',' && inBrackets) {
            name += '-';
        } else if (isIdentChar(c) || contains(kShortNameSigns, c)) {
            name += c;
        } else {
            break;
        }
    }
    return name;
}

// An end of npos takes the whole text, since the prefix removed is the size of the name actually
// cut.
std::string takeUntil(std::string_view& text, std::size_t end) {
    std::string name(text.substr(0, end));
    text.remove_prefix(name.size());
    return name;
}

std::string takeName(std::string_view& text, NameEnd end, bool longNames) {
    // "@" is also an ordinary sign in names, so it opens a quote only if another one follows.
    const bool opensQuote =
        !text.empty() && contains(kQuotes, text.front()) && (text.front() != '@' || text.find('@', 1) != text.npos);
    if (opensQuote) {
        const char quote = text.front();
        text.remove_prefix(1);
        std::string name = takeUntil(text, text.find(quote));
        // Without a closing quote the name has used up the text, and there is nothing to drop.
        if (!text.empty()) text.remove_prefix(1);
        return name;
    }
    if (end == NameEnd::WholeText) return takeUntil(text, text.size());
    if (!longNames) return takeShortName(text);
    std::size_t size = 0;
    while (size < text.size() && !contains(kSeparators, text[size])) size += codedSizeAt(text, size);
    return takeUntil(text, size);
}

/// The last `wanted` that is not a byte of a token; npos when there is none.
std::size_t findLastPlain(std::string_view text, char wanted) {
    std::size_t found = text.npos;
    for (std::size_t at = 0; at < text.size(); at += codedSizeAt(text, at)) {
        if (text[at] == wanted) found = at;
    }
    return found;
}

void useBackslashes(std::string& path) {
    // This must come before the split, which would take "::" for a drive.
    if (path.starts_with("::")) path.replace(0, 2, "\\\\");
    for (std::size_t at = 0; at < path.size(); at += codedSizeAt(path, at)) {
        if (path[at] == '/') path[at] = '\\';
    }
}

}  // namespace

// hasDot keeps "a." apart from "a".
std::string PathParts::fileName() const { return hasDot || !extension.empty() ? name + '.' + extension : name; }

std::string PathParts::path() const { return drive + directory + fileName(); }

PathParts pathSplitName(std::string_view text, NameEnd end) {
    // A text of blanks alone gives npos, which min turns into an empty rest.
    std::string_view rest = text.substr(std::min(text.find_first_not_of(' '), text.size()));
    const bool longNames = settings().files.longNames;
    std::string path = takeName(rest, end, longNames);
    useBackslashes(path);

    PathParts parts;
    parts.rest = rest;
    parts.length = text.size() - rest.size();
    parts.wildcards = static_cast<int>(std::ranges::count(path, '*') + std::ranges::count(path, '?'));
    // "c:\a.b\x.tar.gz" splits into "c:", "\a.b\", "x.tar" and "gz". The directory goes before the
    // dot is sought, so its own dots do not matter.
    std::string_view left = path;
    // One more than npos is 0: nothing is taken.
    parts.drive = takeUntil(left, findLastPlain(left.substr(0, left.find('\\')), ':') + 1);
    parts.directory = takeUntil(left, findLastPlain(left, '\\') + 1);
    parts.name = takeUntil(left, left == "." || left == ".." ? left.npos : findLastPlain(left, '.'));
    parts.hasDot = !left.empty();
    if (parts.hasDot) parts.extension = left.substr(1, longNames ? left.npos : kShortExtension);
    return parts;
}

std::string withExtension(std::string_view path, std::string_view extension) {
    // Quotes, leading blanks and whatever follows a closing quote are lost here.
    PathParts parts = pathSplitName(path);
    parts.extension = extension;
    parts.hasDot = !extension.empty();
    return parts.path();
}

std::string withDefaultExtension(std::string_view path, std::string_view extension) {
    // "a." counts as having an extension and comes back unchanged.
    return pathSplitName(path).hasDot ? std::string(path) : withExtension(path, extension);
}

std::string copyPathFolded(std::string_view name) {
    std::string path;
    path.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        const char c = name[at];
        if (isTokenAt(name, at)) {
            path += name.substr(at, kTokenSize);
            at += kTokenSize;
            continue;
        }
        // The second backslash of a leading pair stands at index 1 and is kept; later repeats are
        // dropped.
        const bool doubled = c == '\\' && at > 1 && name[at - 1] == '\\';
        if (!doubled) path += c == '\2' ? ' ' : c == '\3' ? ',' : settings().files.namesKeepCase ? c : toUpperCz(c);
        ++at;
    }
    if (path.starts_with("::")) path.replace(0, 2, "\\\\");
    return path;
}

}  // namespace tuvak::inline runtime
