#pragma once

#include "interp/registries.h"

namespace tuvak::inline commands {

/// Commands of the operating system, also those without a keyword; the clock; the memory report.
void registerShellStatements(StatementRegistry& statements);

/// cls, on, off, translations, and the windows of their own on the desktop.
void registerConsoleStatements(StatementRegistry& statements);

/// edi: the program editor.
void registerEditorStatements(StatementRegistry& statements);

/// Utilities on threads, and thread scripts.
void registerThreadStatements(StatementRegistry& statements);

/// .et and .dt, with the hooks and keys by which the debugger follows a program.
void registerDebugger(StatementRegistry& statements);

}  // namespace tuvak::inline commands
