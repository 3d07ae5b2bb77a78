#pragma once

namespace tuvak::inline interp {
class StatementRegistry;
}

namespace tuvak::inline commands {

/// Walking through a directory (.first, .next and their kin), the search path, file attributes and key files.
void registerDirectoryStatements(StatementRegistry& statements);

}  // namespace tuvak::inline commands
