#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interp/variables.h"

namespace tuvak::inline interp {

/// What an array variable holds. The last index runs fastest.
struct Array final : VariableObject {
    static constexpr std::size_t kMaxDimensions = 10;

    /// The indexes of an element as a program writes them: "2:3".
    std::string indexesOf(std::size_t element) const;

    std::vector<std::size_t> bounds;
    /// The longest text that an element of a text array takes.
    std::size_t textRoom = 0;
    /// Only the vector of the array's kind is filled.
    std::vector<bool> flags;
    std::vector<std::string> texts;
    std::vector<NumericValue> numbers;
};

/// A text of many lines held in a variable, with a read position.
struct MemoryFile final : VariableObject {
    MemoryFile() = default;
    explicit MemoryFile(std::string text) : bytes(std::move(text)) {}

    /// The line at the read position, without its line end; nothing at the end of the text.
    [[nodiscard]] std::optional<std::string_view> readLine();
    void rewind() { position = lineNumber = 0; }
    std::size_t lineCount() const;

    /// In the internal code page.
    std::string bytes;
    std::size_t position = 0;
    /// The number of the line last read.
    std::size_t lineNumber = 0;
};

}  // namespace tuvak::inline interp
