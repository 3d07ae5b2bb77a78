#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The image of a compiled program: the size of the label table, the table, and the lines (docs/file-formats.md).
namespace tuvak::inline interp {

/// First bytes of compiled lines that are no keyword group.
namespace compiled {

inline constexpr char kLineEnd = 0x7F;
inline constexpr char kUnkeyed = 0;
inline constexpr char kSubroutine = 27;
inline constexpr char kSubroutineHeadCode = 16;
inline constexpr char kResolvedCall = 28;
inline constexpr char kResolvedGosub = 29;
inline constexpr char kResolvedGoto = 30;
inline constexpr char kDataBlock = 31;

inline constexpr std::size_t kHeaderSize = 2;
inline constexpr std::size_t kAddressSize = 3;

/// The line in front of the "%" that ends a utility's answers. It is not counted.
inline constexpr std::string_view kEndOfParameters{"\0%", 2};

/// Ends the `.close` that was itself the last line of a data block, which is therefore not counted a second time.
inline constexpr char kSameLineMark = ' ';

}  // namespace compiled

struct CompiledLabel {
    static constexpr std::uint8_t kAlone = 1;
    static constexpr std::uint8_t kInSubroutine = 2;
    static constexpr std::uint8_t kSubroutine = 4;
    static constexpr std::uint8_t kEndOfSubroutine = 8;
    static constexpr std::uint8_t kBodyOfSubroutine = 16;

    std::string name;
    std::uint8_t flags = 0;
    int lineNumber = 0;
    std::size_t line = 0;    ///< Index of its compiled line.
    std::size_t column = 0;  ///< How far into that line its address points.
};

struct CompiledLine {
    /// Without the line end. A resolved jump is its first byte and the text behind the address.
    std::string bytes;
    std::optional<std::size_t> target;  ///< The label of a resolved jump.
};

struct CompiledProgram {
    std::vector<CompiledLabel> labels;
    std::vector<CompiledLine> lines;
};

/// Nothing when the program is too large for 24-bit addresses.
[[nodiscard]] std::optional<std::string> writeCompiledImage(const CompiledProgram& program);

/// The source lines that a compiled image stands for, so that one run loop serves both forms. Nothing when the image
/// is damaged.
[[nodiscard]] std::optional<std::vector<std::string>> sourceOfCompiledImage(std::string_view image);

}  // namespace tuvak::inline interp
