/*
 * Lists the files that match a pattern in a directory and those below it, or the lines in them
 * that contain a searched text, and returns totals. `listDirectory` splits the pattern into
 * directory and names and hands them to a Walk, which calls itself for each subdirectory, adds up
 * its totals on the way and writes the closing lines in `finish`. Output takes another form while
 * an echo file is set. `findLines` does the searching and can be used without a Walk.
 */
#include "menus/pickers/directory_listing.h"

#include <algorithm>
#include <vector>

#include "host/utf8.h"
#include "menus/pickers/pickers.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/files/directory.h"
#include "runtime/files/file_operations.h"
#include "runtime/letters.h"
#include "runtime/number_text.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "screen/attention.h"
#include "screen/attribute.h"
#include "screen/channels.h"
#include "screen/text_window.h"

namespace tuvak::inline menus {
namespace {

constexpr std::size_t kNameCells = 12;
// In a file the size, date and time follow a path and name padded to this many cells, which puts
// them in one column.
constexpr std::size_t kPaddedPathEnd = 63;
constexpr std::size_t kShownPath = 80;
constexpr int kLineNumberWidth = 7;

// Asked anew at each step. With an echo file the "Dir:" headings, the colours, the totals and the
// check for an abort are left out.
[[nodiscard]] bool toFile() { return static_cast<bool>(outputChannels().echoFile); }

std::string folded(std::string_view text, bool ignoreCase) {
    std::string result(text);
    if (ignoreCase) {
        for (char& c : result) c = toLowerCz(c);
    }
    return result;
}

/// The whole name in at least 12 cells and then the size, date and time.
std::string listingLine(const DirEntry& entry, bool namesKeepCase) {
    const std::string line = formatDirListingLine(entry, ListingForm::Short);
    std::string name = namesKeepCase ? entry.name : toLowerCz(entry.name);
    return padToCells(std::move(name), kNameCells) +
           line.substr(std::min(line.size(), characterOffset(line, kNameCells)));
}

std::string listingTail(const DirEntry& entry) {
    const std::string line = formatDirListingLine(entry, ListingForm::Short);
    // The cut is made by characters, as the name is measured in them and not in bytes. The limit
    // keeps `substr` from throwing on a line shorter than the name.
    return line.substr(std::min(line.size(), characterOffset(line, kNameCells)));
}

/// "NAME    EXT" with the point taken out; a longer name keeps a blank before its extension.
std::string paddedShortName(std::string_view name) {
    constexpr std::size_t kBaseCells = 8;
    constexpr std::size_t kExtensionCells = 3;
    // The last point counts: "A.B.C" has the base "A.B" and the extension "C". Without a point the
    // whole name is the base and the extension is three blanks.
    const std::size_t point = name.rfind('.');
    const std::string base(name.substr(0, point));
    const std::string extension = point == name.npos ? "" : std::string(name.substr(point + 1));
    return padToCells(characterCount(base) <= kBaseCells ? base : base + ' ', kBaseCells) +
           padToCells(extension, kExtensionCells);
}

/// A file of UTF-8 is read as such, any other as internal text.
std::string readAsText(const std::string& bytes) { return host::isMultiByteUtf8(bytes) ? utf8ToText(bytes) : bytes; }

// One walk over a directory tree: `directory` for the root, then `finish` once. The totals and
// `stopped_` are shared by all levels of the recursion.
class Walk {
public:
    // No searched text means a plain listing. An empty one still means a search, in which no line
    // is found, so files are counted but not shown.
    Walk(std::optional<std::string_view> searched, ListingOptions options) : options_(options) {
        if (searched) searched_ = std::string(*searched);
    }

