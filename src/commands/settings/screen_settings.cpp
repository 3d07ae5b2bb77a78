/*
 * Carries out the statements that set up the text screen: the clock, the font, the colour
 * registers, frame lines, the window title, the progress bar and the configuration. A handler
 * reads its arguments from the statement line and answers with an Action that tells how the run
 * goes on. Choosing a font or reloading the configuration ends in one shared routine, which closes
 * the windows, installs the font and builds the screen again from the colour table. The settings
 * exist twice, as the run's own and as the configured ones, and the full reload updates both.
 */
#include <fmt/core.h>

#include <algorithm>

#include "commands/process_state.h"
#include "commands/settings/settings_statements.h"
#include "interp/configuration.h"
#include "interp/expressions.h"
#include "interp/placement.h"
#include "interp/scanner.h"
#include "runtime/error_report.h"
#include "runtime/files/file_errors.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "screen/box_drawing.h"
#include "screen/cursor.h"
#include "screen/input.h"
#include "screen/main_window.h"
#include "screen/palette.h"
#include "screen/progress.h"
#include "screen/screen_fonts.h"
#include "screen/screen_state.h"
#include "screen/text_metrics.h"
#include "screen/text_window.h"

namespace tuvak::inline commands {
namespace {

constexpr std::string_view kClockSample = "00:00:00";
constexpr int kTenthsPerPixel = 10;
constexpr int kFirstWindowOfProgram = 2;
constexpr int kBaseWindowIndex = 1;

/// .clock shows the clock in its usual place; arguments are accepted and not used.
[[nodiscard]] Action showClock(InterpreterContext& context) {
    // A clock that is already shown stays as it is, so this does not move one that was placed at
    // other coordinates.
    if (!clockIsShown()) setClock({.mode = ClockMode::TimeOfDay, .attribute = currentTextWindow().style.text});
    return context.line.previous() != ';' && statementRest(context) ? Action::NextLine : Action::Continue;
}

// Reads a number and the '#' that may follow it, which marks a value in pixels instead of cells.
std::optional<Coordinate> readClockCoordinate(InterpreterContext& context) {
    const auto argument = evalIntExpression(context);
    if (!argument) return std::nullopt;
    // Far beyond every screen, and small enough to be multiplied.
    constexpr int kFar = 100000;
    return Coordinate{std::clamp(argument->value, -kFar, kFar), context.line.accept('#')};
}

/// [prefix] row[#], column[#] [, colour]
[[nodiscard]] Action placeClock(InterpreterContext& context, ClockMode mode) {
    // The old clock goes before the arguments are read, so a statement that fails leaves no clock
    // on the screen.
    setClock({});
    const int prefix = operandPrefix(context);
    const auto row = readClockCoordinate(context);
    context.line.accept(',');
    const auto column = row ? readClockCoordinate(context) : std::nullopt;
    const ScreenState& screen = screenState();
    const auto colour = context.line.accept(',') ? evalIntExpression(context) : IntArgument{screen.defaultAttribute};
    if (!column || !colour) return Action::Failed;
    const auto attribute = static_cast<CellAttribute>(colour->value);

    const CellMetrics cell = screen.cell;
    // Corners count in tenths of a pixel from 0, cells from 1: 12# gives 120, and row 3 with a
    // cell height of 160 gives 320.
    Point corner{row->inPixels ? row->value * kTenthsPerPixel : (row->value - 1) * cell.height,
                 column->inPixels ? column->value * kTenthsPerPixel : (column->value - 1) * cell.width};
    if (prefix != 0) {
        // The sample stands in for the time, so that the alignment works with a text of the
        // clock's eight characters.
        corner = alignTextPosition(static_cast<unsigned>(prefix), *row, *column, kClockSample, attribute).position;
        corner.row -= cell.ascent();
    } else if (corner.row < 0 || corner.row > (screen.textSize.height - 1) * cell.height || corner.column < 0 ||
               corner.column > (screen.textSize.width - static_cast<int>(kClockSample.size())) * cell.width) {
        // All eight characters have to fit: on a screen of 80 columns the last column allowed is
        // 73, which lies 80 - 8 = 72 cells from the left edge.
        return fail(Error::ClockOffScreen);
    }
    setClock({mode, corner.row, corner.column, attribute});
    return Action::Continue;
}

/// Builds the screen anew after `installFonts`. The base window keeps its content where the cells keep their size.
template <typename InstallFonts>
[[nodiscard]] Action layScreenOut(InterpreterContext& context, InstallFonts installFonts) {
    showTextWindowStack();
    closeAllTextWindows();
    // A copy, not a reference, because the base window is compared with its former state after the
    // screen has been built anew.
    const TextWindow before = textWindow(kBaseWindowIndex);
    // The content is saved once the other windows are closed, so it holds the base window without
    // them, and before the new font can change the cells.
    const SavedArea content = saveScreenArea(before.edges.rect());
    installFonts();
    const auto& colours = context.settings().config.colourTable;
    initScreen(context.settings(), colours[Configuration::kBaseTextColour], colours[Configuration::kBaseFrameColour]);
    TextWindow& base = textWindow(kBaseWindowIndex);
    // Saved cells fit only an area of the same place and size, so after any change of the cell or
    // the edges the content and the cursor are not brought back.
    if (base.cell == before.cell && base.edges.rect() == before.edges.rect()) {
        restoreScreenArea(content);
        base.cursor = before.cursor;
    }
    return continueIf(!context.aborted());
}

/// .setfnt font, cell height [, further numbers] [, font file]
[[nodiscard]] Action setScreenFont(InterpreterContext& context) {
    constexpr int kSmallHeight = 8;
    constexpr int kMiddleHeight = 14;
    constexpr int kUsualHeight = 16;
    std::vector<int> numbers;
    std::string file;
    for (bool more = true; more && !context.aborted(); more = context.line.accept(',')) {
        // A quote starts the file name anywhere, a letter only from the third argument on; before
        // that a letter belongs to an expression, so the font and the height may come from
        // variables. The name ends the list.
        if (const int first = context.line.skipBlanks();
            isQuote(first) || (numbers.size() >= 2 && isAsciiLetter(first))) {
            file = readWordArgument(context).value_or("");
            break;
        }
        numbers.push_back(evalIntExpression(context).value_or(IntArgument()).value);
    }
    if (context.aborted()) return Action::Failed;
    if (!numbers.empty()) context.settings().screen.fontNumber = numbers[0];
    // Only the last three digits of the height count, without the sign: 1014 gives 14. The result
    // is kept within 8 to 64, so 5 becomes 8; a height of 0 or none at all gives 16.
    const int height = numbers.size() > 1 && numbers[1] != 0 ? std::clamp(std::abs(numbers[1] % 1000), kSmallHeight, 64)
                                                             : kUsualHeight;
    // Without a file the height picks one: 8 takes the first, 9 to 14 the second, anything higher
    // the third.
    if (file.empty()) file = height <= kSmallHeight ? "ega08.fnt" : height <= kMiddleHeight ? "ega14.fnt" : "vga16.fnt";
    return layScreenOut(context, [&] { installScreenFonts(context.settings(), file, height); });
}

// Sets one register; numbers outside the ranges below are ignored. Registers 20 to 39 are entries
// 0 to 19 of the colour table, so 23 changes entry 3. The base window's colours are taken from
// that table when the screen is next laid out.
void setVideoRegister(InterpreterContext& context, int number, int value) {
    constexpr int kBorder = 19;
    constexpr int kFirstColourWord = 20;
    constexpr int kCursor = 40;
    if (number == kCursor) {
        setCursorChar(value);
    } else if (number >= kFirstColourWord && number < kCursor) {
        context.settings().config.colourTable[static_cast<std::size_t>(number - kFirstColourWord)] =
            static_cast<CellAttribute>(value);
    } else if (number == kBorder) {
        setPaletteRegister(0, value);
    } else if (number >= 1 && number <= kTextColourCount && !screenState().graphicScreen) {
        // Registers count from 1 and the palette from 0, so register 1 is palette entry 0, the
        // same one that the border register sets.
        setPaletteRegister(number - 1, value);
    }
}

/// .video [register, value ...]
[[nodiscard]] Action setVideo(InterpreterContext& context) {
    if (context.line.previous() == ';' || !statementRest(context))
        return layScreenOut(context, [&] { chooseTextModeFont(context.settings()); });
    // The whole list is read before the first register is set, so an expression that fails changes
    // nothing.
    const auto values = readIntegers(context, kMaxTextLength);
    if (!values) return Action::Failed;
    // A last register without a value is left out: 2, 5, 3 sets register 2 only.
    for (std::size_t pair = 0; pair + 1 < values->size(); pair += 2)
        setVideoRegister(context, (*values)[pair], (*values)[pair + 1]);
    return Action::Continue;
}

[[nodiscard]] Action defineFont(InterpreterContext& context) {
    context.line.prescanStatement();
    context.line.skipBlanks();
    return context.aborted()                    ? Action::Failed
           : parseFontLine(context.line.rest()) ? Action::NextLine
                                                : fail(Error::BadFontFile);
}

/// .frame [r] description
[[nodiscard]] Action drawFrameLines(InterpreterContext& context) {
    StatementLine& line = context.line;
    line.prescanStatement();
    if (context.aborted()) return Action::Failed;
    const BoxOrigin origin = matchWordAtCursor(context, "r") ? BoxOrigin::Window : BoxOrigin::Screen;
    line.skipBlanks();
    const std::string text(line.text());
    // The drawing code walks through its copy of the line, while expressions are read from the
    // line itself. Both share the same positions, so each number is read by moving the line there
    // and handing back where it ended.
    const auto readPosition = [&](std::string_view, std::size_t& position) -> std::optional<int> {
        line.seek(position);
        const auto number = evalIntExpression(context);
        position = line.position();
        return number ? std::optional(number->value) : std::nullopt;
    };
    std::size_t position = line.position();
    const auto error = drawBoxLines(text, position, origin, readPosition);
    line.seek(position);
    return error ? fail(*error) : Action::NextLine;
}

/// The range of numbers cannot change while numbers exist.
[[nodiscard]] bool readConfiguration(InterpreterContext& context, const std::string& name, Settings& live) {
    NumberSettings& numbers = live.numbers;
    // Each guard holds the present value and puts it back on return, so what the file says about
    // these two has no effect on a running program.
    const ScopedValue limbCount(numbers.limbCount, numbers.limbCount);
    const ScopedValue use64Bit(numbers.use64Bit, numbers.use64Bit);
    if (loadConfigFile(name, live)) return true;
    // An aborted run gets no second error on top of the first.
    if (!context.aborted()) reportFileErrorByName(name, Error::FileNotFound);
    return false;
}

/// .init file: the configuration from now on, for later runs too.
[[nodiscard]] Action reloadConfiguration(InterpreterContext& context) {
    const auto name = readWordArgument(context);
    if (!name) return Action::Failed;
    setClock({});
    {
        // The configured settings stand in for the run's own within this block, since the key
        // assignments are loaded through the context. They are stored back only after the file was
        // read; on an early return the run's settings come back and the configured ones stay
        // unchanged.
        const ScopedValue live(context.settings(), configuredSettings());
        if (!readConfiguration(context, *name, context.settings())) return Action::Failed;
        context.settings().paths.configFile = *name;
        leaveToRunState(loadKeyAssignments(context.settings()));
        configuredSettings() = context.settings();
    }
    // The same file is now read into the run's own settings. The result is not tested here; an
    // abort shows in the answer of the layout at the end.
    leaveToRunState(readConfiguration(context, *name, context.settings()));
    context.settings().paths.configFile = *name;
    // The key assignments were loaded into the configured settings only, so the run gets them by
    // copy.
    context.settings().config.keyAssignments = configuredSettings().config.keyAssignments;
    return layScreenOut(context, [&] { chooseTextModeFont(context.settings()); });
}

/// .initx n, file: its values for this run, with the screen as it is.
[[nodiscard]] Action readConfigurationValues(InterpreterContext& context) {
    const auto mode = evalIntArgument(context);
    // The number only has to be there with a comma behind it; its value is not used.
    if (mode && mode->end != ',') return fail(Error::BadSeparator);
    const auto name = mode ? readWordArgument(context) : std::nullopt;
    return continueIf(name && readConfiguration(context, *name, context.settings()));
}

/// The title that the window had before a program gave it one.
std::optional<std::string>& keptTitle() { return commandsProcess().keptTitle; }

void restoreTitle() {
    // Taking the title out leaves nothing kept, so a second call does nothing and the next title
    // set by a program keeps the current one afresh.
    if (keptTitle()) setWindowTitle(*std::exchange(keptTitle(), std::nullopt));
}

/// .setwtext text; an empty one brings the system's title back.
[[nodiscard]] Action setTitle(InterpreterContext& context) {
    const auto title = scanStringArg(context);
    if (!title) return Action::Failed;
    if (title->text.empty()) {
        restoreTitle();
    } else {
        // Only the first change keeps the title; a second one would otherwise keep the program's
        // own text as the system's.
        if (!keptTitle()) keptTitle() = windowTitle();
        setWindowTitle(title->text);
    }
    return Action::Continue;
}

/// .termnum n: the number in the names of work files, with which the system's title ends.
[[nodiscard]] Action setStation(InterpreterContext& context) {
    constexpr int kHighestStation = 999;
    constexpr std::size_t kDigits = 3;
    const auto number = evalIntExpression(context);
    if (!number) return Action::Failed;
    if (number->value < 0 || number->value > kHighestStation) return fail(Error::BadNumber);
    setStationNumber(number->value);
    std::optional<std::string>& kept = keptTitle();
    std::string title = kept.value_or(windowTitle());
    // The last three characters give way to the number: a title ending in 001 ends in 007 for
    // station 7. A title shorter than that is replaced whole.
    title.replace(title.size() - std::min(title.size(), kDigits), kDigits, fmt::format("{:03}", number->value));
    // While a program's title is shown, the number goes into the kept one and appears when that is
    // restored.
    if (kept) {
        kept = title;
    } else {
        setWindowTitle(title);
    }
    return Action::Continue;
}

/// .init_bar numbers [, text]: starts the progress bar, whose total is the last number.
[[nodiscard]] Action startProgressBar(InterpreterContext& context) {
    int total = 0;
    std::string text;
    for (bool more = statementRest(context); more && !context.aborted(); more = context.line.accept(',')) {
        if (isQuote(context.line.skipBlanks())) {
            text = expandTextArgument(context).value_or("");
        } else {
            // Each number overwrites the one before: 5, 200 gives a total of 200.
            total = evalIntExpression(context).value_or(IntArgument()).value;
        }
    }
    if (!context.aborted()) startProgress(total, text);
    return Action::Continue;
}

}  // namespace

void registerScreenSettingStatements(StatementRegistry& statements) {
    statements.add(".clock", showClock);
    statements.add(".setclock", [](InterpreterContext& context) { return placeClock(context, ClockMode::TimeOfDay); });
    statements.add(".stopwatch", [](InterpreterContext& context) { return placeClock(context, ClockMode::Elapsed); });
    statements.add(".noclock", [](InterpreterContext&) {
        setClock({});
        return Action::Continue;
    });
    statements.add(".putwin", [](InterpreterContext&) {
        // The base window has index 1 and stays open.
        if (currentTextWindowIndex() >= kFirstWindowOfProgram) closeWindow();
        return Action::Continue;
    });
    statements.add({".setfnt", ".setfntw", ".setfnts"}, setScreenFont);
    statements.add(".video", setVideo);
    statements.add(".font", defineFont);
    statements.add(".frame", drawFrameLines);
    statements.add(".init", reloadConfiguration);
    statements.add(".initx", readConfigurationValues);
    statements.add(".setwtext", setTitle);
    statements.add(".termnum", setStation);
    statements.add(".init_bar", startProgressBar);
}

}  // namespace tuvak::inline commands
