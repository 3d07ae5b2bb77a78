#pragma once

#include "interp/registries.h"

namespace tuvak::inline commands {

/// Enters every statement of the language. Called once, at start-up.
void registerStatements(StatementRegistry& statements);

}  // namespace tuvak::inline commands
