#pragma once

#include "host/process_part.h"

// What the tables floor keeps once for the whole process, shared by all threads, in one struct. Each module's part is
// a type of its own, known to that module alone; the tables themselves keep no process-wide state, for utilities run
// on worker threads too. The rest of the floor's state belongs to a thread (`tablesThread()`) or is constant.

namespace tuvak::inline tables {

struct TableSources;
struct PictureFields;
struct FieldSubstitutions;
struct OdbcEnvironment;

struct TablesProcess {
    /// What the floors above put in: the sources of definitions and records built above the plain files, and the
    /// printed form of items that hold pictures. Filled once at start-up.
    host::ProcessPart<TableSources> sources;
    host::ProcessPart<PictureFields> pictureFields;
    /// The names that stand for others in the names of fields, under a lock of their own.
    host::ProcessPart<FieldSubstitutions> fieldSubstitutions;
    /// The driver's environment, one for all connections and freed with the last of them.
    host::ProcessPart<OdbcEnvironment> odbcEnvironment;
};

namespace detail {
inline constinit TablesProcess tablesProcess;
}  // namespace detail

/// The tables floor's state of the process.
inline TablesProcess& tablesProcess() { return detail::tablesProcess; }

}  // namespace tuvak::inline tables
