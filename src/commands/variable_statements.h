#pragma once

namespace tuvak::inline interp {
class StatementRegistry;
}

namespace tuvak::inline commands {

/// .setn, .sets, .setf, .sett, .inc, .dec, .global, .export and .array.
void registerVariableStatements(StatementRegistry& statements);

}  // namespace tuvak::inline commands
