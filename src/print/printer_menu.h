#pragma once

// The printer items of the window's menu: the parameters of the printer and a test page.

namespace tuvak::inline runtime {
struct PrintSettings;
}  // namespace tuvak::inline runtime

namespace tuvak::inline print {

/// A box with what channel 6 drives: no driver, the port of an escape printer, or the resolution, page length, lines
/// and colour planes of the current printer.
void showPrintParameters(const PrintSettings& print);

/// With a driver loaded, one page on the current printer, whatever the driver's mode: the words "Zkouška tisku" in the
/// pitches, spacings and faces that the test steps through.
void printTestPage();

}  // namespace tuvak::inline print