    void directory(const std::string& path, std::string_view names) {
        if (stopped_) return;
        if (!toFile()) leaveToRunState(writeLineToChannel(channel::kMessage, lastCharacters(path, kShownPath)));
        // Collected before the files are handled but entered after them, so a directory's own
        // files come before those further down. With `onlyGiven` the empty list ends the recursion
        // here.
        const std::vector<std::string> subdirectories =
            options_.onlyGiven ? std::vector<std::string>{} : listSubdirectories(path);
        bool first = true;
        for (const DirEntry& entry : matchingFiles(inDirectory(path, names))) {
            if (stopped_) return;
            if (searched_) {
                search(path, entry);
            } else {
                list(path, entry, first);
                first = false;
            }
            // Every file that matches by name is counted, also when a search finds nothing in it
            // or cannot open it.
            count(path, entry);
            // Serving the attention can itself bring an abort, hence the second question after it.
            // Once `stopped_` is set, the loops on all levels end and further calls of `directory`
            // return at once; the file just handled has been counted.
            if (!toFile() && (aborted() || (attentionNeeded() && (serveAttention(), aborted())))) stopped_ = true;
        }
        for (const std::string& name : subdirectories) directory(inDirectory(path, name), names);
    }

    ListingResult finish() {
        if (!toFile()) {
            leaveToRunState(writeLineToChannel(channel::kScreen, ""));
            // Added up file by file through `summaryKilobytes`, not worked out from the sum of
            // bytes. After a stop the line covers the files handled so far.
            const auto kilobytes = kilobytes_;
            leaveToRunState(writeLineToChannel(channel::kScreen, formatFileCountLine(result_.files, kilobytes)));
        }
        leaveToRunState(writeLineToChannel(channel::kMessage, ""));
        return result_;
    }

private:
    static std::string lastCharacters(const std::string& text, std::size_t count) {
        return text.size() > count ? text.substr(text.size() - count) : text;
    }

    int listingChannel() const { return options_.sideChannels ? channel::kUnechoed : channel::kScreen; }

    void list(const std::string& path, const DirEntry& entry, bool first) {
        // The root of a drive already ends in a backslash and gets no second one.
        const std::string directory = path.ends_with('\\') ? path : path + '\\';
        if (toFile()) {
            const std::string line =
                options_.paddedNames
                    ? paddedShortName(entry.name) + (options_.onlyGiven ? "" : padToCells(directory, kPaddedPathEnd))
                    : padToCells(directory + padToCells(entry.name, kNameCells), kPaddedPathEnd) + listingTail(entry);
            leaveToRunState(writeLineToChannel(channel::kScreen, line));
            return;
        }
        // Written with the first file only, so a directory without matching files gets no heading.
        if (first) leaveToRunState(writeLineToChannel(channel::kScreen, "Dir: " + path));
        if (options_.withoutDirectory) {
            leaveToRunState(writeLineToChannel(listingChannel(), listingLine(entry, options_.namesKeepCase)));
            return;
        }
        leaveToRunState(writeLineToChannel(channel::kUnechoed, directory));
        leaveToRunState(writeToChannel(listingChannel(), listingLine(entry, options_.namesKeepCase)));
    }

    void search(const std::string& path, const DirEntry& entry) {
        const std::string name = inDirectory(path, entry.name);
        const std::optional<std::string> bytes = readWholeFile(name);
        if (!bytes) return;  // a file that does not open is passed over
        // The matched lines are views into this text, so it has to live until they are written.
        const std::string text = readAsText(*bytes);
        const std::vector<MatchedLine> lines = findLines(text, *searched_, options_.ignoreCase);
        if (lines.empty()) return;
        if (toFile()) {
            leaveToRunState(writeLineToChannel(channel::kScreen, name + "  " + listingTail(entry)));
        } else {
            leaveToRunState(writeLineToChannel(options_.sideChannels ? channel::kInverse : channel::kScreen, name));
            leaveToRunState(writeToChannel(options_.sideChannels ? channel::kUnechoed : channel::kScreen,
                                           "  " + listingTail(entry)));
        }
        for (const MatchedLine& line : lines) {
            leaveToRunState(writeLineToChannel(
                channel::kScreen,
                intToDec(static_cast<std::int64_t>(line.number), -kLineNumberWidth) + ' ' + highlighted(line.line)));
            // Each match overwrites the one before, so the last line found in the last file with
            // matches remains. The offset counts in the text as converted by `readAsText`, not in
            // the bytes of the file.
            result_.lastMatch = line.offset;
        }
    }

