#pragma once

#include <string_view>

#include "host/file.h"

namespace tuvak::inline runtime {

/// What the file layer needs from the floors above it. Any thread may call.
class FileClient {
public:
    virtual ~FileClient() = default;

    /// Writes a line of the file trace.
    virtual void writeTrace(std::string_view /*line*/) {}

    /// Called before each open, and after each close or failed open, so that the threads of a program can take
    /// turns on a name. The first may wait.
    virtual void acquireThreadFileName(std::string_view /*name*/, host::Share /*share*/) {}
    virtual void releaseThreadFileName(std::string_view /*name*/) {}
};

/// The client must outlive its use; `nullptr` puts back the one that does nothing.
void setFileClient(FileClient* client);
FileClient& fileClient();

}  // namespace tuvak::inline runtime
