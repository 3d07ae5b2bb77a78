#pragma once

#include <optional>
#include <string_view>

/// What the user can make a program do while one of its statements waits for input.
namespace tuvak::inline interp {

struct InterpreterContext;

enum class ActionCalls { Allowed, Refused };

/// Runs the text of a button, a menu item or a field. "(n)" runs nothing and becomes the dialog's result. A list that
/// reads the keyboard refuses the texts that call a subroutine.
void callProgramAction(InterpreterContext& context, std::string_view text, ActionCalls calls = ActionCalls::Allowed);

/// Shows the calls that have led to the running statement, and waits for a key.
void showCallNesting(InterpreterContext& context);

}  // namespace tuvak::inline interp
