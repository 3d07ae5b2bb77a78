#include "utilities/threads/thread_script.h"

#include <algorithm>
#include <optional>
#include <set>
#include <span>
#include <tuple>

#include "interp/context.h"
#include "interp/parameter_sources.h"
#include "interp/program/program_reader.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/directory.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_operations.h"
#include "runtime/letters.h"
#include "runtime/passwords.h"
#include "runtime/path_parts.h"
#include "runtime/run_state.h"
#include "screen/attention.h"
#include "utilities/frame.h"
#include "utilities/process_state.h"
#include "utilities/threads/workers.h"

namespace tuvak::inline utilities {
namespace {

constexpr std::string_view kScriptFile = "thread01.bak";
constexpr std::string_view kFailureFile = "thread01.his";
constexpr std::size_t kMaxRunningJobs = 2;

}  // namespace

struct ThreadScript {
    std::optional<std::vector<ScriptStep>> open;
    bool inUse = false;
    bool untoldFailure = false;  ///< A worker failed before a block began, and no .wait_thr has told the program yet.
};

namespace {

ThreadScript& threadScript() { return utilitiesProcess().threadScript.get(); }

std::string textOf(std::span<const ScriptStep> steps) {
    std::string text;
    for (const ScriptStep& step : steps) text += step.text;
    return maskPasswords(text);
}

/// Every word of the answers that could name a file, without its directory and extension. A list of fields ends with a
/// full stop and names none.
std::set<std::string> namesIn(const UtilityJob& job) {
    std::set<std::string> names;
    for (const std::string& answer : job.answers) {
        if (trim(answer).ends_with('.')) continue;
        for (const std::string& word : splitIntoWords(toLowerCz(answer), " \t,=+<>()\"")) {
            names.insert(pathSplitName(word).name);
        }
    }
    return names;
}

enum class Finding { Missing, There, ThereAfterWaiting, Locked, Directory };

Finding lookFor(std::string_view name) {
    if (fileAttributes(name).value_or(0) & kAttributeDirectory) return Finding::Directory;
    FileBlock file;
    if (openSharedName(file, name, Access::Read, Share::All, Retry::No)) return Finding::There;
    if (!lastFileWasLocked()) return Finding::Missing;
    return files::openForReading(file, name) ? Finding::ThereAfterWaiting : Finding::Locked;
}

class ThreadManager {
public:
    explicit ThreadManager(InterpreterContext& context) : context_(context) {}

    void run(std::span<const ScriptStep> script) {
        std::size_t done = 0;
        for (; done < script.size() && !stopped_ && !anyWorkerFailed() && !shutdownRequested(); ++done) {
            // The jobs that this step starts, and its own errors, are reported at the step's line.
            setWorkOrigin(script[done].place);
            std::visit([this](const auto& work) { perform(work); }, script[done].work);
        }
        waitForJobs(running_.size());
        if (!anyWorkerFailed()) return;
        const std::string begun = textOf(script.first(done - heldBack_));
        if (writeWholeFile(kFailureFile, begun)) leaveToRunState(writeWholeFile(kScriptFile, begun));
    }

private:
    struct RunningJob {
        int slot;
        std::set<std::string> names;
    };

    void waitForJobs(std::size_t newest) {
        for (; newest > 0 && !running_.empty(); --newest) {
            waitForWorker(running_.back().slot);
            running_.pop_back();
        }
    }

    /// A job overlaps the one before only if they have no name in common, and only when that one has begun to write.
    void perform(const UtilityJob& job) {
        if (skipCount_ > 0) {
            --skipCount_;
            return;
        }
        std::set<std::string> names = namesIn(job);
        const auto isRelated = [&](const RunningJob& other) {
            return std::ranges::any_of(names, [&](const std::string& name) { return other.names.contains(name); });
        };
        if (running_.size() == kMaxRunningJobs || std::ranges::any_of(running_, isRelated))
            waitForJobs(running_.size());
        if (!running_.empty()) waitUntilWorkerWrites(running_.back().slot);
        if (anyWorkerFailed()) {
            heldBack_ = 1;
            return;
        }
        const int slot = startPoolWorker(context_, [job](InterpreterContext& context) {
            ListedParameters answers(job.answers);
            leaveToRunState(runUtility(context, job.utility, answers));
        });
        running_.push_back({slot, std::move(names)});
    }

    void perform(const WaitForJobs& wait) { waitForJobs(wait.count > 0 ? wait.count : running_.size()); }

    void perform(const SkipByFile& test) {
        waitForJobs(running_.size());
        const auto index = static_cast<std::size_t>(lookFor(test.name));
        skipCount_ = index < test.counts.size() ? test.counts[index] : 0;
        stopped_ = skipCount_ < 0;
    }

    InterpreterContext& context_;
    std::vector<RunningJob> running_;  ///< Started and not yet waited for, the newest last.
    int skipCount_ = 0;
    bool stopped_ = false;
    std::size_t heldBack_ = 0;  ///< 1 when the last step was not begun after all.
};

}  // namespace

void beginThreadScript() {
    // A block begins once the workers before it have ended. Whether one of them failed is kept for the next
    // .wait_thr, and the block starts clean, since its manager stops at the first failure it sees.
    if (!threadScript().open && waitWorkerSlots()) threadScript().untoldFailure = true;
    threadScript().open.emplace();
    threadScript().inUse = true;
}

bool threadScriptIsOpen() { return threadScript().open.has_value(); }

bool threadScriptIsInUse() { return threadScript().inUse; }

void addToThreadScript(ScriptStep step) {
    step.place = runningPlace();
    threadScript().open->push_back(std::move(step));
}

bool runThreadScript(const InterpreterContext& starter) {
    std::optional<std::vector<ScriptStep>> script = std::exchange(threadScript().open, std::nullopt);
    if (!script) return true;
    if (!writeWholeFile(kScriptFile, textOf(*script))) return false;
    startWorker(kManagerSlot, starter,
                [steps = std::move(*script)](InterpreterContext& context) { ThreadManager(context).run(steps); });
    return true;
}

bool waitForThreads() {
    const bool failed = waitWorkerSlots() || std::exchange(threadScript().untoldFailure, false);
    threadScript().inUse = threadScriptIsOpen();
    return failed;
}

void endAllThreads() {
    threadScript().open.reset();
    threadScript().inUse = false;
    // The program has ended without asking whether its workers succeeded: a failure counts as an unhandled error.
    const bool failed = waitWorkerSlots(Waiting::Deaf);
    if (std::exchange(threadScript().untoldFailure, false) || failed) errorDisplay().noteUnhandledError();
}

}  // namespace tuvak::inline utilities
