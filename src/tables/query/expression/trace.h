#pragma once

#include <string_view>

#include "interp/trace.h"

namespace tuvak::inline tables {

/// Whether the debugger wants to be told what conditions and item programs do.
[[nodiscard]] inline bool tracingRecords() { return tracingDetails(); }

inline void traceRecordStep(std::string_view text) { traceDetail(TraceDetail::RecordStep, text); }

}  // namespace tuvak::inline tables
