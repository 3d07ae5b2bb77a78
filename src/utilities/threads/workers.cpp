/*
 * Runs utilities on threads beside the program, in numbered slots that share one mutex, one
 * condition variable and one failure flag. A start copies the starter's variables, waits for a
 * free slot and launches runWorker, which does the work in a context of its own, records a failure
 * and frees the slot. Waits for a condition go through waitUntil, where the program's thread can
 * keep serving attention while workers just sleep. ThreadFileClient orders file access by the age
 * of the workers. A finished thread stays joinable until the next start in its slot or
 * waitWorkerSlots joins it.
 */
#include "utilities/threads/workers.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "interp/context.h"
#include "interp/trace.h"
#include "interp/variable_objects.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "screen/attention.h"
#include "screen/channels.h"
#include "utilities/process_state.h"
#include "utilities/thread_state.h"

namespace tuvak::inline utilities {
namespace {

using Work = std::function<void(InterpreterContext&)>;

/// WorkerSlot 0 cannot lend its number to its thread, for that is the program's.
constexpr int kThreadNumberOfSlotZero = kWorkerSlotCount;
constexpr std::chrono::milliseconds kAttentionInterval{50};

}  // namespace

/// A worker, or the manager, in the pool().
struct WorkerSlot {
    std::thread thread;
    // Set by start() before the thread exists and cleared by the worker itself, both under the
    // pool's mutex.
    bool running = false;
    // Counts starts, so a smaller number means an older worker; 0 means the slot was never used.
    std::uint64_t sequence = 0;
    std::map<std::string, bool> names;  ///< Opened so far, and whether for this worker alone.

    bool writes() const {
        return std::ranges::any_of(names, [](const auto& name) { return name.second; });
    }
};

// The mutex guards the slots, the counter and the flag. One condition variable serves waits of
// every kind, hence notify_all wherever a slot changes in a way that others wait for.
struct WorkerPool {
    std::mutex mutex;
    std::condition_variable changed;
    std::array<WorkerSlot, kWorkerSlotCount> slots;
    std::uint64_t started = 0;
    bool failed = false;
};

namespace {

WorkerPool& pool() { return utilitiesProcess().workers.get(); }
WorkerSlot*& ownSlot() { return utilitiesThread().ownSlot; }

// Called with the lock held, and returns with it held and the condition true. Workers and Deaf
// callers sleep until notified; otherwise the wait is cut into 50 ms pieces, so that attention is
// served even if no worker changes anything.
template <typename Condition>
void waitUntil(std::unique_lock<std::mutex>& lock, Condition condition, Waiting waiting = Waiting::Attentive) {
    if (ownSlot() || waiting == Waiting::Deaf) return pool().changed.wait(lock, condition);
    while (!pool().changed.wait_for(lock, kAttentionInterval, condition)) {
        if (!attentionNeeded()) continue;
        // Attention is served without the mutex, so workers can go on and end meanwhile, and an
        // Abort thrown from here leaves nothing locked.
        lock.unlock();
        serveAttention();
        lock.lock();
    }
}

// Gives null both for a variable without an object and for an object of another kind, such as an
// open table; the caller tells the two apart by variable->object.
std::unique_ptr<VariableObject> copyOfObject(const Variable& variable) {
    if (const auto* file = variable.objectAs<MemoryFile>()) return std::make_unique<MemoryFile>(file->bytes);
    const auto* array = variable.objectAs<Array>();
    if (!array) return nullptr;
    auto copy = std::make_unique<Array>();
    copy->bounds = array->bounds;
    copy->textRoom = array->textRoom;
    copy->flags = array->flags;
    copy->texts = array->texts;
    copy->numbers = array->numbers;
    return copy;
}

/// What the variables of all levels look like from the innermost one.
std::shared_ptr<Variables> copyOfVariables(const Variables& variables) {
    auto copy = std::make_shared<Variables>();
    for (int level = 0; level <= variables.level(); ++level) {
        copy->openLevel();
        for (const Variable* variable : variables.variablesOf(level)) {
            // A reference becomes a plain variable with the value it refers to: if P refers to X
            // and X is 5, the copy gets a P of 5. Outer levels are copied first, so that X is
            // already there to be found; a reference to an object is left out.
            if (variable->kind == VariableKind::Reference && variable->referred) {
                const Variable* referred = copy->findVariable(variable->referred->name);
                if (referred && !referred->object) copy->defineParameter(variable->name(), valueOf(*referred));
            } else if (std::unique_ptr<VariableObject> object = copyOfObject(*variable)) {
                copy->assignObject(copy->intern(variable->name()), variable->kind, std::move(object));
            } else if (!variable->object && !variable->computed && !variable->isUnset()) {
                copy->defineParameter(variable->name(), valueOf(*variable));
            }
        }
    }
    return copy;
}

void runWorker(int number, const std::shared_ptr<Variables>& variables, std::unique_ptr<Settings> settings,
               std::optional<RunningProgram::Place> origin, const Work& work) {
    const OwnSettings own(*settings);
    setWorkOrigin(std::move(origin));
    // From here on the thread counts as a worker: its waits no longer serve attention, and its
    // file names are entered in this slot.
    ownSlot() = &pool().slots[number];
    runState().threadNumber = number == 0 ? kThreadNumberOfSlotZero : number;
    try {
        const WorkerMark mark;
        InterpreterContext context(variables);
        context.threadNumber = context.runState().threadNumber;
        work(context);
    } catch (const Abort& abort) {
        // The status outlives the context, so that aborted() below can count this run as failed.
        runState().status = abort.status;
    }
    const std::lock_guard lock(pool().mutex);
    pool().failed |= aborted();
    ownSlot()->running = false;
    // Dropping the names together with the running mark releases waiters for its files and waiters
    // for its slot with one notification.
    ownSlot()->names.clear();
    pool().changed.notify_all();
}

/// Starts the work in the first free slot from `first` to `last`.
int start(int first, int last, const InterpreterContext& starter, Work work) {
    // Copied before the wait for a slot, so the worker sees the variables as they were at the
    // call.
    std::shared_ptr<Variables> copy = copyOfVariables(starter.variables);
    const auto end = pool().slots.begin() + last + 1;
    auto slot = end;
    std::unique_lock lock(pool().mutex);
    waitUntil(lock, [&] {
        slot = std::ranges::find(pool().slots.begin() + first, end, false, &WorkerSlot::running);
        return slot != end;
    });
    // A free slot may still hold its finished thread, and assigning to a joinable std::thread
    // would terminate the process. The old worker has passed its last locked section, so joining
    // under the mutex does not block it.
    if (slot->thread.joinable()) slot->thread.join();
    const int number = static_cast<int>(slot - pool().slots.begin());
    slot->running = true;
    slot->sequence = ++pool().started;
    // The arguments are evaluated on the starting thread, so settings and place are the starter's,
    // not the new worker's.
    slot->thread = std::thread(runWorker, number, std::move(copy), std::make_unique<Settings>(starter.settings()),
                               runningPlace(), std::move(work));
    return number;
}

}  // namespace

class ThreadFileClient final : public FileClient {
public:
    void writeTrace(std::string_view line) override { traceDetail(TraceDetail::File, line); }

