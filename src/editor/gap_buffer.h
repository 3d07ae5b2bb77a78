#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tuvak::inline editor {

/// The text of the editor: 16-bit cells with a gap at the place of the last change, so that typing costs nothing
/// however long the text is, and an index of where each line starts. Lines end at a line feed, which belongs to the
/// line before it.
class GapBuffer {
public:
    explicit GapBuffer(std::u16string_view text = {});

    std::size_t size() const { return cells_.size() - gapLength(); }
    char16_t at(std::size_t position) const { return cells_[position < gapStart_ ? position : position + gapLength()]; }
    std::u16string text(std::size_t position, std::size_t count) const;
    std::u16string text() const { return text(0, size()); }

    void insert(std::size_t position, std::u16string_view text);
    void erase(std::size_t position, std::size_t count);

    std::size_t lineCount() const { return lineStarts_.size(); }
    std::size_t lineStart(std::size_t line) const { return lineStarts_[line]; }
    /// Without its line feed.
    std::size_t lineLength(std::size_t line) const;
    std::u16string lineText(std::size_t line) const { return text(lineStart(line), lineLength(line)); }
    std::size_t lineOf(std::size_t position) const;

    /// The first place at or after `from` (before it when searching `backward`) where `needle` stands, letters of
    /// either case alike.
    [[nodiscard]] std::optional<std::size_t> find(std::u16string_view needle, std::size_t from,
                                                  bool backward = false) const;

private:
    std::size_t gapLength() const { return gapEnd_ - gapStart_; }
    void moveGap(std::size_t position);
    void widenGap(std::size_t needed);
    bool matchesAt(std::u16string_view needle, std::size_t position) const;

    std::vector<char16_t> cells_;
    std::size_t gapStart_ = 0;
    std::size_t gapEnd_ = 0;
    std::vector<std::size_t> lineStarts_{0};
};

}  // namespace tuvak::inline editor
