#pragma once

#include "utilities/file_tool/request.h"

// The file tool, which also stands behind copy, ren, del and dir.

namespace tuvak::inline runtime {
struct FileSettings;
}  // namespace tuvak::inline runtime

namespace tuvak::inline interp {
struct InterpreterContext;
}

namespace tuvak::inline utilities {

/// %pip: carries out one request for each line, up to an empty one.
void pipUtility(InterpreterContext& context);

/// Carries out a request under the file settings of the calling thread. False after an error, and when the user has
/// quit it.
[[nodiscard]] bool runFileRequest(const FileRequest& request, const FileSettings& files);

}  // namespace tuvak::inline utilities
