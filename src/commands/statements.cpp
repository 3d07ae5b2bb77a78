#include "commands/statements.h"

#include "commands/text_tests.h"
#include "commands/variable_statements.h"

namespace tuvak::inline commands {

void registerStatements(StatementRegistry& statements) {
    registerTextTestStatements(statements);
    registerVariableStatements(statements);
}

}  // namespace tuvak::inline commands
