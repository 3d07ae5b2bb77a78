#pragma once

#include "runtime/thread_part.h"
#include "screen/attribute.h"

// What the screen floor keeps for each thread, in one struct. Modules whose state is their own hold it as a part.

namespace tuvak::inline screen {

struct TextWindowTable;
struct InputState;
struct UpdateBracket;
struct Caret;
struct ChannelOutput;
struct HintState;
struct ProgressIndicator;
struct TimeLimit;
struct UnseenErrors;
struct KeySources;

struct ScreenThread {
    /// The font slot and colour of the text being drawn.
    CellAttribute fontAttribute = 0;
    ThreadPart<TextWindowTable> textWindows;
    ThreadPart<InputState> input;
    ThreadPart<UpdateBracket> updateBracket;
    ThreadPart<Caret> caret;
    ThreadPart<ChannelOutput> channelOutput;
    ThreadPart<HintState> hint;
    ThreadPart<ProgressIndicator> progress;
    ThreadPart<TimeLimit> timeLimit;
    ThreadPart<UnseenErrors> unseenErrors;
    ThreadPart<KeySources> keySources;
    /// The window record that the thread draws in, when it keeps its own choice (see `keepOwnWindowRecord`).
    int ownWindowRecord = -1;
};

namespace detail {
inline constinit thread_local ScreenThread screenThread;
}  // namespace detail

/// The screen floor's state of the calling thread.
inline ScreenThread& screenThread() { return detail::screenThread; }

}  // namespace tuvak::inline screen
