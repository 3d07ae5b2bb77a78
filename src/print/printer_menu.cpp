/*
 * Answers two menu items: a box that describes what the loaded driver prints to, and a test page.
 * Both work on a copy from printerDriver(), whose mode decides whether there is anything to show
 * or print. For the test page, printDrawnPage is handed drawTestPage, which walks through
 * kTestSteps; a TestFont gathers the effect of the records, and a pitch record also draws a line
 * with what is set by then.
 */
#include "print/printer_menu.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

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

void warnNoPrinter() {
    // \x12 breaks the lines. A hex escape in a literal takes in all hex digits that follow, so a
    // word starting with a to f must not stand right behind it.
    std::ignore = showMessageBox(fromUtf8("Není nainstalována\x12žádná tiskárna\x12 nebo nelze standardně nastavit"),
                                 fromUtf8("Upozornění"), BoxIcon::Warning);
}

/// A print control record: a code and its argument; 255 ends the test.
struct ControlRecord {
    int code;
    int argument = 0;
};
enum ControlCode { Reset = 0, Pitch = 2, Bold = 3, Italic = 4, Underline = 5, Spacing = 15 };

// 25 of the records are pitches, so the page has 25 lines in groups of five: plain, bold, bold
// italic, italic underlined, and all three. Settings carry over between groups, so the order
// matters; the fourth group is at 8 lines to the inch, the rest at 6.
constexpr std::array<ControlRecord, 36> kTestSteps{{
    {Reset},     {Spacing, 6}, {Pitch, 5},  {Pitch, 10},    {Pitch, 12}, {Pitch, 17},  {Pitch, 20}, {Bold, 1},
    {Pitch, 5},  {Pitch, 10},  {Pitch, 12}, {Pitch, 17},    {Pitch, 20}, {Italic, 1},  {Pitch, 5},  {Pitch, 10},
    {Pitch, 12}, {Pitch, 17},  {Pitch, 20}, {Underline, 1}, {Bold, 0},   {Spacing, 8}, {Pitch, 5},  {Pitch, 10},
    {Pitch, 12}, {Pitch, 17},  {Pitch, 20}, {Italic, 1},    {Bold, 1},   {Spacing, 6}, {Pitch, 5},  {Pitch, 10},
    {Pitch, 12}, {Pitch, 17},  {Pitch, 20}, {Underline, 0},
}};

/// What the control records of the test page have set: the pitch, the spacing and the face of its lines.
struct TestFont {
    int hundredthsPerInch = 1000;  ///< characters to the inch, in hundredths
    int linesPerInch = 6;
    bool bold = false;
    bool italic = false;
    bool underlined = false;

    void apply(const ControlRecord& record) {
        constexpr int kHundredths = 100;
        constexpr int kTightSpacingFrom = 7;
        switch (record.code) {
            case Reset: *this = {}; break;
            case Pitch:
                // Values above 99 are hundredths already.
                hundredthsPerInch = record.argument > kHundredths - 1 ? record.argument : record.argument * kHundredths;
                break;
            case Bold: bold = record.argument != 0; break;
            case Italic: italic = record.argument != 0; break;
            case Underline: underlined = record.argument != 0; break;
            case Spacing: linesPerInch = record.argument < kTightSpacingFrom ? kLinesOfSix : kLinesOfEight; break;
            default: break;
        }
    }
};

/// "Zkouška tisku" once for each pitch record, in the pitch, spacing and face that the records have set so far, each
/// line below the one before.
bool drawTestPage(PageSurface& surface) {
    constexpr int kHundredths = 100;
    constexpr int kBaseLineQuarters = 3;
    constexpr int kUnderlineBelow = 8;  ///< dots of 1/600 inch below the base line
    constexpr int kUnderlineDots = 600;
    constexpr int kPenDots = 300;
    const int dotsPerInch = surface.geometry().dotsPerInch;
    // UTF-16 makes size() the number of characters here, 13, which the underline's width needs; in
    // UTF-8 the š would count twice.
    const std::u16string words = u"Zkouška tisku";
    TestFont font;
    int top = 0;
    for (const ControlRecord& step : kTestSteps) {
        font.apply(step);
        if (step.code != Pitch) continue;
        TextStyle style;
        style.bold = font.bold;
        style.italic = font.italic;
        // At 600 dots to the inch, pitch 17 gives 60000 / 1700 = 35 dots. The lower bound of 1
        // keeps a pitch of 0 from dividing by zero.
        style.cellWidth = dotsPerInch * kHundredths / std::max(font.hundredthsPerInch, 1);
        style.lineHeight = dotsPerInch / font.linesPerInch;
        // Three quarters down the line: of 100 dots, at 600 to the inch and 6 lines, the base line
        // lies at 75. Points are given as row, then column.
        const int baseLine = top + style.lineHeight * kBaseLineQuarters / 4;
        surface.drawText({baseLine, 0}, words, style);
        if (font.underlined) {
            const int y = baseLine + kUnderlineBelow * dotsPerInch / kUnderlineDots;
            const int width = static_cast<int>(words.size()) * style.cellWidth;
            // The pen is 2 dots wide at 600 to the inch, and the lower bound keeps it from
            // vanishing below 300.
            surface.drawLine({y, 0}, {y, width}, std::max(1, dotsPerInch / kPenDots), style.colour);
        }
        top += style.lineHeight;
    }
    return true;
}

}  // namespace

void showPrintParameters(const PrintSettings& print) {
    const PrinterDriver driver = printerDriver();
    if (driver.mode == PrintMode::None) {
        std::ignore = showMessageBox(fromUtf8("PRNx se nenašel nebo je prázdný"), fromUtf8(kTitle));
        return;
    }
    if (driver.isEscapePrinter()) {
        // The port comes from the settings, not from the driver's own port field.
        const int port = print.portNumber;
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
    // Swapped so that height is the page length as it is printed, which the line counts below rest
    // on.
    if (printer->landscape) std::swap(height, width);
    constexpr int kMillimetreScale = 254;
    constexpr int kMillimetreDivisor = 10000;
    // All in whole numbers: a height of 11693 thousandths shows as 11.693", 297 mm, 70 lines at
    // 1/6" and 93 at 1/8".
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
    std::ignore = printDrawnPage("Zkouška tisku", drawTestPage);
}

}  // namespace tuvak::inline print
