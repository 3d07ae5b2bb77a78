#include <algorithm>

#include "commands/windows/window_arguments.h"
#include "commands/windows/window_statements.h"
#include "interp/context.h"
#include "interp/flow.h"
#include "interp/line_source.h"
#include "interp/registries.h"
#include "interp/scanner.h"
#include "runtime/files/file_errors.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "screen/button_bar.h"
#include "screen/cell_output.h"
#include "screen/drawing.h"
#include "screen/frames.h"
#include "screen/shell/picture_files.h"
#include "screen/translation.h"
#include "screen/window_menu.h"

namespace tuvak::inline commands {
namespace {

constexpr std::size_t kLongestBarName = 7;
constexpr CellAttribute kButtonColour = makeAttribute(colour::kBlack, colour::kLightGrey);

/// The line behind .btb: row,column,height,width[,colour[,title]]. A size with "+" is also the step to the next
/// button, unless another size follows "|".
struct BarGeometry {
    Rect firstButton;
    Point step;
    CellAttribute colour = kButtonColour;
    std::string title;
};

[[nodiscard]] bool readSizeAndStep(InterpreterContext& context, int cell, int& size, int& step) {
    context.line.accept(',');
    const bool steps = context.line.accept('+');
    const auto first = readCoordinate(context);
    const auto second = first && context.line.accept('|') ? readCoordinate(context) : first;
    if (!second) return false;
    size = lengthOf(*second, cell);
    step = steps ? lengthOf(*first, cell) : 0;
    return true;
}

std::optional<BarGeometry> readGeometry(InterpreterContext& context, std::string_view text) {
    const ScopedValue interrupted(context.line, context.line);
    context.line.load(text);
    const CellMetrics& cell = screenState().cell;
    const auto corner = readCoordinates(context, 2);
    BarGeometry geometry;
    Rect& button = geometry.firstButton;
    if (!corner || !readSizeAndStep(context, cell.height, button.height, geometry.step.row) ||
        !readSizeAndStep(context, cell.width, button.width, geometry.step.column)) {
        return std::nullopt;
    }
    button.top = offsetOf((*corner)[0], cell.height);
    button.left = offsetOf((*corner)[1], cell.width);
    if (geometry.step == Point{}) geometry.step.column = button.width;
    if (context.line.accept(',')) {
        geometry.colour = colourOr(readCoordinate(context).value_or(Coordinate{}).value, kButtonColour);
    }
    if (context.line.accept(',')) geometry.title = readDisplayText(context).value_or("");
    return context.aborted() ? std::nullopt : std::optional(geometry);
}

/// Cuts "(row,column,height,width)" off the end of an item's line.
std::optional<Rect> takeOwnArea(std::string_view& text) {
    const std::size_t open = text.rfind('(');
    if (!text.ends_with(')') || open == text.npos) return std::nullopt;
    std::array<int, 4> values{};
    std::size_t position = open + 1;
    for (int& value : values) {
        const std::size_t start = position;
        value = parseColourNumber(text, position);
        if (position == start || text[position++] != (&value == &values.back() ? ')' : ',')) return std::nullopt;
    }
    text = trimRight(text.substr(0, open));
    const CellMetrics& cell = screenState().cell;
    return Rect{(values[0] - 1) * cell.height, (values[1] - 1) * cell.width, values[2] * cell.height,
                values[3] * cell.width};
}

/// An item and what its face shows.
struct Button {
    ButtonBarItem item;
    std::string caption;
    Picture picture;
};

std::optional<Picture> readButtonPicture(std::string_view name) {
    const auto image = loadBitmapFile(name);
    if (!image) {
        reportFileErrorByName(name, Error::FileNotFound);
        return std::nullopt;
    }
    Picture picture({image->size.height, image->size.width});
    std::ranges::copy(image->pixels, picture.row(0));
    return picture;
}

std::optional<Button> readButton(std::string_view text, Rect nextPlace) {
    text = trim(text);
    if (text.empty()) return Button{.item = {.area = nextPlace, .kind = ButtonKind::Separator}};
    const auto ownArea = takeOwnArea(text);
    ButtonKind kind = text.starts_with('!')   ? ButtonKind::Push
                      : text.starts_with('+') ? ButtonKind::Tab
                                              : ButtonKind::Plain;
    if (ownArea && text.starts_with('#')) kind = ButtonKind::Picture;
    if (kind != ButtonKind::Plain) text.remove_prefix(1);

    auto line = parseMenuItemLine(text);
    if (!line) {
        fail(Error::BadMenuDefinition);
        return std::nullopt;
    }
    if (ownArea && kind == ButtonKind::Plain && line->text.empty()) kind = ButtonKind::HotArea;
    if (ownArea && (kind == ButtonKind::Plain || kind == ButtonKind::Picture))
        line->pictureFile = std::exchange(line->text, {});
    Button button{{ownArea.value_or(nextPlace), kind, line->hint, line->action, line->key}, translateText(line->text)};
    expandCodeTags(button.caption);
    if (!line->pictureFile.empty()) {
        auto picture = readButtonPicture(line->pictureFile);
        if (!picture) return std::nullopt;
        button.picture = std::move(*picture);
    }
    return button;
}

void drawFace(const Button& button, CellAttribute colour) {
    const Rect area = button.item.area;
    if (button.item.kind == ButtonKind::Separator || button.item.kind == ButtonKind::HotArea) return;
    colour = completedAttribute(colour, currentTextWindow().style.text);
    clearInWindow(area, colour);
    const TextExtent extent = measureText(button.caption, colour);
    drawTextAt({area.top + (area.height - extent.height()) / 2 + extent.ascent, area.left}, button.caption, colour,
               {.layout = {.limit = area.width, .alignment = Alignment::Centred}, .keepCursor = true});

    const PixelRect face = toPixels(area);
    const PixelSize size = button.picture.size();
    const PixelPoint cut{(size.height - face.height) / 2, (size.width - face.width) / 2};
    drawPicture(button.picture, PixelRect::at(cut, face.size()), face.corner());
}

/// A bar with a title lies on a plate of its own, which has the title at its left.
[[nodiscard]] bool openBarWindow(ButtonBar& bar, const BarGeometry& geometry) {
    const CellMetrics& cell = screenState().cell;
    const int titleWidth = measureText(geometry.title, geometry.colour).width + 2 * cell.width;
    const Rect area = Rect::fromEdges(bar.area.top - cell.height, std::max(0, bar.area.left - titleWidth),
                                      bar.area.bottom() + cell.height, bar.area.right() + cell.width);
    if (!openTextWindow(area, geometry.colour, window_flag::kSideTitled, WindowFit::Exact)) return false;
    drawSideTitledFrame(translateText(geometry.title), geometry.colour, geometry.colour);
    bar.textWindow = currentTextWindowIndex();
    return true;
}

std::string readBarName(InterpreterContext& context) {
    context.line.prescanStatement();
    return std::string(trim(context.line.rest()).substr(0, kLongestBarName));
}

std::vector<std::string> readBarLines(InterpreterContext& context) {
    std::vector<std::string> lines;
    for (std::string line; programSource(context).readLine(line) && !startsWithNoCase(trim(line), ".etb");) {
        lines.push_back(line);
    }
    return lines;
}

/// .btb name, a line of geometry, a line for each button, .etb
[[nodiscard]] Action defineButtonBar(InterpreterContext& context) {
    ButtonBar bar{.name = readBarName(context)};
    const std::vector<std::string> lines = readBarLines(context);
    if (buttonBars().size() >= kMaxButtonBars) return fail(Error::TooManyButtonBars);
    if (lines.empty()) return fail(Error::BadArgumentSyntax);
    const auto geometry = readGeometry(context, lines.front());
    if (!geometry) return Action::Failed;

    std::vector<Button> buttons;
    Rect place = geometry->firstButton;
    for (const std::string& line : std::span(lines).subspan(1)) {
        auto button = readButton(line, place);
        if (!button) return Action::Failed;
        if (button->item.area == place) place = place.moved(geometry->step);
        bar.area = bar.area.united(button->item.area);
        bar.items.push_back(button->item);
        buttons.push_back(std::move(*button));
    }

    const ScreenUpdate update;
    const int current = currentTextWindowIndex();
    if (!geometry->title.empty() && !openBarWindow(bar, *geometry)) return Action::Failed;
    for (std::size_t index = 0; index < buttons.size(); ++index) {
        drawFace(buttons[index], geometry->colour);
        drawButtonBarItem(bar, index, ButtonLook::Released);
    }
    selectTextWindow(current);
    buttonBars().push_back(std::move(bar));
    return Action::NextLine;
}

/// Does something to the window of a bar, if it has one, and leaves the current window current.
void withBarWindow(const ButtonBar& bar, void (*action)()) {
    if (bar.textWindow <= kBaseWindow || !(textWindow(bar.textWindow).openFlags & window_flag::kSideTitled)) return;
    const int current = currentTextWindowIndex();
    selectTextWindow(bar.textWindow);
    action();
    selectTextWindow(current);
}

[[nodiscard]] bool isNamed(const ButtonBar& bar, std::string_view name) {
    return name.empty() || equalsNoCase(bar.name, name);
}

[[nodiscard]] Action eraseButtonBars(InterpreterContext& context) {
    const std::string name = readBarName(context);
    forgetButtonHover();
    for (const ButtonBar& bar : buttonBars()) {
        if (isNamed(bar, name)) withBarWindow(bar, closeWindow);
    }
    std::erase_if(buttonBars(), [&](const ButtonBar& bar) { return isNamed(bar, name); });
    return Action::NextLine;
}

StatementHandler switchingButtonBars(bool active) {
    return [=](InterpreterContext& context) {
        const std::string name = readBarName(context);
        forgetButtonHover();
        for (ButtonBar& bar : buttonBars()) {
            if (!isNamed(bar, name)) continue;
            bar.active = active;
            withBarWindow(bar, active ? +[] { raiseTextWindow(currentTextWindowIndex()); } : hideTextWindow);
        }
        return Action::NextLine;
    };
}

/// .winmenu name: the lines up to "$" are the menu bar. Without a name the standard one comes back.
[[nodiscard]] Action defineMenuBar(InterpreterContext& context) {
    if (!statementRest(context)) {
        removeWindowMenu();
        return Action::Continue;
    }
    const bool defined = parseWindowMenuDefinition([&] {
        std::string line;
        return programSource(context).readLine(line) ? std::optional(line) : std::nullopt;
    });
    return defined ? Action::NextLine : Action::Failed;
}

[[nodiscard]] Action waitForMenuBar(InterpreterContext& context) {
    const KeyCode ending = waitWindowMenu();
    context.variables.setNumber(SystemVariable::Filerr, ending);
    context.variables.setNumber(SystemVariable::Strlen, ending);
    return Action::Continue;
}

StatementHandler changingMenuItems(MenuItemState state) {
    return [=](InterpreterContext& context) {
        do {
            const auto action = scanStringArg(context, ',');
            if (!action) return Action::Failed;
            enableWindowMenuItem(trim(action->text), state);
        } while (context.line.accept(','));
        return Action::Continue;
    };
}

}  // namespace

void registerBarStatements(StatementRegistry& statements) {
    statements.add(".btb", defineButtonBar);
    statements.add(".ertb", eraseButtonBars);
    statements.add(".entb", switchingButtonBars(true));
    statements.add(".dstb", switchingButtonBars(false));
    statements.add(".winmenu", defineMenuBar);
    statements.add(".waitwinmenu", waitForMenuBar);
    statements.add(".ewinmenu", changingMenuItems(MenuItemState::Enabled));
    statements.add(".dwinmenu", changingMenuItems(MenuItemState::Disabled));
    statements.add(".gwinmenu", changingMenuItems(MenuItemState::Greyed));
    resetRegistry().add([](InterpreterContext&) {
        forgetButtonHover();
        buttonBars().clear();
    });
}

}  // namespace tuvak::inline commands
