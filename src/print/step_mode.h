#pragma once

#include "screen/keys.h"

namespace tuvak::inline print {

/// Lets the user hold up a long output: "S" goes on step by step, "Q" runs again, "C" and Esc stop.
class StepMode {
public:
    explicit StepMode(bool stepping = false) : stepping_(stepping) {}

    /// Called between lines or records; waits for a key while stepping. True when the user wants to stop. Never waits
    /// without a display, nor on a worker.
    [[nodiscard]] bool stepModeKey();

    [[nodiscard]] bool isStepping() const { return stepping_; }
    /// What the last call took, a letter in upper case; 0 when there was no key.
    KeyCode lastKey() const { return key_; }

private:
    bool stepping_;
    KeyCode key_ = key::kNone;
};

}  // namespace tuvak::inline print
