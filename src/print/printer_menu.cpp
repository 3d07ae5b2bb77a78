#include "print/printer_menu.h"

#include <fmt/core.h>

#include <array>
#include <string>
#include <utility>

#include "interp/output_options.h"
#include "print/page_printer.h"
#include "print/printer_driver.h"
#include "runtime/code_page.h"
#include "runtime/error_report.h"
#include "runtime/settings.h"
#include "screen/dialogs.h"

namespace tuvak::inline print {
namespace {

constexpr std::string_view kTitle = "Parametry tisku";
constexpr char kLineBreak = '\x12';
constexpr int kPageDotsPerInch = 600;  ///< of the documents that a job hands the printer
constexpr int kThousandths = 1000;
constexpr int kLinesOfSix = 6;
constexpr int kLinesOfEight = 8;
constexpr int kColourPlanes = 1;

/// The paper's height and width in thousandths of an inch, by its code; A4 for the others.
std::pair<int, int> paperThousandths(int code) {
    switch (code) {
        case 1: return {11000, 8500};
        case 5: return {14000, 8500};
        case 8: return {16535, 11693};
        case 11: return {8268, 5827};
        default: return {11693, 8268};
    }
}

void warnNoPrinter() {
    std::ignore = showMessageBox(fromUtf8("Není nainstalována\x12žádná tiskárna\x12 nebo nelze standardně nastavit"),
                                 fromUtf8("Upozornění"), BoxIcon::Warning);
}

/// A print control record: a code and its argument; 255 ends the test.
struct ControlRecord {
    int code;
    int argument = 0;
};
enum ControlCode { Reset = 0, Pitch = 2, Bold = 3, Italic = 4, Underline = 5, Spacing = 15 };

constexpr std::array<ControlRecord, 36> kTestSteps{{
    {Reset},     {Spacing, 6}, {Pitch, 5},  {Pitch, 10},    {Pitch, 12}, {Pitch, 17},  {Pitch, 20}, {Bold, 1},
    {Pitch, 5},  {Pitch, 10},  {Pitch, 12}, {Pitch, 17},    {Pitch, 20}, {Italic, 1},  {Pitch, 5},  {Pitch, 10},
    {Pitch, 12}, {Pitch, 17},  {Pitch, 20}, {Underline, 1}, {Bold, 0},   {Spacing, 8}, {Pitch, 5},  {Pitch, 10},
    {Pitch, 12}, {Pitch, 17},  {Pitch, 20}, {Italic, 1},    {Bold, 1},   {Spacing, 6}, {Pitch, 5},  {Pitch, 10},
    {Pitch, 12}, {Pitch, 17},  {Pitch, 20}, {Underline, 0},
}};

/// Font n of the page: Courier New, bold for bit 0, italic for bit 1 and underlined for bit 2 of n - 1.
std::string fontDefinition(int number) {
    constexpr int kNormalWeight = 400;
    constexpr int kBoldWeight = 700;
    constexpr int kItalicStyle = 0x40;
    constexpr int kUnderlineStyle = 0x80;
    const bool bold = ((number - 1) & 1) != 0;
    const bool italic = ((number - 1) & 2) != 0;
    const bool underlined = ((number - 1) & 4) != 0;
    return fmt::format("\x02{{F{:05}{:05}{:05}{:05}{:05}{:05}{:05}Courier New}}", number, 0, 0,
                       bold ? kBoldWeight : kNormalWeight, 0, 0,
                       (italic ? kItalicStyle : 0) | (underlined ? kUnderlineStyle : 0));
}

}  // namespace

void showPrintParameters() {
    const PrinterDriver driver = printerDriver();
    if (driver.mode == PrintMode::None) {
        std::ignore = showMessageBox(fromUtf8("PRNx se nenašel nebo je prázdný"), fromUtf8(kTitle));
        return;
    }
    if (driver.isEscapePrinter()) {
        const int port = settings().print.portNumber;
        std::ignore =
            showMessageBox(fromUtf8(fmt::format("Souborový tisk{}na kanál: {} - LPT{}", kLineBreak, port, port + 1)),
                           fromUtf8(kTitle));
        return;
    }
    const auto printer = currentPrinter();
    if (!printer) return warnNoPrinter();
    const int across = driver.horizontalDots > 0 ? driver.horizontalDots : kPageDotsPerInch;
    const int down = driver.verticalDots > 0 ? driver.verticalDots : kPageDotsPerInch;
    auto [height, width] = paperThousandths(paperCodeOf(printer->paper));
    if (printer->landscape) std::swap(height, width);
    constexpr int kMillimetreScale = 254;
    constexpr int kMillimetreDivisor = 10000;
    const std::string text = fmt::format(
        "DPI vodorovně/svisle: {}/{}{}délka strany: {}.{:03}\", {} mm,{}počet řádků: {} 1/6\", {} 1/8\"{}"
        "počet barevných rovin: {}",
        across, down, kLineBreak, height / kThousandths, height % kThousandths,
        height * kMillimetreScale / kMillimetreDivisor, kLineBreak, height * kLinesOfSix / kThousandths,
        height * kLinesOfEight / kThousandths, kLineBreak, kColourPlanes);
    std::ignore = showMessageBox(fromUtf8(text), fromUtf8(fmt::format("{} - {}", kTitle, printer->name)));
}

void printTestPage() {
    if (printerDriver().mode == PrintMode::None) return;
    OutputOptions options;
    const auto job = openPagePrinter(options, std::string("Zkouška tisku"));
    if (!job || !job->beginPage()) return;
    std::string page;
    constexpr int kFaces = 8;
    for (int font = 1; font <= kFaces; ++font) page += fontDefinition(font);
    bool bold = false;
    bool italic = false;
    bool underlined = false;
    const std::string words = fromUtf8("Zkouška tisku");
    // The page has one pitch and one spacing; of the records, the faces and the underline show.
    for (const ControlRecord& step : kTestSteps) {
        if (step.code == Bold) bold = step.argument != 0;
        if (step.code == Italic) italic = step.argument != 0;
        if (step.code == Underline) underlined = step.argument != 0;
        if (step.code == Reset) bold = italic = underlined = false;
        if (step.code != Pitch) continue;
        const int font = 1 + (bold ? 1 : 0) + (italic ? 2 : 0) + (underlined ? 4 : 0);
        page += std::string("\x01\x00", 2) + static_cast<char>(font) + words + "\r\n";
    }
    if (job->write(page + "\r\f")) std::ignore = job->finish();
}

}  // namespace tuvak::inline print
