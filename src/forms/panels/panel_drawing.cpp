/*
 * Paints the controls of a dialog panel into the current text window, and runs the text that fills
 * an output window. A drawing call takes geometry and colours ready from the control and the
 * panel, but reads the value from the program's variable at that moment, so drawing again is how a
 * changed value becomes visible. drawStaticControl paints captions, rectangles and picture files
 * itself and hands other types to drawControl, which picks the routine by type. Focus marks are
 * painted in the background colour when there is no focus, so the same call sets or wipes them.
 */
#include "forms/panels/panel_drawing.h"

#include <algorithm>

#include "forms/panels/panel_layout.h"
#include "forms/panels/panel_values.h"
#include "forms/panels/record_lists.h"
#include "graphics/picture_files.h"
#include "interp/variable_objects.h"
#include "interp/variables.h"
#include "runtime/files/file_operations.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "screen/buttons.h"
#include "screen/cell_output.h"
#include "screen/drawing.h"
#include "screen/screen_state.h"
#include "screen/text_window.h"
#include "screen/window_record.h"

namespace tuvak::inline panels {
namespace {

[[nodiscard]] bool isDimmedColour(CellAttribute colour) { return (colour & 0xFF) == 0; }

void writeText(Point corner, std::string_view text, CellAttribute colour, int limit = 0) {
    drawTextAt({corner.row + cell().ascent(), corner.column}, text, colour,
               {.layout = {.limit = limit, .fill = limit > 0}, .keepCursor = true, .wrap = false});
}

/// A caption with its hot letter underlined; a dimmed one in grey.
void drawCaption(Point corner, std::string_view caption, CellAttribute colour, const HotLetter& hot, bool dimmed) {
    if (caption.empty()) return;
    const CellAttribute shown =
        dimmed || isDimmedColour(colour)
            ? withFontSlot(makeAttribute(colour::kLightGrey, backgroundOf(colour)), fontSlotOf(colour))
            : colour;
    writeText(corner, caption, shown);
    // assignHotLetter sets the position to the caption's length when a letter has no free place of
    // its own; such a caption keeps its key but gets no underline.
    if (dimmed || hot.letter == 0 || hot.position >= caption.size()) return;
    // The line starts after the text before the letter: for position 3 the first three characters
    // give the offset and the fourth the length. One pixel less at the right end keeps it off the
    // next letter.
    const int from = textWidth(caption.substr(0, hot.position), shown);
    const int width = textWidth(caption.substr(hot.position, 1), shown);
    const int row = toPixels(corner.row + cell().ascent());
    drawLine(PixelPoint{row, toPixels(corner.column + from)},
             PixelPoint{row, toPixels(corner.column + from + width) - 1}, foregroundOf(shown));
}

void drawFrameLines(Rect area, int colour) { draw3dFrame(area, kTenthsPerPixel, colour, colour); }

/// An etched frame whose top edge runs through the middle of the caption.
void drawCaptionFrame(Rect area, std::string_view caption, CellAttribute colour, const HotLetter& hot, bool dimmed) {
    // Half a cell puts the top edge behind the middle of the caption: an area at row 400 with a
    // cell 160 high has its frame at 480. Without a caption the frame keeps the whole area.
    const int captionHeight = caption.empty() ? 0 : cell().height;
    const Rect frame = Rect::fromEdges(area.top + captionHeight / 2, area.left, area.bottom(), area.right());
    // The white copy lies one pixel down and right and goes first, so that the grey frame wins
    // where the two cross.
    drawFrameLines(Rect::at(frame.corner() + Point{kTenthsPerPixel, kTenthsPerPixel}, frame.size()), colour::kWhite);
    drawFrameLines(frame, colour::kGrey);
    if (caption.empty()) return;
    const Point corner{area.top, area.left + cell().width};
    // The frame line already runs through the caption's place, so it is wiped there before the
    // text is written. Clearing earlier would let the line strike through the caption.
    clearInWindow(Rect::at(corner, {cell().height, textWidth(caption, colour)}), colour);
    drawCaption(corner, caption, colour, hot, dimmed);
}

/// One dot every two pixels around an area.
void drawFocusDots(Rect area, int colour) {
    const PixelRect box = toPixels(area);
    for (int column = box.left; column < box.right(); column += 2) {
        fillPixels({box.top, column, 1, 1}, colour);
        fillPixels({box.bottom() - 1, column, 1, 1}, colour);
    }
    for (int row = box.top; row < box.bottom(); row += 2) {
        fillPixels({row, box.left, 1, 1}, colour);
        fillPixels({row, box.right() - 1, 1, 1}, colour);
    }
}

bool itemIsOn(InterpreterContext& context, const PanelControl& control, std::size_t item) {
    // The variable of a radio group holds the item's number from 1, so 2 turns on the item at
    // index 1, and a number with no such item leaves the group without a mark.
    if (control.type == ControlType::RadioGroup) return numberOf(context, control) == static_cast<int>(item) + 1;
    const std::string states = textOf(context, control);
    // Check boxes keep one character for each item: with "103" the items at 0 and 2 are on, the
    // one at 1 is off, and an item at 3 falls back to its mark in the declaration.
    if (item >= states.size()) return control.items[item].on;
    return states[item] == '1' || states[item] == '3';
}

void drawGroupItem(InterpreterContext& context, const Panel& panel, const PanelControl& control, std::size_t index) {
    const GroupItem& item = control.items[index];
    const MarkState state{.on = itemIsOn(context, control, index), .dimmed = item.dimmed || control.dimmed};
    const MarkKind kind = control.type == ControlType::RadioGroup ? MarkKind::Radio : MarkKind::Check;
    if (panel.graphicStyle) {
        // The mark fills the pitch less the indent: a pitch of 140 gives 100 tenths. A small
        // pitch, such as 60, would give 20 and is raised to four pixels.
        const int size = std::max(panel.itemPitch - kGroupIndent, 4 * kTenthsPerPixel);
        clearInWindow(Rect::at(item.mark, {size, size}), panel.colours.panel);
        if (kind == MarkKind::Radio) {
            drawRadioCircle(item.mark, size, state);
        } else {
            drawCheckBox(item.mark, size, state);
        }
    } else {
        drawMarkGlyph(item.mark, kind, state, kind == MarkKind::Radio ? kRadioGlyph : kCheckGlyph);
    }
}

Rect itemCaptionArea(const GroupItem& item) {
    // On the text screen the indent grows to whole cells, so a caption keeps the cell boundary its
    // group stands on. With an item's left edge at 520, that is 520 - 40 + 180 = 660 on the
    // graphic screen, and 520 - 40 + 240 = 720 with cells 80 wide.
    const int indent = onTextScreen() ? roundedUp(kItemCaptionIndent, cell().width) : kItemCaptionIndent;
    return Rect::fromEdges(item.area.top, item.area.left - kGroupIndent + indent, item.area.bottom(),
                           item.area.right());
}

void drawGroup(InterpreterContext& context, const Panel& panel, const PanelControl& control) {
    drawCaptionFrame(control.area, control.caption, panel.colours.text, control.hot, control.dimmed);
    for (std::size_t index = 0; index < control.items.size(); ++index) {
        const GroupItem& item = control.items[index];
        drawCaption(itemCaptionArea(item).corner(), item.caption, panel.colours.text, {},
                    item.dimmed || control.dimmed);
        drawGroupItem(context, panel, control, index);
    }
}

void drawButton(const PanelControl& control, bool pressed) {
    const Rect area = control.area;
    const ButtonStyle style = control.dimmed ? ButtonStyle::Flat : pressed ? ButtonStyle::Pressed : ButtonStyle::Raised;
    // On the text screen insideFrame returns the whole area, so the frame has to be drawn after
    // this clearing, or it would be wiped.
    clearInWindow(insideFrame(area), control.faceColour);
    drawCaption(control.captionAt, control.caption, control.captionColour, control.hot, control.dimmed);
    drawButtonFrame(Rect::at(area.corner(), {area.height - kTenthsPerPixel, area.width - kTenthsPerPixel}), style);
}

void drawMemo(InterpreterContext& context, const PanelControl& control, CellAttribute colour) {
    clearInWindow(control.field, colour);
    const Variable* variable = controlVariable(context, control);
    if (const auto* file = variable ? variable->objectAs<MemoryFile>() : nullptr) {
        // Reading lines moves a file's position, so a second MemoryFile built from the same bytes
        // is read and the variable's own position stays.
        MemoryFile lines(file->bytes);
        // Only whole rows count: a field 500 high with cells of 160 shows three lines. Rows past
        // the end of the text keep the cleared background.
        const int rows = control.field.height / cell().height;
        for (int row = 0; row < rows; ++row) {
            const auto line = lines.readLine();
            if (!line) break;
            writeText({control.field.top + row * cell().height, control.field.left}, *line, colour,
                      control.field.width);
        }
    }
    drawFieldFrame3d(inset(control.area, 2 * kTenthsPerPixel));
}

void drawPictureFrame(const PanelControl& control) {
    const Rect area = control.area;
    drawFrameLines(area, colour::kWhite);
    drawFrameLines(inset(area, kTenthsPerPixel), colour::kBlack);
}

void drawPictureInside(const PanelControl& control, const Picture& source) {
    const PixelRect room = toPixels(control.field);
    if (room.height <= 0 || room.width <= 0 || source.empty()) return;
    Picture shown(room.size());
    shown.pasteScaled(source, shown.bounds(), shown.bounds());
    drawPicture(shown, room.corner());
}

void drawPictureFile(const PanelControl& control) {
    const auto bytes = readWholeFile(control.text);
    const auto picture = bytes ? readPictureFile(*bytes) : std::nullopt;
    if (picture) drawPictureInside(control, picture->pixels);
    drawPictureFrame(control);
}

void drawPictureSlot(InterpreterContext& context, const PanelControl& control) {
    clearInWindow(control.field, kOutputColour);
    drawPictureFrame(control);
    const int slot = numberOf(context, control);
    constexpr int kSlotCount = 40;
    // A number outside 1 to 40 leaves the cleared field in its frame, so 0 shows an empty slot.
    if (slot >= 1 && slot <= kSlotCount) leaveToRunState(drawImageSlot(slot, toPixels(control.field)));
}

void drawRectangle(const PanelControl& control, const PanelColours& colours) {
    const Rect area = control.area;
    if (!control.hasEscape) {
        drawCaptionFrame(area, control.caption, colours.text, {}, control.dimmed);
        return;
    }
    const int thickness = std::max(control.frameThickness, 1) * kTenthsPerPixel;
    clearInWindow(area, makeAttribute(control.fillColour, control.fillColour));
    if (control.frameThickness > 0) {
        for (const Rect band : {Rect{area.top, area.left, thickness, area.width},
                                Rect{area.bottom() - thickness, area.left, thickness, area.width},
                                Rect{area.top, area.left, area.height, thickness},
                                Rect{area.top, area.right() - thickness, area.height, thickness}}) {
            fillPixels(toPixels(band), control.frameColour);
        }
    } else {
        drawFrameLines(area, control.frameColour);
    }
    if (!control.caption.empty()) {
        writeText({area.top + thickness, area.left + thickness}, control.caption,
                  makeAttribute(colour::kBlack, control.fillColour));
    }
}

void drawOutputWindow(const PanelControl& control) {
    // This wipes what the window's text painted earlier, so a caller that draws the control again
    // has to follow with runOutputWindow, as redrawOthers does.
    clearInWindow(control.field, kOutputColour);
    drawFrameLines(control.area, colour::kWhite);
    drawFrameLines(inset(control.area, kTenthsPerPixel), colour::kGrey);
}

void drawChoice(InterpreterContext& context, const Panel& panel, const PanelControl& control, ControlLook look) {
    const CellAttribute colour = look == ControlLook::Focused ? panel.colours.focusedList : control.fieldColour;
    writeText(control.field.corner(), loadControlValue(context, control), colour, control.field.width);
    // The arrow begins where the field ends, outside its width; the frames in drawControl are
    // therefore wider by kArrowButton.
    drawArrowButton(Rect{control.field.top, control.field.right(), control.field.height, kArrowButton},
                    ButtonSymbol::Down);
}

}  // namespace

void drawStaticControl(InterpreterContext& context, const Panel& panel, const PanelControl& control) {
    switch (control.type) {
        case ControlType::StaticText:
            drawCaption(control.area.corner(), control.caption, panel.colours.text, {}, control.dimmed);
            break;
        case ControlType::Rectangle: drawRectangle(control, panel.colours); break;
        case ControlType::PictureFile: drawPictureFile(control); break;
        default: drawControl(context, panel, control, ControlLook::Normal); break;
    }
}

void drawControl(InterpreterContext& context, const Panel& panel, const PanelControl& control, ControlLook look) {
    const ScreenUpdate update;
    const bool focused = look != ControlLook::Normal;
    switch (control.type) {
        case ControlType::Button:
            drawButton(control, look == ControlLook::Pressed);
            if (control.dimmed) break;
            // Without the focus the dots take the face colour, which removes those of an earlier
            // focused drawing.
            drawFocusDots(inset(control.area, 4 * kTenthsPerPixel),
                          focused ? colour::kBlack : backgroundOf(control.faceColour));
            break;
        case ControlType::RadioGroup:
        case ControlType::CheckBoxes:
            drawGroup(context, panel, control);
            for (std::size_t item = 0; item < control.items.size(); ++item) {
                // Every item gets its dots on each drawing, black for the current one of a focused
                // group and in the panel's colour for the rest, so moving the current item wipes
                // the old mark.
                const bool marked = focused && item == static_cast<std::size_t>(control.current);
                drawFocusDots(inset(itemCaptionArea(control.items[item]), -kTenthsPerPixel),
                              marked ? colour::kBlack : backgroundOf(panel.colours.panel));
            }
            break;
        case ControlType::TextField:
        case ControlType::NumberField:
        case ControlType::DateField:
        case ControlType::PeriodField:
            drawCaption(control.area.corner(), control.caption, panel.colours.text, control.hot, control.dimmed);
            drawFieldFrame3d(control.field);
            writeText(control.field.corner(), loadControlValue(context, control),
                      focused ? panel.colours.focusedField : control.fieldColour, control.field.width);
            break;
        case ControlType::Choice:
            drawCaption(control.area.corner(), control.caption, panel.colours.text, control.hot, control.dimmed);
            drawFieldFrame3d(
                Rect{control.field.top, control.field.left, control.field.height, control.field.width + kArrowButton});
            drawChoice(context, panel, control, look);
            break;
        case ControlType::RecordChoice:
            drawCaption(control.area.corner(), control.caption, panel.colours.text, control.hot, control.dimmed);
            drawChoice(context, panel, control, look);
            drawFieldFrame3d(
                Rect{control.field.top, control.field.left, control.field.height, control.field.width + kArrowButton});
            break;
        case ControlType::RecordList:
            drawCaption(control.area.corner(), control.caption, panel.colours.text, control.hot, control.dimmed);
            drawRecordLines(context, control, focused ? panel.colours.focusedList : control.fieldColour);
            drawFieldFrame3d(control.field);
            break;
        case ControlType::Memo:
            drawMemo(context, control, panel.colours.field);
            drawFocusDots(inset(control.area, kTenthsPerPixel),
                          focused ? colour::kBlack : backgroundOf(panel.colours.panel));
            break;
        case ControlType::PictureSlot: drawPictureSlot(context, control); break;
        case ControlType::OutputWindow: drawOutputWindow(control); break;
        default: break;
    }
}

void runOutputWindow(InterpreterContext& context, const PanelControl& control, int event) {
    TextWindow& window = currentTextWindow();
    // The scoped values put edges, cursor and colour back on return, so what the text does to them
    // ends with it. The edges come first, as home() is asked of the window afterwards.
    const ScopedValue room(window.edges, Edges::of(inset(control.field, 2)));
    const ScopedValue cursor(window.cursor, window.home());
    const ScopedValue colour(window.textAttr, withScheme(kOutputColour, window.textAttr));
    // The text finds the event as its state: 0 for a plain drawing, 1 to 4 for the mouse steps
    // that handleMouse reports.
    setState(context, event);
    leaveToRunState(runControlText(context, control.statement));
}

}  // namespace tuvak::inline panels
