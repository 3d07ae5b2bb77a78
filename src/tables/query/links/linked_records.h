#pragma once

#include <optional>

#include "tables/query/condition/condition_list.h"
#include "tables/query/expression/item_program.h"
#include "tables/query/keys/field_mapping.h"
#include "tables/storage/layout.h"

// `record` is always the joined record of the chain. It grows when it is too short.

namespace tuvak::inline tables {

/// How the record of a linked table is found, and what a write of its master does to it.
class LayoutLink {
public:
    /// From the joined record of the tables before it to the linked table's own record.
    FieldMapping mapping;
    /// For a link marked "<"; both see the joined record.
    ConditionList condition;
    ItemProgram program;
    /// For a link marked with a double quote or "?": the rest of its line.
    std::string keptText;

    /// Where the record that the three above were compiled for begins in the joined one.
    int base = 0;
    /// The leading records that a look-up may bisect.
    RecordNumber sortedRecords = 0;
    /// The linked record last fetched, as `Table::current` counts; 0 when there was none.
    RecordNumber fetched = 0;
};

enum class LinkFetch : std::uint8_t {
    First,
    /// The next record with the same key, behind the one last fetched.
    Next,
};

/// Reads into the joined record the record of `layout` whose key the tables before it give. When there is none, that
/// part is cleared and the answer is `End`. A layout without a link is left as it is.
ReadStatus fetchLayoutRecord(Layout& layout, Record& record, LinkFetch which = LinkFetch::First);

/// Fetches the records of all tables linked behind `first`. False after a file error.
[[nodiscard]] bool fetchLinkedChain(Layout& first, Record& record);

/// Moves on to the next combination of linked records for the same master, the last link running fastest. `End` when
/// there is none.
ReadStatus advanceGroupIteration(Layout& first, Record& record);

/// Steps the first table of the chain and fetches the linked records.
ReadStatus readRecordByKey(Layout& first, Record& record, Step step = Step::Next);

/// Whether a link of the chain is marked "<", so that its records are written with `writeRecordWithLinks`.
[[nodiscard]] bool hasWriteBackLinks(const Layout& first);

enum class LinkedWrite : std::uint8_t {
    /// A new record; the links' conditions are tested, but their programs do not run.
    AppendChecked,
    Append,
    /// A new record that takes the place `number`.
    Insert,
    /// The links' programs first take back what the record did as it was before.
    Rewrite,
};

/// The numbers are those that programs see.
enum class LinkedWriteResult : std::uint16_t {
    Written = 0,
    /// A linked record could not be written after the main one was.
    LinkNotWritten = 99,
    /// A linked record could not be locked or read, or its condition refused; `record` is as it was before.
    LinkRefused = 510,
    /// The main record is locked, has been changed by somebody else or could not be written.
    RecordRefused = 513,
};

/// Writes the main record (`number` counts for `Insert` and `Rewrite`) and, through the programs of the links marked
/// "<", the linked records, adding those that are missing. All of them are locked first, and none stays locked.
/// `before` is the record as it was read; after a write it equals `record`.
LinkedWriteResult writeRecordWithLinks(Layout& first, Record& record, Record& before, RecordNumber number,
                                       LinkedWrite mode);

}  // namespace tuvak::inline tables
