#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "interp/context.h"
#include "runtime/error_report.h"
#include "runtime/run_state.h"

/// Between .begin_thr and .end_thr utility statements are not run but collected in a script, which a thread of its own
/// then works through, two jobs at a time. Everything here is for the main thread.
namespace tuvak::inline utilities {

struct UtilityJob {
    Utility utility;
    std::vector<std::string> answers;
};

/// .wait_thr: waits for the last `count` jobs, or with 0 for all.
struct WaitForJobs {
    int count = 0;
};

/// .testfile: what is found chooses one of the numbers, and so many of the following jobs are left out; -1 ends the
/// script. In order: missing, there, there after waiting, locked, a directory.
struct SkipByFile {
    std::string name;
    std::vector<int> counts;
};

struct ScriptStep {
    std::string text;  ///< As it is noted in the file "thread01.bak", with its line ends.
    std::variant<UtilityJob, WaitForJobs, SkipByFile> work;
    /// Where the program wrote it, for the reports of the thread that does it; filled in when the step is added.
    std::optional<RunningProgram::Place> place;
};

/// Opens a block, after waiting for the threads of an earlier one.
void beginThreadScript();

[[nodiscard]] bool threadScriptIsOpen();

/// From .begin_thr until the .wait_thr behind its .end_thr.
[[nodiscard]] bool threadScriptIsInUse();

void addToThreadScript(ScriptStep step);

/// Closes the block and starts the script. False after an error.
[[nodiscard]] bool runThreadScript(const InterpreterContext& starter);

/// Waits for the script and all other workers; true when one of them has failed.
[[nodiscard]] bool waitForThreads();

/// The end of a run: forgets a block that was not closed, and lets the running threads finish.
void endAllThreads();

}  // namespace tuvak::inline utilities
