#include "runtime/utility_frame.h"

#include "runtime/run_state.h"

namespace tuvak::inline runtime {
namespace {

UtilityPolicy withTextEditor(UtilityPolicy policy) {
    policy.ownsHelpKey = true;
    policy.breakKeyCopies = true;
    policy.textEditingButtons = true;
    policy.wheelScrollsText = true;
    policy.ownsControlZ = true;
    policy.middleDragMovesCursor = true;
    policy.ownsBreakAndStopKeys = true;
    policy.ownsDebuggerKey = true;
    policy.ownsFitWindowKey = true;
    return policy;
}

}  // namespace

UtilityFrame::UtilityFrame(Utility utility, const UtilityPolicy& policy)
    : utility_(runState().utility, utility), policy_(runState().policy, policy) {}

UtilityFrame UtilityFrame::inside(Utility utility) {
    const UtilityPolicy& inForce = runState().policy;
    return {utility, utility == Utility::TextEditor ? withTextEditor(inForce) : inForce};
}

}  // namespace tuvak::inline runtime
