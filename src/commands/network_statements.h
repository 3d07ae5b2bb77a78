#pragma once

#include "interp/registries.h"

namespace tuvak::inline commands {

/// HTTP, the FTP and SFTP sessions, and mail.
void registerNetworkStatements(StatementRegistry& statements);

/// DDE, which this host has not: the names and the time-out are kept, and nothing ever starts.
void registerDdeStatements(StatementRegistry& statements);

}  // namespace tuvak::inline commands
