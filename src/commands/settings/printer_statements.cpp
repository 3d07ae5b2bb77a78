#include "commands/settings/settings_statements.h"

#include <algorithm>

#include "interp/expressions.h"
#include "interp/flow.h"
#include "interp/output_options.h"
#include "interp/registries.h"
#include "print/escape_printer.h"
#include "print/page_printer.h"
#include "print/print_job.h"
#include "print/printer_driver.h"
#include "print/rtf_document.h"
#include "print/screen_print.h"
#include "runtime/error_report.h"
#include "runtime/number_text.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"

namespace tuvak::inline commands {
namespace {

/// .setprn name [, port]: loads a printer driver; `#` behind the keyword keeps the soft fonts where they are.
[[nodiscard]] Action setPrinterDriver(InterpreterContext& context) {
    const auto name = readWordArgument(context);
    if (!name) return Action::Failed;
    const auto port = readIntegers(context, 1);
    if (!port) return Action::Failed;
    const int result = loadPrinterDriver(*name, context.settings());
    const PrinterDriver driver = printerDriver();
    context.settings().print.portNumber = port->empty() ? driver.port : port->front();
    if (driver.mode == PrintMode::PagePrinter) context.settings().print.portNumber = 0;
    std::ignore = initPrinterDevice(result, true, context.settings().screen);
    constexpr int kKeepingFonts = 70;  // .setprn#
    // A font that is missing, or a user who gives up, ends only the sending; a port that fails ends the statement.
    if (result == kDriverLoaded && currentKeyword(context).code != kKeepingFonts && !downloadSoftFonts() &&
        context.aborted())
        return Action::Failed;
    if (result == kDriverLoaded) return Action::Continue;
    raiseRuntimeError(static_cast<Error>(result));
    return Action::Failed;
}

/// .page: on the system's printers, a job of one empty page.
[[nodiscard]] Action printEmptyPage(InterpreterContext&) {
    if (printerDriver().mode != PrintMode::PagePrinter) return Action::Continue;
    OutputOptions options;
    const auto printer = openPagePrinter(options, "Page");
    return continueIf(printer && printer->beginPage() && printer->write("\r\f") && printer->finish());
}

/// .prnfnt: on a printer of escape sequences, sends what starts a job and a page, as a report does before its first
/// line; the job ends with the report, or with the run.
[[nodiscard]] Action startPrinterPage(InterpreterContext&) {
    const PrintMode mode = printerDriver().mode;
    if (mode == PrintMode::None || mode == PrintMode::PagePrinter) return Action::Continue;
    if (!beginPrintPage()) return Action::Failed;
    reportState().pageBegun = true;
    return Action::Continue;
}

/// .reportrtf source, target [, 1]: a print file as an RTF document; 1 turns the page to landscape.
[[nodiscard]] Action writeRtfReport(InterpreterContext& context) {
    const auto source = readWordArgument(context);
    if (!source) return Action::Failed;
    const auto target = readWordArgument(context);
    if (!target) return Action::Failed;
    const auto landscape = readIntegers(context, 1);
    if (!landscape) return Action::Failed;
    return continueIf(rtfWriteDocument(*source, *target, !landscape->empty() && landscape->front() == 1));
}

/// $prn: the name, the orientation (1 landscape, 2 portrait), the paper code and the model, separated by "|".
[[nodiscard]] Action reportPrinterEntry(InterpreterContext& context, std::size_t index) {
    const auto& printers = printerList();
    const bool exists = index < printers.size();
    context.variables.setFlag(SystemVariable::Eof, !exists);
    if (!exists) return Action::Continue;
    const host::PrinterInfo& printer = printers[index];
    constexpr int kLandscape = 1;
    constexpr int kPortrait = 2;
    const std::string entry = printer.name + '|' + std::to_string(printer.landscape ? kLandscape : kPortrait) + '|' +
                              intToDec(paperCodeOf(printer.paper), -3) + '|' + printer.model;
    return continueIf(context.variables.assignVariable("$prn", entry));
}

/// .prnfirst: lists the printers again and reports the first; $filerr is the current one's place.
[[nodiscard]] Action listFirstPrinter(InterpreterContext& context) {
    const auto& printers = refreshPrinterList();
    const auto count = static_cast<std::int64_t>(printers.size());
    context.variables.setNumber(SystemVariable::Strlen, count);
    const auto current = currentPrinter();
    std::int64_t place = count + 1;
    for (std::size_t i = 0; current && i < printers.size(); ++i) {
        if (printers[i].name == current->name) place = static_cast<std::int64_t>(i) + 1;
    }
    context.variables.setNumber(SystemVariable::Filerr, place);
    return reportPrinterEntry(context, 0);
}

/// .prnnext n: the entry n of the list, counted from 1.
[[nodiscard]] Action listNextPrinter(InterpreterContext& context) {
    const auto number = evalInt32Argument(context);
    if (!number) return Action::Failed;
    return reportPrinterEntry(context, *number > 0 ? static_cast<std::size_t>(*number - 1) : printerList().size());
}

/// .setprns name [, flags [, paper]]: makes the named printer current; an empty name goes back to the default one, or
/// with flags keeps the current one. Flags 1 turn later jobs to landscape, 2 to portrait, 4 choose A4, 8 A3 and 16 A5,
/// unless a paper code is given. With flags, `$poc1` and `$poc2` tell the orientation (1 landscape, 2 portrait) and the
/// paper that were in force, `$exstat` and `$stav` the height and width in millimetres of the page chosen.
[[nodiscard]] Action setPrinterByName(InterpreterContext& context) {
    constexpr int kLandscape = 1;
    constexpr int kPortrait = 2;
    constexpr int kTurns = 3;
    constexpr std::pair<int, int> kPaperFlags[] = {{4, 9}, {8, 8}, {16, 11}};
    const auto name = readWordArgument(context);
    if (!name) return Action::Failed;
    const auto rest = readIntegers(context, 2);
    if (!rest) return Action::Failed;
    const bool withFlags = !rest->empty();
    if ((!name->empty() || !withFlags) && !selectPrinter(*name)) return fail(Error::PrinterNotFound);
    if (!withFlags) {
        choosePrinterPage(std::nullopt);
        return Action::Continue;
    }
    const PrinterPage old = printerPage();
    Variables& variables = context.variables;
    variables.setNumber(SystemVariable::Poc1, old.landscape ? kLandscape : kPortrait);
    variables.setNumber(SystemVariable::Poc2, old.paper);
    const int flags = rest->front();
    PrinterPage chosen = old;
    if ((flags & kTurns) != 0) chosen.landscape = (flags & kTurns) == kLandscape;
    if (rest->size() > 1 && rest->at(1) > 0) {
        chosen.paper = rest->at(1);
    } else if (const auto* paper =
                   std::ranges::find_if(kPaperFlags, [&](auto pair) { return (flags & pair.first) != 0; });
               paper != std::end(kPaperFlags)) {
        chosen.paper = paper->second;
    }
    choosePrinterPage(chosen);
    auto [height, width] = paperMillimetres(chosen.paper);
    if (chosen.landscape) std::swap(height, width);
    variables.setNumber(SystemVariable::Exstat, height);
    variables.setNumber(SystemVariable::Stav, width);
    return Action::Continue;
}

/// #print [kind]: the screen on the printer, as the graphic print screen prints it; the kind is that of its digit.
[[nodiscard]] Action printScreenStatement(InterpreterContext& context) {
    constexpr int kWholeWindow = 2;
    const auto kind = readIntegers(context, 1);
    if (!kind) return Action::Failed;
    graphicPrintScreen(kind->empty() ? kWholeWindow : kind->front());
    return continueIf(!context.aborted());
}

}  // namespace

void registerPrinterStatements(StatementRegistry& statements) {
    statements.add({".setprn", ".setprn#"}, setPrinterDriver);
    statements.add(".reportrtf", writeRtfReport);
    statements.add(".prnfirst", listFirstPrinter);
    statements.add(".prnnext", listNextPrinter);
    statements.add(".setprns", setPrinterByName);
    statements.add(".page", printEmptyPage);
    statements.add(".prnfnt", startPrinterPage);
    statements.add("#print", printScreenStatement);
    // Printing that a program did outside the utilities is complete when it ends.
    resetRegistry().add([](InterpreterContext&) { endPrintDocument(); });
}

}  // namespace tuvak::inline commands
