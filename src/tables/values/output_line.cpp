/*
 * Collects text in an OutputLine, counts the columns it takes and hands finished lines to an
 * output routine. append adds one unit at a time, where a unit is a character, a code or a whole
 * screen command, so that a break does not split one. When the limit is passed, breakLine sends
 * out the front part and starts the next line with the rest. text_ and column_ have to stay in
 * step, with codes and control bytes counting as no columns.
 */
#include "tables/values/output_line.h"

#include <algorithm>
#include <utility>

#include "runtime/coded_text.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "screen/channels.h"
#include "screen/text_window.h"

namespace tuvak::inline tables {
namespace {

constexpr int kTraceChannel = 16;

struct Unit {
    std::size_t bytes;
    int columns;
};

/// A character, a code or a whole command "\2{...}".
Unit unitAt(std::string_view text, std::size_t position) {
    if (isAttributeCodeAt(text, position)) return {kAttributeCodeSize, 0};
    if (text.substr(position, 2) == "\2{") {
        const std::size_t end = text.find('}', position);
        if (end != std::string_view::npos) return {end + 1 - position, 0};
    }
    return {codedSizeAt(text, position), isAttributeSwitch(text[position]) ? 0 : 1};
}

int columnsOf(std::string_view text) {
    int columns = 0;
    for (std::size_t at = 0; at < text.size(); at += unitAt(text, at).bytes) columns += unitAt(text, at).columns;
    return columns;
}

}  // namespace

OutputRoutine channelOutput(int channelNumber) {
    const Channel target =
        channelNumber == kTraceChannel ? Channel(channel::kTrace) : unsilenced(std::abs(channelNumber));
    return [target](std::string_view line, LineBreak) {
        if (!aborted()) writeLineToChannel(target, line);
    };
}

LineStyle windowLineStyle(int channelNumber, const ScreenSettings& screen) {
    constexpr std::uint16_t kIntensity = 0x08;

    const TextWindow& window = currentTextWindow();
    const int width = window.cell.width > 0 ? window.edges.width() / window.cell.width : 0;
    LineStyle style{.limit = width > 0 ? width : screen.columns};
    if (std::abs(channelNumber) == channel::kScreen && window.state != WindowState::Free) {
        // A user colour serves both label and value; any other label colour differs from the text
        // in one bit, so text 0x07 gets label 0x0F.
        const std::uint16_t plain = window.style.text;
        style.colours = {isUserColour(plain) ? plain : static_cast<std::uint16_t>(plain ^ kIntensity), plain};
    }
    return style;
}

std::string OutputLine::take() {
    column_ = 0;
    return std::exchange(text_, {});
}

void OutputLine::appendAttribute(std::uint16_t attribute) { appendAttributeCode(text_, attribute); }

void OutputLine::append(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        // Bytes from the blank upward skip unitAt, so every code it knows must begin with a lower
        // byte.
        Unit unit = static_cast<unsigned char>(c) >= ' ' ? Unit{1, 1} : unitAt(text, at);
        // Line ends count only with an output routine, where "\r\n" is a single end; otherwise
        // they stay in the text.
        if (output_ && (c == '\r' || c == '\n' || c == kMemoLineBreak)) {
            if (text.substr(at, 2) == "\r\n") ++unit.bytes;
            endLine();
        } else {
            text_ += style_.html && isAttributeSwitch(c) ? "\t" : text.substr(at, unit.bytes);
            column_ += unit.columns;
            if (output_ && style_.limit > 0 && column_ > style_.limit) breakLine();
        }
        at += unit.bytes;
    }
}

/// Behind the last good place in the second half of the line, else before the character that does not fit.
std::size_t OutputLine::findBreak() const {
    // With a limit of 10 and no indent, "abcdefg hij" breaks after the blank in column 8, which
    // lies past the earliest column 5. A blank in column 11 is still taken into the line, and
    // breakLine cuts it off again.
    const int earliest = std::max(style_.limit / 2, style_.indent);
    std::size_t place = 0;
    int column = 0;
    for (std::size_t at = 0; at < text_.size();) {
        const char c = text_[at];
        const Unit unit = unitAt(text_, at);
        column += unit.columns;
        if (column > style_.limit && c != ' ') return place > 0 ? place : at;
        at += unit.bytes;
        const bool isGap = (c == ' ' && style_.wordWrap) || isAttributeSwitch(c) || column > style_.limit;
        if ((isGap && column > earliest) || (c == '\\' && style_.breaksAtBackslash && column > style_.indent))
            place = at;
        if (column > style_.limit) break;
    }
    return place;
}

void OutputLine::breakLine() {
    const std::size_t place = findBreak();
    const std::string full = take();
    const std::string_view first = std::string_view(full).substr(0, place);
    output_(columnsOf(first) > style_.limit ? first.substr(0, first.size() - 1) : first, LineBreak::Continued);

    // At most half the line goes to the indent, so room is left for text.
    text_.assign(std::clamp(style_.indent, 0, style_.limit / 2), ' ');
    if (style_.repeatsColour && isAttributeCodeAt(full, 0)) {
        std::size_t last = 0;
        for (std::size_t at = 0; at < place; at += unitAt(full, at).bytes) {
            if (isAttributeCodeAt(full, at)) last = at;
        }
        text_.append(full, last, kAttributeCodeSize);
    }
    text_.append(full, place);
    column_ = columnsOf(text_);
}

void OutputLine::moveToColumn(int column) {
    if (column >= column_) {
        text_.append(column - column_, ' ');
        column_ = column;
        return;
    }
    // take() sets the column to 0 and the loop counts it up again: "abcdef" moved to column 3
    // keeps "abc". Attribute switches behind the cut are kept, other units dropped.
    const std::string full = take();
    for (std::size_t at = 0; at < full.size(); at += unitAt(full, at).bytes) {
        if (column_ >= column && !isAttributeSwitch(full[at])) continue;
        text_.append(full, at, unitAt(full, at).bytes);
        column_ += unitAt(full, at).columns;
    }
}

void OutputLine::endLine() {
    if (output_) {
        output_(text_, LineBreak::Ended);
        text_.clear();
    } else {
        // Without a routine the lines stay in one text, parted by '\r'.
        text_ += '\r';
    }
    column_ = 0;
}

void OutputLine::flush() {
    // With a routine, bytes without columns such as control sequences also count as content; a
    // line of colour codes alone stays open.
    if (column_ > 0 || (output_ && !withoutAttributeCodes(text_).empty())) endLine();
}

}  // namespace tuvak::inline tables
