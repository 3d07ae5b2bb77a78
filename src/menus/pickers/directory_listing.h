#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Lists the files that match a pattern in a directory and, unless told otherwise, in every directory below it, or the
/// lines of those files that hold a text.
namespace tuvak::inline menus {

struct ListingOptions {
    bool sideChannels = false;      ///< listing lines on channel 2, and the path of a file with a match on channel 1
    bool paddedNames = false;       ///< in output to a file, the name in 8 and 3 cells and the directory in 63
    bool onlyGiven = false;         ///< no subdirectories
    bool ignoreCase = false;        ///< in a search, Czech letters too
    bool withoutDirectory = false;  ///< the listing line alone, without the directory before it
    bool namesKeepCase = false;     ///< names as the disk has them, else in lower case
};

struct ListingResult {
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
    std::size_t longestPath = 0;  ///< plus one, for the backslash
    std::size_t longestPathAndName = 0;
    std::optional<std::uint64_t> lastMatch;  ///< the offset in its file, as read
};

ListingResult listDirectory(std::string_view pattern, std::optional<std::string_view> searched, ListingOptions options);

/// The bytes of a file as internal text: a file of UTF-8 is read as such, any other as it is.
std::string readAsText(const std::string& bytes);

/// The lines that hold the text, counted from 1: each with the column of its first match. The text is internal text;
/// a file of UTF-8 is read as such.
struct MatchedLine {
    std::size_t number = 0;
    std::size_t offset = 0;  ///< of the match, in the text as read
    std::string_view line;
};
std::vector<MatchedLine> findLines(std::string_view text, std::string_view searched, bool ignoreCase);

}  // namespace tuvak::inline menus
