#include "runtime/run_state.h"

#include <atomic>

namespace tuvak::inline runtime {

namespace {
std::atomic<int> workerCount{0};
std::atomic<int> ownStation{kDefaultStation};
}  // namespace

WorkerMark::WorkerMark() { ++workerCount; }

WorkerMark::~WorkerMark() { --workerCount; }

int runningWorkerCount() { return workerCount; }

void setStationNumber(int station) { ownStation = station; }

int configuredStationNumber() { return ownStation; }

int stationNumber() { return workerCount == 0 ? ownStation.load() : 2 * ownStation + runState().threadNumber; }

}  // namespace tuvak::inline runtime
