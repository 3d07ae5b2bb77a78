#pragma once

#include <optional>
#include <string_view>

#include "interp/references.h"
#include "interp/registries.h"
#include "menus/menu.h"

namespace tuvak::inline commands {

/// Also hooks the collecting of a menu's lines into the run loop.
void registerMenuStatements(StatementRegistry& statements);
void registerQuestionStatements(StatementRegistry& statements);
void registerPullDownStatement(StatementRegistry& statements);
void registerMenuFileStatements(StatementRegistry& statements);
void registerTableSelection(StatementRegistry& statements);

/// The colours of menus, as `.setmen(` sets them.
const MenuColours& menuColours();

/// Whether a menu was begun that the next question is to show.
[[nodiscard]] bool isMenuPending();

/// Shows the pending menu and sets the system variables. A `program` that is given runs at every choice, and keeps the
/// menu open by leaving $filerr other than 0.
MenuOutcome runPendingMenu(InterpreterContext& context, std::string_view program = {});

/// Reads "[...]", which means nothing, and the name of the variable that a question fills.
[[nodiscard]] std::optional<VariableReference> readQuestionTarget(InterpreterContext& context);

enum class AnswerKind { Number, Text };
/// Stores the number or the text of what was chosen.
[[nodiscard]] Action storeChoice(InterpreterContext& context, const VariableReference& target, AnswerKind kind,
                                 const MenuOutcome& outcome);

}  // namespace tuvak::inline commands
