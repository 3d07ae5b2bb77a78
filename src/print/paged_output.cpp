/*
 * Cuts lines into pages, beginning a page when a line arrives and none is open or the current one
 * is full. Beginning a page first finishes the old one with its foot, then settles the margin and
 * whether the page is shown, and writes the separator, the furniture, the head and the headings.
 * Lines of pages that are not shown are still counted, so numbering and page breaks do not depend
 * on the choice of pages. The page number and line count are shared with the running program
 * through two register slots, and a stop by the user is recorded in the run state, after which
 * further output is dropped.
 */
#include "print/paged_output.h"

#include <fmt/core.h>

#include <algorithm>

#include "interp/output_options.h"
#include "print/print_job.h"
#include "runtime/clock.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "runtime/messages.h"
#include "runtime/number_text.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "screen/cell_output.h"
#include "screen/input.h"
#include "screen/main_window.h"
#include "tables/query/expression/registers.h"

namespace tuvak::inline print {
namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kFormFeed = "\r\f";
constexpr std::string_view kGapBetweenPages = "\n\n\n\n\n";
constexpr char kVerticalTab = '\v';
constexpr char kBoxRule = '\xB7';
constexpr int kPrintPageQuestion = 114;
constexpr int kChangePaperMessage = 165;
constexpr int kNextPageMessage = 166;

[[nodiscard]] bool isStopKey(KeyCode code) { return code == key::kEscape || toUpperCz(code) == 'C'; }

// Leaves out the bytes that do not print, such as attribute codes, so that rules and right
// alignment follow what is visible.
int printingWidth(std::string_view text) { return static_cast<int>(text.size() - countNonPrintingBytes(text)); }

}  // namespace

PageLayout::PageLayout(int outputChannel)
    : channelNumber(outputChannel),
      width(outputOptions().page.width),
      length(outputOptions().page.length),
      leftMargin(outputOptions().page.margins[0]),
      topMargin(outputOptions().page.margins[1]) {
    const auto [first, last] = outputOptions().page.range;
    // A negative first page means asking before each page: -3 starts at page 3 with questions, and
    // 0 starts at page 1 without them.
    firstPage = std::max(std::abs(first), 1);
    asksForEachPage = first < 0;
    if (last > 0) lastPage = last;
    // "ls" chooses the odd (1) or the even (2) pages, and its second value is the binding offset.
    const auto [side, binding] = outputOptions().page.listing;
    choice = side == 1 ? PageChoice::Odd : side == 2 ? PageChoice::Even : PageChoice::All;
    bindingOffset = binding;
}

PagedOutput::PagedOutput(PageLayout layout)
    : layout_(std::move(layout)),
      margin_(printerMargin(), layout_.leftMargin),
      slotWatcher_(workRegisters().slotStored, [this](int slot) { takeSlot(slot); }) {
    reportState().channelNumber = layout_.channelNumber;
    reportState().ejectsLastPage = layout_.paging != Paging::Plain;
    publish();
}

void PagedOutput::outputLine(std::string_view text) {
    if (isPastLastPage() || aborted()) return;
    const bool atTop = bodyLines_ == 0 || isFull();
    // An empty line at the top is dropped before a page is begun, so blank lines alone do not
    // produce a page.
    if (text.empty() && atTop && !layout_.keepsBlankLines && !inBlock_) return;
    // Lines written by a head, filler or foot block never begin a page, even past the page length;
    // otherwise the block would run itself again.
    if (isFull() && !inBlock_) outputPageEnd();
    // Asked again because beginning the page may have passed the last page, or the user may have
    // stopped the output there.
    if (isPastLastPage() || aborted()) return;
    // A leading vertical tab goes out as a line of its own, and the rest of the text follows on
    // the next.
    if (text.starts_with(kVerticalTab) && bodyLines_ == 0) {
        putLine(text.substr(0, 1));
        text.remove_prefix(1);
    }
    if (inBlock_) {
        putLine(inFont(&PageFonts::blocks, text));
    } else {
        putLine(text);
    }
    ++bodyLines_;
    reportState().hasLines |= shown_;
}

void PagedOutput::outputBlankLines(int count) {
    for (; count > 0; --count) outputLine({});
}

OutputRoutine PagedOutput::routine() {
    return [this](std::string_view line, LineBreak) { outputLine(line); };
}

void PagedOutput::outputPageBreak() {
    if (inBlock_ || !onPage_) return;
    if (layout_.pageFoot) {
        // The page length excludes the foot, so the page is filled up before the foot is written.
        // An endless page has length 0 and would never become full, hence the second condition.
        while (!isFull() && pageLength() > 0 && !aborted()) {
            const int before = linesUsed_;
            runBlock(layout_.pageFiller);
            // A missing filler, or one that wrote nothing, is replaced by an empty line, so the
            // loop always advances.
            if (linesUsed_ == before) putLine({});
        }
        runBlock(layout_.pageFoot);
    }
    onPage_ = false;
    bodyLines_ = 0;
    publish();
}

