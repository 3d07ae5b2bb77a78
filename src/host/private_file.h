#pragma once

#include <string>
#include <string_view>

#include "host/status.h"

namespace tuvak::host {

/// Writes a file that only its owner may read or write, a key or a store of secrets. The bytes go to a work file that
/// is owner-only from its creation and takes the path's place when it is whole.
Status writePrivateFile(const std::string& path, std::string_view bytes);

}  // namespace tuvak::host
