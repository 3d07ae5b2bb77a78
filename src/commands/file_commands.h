#pragma once

namespace tuvak::inline interp {
class StatementRegistry;
}

namespace tuvak::inline commands {

/// cd, md, rd, copy, ren, del, dir, diff, mou, label and start.
void registerFileCommands(StatementRegistry& statements);

}  // namespace tuvak::inline commands
