#include "utilities/threads/editor_threads.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "editor/edit_file_command.h"
#include "interp/context.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "screen/input.h"
#include "screen/window_record.h"

namespace tuvak::inline utilities {
namespace {

/// Whether an editor has drawn its first screen; its starter waits for that.
class StartFlag {
public:
    void set() {
        const std::lock_guard lock(mutex_);
        set_ = true;
        changed_.notify_all();
    }

    void wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return set_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool set_ = false;
};

struct Editors {
    std::mutex mutex;
    std::vector<std::thread> threads;  ///< one for each start, in their order
};

Editors& editors() {
    static Editors table;
    return table;
}

void runEditor(int threadNumber, const std::string& fileName, std::unique_ptr<Settings> settings,
               const std::shared_ptr<StartFlag>& start) {
    // The break key belongs to the program; in the editor it would stop nothing but the editor, edits and all.
    settings->run.breakAllowed = false;
    const OwnSettings own(*settings);
    runState().threadNumber = threadNumber;
    try {
        InterpreterContext context;
        context.threadNumber = threadNumber;
        const InputClaim input;
        keepOwnWindowRecord();
        leaveToRunState(editFileInOwnWindow(fileName, [&start] { start->set(); }));
    } catch (const Abort&) {
        // The window was closed, or the input has ended: the system is shutting down.
    }
    start->set();
}

}  // namespace

void startEditorThread(std::string fileName) {
    const auto start = std::make_shared<StartFlag>();
    {
        Editors& table = editors();
        const std::lock_guard lock(table.mutex);
        const int threadNumber = kFirstEditorThreadNumber + static_cast<int>(table.threads.size());
        table.threads.emplace_back(runEditor, threadNumber, std::move(fileName), std::make_unique<Settings>(settings()),
                                   start);
    }
    start->wait();
}

void endEditorThreads() {
    Editors& table = editors();
    const std::lock_guard lock(table.mutex);
    for (std::thread& thread : table.threads) thread.join();
    table.threads.clear();
}

}  // namespace tuvak::inline utilities
