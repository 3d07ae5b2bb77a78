// %htm, and what the formatter utilities share.

#include "interp/context.h"
#include "interp/dialogue.h"
#include "interp/options.h"
#include "print/paged_output.h"
#include "runtime/files/file_block.h"
#include "runtime/files/file_errors.h"
#include "runtime/path_parts.h"
#include "runtime/run_state.h"
#include "screen/channels.h"
#include "screen/dialogs.h"
#include "utilities/formatter/formatter.h"
#include "utilities/formatter/formatter_dialogue.h"
#include "utilities/formatter/html_page.h"
#include "utilities/reports/report_questions.h"

namespace tuvak::inline utilities {
namespace {

// One pair stands twice: only its first place can be named, so ordinary line starts stay on here.
constexpr std::string_view kOptionCodes = "hligkbtpnshluo88r200tikostpotr";
constexpr Question kTextQuestion{"Text v souboru?", "<jméno souboru s formátovaným textem>"};
constexpr Question kFirstPageQuestion{"První stránka, kterou tisknout:", "<číslo stránky>"};
constexpr Question kCopiesQuestion{"Počet opakování výpisu?", "<počet opakování výpisu>"};

}  // namespace

bool askForFormattedText(InterpreterContext& context, FileBlock& file, std::string& name) {
    return !aborted() && ask(kTextQuestion, [&] {
        name = pathSplitName(readAnswerLine(context).value_or("")).path();
        if (name.empty() || files::openText(file, name)) return !name.empty();
        reportFileErrorByName(name, Error::FileNotFound);
        return false;
    });
}

FormattedTextCopies askFirstPageAndCopies(InterpreterContext& context, const Options& options) {
    FormattedTextCopies copies;
    if (options.has("st")) copies.firstPage = std::max(askNumber(context, kFirstPageQuestion, 0), 0);
    if (options.has("po")) copies.copies = std::max(askNumber(context, kCopiesQuestion, 1), 1);
    return copies;
}

void writeFormattedCopies(const FormattedTextCopies& copies, FileBlock& file, std::string_view name,
                          PagedOutput& output, const std::function<bool()>& writeCopy) {
    for (int copy = 0; copy < copies.copies && !aborted(); ++copy) {
        if (copy > 0) {
            if (!files::openText(file, name)) return reportFileErrorByName(name, Error::FileNotFound);
            output.outputReset();
        }
        if (!writeCopy()) return;
    }
}

PageLayout htmlPrintLayout() {
    PageLayout page(channel::kPrinter);
    page.length = page.leftMargin = page.topMargin = 0;
    page.paging = Paging::Plain;
    page.furniture = Furniture::None;
    return page;
}

void textToHtmlUtility(InterpreterContext& context) {
    Options options(kOptionCodes);
    if (!parseOptions(context, options)) return;
    FileBlock text;
    std::string name;
    if (!askForFormattedText(context, text, name)) return;
    const FormattedTextCopies copies = askFirstPageAndCopies(context, options);
    PageLayout layout = htmlPrintLayout();
    if (copies.firstPage > 0) layout.firstPage = copies.firstPage;
    PagedOutput output(layout);
    HtmlPageSetup setup;
    setup.width = output.layout().width;
    setup.writesHead = options.has("hl");
    setup.marksTabStops = options.has("88");
    setup.doubleSpaced = options.has("r2");
    setup.allowsIncludes = true;
    const auto sink = [&output](std::string_view line) { output.outputLine(line); };
    writeFormattedCopies(copies, text, name, output, [&] {
        if (!writeHtmlPage(text, setup, sink)) return false;
        sink("");
        return true;
    });
}

}  // namespace tuvak::inline utilities
