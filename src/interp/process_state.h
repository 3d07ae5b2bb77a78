#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "host/process_part.h"
#include "interp/functions.h"

// What the interpreter floor keeps once for the whole process, shared by all its threads, in one struct: the
// registries that the floors above fill at start-up and that are only read after, and what a module shares between
// threads under a lock of its own. The rest of the floor's state belongs to a thread (`interpreterThread()`) or is
// constant.

namespace tuvak::inline interp {

class StatementRegistry;
class UtilityRegistry;
class ResetRegistry;
struct RunHooks;
struct WorkCalendars;
class Terminal;
enum class TraceDetail;

struct InterpreterProcess {
    /// The handlers of statements, utilities and built-in functions, what runs when a program ends, and the hooks of
    /// the run loop. Filled at start-up.
    host::ProcessPart<StatementRegistry> statements;
    host::ProcessPart<UtilityRegistry> utilities;
    host::ProcessPart<ResetRegistry> resets;
    host::ProcessPart<RunHooks> runHooks;
    /// Reached on every call of a built-in function, so held here directly.
    std::array<FunctionImplementation, kBuiltinFunctionCount> functions{};
    /// Set by the debugger; any thread may call it.
    void (*detailTracer)(TraceDetail detail, std::string_view text) = nullptr;
    /// The work calendars that the functions of working days count in, under a lock of their own.
    host::ProcessPart<WorkCalendars> workCalendars;
    /// The source of lines typed at the terminal.
    host::ProcessPart<Terminal> terminal;
    /// The numbers that tell variables and the shapes of variable tables apart, and the index of each upper floor's
    /// part of a thread.
    std::atomic<std::uint64_t> variableSerial{0};
    std::atomic<std::uint64_t> shapeStamp{0};
    std::atomic<std::size_t> upperPartCount{0};
};

namespace detail {
inline constinit InterpreterProcess interpreterProcess;
}  // namespace detail

/// The interpreter floor's state of the process.
inline InterpreterProcess& interpreterProcess() { return detail::interpreterProcess; }

}  // namespace tuvak::inline interp
