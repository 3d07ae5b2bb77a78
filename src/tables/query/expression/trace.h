#pragma once

#include <string_view>

#include "interp/context.h"
#include "interp/registries.h"
#include "runtime/settings.h"

namespace tuvak::inline tables {

/// Whether the debugger wants to be told what conditions and item programs do.
inline bool tracingRecords() { return settings().run.trace && runHooks().trace && currentContext(); }

inline void traceRecordStep(std::string_view text) {
    if (tracingRecords()) runHooks().trace(*currentContext(), text);
}

}  // namespace tuvak::inline tables
