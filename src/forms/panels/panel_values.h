#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "forms/panels/panel_model.h"

// What a control shows and edits lives in a variable of the program. These move values both ways and run the
// statement texts of the panel.

namespace tuvak::inline runtime {
struct ScreenSettings;
}  // namespace tuvak::inline runtime

namespace tuvak::inline interp {
struct InterpreterContext;
struct Variable;
}  // namespace tuvak::inline interp

namespace tuvak::inline panels {

/// The control's variable, when it has one of the kind that the control needs.
Variable* controlVariable(InterpreterContext& context, const PanelControl& control);

/// Gives a missing variable, or one of another kind, the value that the declaration implies; a button's variable
/// becomes "n" in any case. False after an error.
[[nodiscard]] bool prepareControlVariable(InterpreterContext& context, PanelControl& control);

/// The text that an item of a choice stands for. Where choice lists are configured, the items are those of a pop-up
/// menu, and a "&" in them marks a hot letter without being part of the text.
std::string choiceItemValue(const ScreenSettings& screen, std::string_view caption);

/// The item of a choice that equals the variable's text, else the first.
std::string currentChoice(InterpreterContext& context, const PanelControl& control);

/// The value as the field shows it, brought to the field's length.
std::string loadControlValue(InterpreterContext& context, const PanelControl& control);
/// Stores an edited text. A number, date or period that cannot be read keeps the old value.
[[nodiscard]] bool storeControlValue(InterpreterContext& context, const PanelControl& control, std::string_view text);

/// The variable's number (a radio group's chosen item, from 1; a picture slot) or text (the states of check boxes, a
/// choice); 0 or empty when it has none of that kind.
int numberOf(InterpreterContext& context, const PanelControl& control);
std::string textOf(InterpreterContext& context, const PanelControl& control);
[[nodiscard]] bool assignNumber(InterpreterContext& context, const PanelControl& control, int value);
[[nodiscard]] bool assignText(InterpreterContext& context, const PanelControl& control, std::string_view text);

/// The system variables that carry the panel's protocol.
struct Protocol {
    static constexpr int kNoAnswer = 9999;
    int state = 0;   ///< $stav
    int step = 0;    ///< $poc1
    int answer = 0;  ///< $exstat
};
Protocol readProtocol(InterpreterContext& context);
void setState(InterpreterContext& context, int state);
void setStep(InterpreterContext& context, int step);
void setAnswer(InterpreterContext& context, int answer);
void setEndingKey(InterpreterContext& context, int key);

/// Runs a statement text: one that begins with "(" is an expression, any other runs as statements. An empty text
/// does nothing. False when the run state is set.
[[nodiscard]] bool runControlText(InterpreterContext& context, std::string_view text);

}  // namespace tuvak::inline panels
