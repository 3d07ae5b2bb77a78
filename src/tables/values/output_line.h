#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tuvak::inline runtime {
struct ScreenSettings;
}  // namespace tuvak::inline runtime

namespace tuvak::inline tables {

/// A line that ends because it is full goes on in the next one; an export writer joins the two.
enum class LineBreak : std::uint8_t { Ended, Continued };

using OutputRoutine = std::function<void(std::string_view line, LineBreak how)>;

/// Writes each line on a new line of a channel, of either sign. Channel 16 is the trace.
OutputRoutine channelOutput(int channelNumber);

struct LabelColours {
    std::uint16_t label = 0;
    std::uint16_t value = 0;
};

struct LineStyle {
    int limit = 0;   ///< columns; 0: lines are never broken
    int indent = 0;  ///< blanks before the rest of a broken line
    bool wordWrap = true;
    bool breaksAtBackslash = false;
    /// The rest of a line that began with a colour is given its colour again.
    bool repeatsColour = true;
    /// Attribute switches are written as tabs.
    bool html = false;
    std::optional<LabelColours> colours;
};

/// The style of a listing in the current text window, with colours for channel 5. A window without cells takes the
/// screen's columns.
LineStyle windowLineStyle(int channelNumber, const ScreenSettings& screen);

/// Collects formatted values and hands finished lines to an output routine. Without one the text only grows.
class OutputLine {
public:
    explicit OutputLine(OutputRoutine output = {}, const LineStyle& style = {})
        : output_(std::move(output)), style_(style) {}

    LineStyle& style() { return style_; }
    const std::string& text() const { return text_; }
    std::string take();
    /// Columns in use; codes take none.
    int column() const { return column_; }

    /// Breaks the line as often as the limit asks. Line ends in the text end the line.
    void append(std::string_view text);
    /// Bytes that take no column and are never broken: commands for the screen or the printer.
    void appendControl(std::string_view bytes) { text_ += bytes; }
    void appendAttribute(std::uint16_t attribute);
    /// Fills up with blanks, or cuts back to that column and keeps the attribute switches.
    void moveToColumn(int column);

    void endLine();
    /// Ends the line unless it is empty.
    void flush();

private:
    std::size_t findBreak() const;
    void breakLine();

    OutputRoutine output_;
    LineStyle style_;
    std::string text_;
    int column_ = 0;
};

}  // namespace tuvak::inline tables
