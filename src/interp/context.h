#pragma once

#include <cassert>
#include <memory>

#include "interp/argument_scanner.h"
#include "interp/call_arguments.h"
#include "interp/statement_line.h"
#include "interp/substitution.h"
#include "interp/variables.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"

namespace tuvak::inline interp {

struct FlowState;
struct Place;

/// What a thread needs to run statements. A context is the current one of the thread that made it while it lives, and
/// it is used on that thread alone: its run state and settings are that thread's.
struct InterpreterContext {
private:
    std::shared_ptr<Variables> variableStore_;
    InterpreterContext* outer_;
    RuntimeThread& runtime_;

public:
    /// A context with variables of its own.
    InterpreterContext();
    /// A context for another thread, which sees the variables of `other`. They are not locked: a thread may look
    /// variables up while others only do the same.
    explicit InterpreterContext(const std::shared_ptr<Variables>& shared);
    ~InterpreterContext();
    InterpreterContext(const InterpreterContext&) = delete;
    InterpreterContext& operator=(const InterpreterContext&) = delete;

    /// The line being run.
    StatementLine line{*this};
    /// The parameter line that a utility or a table statement is reading.
    ArgumentScanner arguments;
    Variables& variables;
    /// The names that substituted forms held lately.
    FormNames formNames;
    /// Programs, call levels, loops and handlers; set by whoever runs programs in this context.
    FlowState* flow = nullptr;
    /// The target of the number assignment that is being computed, for `se`, which fills the elements after it.
    const Place* numberTarget = nullptr;
    /// 0 for the main interpreter, 1 for the thread manager, 2 to 9 for workers, 11 and up for editors.
    int threadNumber = 0;
    /// The room of the arguments of a call that has ended, which those of the next one take.
    CallArguments spareArguments;

    /// The settings in force on the context's thread: the program's, or a worker's own copy.
    Settings& settings() const { return *runtime().settings; }
    /// The run state of the context's thread.
    RunState& runState() const { return runtime().run; }
    /// The statement has failed or was stopped: return without doing more.
    [[nodiscard]] bool aborted() const { return runtime().run.status != RunStatus::Running; }
    /// The runtime floor's state of the context's thread, for a lower floor that takes it as a part. It is reached as
    /// the calling thread's, which costs no load through the context on the paths that ask for it in every round.
    RuntimeThread& runtime() const {
        assert(&runtimeThread() == &runtime_ && "a context is used on the thread that made it");
        return runtimeThread();
    }
};

/// The context of the calling thread, or null if it has none.
InterpreterContext* currentContext();

}  // namespace tuvak::inline interp
