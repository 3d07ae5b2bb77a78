#pragma once

#include "interp/registries.h"

namespace tuvak::inline commands {

/// .comset, .comrd, .comwr and .fisk.
void registerSerialStatements(StatementRegistry& statements);

}  // namespace tuvak::inline commands
