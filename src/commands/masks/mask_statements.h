#pragma once

#include "interp/registries.h"

namespace tuvak::inline commands {

/// The input mask: its fields and the statements around them.
void registerMaskStatements(StatementRegistry& statements);
void registerMaskFieldStatements(StatementRegistry& statements);

}  // namespace tuvak::inline commands
