#include <gtest/gtest.h>

#include "runtime/run_state.h"
#include "runtime/utility_frame.h"

namespace tuvak {
namespace {

UtilityPolicy formPolicy() {
    return {.keys = {.ownsBreakKey = true, .closesWithEscape = true, .keypadMinusIsText = true},
            .display = {.showsPictureNames = true}};
}

TEST(UtilityFrame, TheEditorAddsItsKeysToWhatRunsAndEveryFramePutsTheRunStateBack) {
    const UtilityFrame form(Utility::Vst, formPolicy());
    {
        const UtilityFrame editor = UtilityFrame::inside(Utility::TextEditor);
        const UtilityPolicy& policy = runState().policy;
        EXPECT_EQ(runState().utility, Utility::TextEditor);
        // The form's own switches hold inside the memo editor.
        EXPECT_TRUE(policy.display.showsPictureNames && policy.keys.ownsBreakKey && policy.keys.closesWithEscape);
        EXPECT_TRUE(policy.keys.ownsHelpKey && policy.keys.breakKeyCopies && policy.editor.textEditingButtons &&
                    policy.editor.ownsControlZ);
        EXPECT_FALSE(policy.errors.onlyTellsNumberErrors);
        {
            // An action of the program inside the editor runs as a program does.
            const UtilityFrame program(Utility::None, UtilityPolicy{});
            EXPECT_FALSE(runState().policy.editor.textEditingButtons || runState().policy.keys.ownsBreakKey);
            EXPECT_FALSE(utilityRunning());
        }
        EXPECT_TRUE(runState().policy.editor.textEditingButtons);
    }
    EXPECT_EQ(runState().utility, Utility::Vst);
    EXPECT_FALSE(runState().policy.editor.textEditingButtons);
    EXPECT_TRUE(runState().policy.keys.keypadMinusIsText);

    // Only viewing, the editor is the program viewer and takes over no keys; the grid in the file manager keeps its
    // keys.
    for (const Utility inner : {Utility::Pro, Utility::Grd}) {
        const UtilityFrame frame = UtilityFrame::inside(inner);
        EXPECT_EQ(runState().utility, inner);
        EXPECT_FALSE(runState().policy.editor.textEditingButtons || runState().policy.keys.ownsHelpKey);
        EXPECT_TRUE(runState().policy.keys.ownsBreakKey);
    }
}

TEST(UtilityFrame, AnAbortThroughTheFramePutsTheRunStateBack) {
    try {
        const UtilityFrame frame(Utility::Tri, {.storage = {.sharesRecordStamp = true}});
        throw Abort{};
    } catch (const Abort&) {
    }
    EXPECT_EQ(runState().utility, Utility::None);
    EXPECT_FALSE(runState().policy.storage.sharesRecordStamp);
}

}  // namespace
}  // namespace tuvak
