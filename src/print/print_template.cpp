/*
 * Rebuilds a print format so that its items stand where the field marks of the template lines are.
 * One reader takes the lines in order and uses up the items across them, while the first free
 * column starts again at 0 on each line. Each line adds its texts, positions and items to the new
 * format and ends with an advance. The result counts only if no item that takes a mark is left
 * over.
 */
#include "print/print_template.h"

#include <algorithm>

#include "runtime/coded_text.h"
#include "tables/values/value_text.h"

namespace tuvak::inline print {
namespace {

using Kind = PrintEntry::Kind;

/// Tags and commands go with the item behind them, and the picture does the work of bare separators.
[[nodiscard]] bool takesMark(const PrintEntry& entry) {
    return entry.kind == Kind::Field || entry.kind == Kind::Group || (entry.kind == Kind::Text && !entry.text.empty());
}

class TemplateReader {
public:
    explicit TemplateReader(PrintFormat items) : items_(std::move(items)) {}

    /// False when the line has more marks than there are items left.
    bool readLine(std::string_view line, char fieldMark) {
        firstFreeColumn_ = 0;
        std::size_t textStart = 0;
        // Steps by whole coded characters, so that a byte inside a longer code is not taken for
        // the mark.
        for (std::size_t at = 0; at < line.size(); at += codedSizeAt(line, at)) {
            if (line[at] != fieldMark) continue;
            addText(line.substr(0, at), textStart);
            if (!addItem(columnBehind(line.substr(0, at)))) return false;
            textStart = at + 1;
        }
        addText(line, textStart);
        format_.push_back({.kind = Kind::Advance});
        return true;
    }

    std::optional<PrintFormat> finish() {
        takeCommands();
        return next_ == items_.size() ? std::optional(std::move(format_)) : std::nullopt;
    }

private:
    /// What is pushed aside keeps a blank before it, if it had any.
    int columnBehind(std::string_view picture) const {
        // With '#' as the mark and a number 8 columns wide, "# kg" puts "kg" at max(2, 8 + 1) = 9.
        return std::max(static_cast<int>(displayWidth(picture)), firstFreeColumn_ + (picture.ends_with(' ') ? 1 : 0));
    }

    /// What the picture holds from `start` on.
    void addText(std::string_view picture, std::size_t start) {
        start = picture.find_first_not_of(' ', start);
        if (start == picture.npos) return;
        const int column = columnBehind(picture.substr(0, start));
        const std::string_view text = picture.substr(start, picture.find_last_not_of(' ') + 1 - start);
        format_.push_back({.kind = Kind::Text, .column = column, .text = std::string(text)});
        firstFreeColumn_ = column + static_cast<int>(displayWidth(text));
    }

    void takeCommands() {
        // Entries that neither take a mark nor are commands, such as empty texts, are dropped
        // here.
        for (; next_ < items_.size() && !takesMark(items_[next_]); ++next_) {
            if (items_[next_].kind == Kind::Control) format_.push_back(std::move(items_[next_]));
        }
    }

    bool addItem(int column) {
        // The empty text sets the column ahead of the commands, so the item gives up its own
        // column and separator below.
        format_.push_back({.kind = Kind::Text, .column = column});
        takeCommands();
        if (next_ == items_.size()) return false;
        PrintEntry& entry = format_.emplace_back(std::move(items_[next_++]));
        entry.column.reset();
        entry.item.display.separator = 0;
        const bool keepsWidth = entry.kind == Kind::Field && !entry.item.holdsText();
        // Texts and groups reserve no width, so what follows them keeps its column in the picture.
        firstFreeColumn_ = column + (keepsWidth ? displayWidthOf(entry.item) : 0);
        return true;
    }

    PrintFormat items_;
    std::size_t next_ = 0;
    PrintFormat format_;
    int firstFreeColumn_ = 0;
};

}  // namespace

std::optional<PrintFormat> layOutByTemplate(PrintFormat items, std::span<const std::string> lines, char fieldMark) {
    TemplateReader reader(std::move(items));
    for (const std::string& line : lines) {
        if (!reader.readLine(line, fieldMark)) return std::nullopt;
    }
    return reader.finish();
}

}  // namespace tuvak::inline print
