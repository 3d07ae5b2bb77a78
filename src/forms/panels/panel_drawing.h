#pragma once

#include "forms/panels/panel.h"
#include "forms/panels/panel_model.h"

// Reading a panel's declaration, and drawing the panel and its controls in the panel's window.

namespace tuvak::inline panels {

enum class BuildOutcome { Built, ProgramEnded, Failed };

/// Reads the declaration, opens the panel's window and draws every control. On `Failed` an error has been raised and
/// no window is left open.
[[nodiscard]] BuildOutcome buildPanel(InterpreterContext& context, const PanelRequest& request, Panel& panel);

enum class ControlLook {
    Normal,
    Focused,
    Pressed,  ///< a button while the mouse button is held on it
};

/// Draws a control as it is now; a static one once, when the panel is built.
void drawStaticControl(InterpreterContext& context, const Panel& panel, const PanelControl& control);
/// Draws a control that takes the focus as it is now.
void drawControl(InterpreterContext& context, const Panel& panel, const PanelControl& control, ControlLook look);

/// Runs an output window's text with its area as the current window's room.
void runOutputWindow(InterpreterContext& context, const PanelControl& control, int event);

}  // namespace tuvak::inline panels
