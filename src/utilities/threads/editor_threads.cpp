#include "utilities/threads/editor_threads.h"

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "editor/edit_file_command.h"
#include "host/event_signal.h"
#include "interp/context.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "screen/input.h"
#include "screen/window_record.h"

namespace tuvak::inline utilities {
namespace {

struct Editors {
    std::mutex mutex;
    std::vector<std::thread> threads;  ///< one for each start, in their order
};

Editors& editors() {
    static Editors table;
    return table;
}

void runEditor(int threadNumber, const std::string& fileName, std::unique_ptr<Settings> settings,
               const std::shared_ptr<host::EventSignal>& start) {
    // The break key belongs to the program; in the editor it would stop nothing but the editor, edits and all.
    settings->run.breakAllowed = false;
    const OwnSettings own(*settings);
    runState().threadNumber = threadNumber;
    try {
        InterpreterContext context;
        context.threadNumber = threadNumber;
        const InputClaim input;
        keepOwnWindowRecord();
        leaveToRunState(editFileInOwnWindow(fileName, [&start] { start->raise(); }));
    } catch (const Abort&) {
        // The window was closed, or the input has ended: the system is shutting down.
    }
    start->raise();
}

}  // namespace

void startEditorThread(std::string fileName) {
    // Raised when the editor has drawn its first screen, or could not start.
    const auto start = std::make_shared<host::EventSignal>();
    {
        Editors& table = editors();
        const std::lock_guard lock(table.mutex);
        const int threadNumber = kFirstEditorThreadNumber + static_cast<int>(table.threads.size());
        table.threads.emplace_back(runEditor, threadNumber, std::move(fileName), std::make_unique<Settings>(settings()),
                                   start);
    }
    static_cast<void>(start->wait(std::nullopt));  // without a limit it only ends raised
}

void endEditorThreads() {
    Editors& table = editors();
    const std::lock_guard lock(table.mutex);
    for (std::thread& thread : table.threads) thread.join();
    table.threads.clear();
}

}  // namespace tuvak::inline utilities