void PagedOutput::outputPageEnd() {
    // The foot must run before the number goes up, so that it still shows the page it belongs to.
    outputPageBreak();
    ++pageNumber_;
    if (isPastLastPage() || aborted()) return publish();
    onPage_ = true;
    linesUsed_ = 0;
    // The offset changes sides with the page: a margin of 10 and an offset of 3 give 13 on odd
    // pages and 7 on even ones.
    printerMargin() = layout_.leftMargin + (pageNumber_ % 2 != 0 ? layout_.bindingOffset : -layout_.bindingOffset);
    shown_ = isWanted();
    if (shown_) separatePages();
    for (int line = 0; line < layout_.topMargin && isPrinter(); ++line) write(kLineBreak);
    // The top margin counts as used lines on the screen too, although it is written for the
    // printer alone.
    linesUsed_ = layout_.topMargin;
    publish();
    writeFurniture();
    runBlock(layout_.pageHead);
    writeHeadings();
    // Head lines went through outputLine and were counted. Clearing the count makes the next line
    // the first of the body, for the rules on blank lines and vertical tabs.
    bodyLines_ = 0;
}

void PagedOutput::outputReset() {
    outputPageBreak();
    pageNumber_ = 0;
    publish();
}

bool PagedOutput::isPrinter() const { return layout_.channelNumber == channel::kPrinter; }

int PagedOutput::pageLength() const {
    if (!isPrinter()) return layout_.length;
    return printerPageLines().value_or(layout_.length);
}

bool PagedOutput::isWanted() {
    const PageChoice side = pageNumber_ % 2 != 0 ? PageChoice::Odd : PageChoice::Even;
    if (pageNumber_ < layout_.firstPage || (layout_.choice != PageChoice::All && layout_.choice != side)) return false;
    if (!layout_.asksForEachPage || !isPrinter()) return true;
    constexpr int kNumberWidth = 6;
    writeLineToChannel(unsilenced(channel::kScreen),
                       intToDec(pageNumber_, kNumberWidth) + ' ' + msgTextPadded(kPrintPageQuestion));
    const KeyCode answer = getKey();
    if (isStopKey(answer)) breakReportOff();
    if (aborted()) return false;
    // Enter leaves the page out; any other key that does not stop the output prints it.
    if (answer != key::kEnter) return true;
    // The page is left out, and the one printed before it leaves the printer.
    if (std::exchange(reportState().pageBegun, false)) write(kFormFeed);
    return false;
}

void PagedOutput::separatePages() {
    const bool onDevice = isPrinter() && !outputChannels().printerToScreen;
    // The flag lives in the report state, not in this object, so another PagedOutput over the same
    // state still separates its first page from what came before.
    const bool isFirst = !std::exchange(reportState().pageBegun, true);
    atPageStart_ = true;
    if (isFirst) {
        if (onDevice && layout_.paging != Paging::Plain) write("\r");
        atPageStart_ = onDevice;
    } else if (onDevice) {
        write(layout_.paging == Paging::Plain ? kLineBreak : kFormFeed);
    } else if (layout_.paging == Paging::KeyBetween) {
        if (hasDesktopWindow() && isStopKey(getKey())) breakReportOff();
        atPageStart_ = false;
    } else {
        write(kGapBetweenPages);
    }
    // The pause follows the separator, so the form feed has been sent before the user is asked to
    // change the paper.
    if (!isFirst) pauseBetweenPages(onDevice);
    if (onDevice) leaveToRunState(beginPrintPage());
}

void PagedOutput::pauseBetweenPages(bool onDevice) const {
    if (!layout_.pause || aborted() || (onDevice && outputOptions().file.isOpen())) return;
    showMessageLine(msgText(onDevice ? kChangePaperMessage : kNextPageMessage));
    beep();
    // The key is read only when an event arrived, so a timeout goes on without blocking. A key
    // that is not a stop key just ends the pause early.
    if (waitForEventFor(*layout_.pause) != key::kNone && isStopKey(getKey())) breakReportOff();
    showMessageLine({});
}

std::string PagedOutput::inFont(std::uint16_t PageFonts::*font, std::string_view text) const {
    std::string line;
    if (layout_.fonts && !text.empty()) appendAttributeCode(line, *layout_.fonts.*font);
    return line.append(text);
}