    /// The line with every match in the highlight colour; a file gets the plain line.
    std::string highlighted(std::string_view line) const {
        if (toFile()) return std::string(line);
        const CellAttribute normal = currentTextWindow().style.text;
        const std::string on = attributeEscape(inverseAttribute(normal));
        const std::string off = attributeEscape(normal);
        const std::string foldedLine = folded(line, options_.ignoreCase);
        const std::string wanted = folded(*searched_, options_.ignoreCase);
        std::string result;
        std::size_t from = 0;
        // Matches are sought in the folded line and cut from the original at the same offsets, so
        // its own letters are shown. Searching "b" in "abcabc" puts `on` and `off` around both.
        // The check for an empty text keeps the loop from finding it at the same place forever.
        for (std::size_t at = foldedLine.find(wanted); at != std::string::npos && !wanted.empty();
             at = foldedLine.find(wanted, from)) {
            result.append(line.substr(from, at - from)).append(on).append(line.substr(at, wanted.size())).append(off);
            from = at + wanted.size();
        }
        return result.append(line.substr(from));
    }

    void count(const std::string& path, const DirEntry& entry) {
        ++result_.files;
        result_.bytes += entry.size;
        kilobytes_ += summaryKilobytes(entry.size);
        // Lengths include the backslash after the directory: "C:\WORK" counts 8, and with "A.TXT"
        // 13.
        const std::size_t directory = path.size() + (path.ends_with('\\') ? 0 : 1);
        result_.longestPath = std::max(result_.longestPath, directory);
        result_.longestPathAndName = std::max(result_.longestPathAndName, directory + entry.name.size());
    }

    ListingOptions options_;
    std::optional<std::string> searched_;
    ListingResult result_;
    std::uint64_t kilobytes_ = 0;
    bool stopped_ = false;
};

}  // namespace

std::string readAsText(const std::string& bytes) { return host::isMultiByteUtf8(bytes) ? utf8ToText(bytes) : bytes; }

std::vector<MatchedLine> findLines(std::string_view text, std::string_view searched, bool ignoreCase) {
    std::vector<MatchedLine> lines;
    if (searched.empty()) return lines;
    // Folding keeps every byte in its place, so what is found in the folded text stands at the same offset.
    const std::string haystack = folded(text, ignoreCase);
    const std::string wanted = folded(searched, ignoreCase);
    std::size_t number = 1;
    std::size_t counted = 0;  // line feeds are counted up to here
    for (std::size_t at = haystack.find(wanted); at != std::string::npos;) {
        const std::size_t start = text.rfind('\n', at) == std::string_view::npos ? 0 : text.rfind('\n', at) + 1;
        const std::size_t end = std::min(text.find('\n', at), text.size());
        // `number` belongs to the line that starts at `counted`. Only the stretch since then is
        // counted, so the text is gone through once however many lines match.
        number += static_cast<std::size_t>(std::count(text.begin() + counted, text.begin() + start, '\n'));
        counted = start;
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        // A match that starts in the line but runs past its end, the carriage return not included,
        // is left out.
        if (at + wanted.size() <= start + line.size()) lines.push_back({.number = number, .offset = at, .line = line});
        at = end == text.size() ? std::string::npos : haystack.find(wanted, end + 1);
    }
    return lines;
}

ListingResult listDirectory(std::string_view pattern, std::optional<std::string_view> searched,
                            ListingOptions options) {
    const std::string full = resolveFilePath(pattern.empty() ? std::string_view("*.*") : pattern);
    // "C:\WORK\*.TXT" splits into "C:\WORK" and "*.TXT". This counts on the resolved path
    // containing a backslash; one that ends in it leaves the names empty, which then stands for
    // all files.
    const std::size_t split = full.find_last_of('\\');
    std::string directory = full.substr(0, split);
    std::string names = full.substr(split + 1);
    if (directory.size() == 2) directory += '\\';  // the root of a drive
    if (names.empty()) names = "*.*";
    Walk walk(searched, options);
    walk.directory(directory, names);
    return walk.finish();
}

}  // namespace tuvak::inline menus
