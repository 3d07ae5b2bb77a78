#pragma once

#include <array>
#include <string>
#include <string_view>

// One line of formatted text made into HTML: entities for the characters that HTML reserves, references for the
// box-drawing characters, and tags for the bytes that switch text attributes.

namespace tuvak::inline utilities {

enum class Blanks { AsTheyAre, NonBreaking };

/// "<", ">", "&", the double quote and the euro sign as entities; an "&" before "#" stays, so that references pass.
/// "{*" and "*}" stand for "<" and ">" around a tag of the text's own, which is copied as it is.
std::string escapeHtmlText(std::string_view text, Blanks blanks = Blanks::AsTheyAre);

/// The same entities and the apostrophe's, for values in quotes; no tags of the text's own.
std::string escapeHtmlChars(std::string_view text);

enum class LowBytes { Keep, AsBlanks };

/// Drops attribute codes and writes the box-drawing characters as references. Bytes below 8, the attribute switches
/// among them, stay for the tag writers unless they are to become blanks.
std::string boxCharsToEntities(std::string_view text, LowBytes low = LowBytes::Keep);

enum class TagTable { PrintedPage, HelpPage };

/// The bytes 4 to 8 switch an attribute on, and the same byte switches it off again.
class AttributeTags {
public:
    explicit AttributeTags(TagTable table) : table_(table) {}

    /// Appends the byte, or the tag that it stands for.
    void append(char byte, std::string& line);
    /// The characters of tags appended since the count was last cleared, which take no column.
    std::size_t tagCharacters() const { return tagCharacters_; }
    void clearCount() { tagCharacters_ = 0; }

private:
    static constexpr std::size_t kDeepest = 9;

    TagTable table_;
    std::array<char, kDeepest + 1> open_{};
    std::size_t depth_ = 0;
    std::size_t tagCharacters_ = 0;
};

}  // namespace tuvak::inline utilities
