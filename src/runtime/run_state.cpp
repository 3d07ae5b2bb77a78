/*
 * Keeps the count of live workers and derives from it the number used for work files.
 */
#include "runtime/run_state.h"

namespace tuvak::inline runtime {

WorkerMark::WorkerMark() { ++runtimeProcess().workerCount; }

WorkerMark::~WorkerMark() { --runtimeProcess().workerCount; }

int runningWorkerCount() { return runtimeProcess().workerCount; }

void setStationNumber(int station) { runtimeProcess().station = station; }

int configuredStationNumber() { return runtimeProcess().station; }

int stationNumber() {
    // Station 126 gives 126 without workers, and 2 * 126 + 3 = 255 in thread 3 with them.
    return runtimeProcess().workerCount == 0 ? runtimeProcess().station.load()
                                             : 2 * runtimeProcess().station + runState().threadNumber;
}

}  // namespace tuvak::inline runtime