    /// Only the younger waits for the older, and the program for all, so nobody waits in a circle.
    void acquireThreadFileName(std::string_view name, host::Share share) override {
        if (!ownSlot() && runningWorkerCount() == 0) return;
        // Lower case makes spellings that differ only in case the same file.
        const std::string key = toLowerCz(name);
        const bool alone = share == host::Share::None;
        std::unique_lock lock(pool().mutex);
        // The program gets the highest number and so counts as younger than every worker.
        const std::uint64_t sequence = ownSlot() ? ownSlot()->sequence : std::numeric_limits<std::uint64_t>::max();
        // Sharing on both sides never blocks. If worker 3 holds a name shared, worker 5 may share
        // it at once but waits if it wants it alone; worker 2 waits in neither case.
        const auto standsInTheWay = [&](const WorkerSlot& other) {
            const auto held = other.names.find(key);
            return other.sequence < sequence && held != other.names.end() && (alone || held->second);
        };
        waitUntil(
            lock, [&] { return std::ranges::none_of(pool().slots, standsInTheWay); }, Waiting::Deaf);
        // The manager outlives the jobs that it starts, so they must never wait for it.
        if (!ownSlot() || ownSlot() == &pool().slots[kManagerSlot]) return;
        // Once claimed alone, a name stays so until the worker ends, even if it is opened shared
        // later.
        ownSlot()->names[key] |= alone;
        pool().changed.notify_all();
    }
};

void startWorker(int slot, const InterpreterContext& starter, Work work) {
    start(slot, slot, starter, std::move(work));
}

int startPoolWorker(const InterpreterContext& starter, Work work) {
    return start(kFirstPoolSlot, kWorkerSlotCount - 1, starter, std::move(work));
}

void waitForWorker(int slot) {
    std::unique_lock lock(pool().mutex);
    waitUntil(lock, [&] { return !pool().slots[slot].running; });
}

void waitUntilWorkerWrites(int slot) {
    std::unique_lock lock(pool().mutex);
    // A worker may end without ever claiming a file, and its names are cleared then, so the end
    // has to be tested too.
    waitUntil(lock, [&] { return !pool().slots[slot].running || pool().slots[slot].writes(); });
}

bool waitWorkerSlots(Waiting waiting) {
    std::unique_lock lock(pool().mutex);
    waitUntil(
        lock, [] { return std::ranges::none_of(pool().slots, &WorkerSlot::running); }, waiting);
    for (WorkerSlot& slot : pool().slots) {
        if (slot.thread.joinable()) slot.thread.join();
    }
    // Reading the flag clears it, so each failure is answered once; anyWorkerFailed leaves it set.
    return std::exchange(pool().failed, false);
}

bool anyWorkerFailed() {
    const std::lock_guard lock(pool().mutex);
    return pool().failed;
}

FileClient& threadFileClient() { return utilitiesProcess().fileClient.get(); }

}  // namespace tuvak::inline utilities
