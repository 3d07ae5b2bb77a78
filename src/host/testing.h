#pragma once

#include <optional>
#include <string_view>

#include "host/status.h"

/// Switches for tests. Each can also be set through the environment, so that the real program can be tested:
///
///     TUVAK_FAULT=write:3       the third write fails; "any:7+" fails the seventh file call and all later ones,
///                               and "read:1:33" names the status
///     TUVAK_RETRY_PAUSE=1       milliseconds between two tries on a locked file
///     TUVAK_CONFINE=/some/dir   no child processes, and no file outside that directory (for fuzzing)
///     TUVAK_FORWARD_ONLY=1      database results are read as a driver that only fetches forward gives them
namespace tuvak::host {

enum class FileCall { Any, Open, Read, Write, Truncate, Sync, Close, Lock, Rename, Remove, List, MakeDirectory };

struct Fault {
    FileCall call = FileCall::Any;
    int ordinal = 1;       ///< which call of that kind fails, counted from 1
    bool lasting = false;  ///< the later ones fail too
    Status status = Status::Failure;
};

/// Arms a fault, or none, and starts counting afresh.
void injectFault(std::optional<Fault> fault);
/// Whether the armed fault has made a call fail.
[[nodiscard]] bool faultHasStruck();
/// Counts a file call and tells how it must fail, or `Ok`.
Status faultFor(FileCall call);

/// 500 unless a test has shortened it.
int retryPauseMilliseconds();
void setRetryPauseMilliseconds(int milliseconds);

/// Whether database results may scroll, as their drivers offer; a test can have them move only forward.
[[nodiscard]] bool resultsMayScroll();

/// Confines the process to a system path; an empty one lifts the restriction. The data files stay readable.
void confineTo(std::string_view path);
[[nodiscard]] bool isConfined();
/// Whether a system path lies within the confinement (always, when there is none).
[[nodiscard]] bool isWithinConfinement(std::string_view path);

}  // namespace tuvak::host
