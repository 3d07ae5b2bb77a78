/*
 * Draws the button beside a field being entered and works out what a click hits. FieldButton takes
 * the covered cell from the screen when built and redraws it when destroyed. clickedPlace needs
 * that live button, since it tries it first, then the fields of the given group, then the form's
 * other groups. Both shift rows by the group's current block.
 */
#include "forms/form_mouse.h"

#include <algorithm>
#include <array>

#include "forms/field_pickers.h"
#include "forms/record_display.h"
#include "runtime/coded_text.h"
#include "screen/cell_output.h"
#include "screen/mouse.h"
#include "screen/text_window.h"

namespace tuvak::inline forms {
namespace {

constexpr int kMouseBits = 0x3;
constexpr int kButtonBits = 0x1 | 0x4 | 0x8;
constexpr char16_t kButtonCharacter = u'▼';

/// A button that would stand outside the window is left out.
[[nodiscard]] bool wantsButton(const FormGroup& group, const FormField& field) {
    // The button takes the cell just past the field, and columns count from 1: in 80 columns, a
    // field at 70 of width 10 has its button at 80, while one at 71 gets none.
    const TextWindow& window = currentTextWindow();
    const int columns = window.edges.width() / std::max(window.cell.width, 1);
    return (group.option(FormOption::Mouse) & kButtonBits) != 0 &&
           (offersValues(field) || offersCalendar(field) || offersRecords(field) || !field.event.empty()) &&
           field.cell.column + field.width <= columns;
}

/// Whether the cell lies on a stretch of `width` cells that begins at `start`, `shift` rows down.
[[nodiscard]] bool onStretch(CellPoint at, CellPoint start, int width, int shift) {
    return at.row == start.row + shift && at.column >= start.column && at.column < start.column + width;
}

/// The group other than the current one whose field or text the cell lies on.
std::optional<std::size_t> groupAt(CellPoint at) {
    const FormState* form = currentForm();
    if (!form || form->groups.size() < 2) return std::nullopt;
    // Where groups overlap, the one with the lowest index wins.
    for (std::size_t index = 0; index < form->groups.size(); ++index) {
        if (index == form->current) continue;
        const FormGroup& group = form->groups[index];
        const int shift = group.rowShift();
        const bool onField = std::ranges::any_of(group.fields, [&](const FormField& field) {
            return field.page == group.page && onStretch(at, field.cell, field.width, shift);
        });
        const bool onText = std::ranges::any_of(group.texts, [&](const FormText& text) {
            return text.page == group.page &&
                   onStretch(at, text.cell, static_cast<int>(characterCount(text.text)), shift);
        });
        if (onField || onText) return index;
    }
    return std::nullopt;
}

}  // namespace

FieldButton::FieldButton(const FormGroup& group, const FormField& field)
    : shown_(wantsButton(group, field)), cell_{field.cell.row + group.rowShift(), field.cell.column + field.width} {
    if (!shown_) return;
    const Point place = fieldPosition(cell_);
    // The cell must be read before the button is drawn, or the destructor would put the button
    // itself back. Its attribute also colours the button when the field has no colour.
    under_ = cellAt(place);
    const CellAttribute colour = fieldAttribute(group, field).value_or(under_.attribute);
    const std::array button{Cell{kButtonCharacter, colour}};
    drawCellArray(place, button);
}

FieldButton::~FieldButton() {
    if (!shown_) return;
    const std::array under{under_};
    drawCellArray(fieldPosition(cell_), under);
}

bool usesMouse(const FormGroup& group) { return (group.option(FormOption::Mouse) & (kMouseBits | kButtonBits)) != 0; }

FieldClick clickedPlace(const FormGroup& group, const FieldButton& button) {
    const CellPoint at = mouseToCell(MouseOrigin::Window).cell;
    // The button lies outside its own field but may cover a neighbouring one, so it goes first.
    if (button.covers(at)) return {.onButton = true};
    for (std::size_t place = 0; place < group.fields.size(); ++place) {
        const FormField& field = group.fields[place];
        const int row = field.cell.row + group.rowShift();
        if (field.page == group.page && at.row == row && at.column >= field.cell.column &&
            at.column < field.cell.column + field.width)
            return {.field = place};
    }
    // A click on a text of the current group, or on nothing, leaves every member of the result
    // unset.
    return {.group = groupAt(at)};
}

}  // namespace tuvak::inline forms
