#include "commands/settings/settings_statements.h"
#include "print/printer_driver.h"
#include "print/rtf_document.h"
#include "runtime/error_report.h"
#include "runtime/settings.h"

namespace tuvak::inline commands {
namespace {

/// .setprn name [, port]: loads a printer driver; `#` behind the keyword keeps the soft fonts where they are.
[[nodiscard]] Action setPrinterDriver(InterpreterContext& context) {
    const auto name = readWordArgument(context);
    if (!name) return Action::Failed;
    const auto port = readIntegers(context, 1);
    if (!port) return Action::Failed;
    const int result = loadPrinterDriver(*name);
    settings().print.portNumber = printerDriver().port;
    if (!port->empty()) settings().print.portNumber = port->front();
    if (printerDriver().mode == PrintMode::PagePrinter) settings().print.portNumber = 0;
    std::ignore = initPrinterDevice(result, true);
    if (result == kDriverLoaded) return Action::Continue;
    raiseRuntimeError(static_cast<Error>(result));
    return Action::Failed;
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

}  // namespace

void registerPrinterStatements(StatementRegistry& statements) {
    statements.add({".setprn", ".setprn#"}, setPrinterDriver);
    statements.add(".reportrtf", writeRtfReport);
}

}  // namespace tuvak::inline commands
