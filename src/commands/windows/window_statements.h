#pragma once

namespace tuvak::inline interp {
class StatementRegistry;
}

namespace tuvak::inline commands {

/// Opening, framing, hiding, splitting and removing text windows, and the states of the main window.
void registerWindowStatements(StatementRegistry& statements);
/// .xy, .xyz and their kin, .movwin and .roll.
void registerPositionedStatements(StatementRegistry& statements);
/// The mouse, the palette, the message box and the progress bar.
void registerPointerAndColourStatements(StatementRegistry& statements);
/// Button bars and the program's menu bar.
void registerBarStatements(StatementRegistry& statements);
/// The dialog panels: .bpl and the declaration that follows it.
void registerPanelStatement(StatementRegistry& statements);

}  // namespace tuvak::inline commands
