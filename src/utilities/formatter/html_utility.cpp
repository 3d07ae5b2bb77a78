// %htm, and what the formatter utilities share.

#include <algorithm>
#include <string>
#include <utility>

#include "interp/context.h"
#include "interp/dialogue.h"
#include "interp/line_source.h"
#include "interp/options.h"
#include "print/paged_output.h"
#include "runtime/files/file_block.h"
#include "runtime/files/file_errors.h"
#include "runtime/path_parts.h"
#include "runtime/run_state.h"
#include "screen/channels.h"
#include "screen/dialogs.h"
#include "screen/text_window.h"
#include "tables/query/expression/registers.h"
#include "utilities/formatter/formatted_lines.h"
#include "utilities/formatter/formatter.h"
#include "utilities/formatter/formatter_dialogue.h"
#include "utilities/formatter/html_page.h"
#include "utilities/reports/report_questions.h"

namespace tuvak::inline utilities {
namespace {

// One pair stands twice: only its first place can be named, so ordinary line starts stay on here.
constexpr std::string_view kOptionCodes = "hligkbtpnshluo88r200tikostpotr";

enum class HtmlOption : OptionCode {
    FirstPage = optionCode("st"),      ///< asks for the first page to print
    Copies = optionCode("po"),         ///< asks for the number of copies
    WindowSize = optionCode("uo"),     ///< shows the page as large as the current window
    OnScreen = optionCode("ti"),       ///< shows the page on the screen
    PageMeasures = optionCode("00"),   ///< reads the measures of the page from the text
    WritesHead = optionCode("hl"),     ///< writes the head of the document
    MarksTabStops = optionCode("88"),  ///< marks the tab stops
    DoubleSpaced = optionCode("r2"),   ///< double spacing
    NoBlankLines = optionCode("tr"),   ///< paragraphs without a blank line between them
};

constexpr Question kTextQuestion{"Text v souboru?", "<jméno souboru s formátovaným textem>"};
constexpr Question kFirstPageQuestion{"První stránka, kterou tisknout:", "<číslo stránky>"};
constexpr Question kCopiesQuestion{"Počet opakování výpisu?", "<počet opakování výpisu>"};

}  // namespace

std::optional<FormattedTextRequest> askFormattedText(InterpreterContext& context, FileBlock& text,
                                                     FormattedTextQuestions questions) {
    if (context.aborted()) return std::nullopt;
    FormattedTextRequest request{.text = &text};
    const bool opened = ask(kTextQuestion, [&] {
        request.name = pathSplitName(readAnswerLine(context).value_or("")).path();
        if (request.name.empty() || files::openText(text, request.name)) return !request.name.empty();
        reportFileErrorByName(request.name, Error::FileNotFound);
        return false;
    });
    if (!opened) return std::nullopt;
    if (questions.firstPage) request.firstPage = std::max(askNumber(context, kFirstPageQuestion, 0), 0);
    if (questions.copies) request.copies = std::max(askNumber(context, kCopiesQuestion, 1), 1);
    return request;
}

PageLayout FormattedTextRequest::startingAt(PageLayout layout) const {
    if (firstPage > 0) layout.firstPage = firstPage;
    return layout;
}

void writeFormattedCopies(const FormattedTextRequest& request, PagedOutput& output,
                          const std::function<bool()>& writeCopy) {
    for (int copy = 0; copy < request.copies && !aborted(); ++copy) {
        if (copy > 0) {
            if (!files::openText(*request.text, request.name))
                return reportFileErrorByName(request.name, Error::FileNotFound);
            output.outputReset();
        }
        if (!writeCopy()) return;
    }
}

PageLayout htmlPrintLayout(int channelNumber) {
    PageLayout page(channelNumber);
    page.length = page.leftMargin = page.topMargin = 0;
    page.paging = Paging::Plain;
    page.furniture = Furniture::None;
    return page;
}

void readPageMeasures(FileBlock& text, PageLayout& layout) {
    std::string first;
    if (!readSourceLine(text, first)) return;
    std::size_t at = std::min(first.find_first_of("0123456789"), first.size());
    layout.leftMargin = parseDirectiveNumber(first, at);
    while (at < first.size() && (first[at] < '0' || first[at] > '9')) ++at;
    if (at < first.size()) layout.length = parseDirectiveNumber(first, at);
}

void takeWindowSize(PageLayout& layout) {
    const TextWindow& window = currentTextWindow();
    layout.width = window.edges.width() / std::max(window.cell.width, 1);
    layout.length = window.edges.height() / std::max(window.cell.height, 1);
}

void textToHtmlUtility(InterpreterContext& context) {
    Options<HtmlOption> options(kOptionCodes);
    FileBlock text;
    if (!parseOptions(context, options)) return;
    const auto request = askFormattedText(
        context, text, {.firstPage = options.has(HtmlOption::FirstPage), .copies = options.has(HtmlOption::Copies)});
    if (!request) return;
    // "ti" shows the page on the screen, "uo" as wide as the current window.
    if (options.has(HtmlOption::WindowSize)) options.set(HtmlOption::OnScreen);
    PageLayout layout = htmlPrintLayout(options.has(HtmlOption::OnScreen) ? channel::kScreen : channel::kPrinter);
    if (options.has(HtmlOption::PageMeasures)) readPageMeasures(text, layout);
    if (options.has(HtmlOption::WindowSize)) takeWindowSize(layout);
    PagedOutput output(request->startingAt(layout));
    HtmlPageSetup setup;
    setup.width = output.layout().width;
    setup.writesHead = options.has(HtmlOption::WritesHead);
    setup.marksTabStops = options.has(HtmlOption::MarksTabStops);
    setup.doubleSpaced = options.has(HtmlOption::DoubleSpaced);
    setup.paragraphsWithoutBlankLines = options.has(HtmlOption::NoBlankLines);
    setup.allowsIncludes = true;
    const auto sink = [&output](std::string_view line) { output.outputLine(line); };
    setup.endPage = [&output](std::optional<int> withinLines) {
        // The paged output publishes the lines left on its page, 0 before the page has begun.
        const std::int64_t left = workRegisters().slots[WorkRegisters::kLineSlot];
        if (withinLines && (left <= 0 || left > *withinLines)) return;
        // A page of a length is filled with empty lines, so that the next one begins at the top of its sheet.
        for (std::int64_t line = output.layout().length > 0 ? left : 0; line > 0 && !aborted(); --line) {
            output.outputLine("");
        }
        output.outputPageBreak();
    };
    bool firstCopy = true;
    writeFormattedCopies(*request, output, [&] {
        if (PageLayout again = layout; !std::exchange(firstCopy, false) && options.has(HtmlOption::PageMeasures))
            readPageMeasures(text, again);
        if (!writeHtmlPage(text, setup, sink)) return false;
        sink("");
        return true;
    });
}

}  // namespace tuvak::inline utilities
