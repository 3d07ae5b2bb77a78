/*
 * Opens, closes, frames and splits text windows, and places the program's main window. A statement
 * such as .win1( gathers its arguments in a WindowRequest, placeWindow turns them into a rectangle
 * in tenths of a pixel, and a WindowOpener puts the window up. The new window is then the current
 * one and receives its windowId, by which later statements find it through findTextWindow.
 * Factories such as opening and onWindow return handlers that differ only in their flags or
 * callbacks, and the register functions bind these to names.
 */
#include "commands/windows/window_statements.h"

#include <algorithm>

#include "commands/windows/window_arguments.h"
#include "interp/attribute_codes.h"
#include "interp/context.h"
#include "interp/placement.h"
#include "interp/registries.h"
#include "interp/scanner.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "screen/cell_output.h"
#include "screen/cursor.h"
#include "screen/frames.h"
#include "screen/main_window.h"
#include "screen/sub_windows.h"
#include "screen/translation.h"
#include "screen/virtual_area.h"

namespace tuvak::inline commands {
namespace {

using namespace window_flag;

constexpr int kHighestWindowNumber = 20;
/// A window that the program did not number gets this plus its place in the table.
constexpr int kFirstGivenNumber = kTextWindowCount;
/// The system's own boxes and menus need these.
constexpr int kReservedWindows = 5;
constexpr int kAreaValues = 4;
/// The number that programs get for a window that does not exist is shared with printing.
constexpr Error kNoSuchWindow = Error::PrintFailed;

/// What the statements that open a window say.
struct WindowRequest {
    int prefix = 0;
    std::vector<Coordinate> area;  ///< row, column, height, width
    // The defaults are fetched anew for each request. They stay in force for a plain window and
    // for a colour argument of 0 or -1.
    CellAttribute colour = screenState().defaultAttribute;
    CellAttribute frameColour = screenState().defaultFrameAttribute;
    std::string title;
    std::string bottomText;
};

/// Whether a colour and a comma stand at the scan position, and not the title.
[[nodiscard]] bool atFrameColour(InterpreterContext& context) {
    context.line.prescanToSeparatorList();
    context.line.skipBlanks();
    const std::string_view rest = context.line.rest();
    std::size_t end = 0;
    parseColourNumber(rest, end);
    // The comma must stand right behind the number: "14,Title" begins with a colour, "7 days" is a
    // title. This only looks ahead; readColour consumes the number afterwards.
    return end > 0 && rest.substr(end).starts_with(',');
}

[[nodiscard]] bool readColoursAndTexts(InterpreterContext& context, WindowRequest& request) {
    const auto readColour = [&](CellAttribute& colour) {
        const auto value = readCoordinate(context);
        if (value) colour = colourOr(value->value, colour);
        return value.has_value();
    };
    const auto readText = [&](std::string& text) {
        // A failed read and an empty text both give "" here, so the error state has to tell them
        // apart.
        text = readDisplayText(context, ')').value_or("");
        return !context.aborted();
    };
    StatementLine& line = context.line;
    if (!line.accept(',')) fail(Error::BadArgumentSyntax);
    if (context.aborted() || !readColour(request.colour)) return false;
    // The colour alone is enough. "7,Title" gives a colour and a title, "7,14,Title,Bottom" also a
    // frame colour and a bottom text.
    if (!line.accept(',')) return true;
    if (atFrameColour(context) && !(readColour(request.frameColour) && line.accept(','))) return false;
    return readText(request.title) && (!line.accept(',') || readText(request.bottomText));
}

[[nodiscard]] bool hasRoomForWindow(InterpreterContext& context) {
    // Five free places still pass, four are an error.
    if (freeTextWindowCount() < kReservedWindows) fail(Error::TooManyWindows);
    return !context.aborted();
}

std::optional<WindowRequest> readWindowRequest(InterpreterContext& context, bool titled) {
    // The prefix stands in front of the row, so it has to be read before the area.
    WindowRequest request{.prefix = operandPrefix(context)};
    auto area = readCoordinates(context, kAreaValues);
    if (!area || (titled && !readColoursAndTexts(context, request))) return std::nullopt;
    request.area = std::move(*area);
    // The bracket is checked before the room, and both before anything is opened.
    return closeArguments(context) && hasRoomForWindow(context) ? std::optional(request) : std::nullopt;
}

int extentOf(Coordinate length, int cell, int whole) {
    if (!length.inPixels) return resolveWindowExtent(length.value, cell, whole);
    // In pixels, 0 and negative lengths count back from the whole: with 6400 tenths, -20# gives
    // 6200 and 0# gives 6400.
    return lengthOf(length, cell) + (length.value <= 0 ? whole : 0);
}

Size sizeOf(const WindowRequest& request) {
    // In tenths of a pixel like the lengths it is added to, thus 17 pixels.
    constexpr int kScrollBarRoom = 170;
    const CellMetrics& cell = screenState().cell;
    const Size whole = currentWindowRecord().screenSize;
    const int extra = request.prefix & placement::kPlus ? kScrollBarRoom : 0;
    // A window is at least one cell in each direction. The room for the bars comes on top of that
    // and is not taken from the size asked for.
    return {std::max(cell.height, extentOf(request.area[2], cell.height, whole.height)) + extra,
            std::max(cell.width, extentOf(request.area[3], cell.width, whole.width)) + extra};
}

Rect placeWindow(const WindowRequest& request, bool onCells) {
    using namespace placement;
    const CellMetrics& cell = screenState().cell;
    const int prefix = request.prefix;
    const Rect reference = (prefix & kFamilyMask) == kInCurrentWindow ? currentTextWindow().edges.rect()
                                                                      : Rect::at({}, currentWindowRecord().screenSize);
    const auto start = [&](Coordinate given, int unit, int spare, int centred, int atFarEdge) {
        // Without a family sign a plain 0 means the same as 1; offsetOf alone would put it one
        // cell before the edge.
        const int offset = given.value == 0 && !(prefix & kFamilyMask) ? 0 : offsetOf(given, unit);
        // `spare` is what the window leaves free in the reference. With 4410 tenths, the far edge
        // adds 4410 and centring adds 2200, half of it rounded down to a whole pixel. The far edge
        // wins when both signs are set, and the given offset is added in either case.
        return offset + (prefix & atFarEdge ? spare : prefix & centred ? roundedDown(spare / 2, kTenthsPerPixel) : 0);
    };
    const Size size = sizeOf(request);
    Point corner = reference.corner() +
                   Point{start(request.area[0], cell.height, reference.height - size.height, kMiddle, kBottom),
                         start(request.area[1], cell.width, reference.width - size.width, kCentre, kRight)};
    // A single value in pixels, even the height, switches the rounding off for both coordinates of
    // the corner.
    if (onCells && std::ranges::none_of(request.area, &Coordinate::inPixels)) {
        corner = {roundedDown(corner.row, cell.height), roundedDown(corner.column, cell.width)};
    }
    return Rect::at(corner, size);
}

[[nodiscard]] bool openPlainWindow(const WindowRequest& request, unsigned flags) {
    if (!openTextWindow(placeWindow(request, true), request.colour, flags)) return false;
    // Takes no window, so it must follow a successful opening.
    setupVirtualArea();
    return true;
}

[[nodiscard]] bool openPlate(const WindowRequest& request, unsigned flags) {
    const ScreenUpdate update;
    // A plate keeps its exact corner, whereas the other openers ask for one on the cell grid.
    if (!openTextWindow(placeWindow(request, false), request.colour, flags, WindowFit::Exact)) return false;
    const auto draw = flags & kDialog ? drawDialogFrame : drawSideTitledFrame;
    draw(translateText(request.title), request.colour, request.frameColour);
    return true;
}

[[nodiscard]] bool openTitledWindow(const WindowRequest& request, unsigned flags) {
    return showTextWindow({.area = placeWindow(request, true),
                           .attribute = request.colour,
                           .flags = flags,
                           .frameAttribute = request.frameColour,
                           .title = request.title,
                           .bottomText = request.bottomText});
}

using WindowOpener = bool (*)(const WindowRequest&, unsigned flags);

/// .win(row,column,height,width) and .win1(row,column,height,width,colour,title[,bottom text]) with their kin.
StatementHandler opening(WindowOpener open, unsigned flags) {
    return [=](InterpreterContext& context) {
        showTextWindowStack();
        // The plain opener is recognised by its address and gets four numbers only. Whatever else
        // is passed, a lambda included, is read with colours and texts.
        const auto request = readWindowRequest(context, open != openPlainWindow);
        if (!request || !open(*request, flags) || context.aborted()) return Action::Failed;
        TextWindow& window = currentTextWindow();
        window.frame.scrollBarRoom = (request->prefix & placement::kPlus) != 0;
        // The window at place 3 gets kFirstGivenNumber + 3. The program finds the number in Strlen
        // and can give it to statements such as .rozni( or .zrus(.
        window.windowId = kFirstGivenNumber + currentTextWindowIndex();
        context.variables.setNumber(SystemVariable::Strlen, window.windowId);
        return Action::Continue;
    };
}

/// .newwin(...): a whole new screen; .oldwin() brings the present one back.
[[nodiscard]] Action openNewScreen(InterpreterContext& context) {
    constexpr int kLargestScreen = 4096;
    const auto request = readWindowRequest(context, true);
    if (!request) return Action::Failed;
    const PixelSize size = toPixels(sizeOf(*request));
    // Must come before the size is changed and initScreen runs, because it keeps the screen that
    // .oldwin() brings back.
    saveWholeScreen();
    // Each side is cut to 4096 pixels without an error.
    screenState().windowSize = {std::min(size.height, kLargestScreen), std::min(size.width, kLargestScreen)};
    initScreen(context.settings(), request->colour, request->frameColour);
    drawWindowTopSide(request->frameColour, translateText(request->title));
    drawWindowBottomSide(request->frameColour, translateText(request->bottomText));
    return Action::Continue;
}

/// The last argument of .okno: the sides and style of the frame, or the colour of a whole frame.
[[nodiscard]] bool readFrameLook(InterpreterContext& context, TitledWindow& window) {
    StatementLine& line = context.line;
    line.prescanTo(")");
    line.skipBlanks();
    std::string_view look = line.rest().substr(0, line.rest().find(')'));
    // Worked out before the look-up, which may shorten `look`. Without a bracket, `look` is the
    // whole rest of the line.
    const std::size_t end = line.position() + look.size();
    // A code counts only when nothing but blanks is left behind it. Otherwise the argument is read
    // as a colour, and the flags keep what they had.
    if (const auto flags = look.starts_with('<') ? std::nullopt : lookupTwoLetterCode(look);
        flags && trim(look).empty()) {
        window.flags = *flags;
        // Leaves the scan position at the bracket, which closeArguments expects next.
        line.seek(end);
        return true;
    }
    const auto colour = readCoordinate(context);
    if (colour) window.frameAttribute = colourOr(colour->value, screenState().defaultFrameAttribute);
    return colour.has_value();
}

/// .okno(number,row,column,height,width,colour,frame)
[[nodiscard]] Action openNumberedWindow(InterpreterContext& context) {
    constexpr int kNumbers = 6;
    showTextWindowStack();
    const auto values = readCoordinates(context, kNumbers);
    if (!values) return Action::Failed;
    const int number = values->front().value;
    if (number < 1 || number > kHighestWindowNumber) return fail(Error::BadArgumentList);
    // A number must be free, since findTextWindow looks windows up by it.
    if (findTextWindow(number) != kNoWindow) return fail(Error::BadArgument);

    const CellAttribute colour = colourOr(values->back().value, screenState().defaultAttribute);
    // The first value is the number and the last the colour, so the four between them are the
    // area. The request has no prefix, so it is placed from the corner of the screen.
    TitledWindow window{.area = placeWindow({.area = {values->begin() + 1, values->end() - 1}}, true),
                        .attribute = colour,
                        .frameAttribute = colour};
    if (!context.line.accept(',')) return fail(Error::BadArgumentSyntax);
    // The remaining arguments and the room are checked first, so a bad argument opens no window.
    if (!readFrameLook(context, window) || !closeArguments(context) || !hasRoomForWindow(context))
        return Action::Failed;

    const bool barred = (window.flags & kTopSide) && (window.flags & kBottomSide);
    if (usesPanels()) window.title = window.bottomText = " ";
    // With panels, a window that lacks its top or bottom side is opened directly, without the
    // frame colour and the texts.
    if (!(barred || !usesPanels() ? showTextWindow(window) : openTextWindow(window.area, colour, window.flags))) {
        return Action::Failed;
    }
    // Possible only now, when the new window is the current one.
    currentTextWindow().windowId = number;
    return Action::Continue;
}

void writeSide(unsigned side, std::string_view text) {
    const auto draw = side == kTopSide ? drawWindowTopSide : drawWindowBottomSide;
    // Applies only while no title alignment has been set; a set one wins for both kinds of frame.
    const Alignment usual = currentTextWindow().frame.fixed ? Alignment::Left : Alignment::Centred;
    draw(currentTextWindow().style.frame, translateText(text), screenState().titleAlignment.value_or(usual));
}

/// .horni(text) and .dolni(text)
StatementHandler writingSide(unsigned side) {
    return [=](InterpreterContext& context) {
        const auto text = readDisplayText(context, ')');
        if (!text || !closeArguments(context)) return Action::Failed;
        // The window gets the side first, and then the text is written on it.
        addWindowSide(side);
        writeSide(side, *text);
        return Action::Continue;
    };
}

/// .leva() and .prava()
StatementHandler drawingSide(void (*draw)(CellAttribute)) {
    return [=](InterpreterContext& context) {
        // The text between the brackets is read and dropped; it only has to be well formed.
        if (!readDisplayText(context, ')') || !closeArguments(context)) return Action::Failed;
        draw(currentTextWindow().style.frame);
        return Action::Continue;
    };
}

/// .writeside(n,text): the top side for a positive n, else the bottom one; 2 and -2 mean the base window.
[[nodiscard]] Action writeNumberedSide(InterpreterContext& context) {
    const auto which = readCoordinate(context);
    context.line.accept(',');
    const auto text = which ? readDisplayText(context, ')') : std::nullopt;
    if (!text || !closeArguments(context)) return Action::Failed;
    // A value of -2 writes on the bottom side of the base window, 1 on the top side of the current
    // one. The scope limits the change of window to this method.
    const TextWindowScope target(std::abs(which->value) == 2 ? kBaseWindow : currentTextWindowIndex());
    writeSide(which->value >= 1 ? kTopSide : kBottomSide, *text);
    return Action::NextLine;
}

/// A statement whose argument is the number of a window, or nothing.
StatementHandler onWindow(void (*withNumber)(int index), void (*without)()) {
    return [=](InterpreterContext& context) {
        showTextWindowStack();
        // The opening bracket belongs to the statement's name, so a closing one at this point
        // means that no number was given.
        if (context.line.accept(')')) {
            without();
            return Action::Continue;
        }
        const auto number = readClosedCoordinates(context, 1);
        if (!number) return Action::Failed;
        // Numbers below 1 are not looked up and end in the error. The callback receives the place
        // in the table, not the number that the program uses.
        const int index = number->front().value > 0 ? findTextWindow(number->front().value) : kNoWindow;
        if (index == kNoWindow) return fail(kNoSuchWindow);
        withNumber(index);
        return Action::Continue;
    };
}

void hideWindow(int index) {
    // hideTextWindow takes no index and works on the current window, so the selection has to come
    // first.
    selectTextWindow(index);
    hideTextWindow();
}

void removeWindow(int index) {
    // The base window cannot be removed this way; the request is passed over without an error.
    if (index <= kBaseWindow) return;
    selectTextWindow(index);
    closeWindow();
}

void removeNewestWindow() {
    // With no window left to close, the statement does nothing and still succeeds.
    if (!textWindows().creationOrder.empty()) removeWindow(textWindows().creationOrder.back());
}

/// .gopos(x,y) in pixels: -1 centres the main window and -2 puts it against the far edge.
[[nodiscard]] Action placeMainWindow(InterpreterContext& context) {
    const auto place = readClosedCoordinates(context, 2);
    if (!place) return Action::Failed;
    const PixelSize spare = roomBesideMainWindow();
    // With 600 pixels of room, -1 gives 300, -2 gives 600 and 40 stays 40.
    const auto along = [](int given, int room) { return given == -1 ? room / 2 : given == -2 ? room : given; };
    // The statement names x first and the position takes the row first, so the two indexes are
    // crossed.
    moveMainWindow({along((*place)[1].value, spare.height), along((*place)[0].value, spare.width)});
    return Action::Continue;
}

[[nodiscard]] Action hideMainWindow(InterpreterContext& context) {
    // Read without readDisplayText, so colour tags in the tip are not expanded here.
    const auto tip = scanStringArg(context);
    if (tip) hideMainWindowToTray(tip->text);
    return continueIf(tip.has_value());
}

/// .winsize(top,left,bottom,right): the margins between the window's outline and its text.
[[nodiscard]] Action setMargins(InterpreterContext& context) {
    const auto margins = readClosedCoordinates(context, kAreaValues);
    if (!margins) return Action::Failed;
    TextWindow& window = currentTextWindow();
    const Rect& outer = window.outer;
    // Measured from the outline and not from the present edges, so repeating the statement does
    // not add up. With a cell height of 160, a top margin of 1 moves the edge by 160 tenths and 5#
    // by 50.
    window.edges = {outer.top + lengthOf((*margins)[0], window.cell.height),
                    outer.left + lengthOf((*margins)[1], window.cell.width),
                    outer.bottom() - lengthOf((*margins)[2], window.cell.height),
                    outer.right() - lengthOf((*margins)[3], window.cell.width)};
    // The old position may lie outside the new edges, so writing starts again at the home
    // position.
    window.cursor = window.home();
    restoreCursorPos();
    return Action::Continue;
}

/// .scroll rows,columns
[[nodiscard]] Action scrollContent(InterpreterContext& context) {
    const auto view = readCoordinates(context, 2);
    if (!view) return Action::Failed;
    const CellMetrics& cell = currentTextWindow().cell;
    // Both values are lengths and not positions: with a cell height of 160, 3 rows make 480
    // tenths, and 0 stays 0.
    scrollVirtualArea({lengthOf((*view)[0], cell.height), lengthOf((*view)[1], cell.width)});
    return Action::Continue;
}

/// .subwin({top,left,bottom,right},...) in per cent of the current window.
[[nodiscard]] Action splitWindow(InterpreterContext& context) {
    constexpr std::size_t kMostParts = 31;
    StatementLine& line = context.line;
    std::vector<Edges> parts;
    do {
        // Tested before a part is added, so 31 parts pass and a 32nd is an error.
        if (!line.accept('{') || parts.size() == kMostParts) return fail(Error::BadSubWindow);
        Edges& part = parts.emplace_back();
        // The edges are filled in the order in which they are written, and only the last one is
        // closed by a brace instead of a comma.
        for (int* edge : {&part.top, &part.left, &part.bottom, &part.right}) {
            const auto value = readCoordinate(context);
            if (!value) return Action::Failed;
            if (!line.accept(edge == &part.right ? '}' : ',')) return fail(Error::BadSubWindow);
            *edge = std::clamp(value->value, 0, 100);
        }
    } while (line.accept(','));
    // The window is split only after the whole list has been read, so a faulty list changes
    // nothing.
    if (!line.accept(')')) return fail(Error::BadSubWindow);
    splitTextWindow(parts);
    return Action::Continue;
}

[[nodiscard]] Action choosePart(InterpreterContext& context) {
    const auto part = readClosedCoordinates(context, 1);
    if (!part) return Action::Failed;
    // Success ends the line with NextLine; a part that cannot be chosen is an error.
    return switchSubWindow(part->front().value) ? Action::NextLine : fail(Error::BadSubWindow);
}

[[nodiscard]] Action setShadowColour(InterpreterContext& context) {
    const auto colour = readCoordinate(context);
    // There is no default here: 0 and -1 are stored as they are, unlike in the arguments that go
    // through colourOr.
    if (colour) screenState().shadowAttribute = static_cast<CellAttribute>(colour->value);
    return continueIf(colour.has_value());
}

StatementHandler doing(void (*action)()) {
    // Reads nothing from the line, so it suits only statements without arguments.
    return [=](InterpreterContext&) {
        action();
        return Action::Continue;
    };
}

// The names contain the opening bracket, so the handlers start at the first argument. The names
// with an s in front add kShadow to the flags of their plain counterparts.
void registerOpeningStatements(StatementRegistry& statements) {
    statements.add(".win(", opening(openPlainWindow, 0));
    statements.add(".swin(", opening(openPlainWindow, kShadow));
    statements.add({".win1(", ".winw3("}, opening(openTitledWindow, kAllSides | kSingleFrame));
    statements.add(".win2(", opening(openTitledWindow, kAllSides | kDoubleFrame));
    statements.add(".wino(", opening(openTitledWindow, kAllSides | kBarFrame));
    statements.add(".swin1(", opening(openTitledWindow, kAllSides | kSingleFrame | kShadow));
    statements.add(".swin2(", opening(openTitledWindow, kAllSides | kDoubleFrame | kShadow));
    statements.add(".swino(", opening(openTitledWindow, kAllSides | kBarFrame | kShadow));
    statements.add(".winw(", opening(
                                 [](const WindowRequest& request, unsigned flags) {
                                     // Asked each time the statement runs and not once at
                                     // registration, so the flag follows the current state of the
                                     // screen.
                                     return openTitledWindow(request,
                                                             flags | (usesFontSlots() ? kPanelInFullGraphics : 0));
                                 },
                                 kAllSides | kSingleFrame));
    statements.add(".winw1(", opening(openPlate, kSideTitled));
    statements.add(".winw2(", opening(openPlate, kDialog));
    statements.add(".okno(", openNumberedWindow);
    statements.add(".newwin(", openNewScreen);
    statements.add(".oldwin()", doing(restoreSavedScreen));
    statements.add(".setshadow", setShadowColour);
}

}  // namespace

void registerWindowStatements(StatementRegistry& statements) {
    registerOpeningStatements(statements);
    statements.add(".horni(", writingSide(kTopSide));
    statements.add(".dolni(", writingSide(kBottomSide));
    statements.add(".leva(", drawingSide(drawWindowLeftSide));
    statements.add(".prava(", drawingSide(drawWindowRightSide));
    statements.add(".writeside(", writeNumberedSide);

    // The first function serves a given number, the second empty brackets: .rozni() raises the
    // next window, .zhasni() hides the current one and .zrus() closes the newest.
    statements.add(".rozni(", onWindow(raiseTextWindow, raiseNextTextWindow));
    statements.add(".zhasni(", onWindow(hideWindow, hideTextWindow));
    statements.add(".zrus(", onWindow(removeWindow, removeNewestWindow));
    statements.add(".stpwin", doing(closeAllTextWindows));
    statements.add(".winsize(", setMargins);
    statements.add(".scroll", scrollContent);
    statements.add(".subwin(", splitWindow);
    statements.add(".getwin(", choosePart);

    statements.add(".gomin", doing(minimizeMainWindow));
    statements.add(".gomax", doing(maximizeMainWindow));
    statements.add(".gomid", doing(restoreMainWindow));
    statements.add(".gowin", doing(fitMainWindowToScreen));
    statements.add(".setfocus", doing(bringMainWindowToFront));
    statements.add(".gonone", hideMainWindow);
    statements.add(".gopos(", placeMainWindow);
}

}  // namespace tuvak::inline commands
