#include "commands/statements.h"

namespace tuvak::inline commands {

void registerStatements([[maybe_unused]] StatementRegistry& statements) {}

}  // namespace tuvak::inline commands
