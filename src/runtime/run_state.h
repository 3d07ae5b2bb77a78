#pragma once

// What the runtime knows about the running thread.

#include "runtime/process_state.h"
#include "runtime/run_status.h"
#include "runtime/thread_state.h"

namespace tuvak::inline runtime {

inline RunState& runState() { return runtimeThread().run; }

/// The statement has failed or was stopped: return without doing more.
[[nodiscard]] inline bool aborted() { return runState().status != RunStatus::Running; }
[[nodiscard]] inline bool utilityRunning() { return runState().utility != Utility::None; }

/// Goes on past a failed call whose error has set the run state: the caller does what is left and lets a later
/// `aborted()` end the statement. Every such place says so through this, so that none drops a failure unseen.
template <typename Result>
constexpr void leaveToRunState(const Result& /*result*/) {}

/// The jump to the thread's recovery point, and the only exception that this system throws.
struct Abort {
    RunStatus status = RunStatus::Error;
};

/// Counts as a running worker thread while it lives.
class WorkerMark {
public:
    WorkerMark();
    ~WorkerMark();
    WorkerMark(const WorkerMark&) = delete;
    WorkerMark& operator=(const WorkerMark&) = delete;
};
int runningWorkerCount();

void setStationNumber(int station);
/// The number as it was set.
int configuredStationNumber();
/// The number in the names of work files: the station, or while workers run twice the station plus the thread's number.
int stationNumber();

}  // namespace tuvak::inline runtime
