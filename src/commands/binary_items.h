#pragma once

#include <optional>
#include <string>
#include <string_view>

// The items that binary files and serial ports are read and written by: "text", n#2 (an integer, low byte first), n^2
// (high byte first), n!8 (a double; shorter ones are integers) and s:10 (a text). No value, or false, means an error.

namespace tuvak::inline interp {
struct InterpreterContext;
}

namespace tuvak::inline commands {

struct BinaryItem {
    enum class Form : char { Literal = 0, Little = '#', Big = '^', Real = '!', Text = ':' };

    Form form = Form::Literal;
    std::string operand;  ///< the literal's bytes, else the expression or variable as it is written
    std::size_t length = 0;
};

/// Whether an item follows in the statement.
[[nodiscard]] bool moreBinaryItems(InterpreterContext& context);

/// Reads the next item and the comma behind it.
[[nodiscard]] std::optional<BinaryItem> scanBinaryItem(InterpreterContext& context);

/// The bytes that stand for the item's value.
[[nodiscard]] std::optional<std::string> encodeBinaryItem(InterpreterContext& context, const BinaryItem& item);

/// Assigns what the bytes stand for to the item's variable.
[[nodiscard]] bool storeBinaryItem(InterpreterContext& context, const BinaryItem& item, std::string_view bytes);

}  // namespace tuvak::inline commands
