/*
 * Cuts the bytes of a file, a string or the keyboard into lines of internal text. For files and
 * strings the raw bytes are measured first, and the read position moves by that measure; carriage
 * returns go afterwards. Files are also decoded between these two steps, so positions count file
 * bytes, not converted characters. The terminal bypasses all this and delivers what the line
 * editor returns.
 */
#include "interp/line_source.h"

#include <algorithm>

#include "interp/process_state.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/files/file_block.h"
#include "runtime/run_state.h"
#include "screen/line_editor.h"

namespace tuvak::inline interp {
namespace {

// Doubled until the line end is in the buffer: a line of 700 bytes is read with 256, 512 and then
// 1024.
constexpr std::size_t kFirstReadSize = 256;

struct LineExtent {
    std::size_t length;  ///< Of its text, carriage returns included.
    std::size_t taken;   ///< With its line end.
    bool ended;          ///< False when the bytes ran out first.
};

/// Measures the line at the start of `bytes`. A form feed is a line of its own.
LineExtent measureLine(std::string_view bytes, TextEncoding encoding, bool bigEndian = false) {
    const std::size_t width = encoding == TextEncoding::Utf16 ? 2 : 1;
    for (std::size_t at = 0; at + width <= bytes.size(); at += width) {
        // A character whose high byte is not zero cannot be LF or a form feed, even if its low
        // byte looks like one, as in U+010A.
        if (width == 2 && bytes[bigEndian ? at : at + 1] != '\0') continue;
        const char c = bytes[width == 2 && bigEndian ? at + 1 : at];
        if (c == '\n') return {at, at + width, true};
        // A form feed inside a line is not taken, so the next call finds it at the start: "ab\fcd"
        // gives "ab", "\f" and "cd".
        if (c == '\f') return at == 0 ? LineExtent{width, width, true} : LineExtent{at, at, true};
        if (encoding == TextEncoding::Bytes && isTokenAt(bytes, at)) at += kTokenSize - 1;
    }
    return {bytes.size(), bytes.size(), false};
}

void dropCarriageReturns(std::string& line) {
    std::size_t kept = 0;
    for (std::size_t at = 0; at < line.size();) {
        // Tokens are copied whole, since one of their bytes may have the value of a carriage
        // return.
        const std::size_t size = isTokenAt(line, at) ? kTokenSize : 1;
        if (size == 1 && line[at] == '\r') {
            ++at;
            continue;
        }
        for (std::size_t i = 0; i < size; ++i) line[kept++] = line[at++];
    }
    line.resize(kept);
}

}  // namespace

class Terminal final : public LineSource {
public:
    bool readLine(std::string& line) override {
        line = readInputLine(kMaxLineLength);
        return !aborted();
    }
    int lineNumber() const override { return 0; }
    std::string name() const override { return "TI:"; }
    bool isTerminal() const override { return true; }
};

std::string decodeSourceBytes(std::string bytes, const FileBlock& block) {
    if (block.encoding() == TextEncoding::Bytes) return bytes;
    if (block.encoding() == TextEncoding::Utf8) return utf8ToText(bytes);
    // Swaps each pair into little-endian order; an odd last byte stays where it is.
    for (std::size_t at = 1; block.bigEndian() && at < bytes.size(); at += 2) std::swap(bytes[at - 1], bytes[at]);
    return utf16ToText(utf16FromBytes(bytes));
}

bool readSourceLine(FileBlock& block, std::string& line, std::size_t maxLength) {
    if (block.isTerminal()) return terminalSource().readLine(line);
    if (block.position() >= block.end()) return false;

    const std::uint64_t remaining = block.end() - block.position();
    LineExtent extent{};
    // The block moves only after the loop, so each round reads again from the same position.
    for (std::size_t wanted = kFirstReadSize;; wanted *= 2) {
        line.resize(std::min<std::uint64_t>(wanted, remaining));
        const std::optional<std::size_t> count = files::readAt(block, line, block.position(), ReadFrom::Cache);
        if (!count || *count == 0) return false;
        line.resize(*count);
        extent = measureLine(line, block.encoding(), block.bigEndian());
        // A line end among the last bytes could belong to a token that is cut off.
        if (*count < wanted || (extent.ended && extent.taken + kTokenSize <= *count)) break;
    }
    block.advance(extent.taken);
    block.countLine();
    line.resize(extent.length);
    line = decodeSourceBytes(std::move(line), block);
    dropCarriageReturns(line);
    // The rest of a longer line is lost, because the position is already behind it.
    if (line.size() > maxLength) line.resize(maxLength);
    return true;
}

bool FileLineSource::readLine(std::string& line) { return readSourceLine(block_, line); }

int FileLineSource::lineNumber() const { return static_cast<int>(block_.lineCount()); }

std::string FileLineSource::name() const { return block_.name(); }

bool TextLineSource::readLine(std::string& line) {
    if (position_ >= text_.size()) return false;
    const LineExtent extent = measureLine(std::string_view(text_).substr(position_), TextEncoding::Bytes);
    // The limit is applied before carriage returns are dropped, so they count towards it here.
    line.assign(text_, position_, std::min(extent.length, kMaxLineLength));
    dropCarriageReturns(line);
    position_ += extent.taken;
    ++lineNumber_;
    return true;
}

LineSource& terminalSource() { return interpreterProcess().terminal.get(); }

}  // namespace tuvak::inline interp
