#pragma once

#include <string>

#include "host/display.h"
#include "screen/input.h"
#include "screen/input/input_queue.h"
#include "screen/input/polling.h"
#include "screen/input_client.h"
#include "screen/mouse.h"

namespace tuvak::test {

/// While it lives, the user does what a key script says (docs/reference/keyboard.md). Waiting for more throws `Abort`.
/// Make it before the screen is set up, which tells it the size of a cell.
class ScriptedInput {
public:
    explicit ScriptedInput(std::string script) {
        host::installDisplay(host::openConsoleDisplay(inputQueue(), std::move(script)));
    }

    ~ScriptedInput() {
        stopTimers();
        resetAttention();
        inputQueue().clear();
        inputClient() = {};
        mouseState() = {};
        drainWindowEvents();
        inputState() = {};
        host::installDisplay(nullptr);
    }

    ScriptedInput(const ScriptedInput&) = delete;
    ScriptedInput& operator=(const ScriptedInput&) = delete;
};

}  // namespace tuvak::test
