#pragma once

#include "interp/registries.h"

namespace tuvak::inline commands {

/// .read $key: waits for a key, whose code goes to $strlen and its character to $key.
[[nodiscard]] Action readKey(InterpreterContext& context);

/// .open, .data, .read, .close and their relatives.
void registerTextFileStatements(StatementRegistry& statements);

/// .enable data, .edt: reads the number of a file, and copies the program's following lines into it.
[[nodiscard]] Action copyDataBlock(InterpreterContext& context);

}  // namespace tuvak::inline commands
