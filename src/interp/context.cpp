/*
 * Constructing a context makes it the calling thread's current one, and destroying it puts back
 * the one before.
 */
#include "interp/context.h"

#include "interp/thread_state.h"

namespace tuvak::inline interp {
namespace {

InterpreterContext*& threadContext() { return interpreterThread().context; }

}  // namespace

InterpreterContext::InterpreterContext() : InterpreterContext(std::make_shared<Variables>()) {}

// The copied pointer shares ownership, so the reference `variables` does not depend on the
// caller's pointer living on.
InterpreterContext::InterpreterContext(const std::shared_ptr<Variables>& shared)
    : variableStore_(shared), outer_(threadContext()), runtime_(runtimeThread()), variables(*shared) {
    threadContext() = this;
}

InterpreterContext::~InterpreterContext() {
    if (threadContext() == this) threadContext() = outer_;
}

InterpreterContext* currentContext() { return threadContext(); }

}  // namespace tuvak::inline interp
