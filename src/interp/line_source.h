#pragma once

#include <cstddef>
#include <string>

namespace tuvak::inline runtime {
class FileBlock;
}

namespace tuvak::inline interp {

/// The longest line that is delivered; what lies beyond is dropped.
inline constexpr std::size_t kMaxLineLength = 70000;

/// Where lines come from: the running program, the terminal, a file or a text. Lines are in the internal code page and
/// have no line end. Comments and continuation marks are the reader's business.
class LineSource {
public:
    virtual ~LineSource() = default;

    /// Replaces `line` by the next line. False at the end of the text and after an error.
    [[nodiscard]] virtual bool readLine(std::string& line) = 0;

    /// The number of the line last read, counted from 1.
    virtual int lineNumber() const = 0;

    /// The name of the file, for messages.
    virtual std::string name() const = 0;

    /// True when a person types the lines.
    [[nodiscard]] virtual bool isTerminal() const { return false; }
};

/// Reads the line at the block's read position and moves behind it. A line ends at LF or before a form feed, CR is
/// dropped, and UTF-8 and UTF-16 are converted as the block's encoding says. False at the end of the file.
bool readSourceLine(FileBlock& block, std::string& line, std::size_t maxLength = kMaxLineLength);

/// Bytes of a text file, converted from the block's encoding to the internal code page.
std::string decodeSourceBytes(std::string bytes, const FileBlock& block);

/// The lines of an open file, which must outlive the source.
class FileLineSource final : public LineSource {
public:
    explicit FileLineSource(FileBlock& block) : block_(block) {}

    [[nodiscard]] bool readLine(std::string& line) override;
    int lineNumber() const override;
    std::string name() const override;

private:
    FileBlock& block_;
};

/// The lines of a text in memory, separated by LF or CR LF.
class TextLineSource final : public LineSource {
public:
    explicit TextLineSource(std::string text) : text_(std::move(text)) {}

    [[nodiscard]] bool readLine(std::string& line) override;
    int lineNumber() const override { return lineNumber_; }
    std::string name() const override { return {}; }

private:
    std::string text_;
    std::size_t position_ = 0;
    int lineNumber_ = 0;
};

/// The keyboard, through the line editor of the current text window.
LineSource& terminalSource();

}  // namespace tuvak::inline interp