void PagedOutput::writeFurniture() {
    if (layout_.furniture == Furniture::None) return;
    if (layout_.furniture == Furniture::StampAndTitle && layout_.paging == Paging::Device) {
        putLine(inFont(&PageFonts::stamp, stampLine()));
        putLine({});
    }
    // A title whose first line is empty counts as no title, whatever its other lines hold.
    if (layout_.title.empty() || layout_.title.front().empty()) return;
    for (const std::string& line : layout_.title) putLine(inFont(&PageFonts::title, line));
    putLine({});
}

void PagedOutput::writeHeadings() {
    if (layout_.headings.empty()) return;
    int width = layout_.ruleWidth;
    for (const std::string& line : layout_.headings) {
        if (layout_.ruleWidth == 0) width = std::max(width, printingWidth(line));
    }
    const bool ruled = layout_.rules && layout_.paging != Paging::Plain;
    const char stroke = layout_.boxRules ? kBoxRule : layout_.ruleCharacter;
    // A negative rule width becomes 0 here; converted to an unsigned size, it would ask for an
    // enormous string.
    const std::string rule(static_cast<std::size_t>(std::max(width, 0)), stroke);
    if (ruled) putLine(rule);
    for (const std::string& line : layout_.headings) putLine(line);
    if (ruled) putLine(rule);
}

/// The licensee, the version, the time, and at the right edge the page number.
std::string PagedOutput::stampLine() const {
    constexpr std::size_t kLicenseeWidth = 21;
    std::string line = runningProgram().textVariable("$user").value_or("");
    // Pads a short name and cuts a long one, so the fields after it keep their columns.
    line.resize(kLicenseeWidth, ' ');
    const ClockReading now = updateDateTime();
    const std::string fieldMark = layout_.boxRules ? "\x14" : "";
    const std::string endMark = layout_.boxRules ? "\x13" : "";
    line += fmt::format(" {0}VI588 {1:02}.{2:02}.{3:02} {4:02}:{5:02}:{6:02}{0}", fieldMark, now.date.day,
                        now.date.month, now.date.year % 100, now.time.hour, now.time.minute, now.time.second);
    const std::string label = fieldMark + "List " + intToDec(pageNumber_, -4) + endMark;
    // With a width of 80, 45 visible characters on the left and a label of 9, the gap is 26. When
    // the parts do not fit, one space still separates them.
    const int gap = layout_.width - printingWidth(line) - printingWidth(label);
    return line.append(static_cast<std::size_t>(gap < 0 ? 1 : gap), ' ') + label;
}

void PagedOutput::runBlock(const std::function<void()>& block) {
    if (!block || aborted()) return;
    const ScopedValue inside(inBlock_, true);
    block();
}

void PagedOutput::write(std::string_view text) const {
    if (shown_ && !aborted()) writeToChannel(unsilenced(layout_.channelNumber), text);
}

void PagedOutput::putLine(std::string_view text) {
    ++linesUsed_;
    publish();
    if (!shown_ || aborted()) return;
    // The first line after a page start goes out without a line break in front, so its margin has
    // to be written here.
    if (std::exchange(atPageStart_, false)) {
        if (!text.empty()) writePrinterMargin(unsilenced(layout_.channelNumber));
        write(text);
    } else if (writeLineToChannel(unsilenced(layout_.channelNumber), text) == WriteResult::Failed && !aborted()) {
        breakReportOff();
    }
}

void PagedOutput::publish() const {
    auto& slots = workRegisters().slots;
    slots[WorkRegisters::kPageSlot] = pageNumber_;
    // Shows the lines left: 12 used of 60 give 48. On an endless page the length is 0, so the
    // absolute value shows the lines used instead.
    slots[WorkRegisters::kLineSlot] = onPage_ ? std::abs(pageLength() - linesUsed_) : 0;
}

/// A program names the page that the next line goes to, or the line of the page that comes next.
void PagedOutput::takeSlot(int slot) {
    const auto value = static_cast<int>(std::clamp<std::int64_t>(workRegisters().slots[slot], 0, kLimbBase));
    if (slot == WorkRegisters::kPageSlot) {
        // When the next line will begin a page, the number is stored one lower because
        // outputPageEnd raises it: 5 becomes 4 and the new page is 5. On a page with room left, 5
        // stays 5.
        pageNumber_ = std::max(value - (isFull() && !inBlock_ ? 1 : 0), 0);
    } else if (slot == WorkRegisters::kLineSlot) {
        linesUsed_ = std::max(value - 1, 0);
        publish();
    }
}

int reportChannel(bool printerWanted) {
    return printerWanted || outputOptions().file.isOpen() ? channel::kPrinter : channel::kScreen;
}

void breakReportOff() {
    reportState().brokenOff = true;
    runState().status = RunStatus::DialogueEnded;
}

}  // namespace tuvak::inline print
