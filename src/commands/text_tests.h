#pragma once

namespace tuvak::inline interp {
class StatementRegistry;
}

namespace tuvak::inline commands {

/// .testa, .left-, .left+, .right-, .right+ and .testpath.
void registerTextTestStatements(StatementRegistry& statements);

}  // namespace tuvak::inline commands
