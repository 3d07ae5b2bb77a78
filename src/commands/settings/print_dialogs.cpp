// The print dialogs on the text screen: the printer from a list, then the pages and the copies.

#include <charconv>

#include "commands/settings/settings_statements.h"
#include "interp/expressions.h"
#include "menus/menu.h"
#include "menus/menu_source.h"
#include "print/page_printer.h"
#include "runtime/code_page.h"
#include "runtime/settings.h"
#include "screen/dialogs.h"

namespace tuvak::inline commands {
namespace {

constexpr int kFirstPage = 1;
constexpr int kLastPage = 65535;
constexpr int kLandscape = 1;
constexpr int kPortrait = 2;

/// Tells that there is no printer to set up; `$filerr` -1.
Action reportNoPrinter(InterpreterContext& context) {
    showMessageBox(fromUtf8("Není nainstalována\x12žádná tiskárna\x12 nebo nelze standardně nastavit"),
                   fromUtf8("Upozornění"), BoxIcon::Warning);
    context.variables.setNumber(SystemVariable::Filerr, -1);
    return Action::Continue;
}

/// The printer that the user picks from the list, the current one first in view; nothing after Esc.
std::optional<host::PrinterInfo> choosePrinter(const std::vector<host::PrinterInfo>& printers) {
    MenuTexts texts;
    texts.heading = fromUtf8("TISKÁRNA");
    texts.bottomText = fromUtf8("Esc - zpět");
    int preselected = 1;
    const auto current = currentPrinter();
    for (const host::PrinterInfo& printer : printers) {
        if (current && printer.name == current->name) preselected = static_cast<int>(texts.entries.size()) + 1;
        texts.entries.push_back(fromUtf8(printer.name));
    }
    MenuRequest request{.style = systemMenuStyle(), .colours = {.endKey = key::kEscape}, .preselected = preselected};
    const int choice = showMenu(request, texts).choice;
    if (choice < 1 || choice > static_cast<int>(printers.size())) return std::nullopt;
    return printers[choice - 1];
}

/// A whole number between the bounds, asked for until one is given; nothing after Esc.
std::optional<int> askNumber(std::string_view title, int initial, int least, int most) {
    for (;;) {
        const auto answer = promptLine(fromUtf8(title), std::to_string(initial), 5);
        if (!answer) return std::nullopt;
        int value = 0;
        const auto [end, error] = std::from_chars(answer->data(), answer->data() + answer->size(), value);
        if (error == std::errc{} && end == answer->data() + answer->size() && value >= least && value <= most)
            return value;
    }
}

/// .setprnp: the printer, the first and last page and the copies. Accepted: `$filerr` 1, `$strlen` and `$exstat`
/// the pages, `$poc1` the copies, `$poc2` the paper code, `$stav` 1 portrait or 2 landscape, `lname` the printer.
[[nodiscard]] Action printRangeDialog(InterpreterContext& context) {
    const auto& printers = refreshPrinterList();
    if (printers.empty()) return reportNoPrinter(context);
    Variables& variables = context.variables;
    variables.setNumber(SystemVariable::Filerr, 0);
    const auto printer = choosePrinter(printers);
    const auto from = printer ? askNumber("Od strany", kFirstPage, kFirstPage, kLastPage) : std::nullopt;
    const auto to = from ? askNumber("Do strany", kLastPage, *from, kLastPage) : std::nullopt;
    const auto copies = to ? askNumber("Počet kopií", 1, 1, 9999) : std::nullopt;
    if (!copies || !selectPrinter(printer->name)) return Action::Continue;
    context.settings().print.copies = *copies;
    variables.setNumber(SystemVariable::Filerr, 1);
    variables.setNumber(SystemVariable::Strlen, *from);
    variables.setNumber(SystemVariable::Exstat, *to);
    variables.setNumber(SystemVariable::Poc1, *copies);
    variables.setNumber(SystemVariable::Poc2, paperCodeOf(printer->paper));
    variables.setNumber(SystemVariable::Stav, printer->landscape ? 2 : 1);
    return continueIf(variables.assignVariable("lname", fromUtf8(printer->name)));
}

/// .setprnd: the printer that later jobs go to. Accepted: `$filerr` 1, `$poc1` 1 landscape or 2 portrait, `$poc2`
/// the paper code, `$exstat` and `$stav` the paper's height and width in millimetres.
[[nodiscard]] Action printerSetupDialog(InterpreterContext& context) {
    const auto& printers = refreshPrinterList();
    if (printers.empty()) return reportNoPrinter(context);
    Variables& variables = context.variables;
    variables.setNumber(SystemVariable::Filerr, 0);
    const auto printer = choosePrinter(printers);
    if (!printer || !selectPrinter(printer->name)) return Action::Continue;
    const int paper = paperCodeOf(printer->paper);
    auto [height, width] = paperMillimetres(paper);
    if (printer->landscape) std::swap(height, width);
    variables.setNumber(SystemVariable::Filerr, 1);
    variables.setNumber(SystemVariable::Poc1, printer->landscape ? kLandscape : kPortrait);
    variables.setNumber(SystemVariable::Poc2, paper);
    variables.setNumber(SystemVariable::Exstat, height);
    variables.setNumber(SystemVariable::Stav, width);
    return Action::Continue;
}

}  // namespace

void registerPrintDialogStatements(StatementRegistry& statements) {
    statements.add(".setprnp", printRangeDialog);
    statements.add(".setprnd", printerSetupDialog);
}

}  // namespace tuvak::inline commands
