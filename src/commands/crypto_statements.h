#pragma once

#include "interp/registries.h"

namespace tuvak::inline commands {

/// Digests, key files, ciphers, signed and enveloped messages, and the signing-key store of the sales register.
void registerCryptoStatements(StatementRegistry& statements);

}  // namespace tuvak::inline commands
