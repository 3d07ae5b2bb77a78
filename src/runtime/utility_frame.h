#pragma once

// Which utility runs, and what it asks of the floors below, for as long as it runs. Every place that starts a utility
// goes through this frame, and the run state is put back when the frame ends, however it ends.

#include "runtime/run_status.h"
#include "runtime/scoped.h"

namespace tuvak::inline runtime {

class [[nodiscard]] UtilityFrame {
public:
    /// `utility` runs under `policy`.
    UtilityFrame(Utility utility, const UtilityPolicy& policy);
    UtilityFrame(const UtilityFrame&) = delete;
    UtilityFrame& operator=(const UtilityFrame&) = delete;

    /// `utility` runs inside what runs now (a program, a form, a panel, another utility), whose policy holds. The text
    /// editor adds to it the keys and buttons that it takes over.
    [[nodiscard]] static UtilityFrame inside(Utility utility);

private:
    ScopedValue<Utility> utility_;
    ScopedValue<UtilityPolicy> policy_;
};

}  // namespace tuvak::inline runtime
