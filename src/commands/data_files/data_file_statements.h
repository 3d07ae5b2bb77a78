#pragma once

#include "interp/registries.h"

// The statements that begin with "_": a program's direct access to tables.

namespace tuvak::inline commands {

/// All of the following.
void registerDataFileStatements(StatementRegistry& statements);

/// Reading, writing, searching and locking records.
void registerRecordStatements(StatementRegistry& statements);
/// `_loadbig` and `_savebig`.
void registerBigTextStatements(StatementRegistry& statements);
/// `_sqlexec`, `odbcadd` and `odbcremove`.
void registerOdbcStatements(StatementRegistry& statements);
/// `_vstbegin`, `_vst` and `_vstclose`: a screen form held by a data-file variable.
void registerFormStatements(StatementRegistry& statements);
/// Those that need no table: modes, key files, the copy of the output.
void registerModeStatements(StatementRegistry& statements);

}  // namespace tuvak::inline commands
