/*
 * Clears text windows, switches output off and on, loads translations and opens windows on the
 * desktop. The window statements share one path: scanNumbers takes the leading numbers, the
 * handler builds a ChildWindowRequest from them, and openDesktopWindow reads the title and creates
 * the window. Operands are consumed from left to right, so these steps cannot change places. The
 * translations outlive the statement that loads them, until the next .translate or a reset clears
 * them.
 */
#include <array>

#include "commands/system/system_statements.h"
#include "interp/context.h"
#include "interp/expressions.h"
#include "interp/line_source.h"
#include "interp/placement.h"
#include "interp/scanner.h"
#include "runtime/coded_text.h"
#include "runtime/files/file_block.h"
#include "runtime/files/file_errors.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "screen/cell_output.h"
#include "screen/channels.h"
#include "screen/child_window.h"
#include "screen/cursor.h"
#include "screen/frames.h"
#include "screen/text_window.h"
#include "screen/translation.h"

namespace tuvak::inline commands {
namespace {

[[nodiscard]] Action clearScreen(InterpreterContext&) {
    showTextWindowStack();
    clearTextWindow();
    return Action::Continue;
}

// Draws one side of the frame again with an empty text. Any side other than kTopSide is taken for
// the bottom one.
void eraseSideText(int window, unsigned side) {
    {
        const TextWindowScope scope(window);
        // Saves the cursor of the window just selected, so it must come after the scope above.
        // Both are undone in reverse order at the end of the block, the cursor first and then the
        // choice of window.
        const ScopedValue cursor(currentTextWindow().cursor, currentTextWindow().cursor);
        const CellAttribute attribute = currentTextWindow().style.frame;
        if (side == window_flag::kTopSide) {
            drawWindowTopSide(attribute, {});
        } else {
            drawWindowBottomSide(attribute, {});
        }
    }
    // Stands outside the block because the caller's window has to be current again before the
    // cursor is put back.
    restoreCursorPos();
}

/// cls(n): fills the window with the character n. The numbers from 991 on clear something else.
[[nodiscard]] Action clearByNumber(InterpreterContext& context) {
    // The values count on from the given ones: BaseBottom is 992, CurrentBottom 994, Messages 995
    // and KeepFill 999.
    enum { BaseTop = 991, BaseBottom, CurrentTop, CurrentBottom, Messages, MessagesToo = 998, KeepFill };
    const std::optional<IntArgument> number = evalIntExpression(context);
    if (!number) return Action::Failed;
    context.line.accept(')');
    // Comes after the evaluation, so a bad argument leaves the screen untouched.
    showTextWindowStack();
    switch (number->value) {
        case BaseTop: eraseSideText(kBaseWindow, window_flag::kTopSide); break;
        case BaseBottom: eraseSideText(kBaseWindow, window_flag::kBottomSide); break;
        case CurrentTop: eraseSideText(currentTextWindowIndex(), window_flag::kTopSide); break;
        case CurrentBottom: eraseSideText(currentTextWindowIndex(), window_flag::kBottomSide); break;
        case Messages:
        case MessagesToo: writeToChannel(channel::kMessage, {}); break;
        default:
            // A blank is stored as '\0', and other numbers are cut down to a char: 65 and 321 both
            // give 'A'. The character stays in the window's style, which is why KeepFill can clear
            // with it later.
            currentTextWindow().style.fillChar = number->value == ' ' ? '\0' : static_cast<char>(number->value);
            [[fallthrough]];
        case KeepFill: clearTextWindow();
    }
    return Action::Continue;
}

// The flag is captured by value, since the handler lives on in the registry after this function
// has returned.
StatementHandler suppressingOutput(bool quiet) {
    return [quiet](InterpreterContext& context) {
        context.settings().run.quiet = quiet;
        return Action::Continue;
    };
}

// On success the file is left open in the caller's FileBlock; on failure the error is reported
// under the name as it was given.
[[nodiscard]] bool openNamedFile(InterpreterContext& context, FileBlock& file) {
    const std::optional<StringArgument> name = scanStringArg(context, ' ');
    if (!name) return false;
    if (!files::openText(file, name->text)) reportFileErrorByName(name->text, Error::CannotOpenFile);
    return file.isOpen();
}

/// .settxt: nothing uses its text any more, but programs still learn here that the file is missing.
[[nodiscard]] Action checkTextFile(InterpreterContext& context) {
    FileBlock file;
    return continueIf(openNamedFile(context, file));
}

/// .translate n, file: the file holds groups of a text and its translations, parted by empty lines.
[[nodiscard]] Action loadTranslations(InterpreterContext& context) {
    constexpr std::size_t kLongestText = 255;
    // Runs before the operands are read, so a failed .translate leaves no translations at all.
    clearTranslations();
    const std::optional<IntArgument> language = evalIntExpression(context);
    context.line.accept(',');
    FileBlock file;
    if (!language || !openNamedFile(context, file)) return Action::Failed;

    std::string source;
    int index = 0;
    // The index is the line's place in its group, 0 being the source text, and an empty line sets
    // it back to 0. For language 2, the group Yes, Ja, Oui adds the pair Yes and Oui; a group with
    // too few lines adds nothing.
    for (std::string line; readSourceLine(file, line); index = line.empty() ? 0 : index + 1) {
        if (index == 0) source = line;
        // A text of more than 255 bytes on either side drops that pair only, and reading goes on.
        if (index == language->value && !line.empty() && std::max(source.size(), line.size()) <= kLongestText) {
            addTranslation(source, line);
        }
    }
    return Action::Continue;
}

/// Reads so many numbers, each with a comma behind it.
template <std::size_t Count>
std::optional<std::array<int, Count>> scanNumbers(InterpreterContext& context) {
    std::array<int, Count> numbers{};
    for (int& number : numbers) {
        const std::optional<IntArgument> value = evalIntArgument(context);
        // The syntax error is raised only if a value was read but no comma follows; a failed
        // evaluation just ends the scan. The last number needs its comma too, because the title
        // comes behind it.
        if (value && value->end != ',') fail(Error::BadArgumentSyntax);
        if (!value || value->end != ',') return std::nullopt;
        // Limits the number to 65535 either way, so 100000 becomes 65535.
        number = std::clamp<int>(value->value, -UINT16_MAX, UINT16_MAX);
    }
    return numbers;
}

// Expects the numbers to have been consumed already, as the title is whatever stands before the
// closing bracket.
[[nodiscard]] Action openDesktopWindow(InterpreterContext& context, const ChildWindowRequest& request) {
    const std::optional<StringArgument> title = scanStringArg(context, ')');
    if (!title) return Action::Failed;
    return createChildWindow(request, title->text) ? Action::NextLine : fail(Error::TooManyWindows);
}

/// winwin(kind, row, column, height, width, title), in pixels.
[[nodiscard]] Action openPlainWindow(InterpreterContext& context) {
    const auto numbers = scanNumbers<5>(context);
    if (!numbers) return Action::Failed;
    const auto [kind, row, column, height, width] = *numbers;
    const TextWindow& window = currentTextWindow();
    return openDesktopWindow(
        context,
        {.area = {row, column, height, width}, .attribute = window.style.text, .frameAttribute = window.style.frame});
}

// The two differ only in how the width in pixels is worked out.
enum class CellWindow { Editor, Grid };

/// ediwin( and grdwin([placement] kind, row, column, height, width, colour, frame colour, title), in cells.
StatementHandler openingCellWindow(CellWindow windowKind) {
    return [windowKind](InterpreterContext& context) {
        constexpr int kTenths = 10;
        constexpr int kGridMargin = 4;
        const int placementFlags = operandPrefix(context);
        const auto numbers = scanNumbers<7>(context);
        if (!numbers) return Action::Failed;
        const auto [kind, row, column, height, width, colour, frameColour] = *numbers;
        // Integer division drops the remainder: a stored height of 165 gives 16.
        const int cellHeight = screenState().cell.height / kTenths;
        const int cellWidth = screenState().cell.width / kTenths;
        // A grid gets one pixel more per column and a fixed margin. With cells 8 wide and a width
        // of 20 it takes 9 * 20 + 4 = 184 pixels, an editor 160.
        const int pixelWidth =
            windowKind == CellWindow::Grid ? (cellWidth + 1) * width + kGridMargin : cellWidth * width;
        return openDesktopWindow(context,
                                 {.area = {row * cellHeight, column * cellWidth, height * cellHeight, pixelWidth},
                                  .attribute = static_cast<CellAttribute>(colour),
                                  .frameAttribute = static_cast<CellAttribute>(frameColour),
                                  .placementFlags = placementFlags,
                                  .kind = ChildWindowKind::Panel});
    };
}

}  // namespace

void registerConsoleStatements(StatementRegistry& statements) {
    statements.add("cls", clearScreen);
    statements.add("cls(", clearByNumber);
    // The argument is the quiet flag, so "off" passes true.
    statements.add("off", suppressingOutput(true));
    statements.add("on", suppressingOutput(false));
    statements.add(".settxt", checkTextFile);
    statements.add(".translate", loadTranslations);
    statements.add("winwin(", openPlainWindow);
    statements.add("ediwin(", openingCellWindow(CellWindow::Editor));
    statements.add("grdwin(", openingCellWindow(CellWindow::Grid));
    resetRegistry().add([](InterpreterContext&) { clearTranslations(); });
}

}  // namespace tuvak::inline commands
