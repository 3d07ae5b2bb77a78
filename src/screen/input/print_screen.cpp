#include <fmt/core.h>

#include "graphics/jpeg_writer.h"
#include "runtime/files/file_operations.h"
#include "runtime/run_state.h"
#include "screen/input.h"
#include "screen/input/polling.h"
#include "screen/input_client.h"
#include "screen/screen_state.h"
#include "screen/shell/commands.h"
#include "screen/window_record.h"

namespace tuvak::inline screen {
namespace {

constexpr int kJpegQuality = 75;
constexpr int kLastFileNumber = 998;
constexpr int kKindOfDigitZero = 10;

void saveScreenAsJpeg() {
    const auto nameOf = [](int number) { return fmt::format("Pscr{:03}.jpg", number); };
    int number = 0;
    while (number < kLastFileNumber && fileExists(nameOf(number))) ++number;
    if (const auto bytes = encodeJpeg(currentWindowRecord().canvas.pixels(), kJpegQuality)) {
        leaveToRunState(writeWholeFile(nameOf(number), *bytes));
    }
}

}  // namespace

void printScreen(PrintScreen kind) {
    if (kind == PrintScreen::ToFile) return saveScreenAsJpeg();
    if (!inputClient().printScreen) return showUnavailableBox();
    if (!screenState().graphicScreen || kind == PrintScreen::Text) {
        return inputClient().printScreen(static_cast<int>(PrintScreen::Text));
    }
    // A graphic screen can be printed in several ways; a digit chooses.
    const KeyCode digit = getKeyRaw();
    if (digit >= '0' && digit <= '9') inputClient().printScreen(digit == '0' ? kKindOfDigitZero : digit - '0');
}

}  // namespace tuvak::inline screen
