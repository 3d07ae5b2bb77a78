#pragma once

#include <cstddef>
#include <optional>

#include "forms/form_state.h"
#include "screen/canvas.h"

namespace tuvak::inline forms {

/// The button right of a field that offers values or has an event (option `mo` bits 0, 2 or 3). It is drawn for the
/// time that the field is entered, and the screen under it is put back afterwards.
class FieldButton {
public:
    FieldButton(const FormGroup& group, const FormField& field);
    FieldButton(const FieldButton&) = delete;
    FieldButton& operator=(const FieldButton&) = delete;
    ~FieldButton();

    /// Whether a cell of the window, counted from 1, is the button.
    [[nodiscard]] bool covers(CellPoint cell) const { return shown_ && cell == cell_; }

private:
    bool shown_ = false;
    CellPoint cell_;
    Cell under_;
};

/// Whether the form is worked with the mouse too (option `mo` bit 0 or 1).
[[nodiscard]] bool usesMouse(const FormGroup& group);

/// What a click of the left button in the form's window hits.
struct FieldClick {
    bool onButton = false;
    /// The field of the current record under the pointer.
    std::optional<std::size_t> field;
    /// Another group of the form, when the pointer is on one of its fields or texts.
    std::optional<std::size_t> group;
};
[[nodiscard]] FieldClick clickedPlace(const FormGroup& group, const FieldButton& button);

}  // namespace tuvak::inline forms
