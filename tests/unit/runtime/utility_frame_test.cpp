#include <gtest/gtest.h>

#include "runtime/run_state.h"
#include "runtime/utility_frame.h"

namespace tuvak {
namespace {

UtilityPolicy formPolicy() {
    return {.showsPictureNames = true, .ownsBreakKey = true, .closesWithEscape = true, .keypadMinusIsText = true};
}

TEST(UtilityFrame, TheEditorAddsItsKeysToWhatRunsAndEveryFramePutsTheRunStateBack) {
    const UtilityFrame form(Utility::Vst, formPolicy());
    {
        const UtilityFrame editor = UtilityFrame::inside(Utility::TextEditor);
        const UtilityPolicy& policy = runState().policy;
        EXPECT_EQ(runState().utility, Utility::TextEditor);
        // The form's own switches hold inside the memo editor.
        EXPECT_TRUE(policy.showsPictureNames && policy.ownsBreakKey && policy.closesWithEscape);
        EXPECT_TRUE(policy.ownsHelpKey && policy.breakKeyCopies && policy.textEditingButtons && policy.ownsControlZ);
        EXPECT_FALSE(policy.onlyTellsNumberErrors);
        {
            // An action of the program inside the editor runs as a program does.
            const UtilityFrame program(Utility::None, UtilityPolicy{});
            EXPECT_FALSE(runState().policy.textEditingButtons || runState().policy.ownsBreakKey);
            EXPECT_FALSE(utilityRunning());
        }
        EXPECT_TRUE(runState().policy.textEditingButtons);
    }
    EXPECT_EQ(runState().utility, Utility::Vst);
    EXPECT_FALSE(runState().policy.textEditingButtons);
    EXPECT_TRUE(runState().policy.keypadMinusIsText);

    // Only viewing, the editor is the program viewer and takes over no keys; the grid in the file manager keeps its
    // keys.
    for (const Utility inner : {Utility::Pro, Utility::Grd}) {
        const UtilityFrame frame = UtilityFrame::inside(inner);
        EXPECT_EQ(runState().utility, inner);
        EXPECT_FALSE(runState().policy.textEditingButtons || runState().policy.ownsHelpKey);
        EXPECT_TRUE(runState().policy.ownsBreakKey);
    }
}

TEST(UtilityFrame, AnAbortThroughTheFramePutsTheRunStateBack) {
    try {
        const UtilityFrame frame(Utility::Tri, {.sharesRecordStamp = true});
        throw Abort{};
    } catch (const Abort&) {
    }
    EXPECT_EQ(runState().utility, Utility::None);
    EXPECT_FALSE(runState().policy.sharesRecordStamp);
}

}  // namespace
}  // namespace tuvak
