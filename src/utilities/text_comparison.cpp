// Lines that occur once in each file are taken to be the same line; from them the match spreads to equal neighbours.

#include "utilities/text_comparison.h"

#include <fmt/core.h>

#include <unordered_map>
#include <vector>

#include "interp/line_source.h"
#include "runtime/error_report.h"
#include "runtime/files/file_errors.h"
#include "runtime/messages.h"
#include "screen/channels.h"
#include "utilities/archive/extraction.h"

namespace tuvak::inline utilities {
namespace {

constexpr int kMostLines = 100'000;
constexpr int kTooManyLinesMessage = 212;
constexpr int kUnmatched = -1;

struct Text {
    std::string_view mark;
    Channel channel = channel::kNone;
    std::vector<std::string> lines;
    std::vector<int> links;  ///< for each line the index of its match in the other text
    int nextListed = kUnmatched;

    int size() const { return static_cast<int>(lines.size()); }
    bool isFree(int line) const { return line >= 0 && line < size() && links[line] == kUnmatched; }
};

/// Lines that begin with a form feed, such as the heads of printed pages, are left out. The reader ends a line at a
/// form feed and gives it as a line of its own, so the rest of its line is the line read after it.
bool load(FileBlock& file, Text& text) {
    bool inFedLine = false;
    for (std::string line; readSourceLine(file, line);) {
        if (text.size() == kMostLines) {
            errorDisplay().writeLine(msgText(kTooManyLinesMessage));
            break;
        }
        const bool fed = line.starts_with('\f');
        if (!fed && !std::exchange(inFedLine, false)) text.lines.push_back(line);
        if (fed) inFedLine = true;
    }
    text.links.assign(text.lines.size(), kUnmatched);
    return !aborted();
}

void linkIfEqual(Text& first, Text& second, int i, int j) {
    if (!first.isFree(i) || !second.isFree(j) || first.lines[i] != second.lines[j]) return;
    first.links[i] = j;
    second.links[j] = i;
}

void matchLines(Text& first, Text& second) {
    struct Occurrences {
        int inFirst = 0;
        int inSecond = 0;
        int placeInSecond = 0;
    };
    std::unordered_map<std::string_view, Occurrences> table;
    for (const std::string& line : first.lines) ++table[line].inFirst;
    for (int j = 0; j < second.size(); ++j) {
        Occurrences& occurrences = table[second.lines[j]];
        ++occurrences.inSecond;
        occurrences.placeInSecond = j;
    }
    for (int i = 0; i < first.size(); ++i) {
        const Occurrences& occurrences = table[first.lines[i]];
        if (occurrences.inFirst == 1 && occurrences.inSecond == 1)
            linkIfEqual(first, second, i, occurrences.placeInSecond);
    }
    linkIfEqual(first, second, 0, 0);
    linkIfEqual(first, second, first.size() - 1, second.size() - 1);
    for (int i = 1; i < first.size(); ++i) {
        if (!first.isFree(i - 1)) linkIfEqual(first, second, i, first.links[i - 1] + 1);
    }
    for (int i = first.size() - 2; i >= 0; --i) {
        if (!first.isFree(i + 1)) linkIfEqual(first, second, i, first.links[i + 1] - 1);
    }
}

class Listing {
public:
    bool open(std::string_view name) { return name.empty() || files::create(file_, name); }
    bool close() { return files::finish(file_); }

    void writeName(const Text& text, std::string_view name) {
        write(text, fmt::format("{0} \"{1}\" {0}", text.mark, name));
    }

    Comparison writeDifferences(Text& first, Text& second) {
        int i = 0;
        int j = 0;
        int insertionPlace = 0;  // in the first text: where the lines of the second would stand
        bool deleting = false;
        while ((i < first.size() || j < second.size()) && !stopped_) {
            if (i < first.size() && first.links[i] == j) {
                insertionPlace = ++i;
                ++j;
                deleting = false;
            } else if (isDeletion(first, second, i, j)) {
                if (!std::exchange(deleting, true)) insertionPlace = i;
                writeLine(first, i++, j);
            } else {
                writeLine(second, j++, insertionPlace);
                deleting = false;
            }
        }
        return result_;
    }

private:
    /// Of two blocks that have changed places, the shorter one is listed as moved.
    static bool isDeletion(const Text& first, const Text& second, int i, int j) {
        if (i == first.size() || j == second.size()) return i < first.size();
        if (first.links[i] < j) return true;
        return second.links[j] >= i && second.links[j] - i < first.links[i] - j;
    }

    void writeLine(Text& text, int line, int otherPlace) {
        if (line != text.nextListed) write(text, fmt::format("{} {:05}({:05})", text.mark, line + 1, otherPlace + 1));
        write(text, text.lines[line]);
        text.nextListed = line + 1;
        result_ = Comparison::Different;
    }

    void write(const Text& text, std::string_view line) {
        stopped_ = stopped_ || (file_.isOpen() ? !files::writeText(file_, line)
                                               : writeLineToChannel(text.channel, line) == WriteResult::Failed);
    }

    FileBlock file_;
    bool stopped_ = false;
    Comparison result_ = Comparison::Equal;
};

/// Gives the name that opened.
std::optional<std::string> openSecond(FileBlock& file, std::string_view name, std::string_view firstName) {
    const std::string namesake(baseName(firstName));
    if (!baseName(name).empty() && files::openText(file, name)) return std::string(name);
    const std::string inDirectory = std::string(name) + (baseName(name).empty() ? "" : "\\") + namesake;
    if (!name.empty() && files::openText(file, inDirectory)) return inDirectory;
    reportFileErrorByName(baseName(name).empty() ? inDirectory : name, Error::FileNotFound);
    return std::nullopt;
}

}  // namespace

std::optional<Comparison> compareTextFiles(std::string_view firstName, std::string_view secondName,
                                           std::string_view listingName) {
    Text first{.mark = "<<<", .channel = unsilenced(channel::kInverse)};
    Text second{.mark = ">>>", .channel = unsilenced(channel::kText)};
    FileBlock firstFile;
    FileBlock secondFile;
    if (!files::openText(firstFile, firstName)) {
        reportFileErrorByName(firstName.empty() ? "?" : firstName, Error::FileNotFound);
        return std::nullopt;
    }
    const auto foundName = openSecond(secondFile, secondName, firstName);
    Listing listing;  // opened while the texts are, so that it cannot be one of them
    if (!foundName || !load(firstFile, first) || !load(secondFile, second) || !listing.open(listingName))
        return std::nullopt;

    matchLines(first, second);
    listing.writeName(first, firstName);
    listing.writeName(second, *foundName);
    const Comparison result = listing.writeDifferences(first, second);
    return listing.close() ? std::optional(result) : std::nullopt;
}

}  // namespace tuvak::inline utilities
