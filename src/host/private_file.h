#pragma once

#include <string>
#include <string_view>

#include "host/status.h"

namespace tuvak::host {

/// Writes a file that only its owner may read or write, a key or a store of secrets. The bytes go to a work file that
/// is owner-only from its creation and takes the path's place when it is whole.
Status writePrivateFile(const std::string& path, std::string_view bytes);

/// Closes a file to everybody but its owner.
Status makeOwnerOnly(const std::string& path);

/// Where the user's histories are kept between runs: "tuvak" in $XDG_STATE_HOME, else in ~/.local/state. Made, and
/// the folders above it that are missing, so that only the user may enter them.
Result<std::string> privateStateFolder();

/// Where a run keeps its work files: "tuvak" in $XDG_RUNTIME_DIR, else "tuvak-" and the user's number in the
/// temporary directory. Made so that only the user may enter it; one that is there must be the user's own folder.
/// Neither is made outside a confinement.
Result<std::string> privateTemporaryFolder();

}  // namespace tuvak::host
