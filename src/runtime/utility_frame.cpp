#include "runtime/utility_frame.h"

#include "runtime/run_state.h"

namespace tuvak::inline runtime {
namespace {

UtilityPolicy withTextEditor(UtilityPolicy policy) {
    policy.keys.ownsHelpKey = true;
    policy.keys.breakKeyCopies = true;
    policy.editor.textEditingButtons = true;
    policy.editor.wheelScrollsText = true;
    policy.editor.ownsControlZ = true;
    policy.editor.middleDragMovesCursor = true;
    policy.editor.ownsBreakAndStopKeys = true;
    policy.editor.ownsDebuggerKey = true;
    policy.editor.ownsFitWindowKey = true;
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
