#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The lines that the formatters read: those of a text, from a file or from memory, and of the files it includes.

namespace tuvak::inline runtime {
struct FileBlock;
}

namespace tuvak::inline utilities {

inline constexpr int kLargestDirectiveNumber = 32767;

/// The digits at `at` as a number, no larger than `kLargestDirectiveNumber`, and the place behind them and one
/// separator. No digits give 0.
int parseDirectiveNumber(std::string_view text, std::size_t& at);

/// Form-feed lines are left out.
class FormattedLines {
public:
    explicit FormattedLines(FileBlock& text);
    /// Lines end in CR LF, LF or CR.
    explicit FormattedLines(std::string_view memory);
    FormattedLines(FormattedLines&&) noexcept;
    ~FormattedLines();

    [[nodiscard]] bool next(std::string& line);
    /// False, with the file error reported, when the file does not open or the text and nine files are open already.
    [[nodiscard]] bool include(std::string_view name);
    /// Leaves the file being read: the including one goes on. False at the text itself.
    [[nodiscard]] bool leave();

private:
    [[nodiscard]] bool readOwnLine(std::string& line);

    FileBlock* text_ = nullptr;
    std::string_view memory_;
    std::vector<std::unique_ptr<FileBlock>> nested_;
};

}  // namespace tuvak::inline utilities
