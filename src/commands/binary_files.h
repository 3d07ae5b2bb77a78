#pragma once

namespace tuvak::inline interp {
class StatementRegistry;
}

namespace tuvak::inline commands {

/// .bopenr, .bread, .bwrite and the other statements that work on the bytes of a file.
void registerBinaryFileStatements(StatementRegistry& statements);

}  // namespace tuvak::inline commands
