#include "utilities/threads/editor_threads.h"

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "editor/edit_file_command.h"
#include "host/event_signal.h"
#include "interp/context.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "screen/input.h"
#include "screen/window_record.h"
#include "utilities/process_state.h"

namespace tuvak::inline utilities {
namespace {

struct Editor {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace

struct EditorThreads {
    std::mutex mutex;
    int started = 0;
    std::list<Editor> open;  ///< and those that have ended but are not yet joined
};

namespace {

EditorThreads& editors() { return utilitiesProcess().editors.get(); }

void runEditor(int threadNumber, const std::string& fileName, std::unique_ptr<Settings> settings,
               const std::shared_ptr<host::EventSignal>& start, const std::shared_ptr<std::atomic<bool>>& ended) {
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
    *ended = true;
}

void joinEnded(std::list<Editor>& editors) {
    std::erase_if(editors, [](Editor& editor) {
        if (!*editor.ended) return false;
        editor.thread.join();
        return true;
    });
}

}  // namespace

void startEditorThread(const InterpreterContext& starter, std::string fileName) {
    // Raised when the editor has drawn its first screen, or could not start.
    const auto start = std::make_shared<host::EventSignal>();
    {
        EditorThreads& table = editors();
        const std::lock_guard lock(table.mutex);
        joinEnded(table.open);
        Editor& editor = table.open.emplace_back();
        editor.thread = std::thread(runEditor, kFirstEditorThreadNumber + table.started++, std::move(fileName),
                                    std::make_unique<Settings>(starter.settings()), start, editor.ended);
    }
    static_cast<void>(start->wait(std::nullopt));  // without a limit it only ends raised
}

void endEditorThreads() {
    EditorThreads& table = editors();
    const std::lock_guard lock(table.mutex);
    for (Editor& editor : table.open) editor.thread.join();
    table.open.clear();
}

}  // namespace tuvak::inline utilities
