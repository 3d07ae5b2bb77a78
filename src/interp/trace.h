#pragma once

#include <string>
#include <string_view>

#include "interp/process_state.h"
#include "interp/variables.h"
#include "runtime/settings.h"

namespace tuvak::inline interp {

/// What the debugger can be told of, besides the lines of the program.
enum class TraceDetail {
    Value,       ///< The value of a variable, an array element or a field.
    Answer,      ///< A parameter line that has been read.
    RecordStep,  ///< A step of a condition or of a program over records.
    File,        ///< An open or a close.
};

/// Whether it is worth putting a text for traceDetail together; the debugger sets the tracer.
[[nodiscard]] inline bool tracingDetails() { return settings().run.trace && interpreterProcess().detailTracer; }

inline void traceDetail(TraceDetail detail, std::string_view text) {
    if (tracingDetails()) interpreterProcess().detailTracer(detail, text);
}

/// name = value, as the trace shows it.
std::string describeAssignment(std::string_view name, const Value& value);

}  // namespace tuvak::inline interp
