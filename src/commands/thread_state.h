#pragma once

#include <array>
#include <memory>
#include <random>

#include "comm/transfers.h"
#include "interp/thread_state.h"
#include "runtime/geometry.h"
#include "tables/format/record.h"

// What the statements keep for each thread.

namespace tuvak::inline commands {

struct Mask;
struct GivenUpBrowses;
struct MenuStatementState;
struct PickerMarks;

struct CommandsThread {
    /// One session of each protocol: FTP, then SFTP.
    std::array<std::unique_ptr<RemoteSession>, 2> remoteSessions;
    /// The draws of the statement that puts a random number into $strlen.
    std::minstd_rand randomDraws{std::random_device{}()};
    /// The menus that the menu statements keep, and the one they build.
    ThreadPart<MenuStatementState> menus;
    /// How many levels of a menu file's cascade the next run opens by itself.
    int menuFilePath = 0;
    /// The position of the record that the table selection chose last, from 1.
    RecordNumber lastChosenRecord = 0;
    /// The mask being built or run.
    ThreadPart<Mask> mask;
    /// The browses of masks that `.sa` gave up to their files.
    ThreadPart<GivenUpBrowses> givenUpBrowses;
    /// Where the next relative mask field starts: behind the previous one.
    Point nextMaskField{1, 1};
    /// The files marked in the last `.getfile` that are still to be handed out.
    ThreadPart<PickerMarks> pickerMarks;
};

/// The statements' state of the calling thread.
inline CommandsThread& commandsThread() { return upperThreadPart<CommandsThread>(); }

}  // namespace tuvak::inline commands
