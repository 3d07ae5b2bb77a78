/*
 * Prints headings, records and subtotals as columns of text, or as delimited fields for an export.
 * layOut turns each row of cells into one or more lines, leaving the form of a single cell to
 * appendCell, and the lines go to one paged output. The headings are laid out once, during
 * construction, and their width becomes a lower bound for the page width and the length of the
 * rules above subtotals. finish comes last, since it ends the page.
 */
#include <algorithm>

#include "print/picture_records.h"
#include "runtime/coded_text.h"
#include "runtime/messages.h"
#include "runtime/number_text.h"
#include "tables/values/value_text.h"
#include "utilities/exchange/delimited_text.h"
#include "utilities/reports/listing.h"

namespace tuvak::inline utilities {
namespace {

constexpr int kNarrowestPage = 55;
constexpr int kPrintedMessage = 142;
constexpr int kCountWidth = 8;
constexpr char kTextColumnMark = 20;
constexpr char kNumberColumnMark = 22;
constexpr char kMarkedRule = '\xF8';

class TextWriter final : public ListingWriter {
public:
    TextWriter(const ColumnListing& listing, PageLayout page, const TextForm& form)
        : listing_(listing), form_(form), output_(withHeadings(std::move(page))) {}

    void writeRecord(const Cells& cells) override {
        const std::vector<std::string> lines = layOut(cells);
        // A memo brings line ends of its own.
        OutputLine line(output_.routine());
        for (const std::string& text : lines) {
            line.append(text.empty() ? " " : text);
            line.endLine();
        }
        if (lines.size() > 1 && !form_.isExport) output_.outputBlankLines(1);
    }

    void writeSubtotal(const Cells& cells, int depth) override {
        // Deeper subtotals step down the character table from '-': depth 0 gives '-', 1 gives ',',
        // 2 gives '+'. The difference is 12, so from depth 12 on the rule stays '!'.
        constexpr int kRuleKinds = '-' - '!';
        const char rule = form_.marksColumns ? kMarkedRule : static_cast<char>('-' - std::min(depth, kRuleKinds));
        if (!form_.isExport) output_.outputLine(std::string(ruleWidth_, rule));
        for (const std::string& text : layOut(cells)) output_.outputLine(text);
        if (!form_.isExport) output_.outputBlankLines(2);
    }

    void finish(std::int64_t recordCount) override {
        if (recordCount > 0 && !form_.isExport) {
            output_.outputBlankLines(1);
            output_.outputLine(msgText(kPrintedMessage) + intToDec(recordCount, kCountWidth));
            output_.outputBlankLines(1);
        }
        output_.outputPageBreak();
    }

private:
    PageLayout withHeadings(PageLayout page) {
        Cells headings;
        for (const ListingColumn& column : listing_.columns) {
            const char mark = column.isNumeric() ? kNumberColumnMark : kTextColumnMark;
            headings.push_back(form_.marksColumns ? mark + column.heading : column.heading);
        }
        // In a printed listing, padding to the end counts the last column at its full width, so
        // the rule spans the whole row.
        page.headings = layOut(headings, Padding::ToTheEnd);
        for (const std::string& line : page.headings) ruleWidth_ = std::max(ruleWidth_, displayWidth(line));
        page.width = std::max({page.width, kNarrowestPage, static_cast<int>(ruleWidth_)});
        if (!form_.isExport) page.title = listing_.title;
        return page;
    }

    enum class Padding { BetweenColumns, ToTheEnd };

    std::vector<std::string> layOut(const Cells& cells, Padding padding = Padding::BetweenColumns) const {
        std::vector<std::string> lines(1);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const ListingColumn& column = listing_.columns[i];
            const bool isLast = i + 1 == cells.size();
            appendCell(lines.back(), column, cells[i]);
            // If the second of three columns ends a line, the first line gets one separator
            // between its two cells and the third cell starts a new line.
            if (!isLast && !column.endsLine) {
                lines.back() += form_.separator;
                continue;
            }
            if (padding == Padding::BetweenColumns) lines.back().resize(withoutTrailing(lines.back()).size());
            if (!isLast) lines.emplace_back();
        }
        return lines;
    }

    void appendCell(std::string& line, const ListingColumn& column, std::string_view text) const {
        if (form_.isExport) {
            line += delimitedField(column.isNumeric() ? trim(text) : text, form_.separator);
            return;
        }
        // A picture's reference takes no column: the picture is drawn over the blanks of its field.
        if (text.starts_with(kPictureReferenceLead)) {
            line += text;
            line.append(static_cast<std::size_t>(column.width()), ' ');
            return;
        }
        // The difference is taken as int and held at zero, so a text wider than its column is
        // written whole and shifts what follows. In a width of 8, "123" gets five blanks, before
        // it in a numeric column and after it otherwise.
        const auto spare = static_cast<std::size_t>(std::max(column.width() - static_cast<int>(displayWidth(text)), 0));
        line.append(column.isNumeric() ? spare : 0, ' ').append(text).append(column.isNumeric() ? 0 : spare, ' ');
    }

    const ColumnListing& listing_;
    TextForm form_;
    std::size_t ruleWidth_ = 0;
    // Must stay the last member: its initialiser runs withHeadings, which reads listing_ and form_
    // and sets ruleWidth_, and members are initialised in the order of their declaration.
    PagedOutput output_;
};

}  // namespace

int ListingColumn::width() const { return std::max(displayWidthOf(item), static_cast<int>(displayWidth(heading))); }

std::unique_ptr<ListingWriter> makeTextWriter(const ColumnListing& listing, PageLayout page, const TextForm& form) {
    return std::make_unique<TextWriter>(listing, std::move(page), form);
}

}  // namespace tuvak::inline utilities
