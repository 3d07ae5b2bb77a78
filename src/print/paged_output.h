#pragma once

// Cuts a stream of lines into pages, for the printer or the screen.

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/scoped.h"
#include "tables/values/output_line.h"

namespace tuvak::inline print {

/// What stands at the top of each page, above the column headings.
enum class Furniture { None, StampAndTitle, Title };

enum class Paging {
    Device,      ///< form feeds on the printer, five empty lines on the screen
    KeyBetween,  ///< the screen waits for a key between pages
    Plain,       ///< for data: neither stamp line nor rules, and the last page is not ejected
};

enum class PageChoice { All, Odd, Even };

/// The attributes with which these parts of a page begin their lines.
struct PageFonts {
    std::uint16_t stamp = 0;
    std::uint16_t title = 0;
    std::uint16_t blocks = 0;  ///< the head, the filler and the foot
};

struct PageLayout {
    /// The form, the margins and the pages that the options of the running utility give.
    explicit PageLayout(int channelNumber);

    int channelNumber;  ///< channel::kPrinter or channel::kScreen
    int width;
    int length;  ///< lines of a page with its furniture, but without a foot; 0: one endless page
    int leftMargin;
    int topMargin;
    /// Added to the left margin of odd pages and taken from that of even ones.
    int bindingOffset = 0;

    int firstPage = 1;
    int lastPage = std::numeric_limits<int>::max();
    bool asksForEachPage = false;
    PageChoice choice = PageChoice::All;

    Paging paging = Paging::Device;
    /// The user has so long between pages to stop the output, or to change the paper. A file never waits.
    std::optional<std::chrono::milliseconds> pause;
    Furniture furniture = Furniture::StampAndTitle;
    std::optional<PageFonts> fonts;
    /// Rules are drawn lines, and switches set off the fields of the stamp line.
    bool boxRules = false;
    std::vector<std::string> title;
    std::vector<std::string> headings;
    /// Of the rules around the headings; 0: as wide as the widest of them.
    int ruleWidth = 0;
    /// The character of those rules where they are not drawn: the program's `.line_char`, which whoever gives the
    /// headings takes from the settings.
    char ruleCharacter = '-';
    bool rules = true;
    /// Empty lines are kept at the top of a page too.
    bool keepsBlankLines = false;

    /// These write lines, which never start a page. The filler runs until the page is full, and only above a foot.
    std::function<void()> pageHead;
    std::function<void()> pageFiller;
    std::function<void()> pageFoot;
};

/// The first line begins page 1, so an output without lines has no page. The slots q10 and q11 show the page number and
/// the lines left on the page, and a program may set both. The utility's frame ends the last page (finishCommand).
/// When the user stops the output, the run state becomes DialogueEnded.
class PagedOutput {
public:
    explicit PagedOutput(PageLayout layout);
    PagedOutput(const PagedOutput&) = delete;
    PagedOutput& operator=(const PagedOutput&) = delete;

    const PageLayout& layout() const { return layout_; }

    void outputLine(std::string_view text);
    void outputBlankLines(int count);
    /// outputLine for an OutputLine.
    OutputRoutine routine();

    /// Finishes the page with its foot; the next line begins a new one.
    void outputPageBreak();
    /// Begins the next page now.
    void outputPageEnd();
    /// Finishes the page, and numbers the next one 1.
    void outputReset();

    /// The last page to print is behind: further lines are dropped.
    [[nodiscard]] bool isPastLastPage() const { return pageNumber_ > layout_.lastPage; }

private:
    [[nodiscard]] bool isFull() const { return !onPage_ || (pageLength() > 0 && linesUsed_ >= pageLength()); }
    [[nodiscard]] bool isPrinter() const;
    /// The form length, unless the printer sets its own.
    [[nodiscard]] int pageLength() const;
    [[nodiscard]] bool isWanted();
    void separatePages();
    void pauseBetweenPages(bool onDevice) const;
    std::string inFont(std::uint16_t PageFonts::*font, std::string_view text) const;
    void writeFurniture();
    void writeHeadings();
    std::string stampLine() const;
    void runBlock(const std::function<void()>& block);
    void write(std::string_view text) const;
    void putLine(std::string_view text);
    void publish() const;
    void takeSlot(int slot);

    PageLayout layout_;
    int pageNumber_ = 0;
    int linesUsed_ = 0;
    int bodyLines_ = 0;
    bool onPage_ = false;
    bool shown_ = false;        ///< the current page is written, not only counted
    bool atPageStart_ = false;  ///< the next line needs no line break in front
    bool inBlock_ = false;
    ScopedValue<int> margin_;
    ScopedValue<std::function<void(int)>> slotWatcher_;
};

/// The channel of a report: the printer's while the output goes to a file or `printerWanted` holds, else the screen's.
int reportChannel(bool printerWanted);

/// Ends the utility because the user does not want the rest of its output.
void breakReportOff();

}  // namespace tuvak::inline print
