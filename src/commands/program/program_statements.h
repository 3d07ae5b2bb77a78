#pragma once

#include "interp/registries.h"

namespace tuvak::inline commands {

/// Conditions, blocks, loops and jumps.
void registerFlowStatements(StatementRegistry& statements);

/// Subroutines, programs, libraries, error handlers and the ways to end a run.
void registerCallStatements(StatementRegistry& statements);

/// .enable, .disable, .ver and the other switches of the language; the program's own keys.
void registerSwitchStatements(StatementRegistry& statements);

/// Macros, inclusions and the names of the preprocessor.
void registerMacroStatements(StatementRegistry& statements);

/// Text lines, and the statements that split, measure and search texts.
void registerTextStatements(StatementRegistry& statements);

/// wrcmp, trtxt and trhlp.
void registerCompilerStatements(StatementRegistry& statements);

}  // namespace tuvak::inline commands
