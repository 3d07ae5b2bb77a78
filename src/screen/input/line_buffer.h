#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tuvak::inline screen {

/// A line of text with a caret. A token or an attribute code counts as one character.
class LineBuffer {
public:
    LineBuffer(std::string text, std::size_t maxLength) : maxLength_(maxLength) { assign(std::move(text)); }

    const std::string& text() const { return text_; }
    /// In bytes.
    std::size_t caret() const { return caret_; }
    [[nodiscard]] bool selected() const { return selected_; }
    [[nodiscard]] bool full() const;

    /// Replaces the text, cut to the longest allowed, and puts the caret behind it.
    void assign(std::string text);
    /// The whole line is the only selection there is: typing replaces it, a move drops it.
    void selectAll();

    enum class Typing { Insert, Overwrite };
    /// Types one character; false when there is no room.
    [[nodiscard]] bool type(std::string_view character, Typing typing);
    void eraseBefore();
    void eraseAfter();

    void moveTo(std::size_t position);
    std::size_t previous(std::size_t position) const;
    std::size_t next(std::size_t position) const;
    std::size_t previousWord() const;
    std::size_t nextWord() const;

private:
    bool eraseSelection();

    std::string text_;
    std::size_t maxLength_;
    std::size_t caret_ = 0;
    bool selected_ = false;
};

}  // namespace tuvak::inline screen
