#pragma once

#include "tables/storage/layout.h"

// The two ends of a utility's record loop:
//
//     RelationReader reader(*source);
//     RelationWriter writer(*target);
//     if (!reader.open() || !writer.open()) return;
//     while (reader.next() && writer.append(reader.record())) continue;
//     reader.close();
//     writer.finish();

namespace tuvak::inline utilities {

enum class DeletedRecords : std::uint8_t { Skip, Take };

/// Reads the records that a relation has when it is opened, in its order and with their linked records. It shows the
/// progress and attends to a break.
class RelationReader {
public:
    explicit RelationReader(Layout& relation, DeletedRecords deleted = DeletedRecords::Skip)
        : relation_(relation), deleted_(deleted) {}
    RelationReader(const RelationReader&) = delete;
    RelationReader& operator=(const RelationReader&) = delete;
    ~RelationReader() { close(); }

    /// Opens the table, unless it is open, and goes to its start. False after an error.
    [[nodiscard]] bool open();
    /// False at the end, and once an error is pending.
    [[nodiscard]] bool next();
    /// Closes the tables of the relation, which must be done before one of them is replaced.
    void close();

    /// The joined record.
    Record& record() { return record_; }
    Table& table() { return *relation_.table; }
    [[nodiscard]] bool isDeleted() const { return status_ == ReadStatus::Deleted; }

private:
    Layout& relation_;
    DeletedRecords deleted_;
    Record record_;
    ReadStatus status_ = ReadStatus::End;
    RecordNumber total_ = 0;
    RecordNumber done_ = 0;
    bool open_ = false;
};

/// Writes a new table, which takes the place of the old one only in `finish`; with the mark "+" it adds to the old one.
class RelationWriter {
public:
    explicit RelationWriter(Layout& relation) : relation_(relation) {}

    [[nodiscard]] bool open();
    [[nodiscard]] bool append(Record& record, Stamping stamping = Stamping::Stamp);
    /// Completes the table and tells its record count. With an error pending a new table is dropped.
    [[nodiscard]] bool finish();

    Table& table() { return *relation_.table; }

private:
    Layout& relation_;
};

/// Closes a table that a utility has written, and tells its record count on the main thread.
[[nodiscard]] bool finishWrittenTable(Table& table);

}  // namespace tuvak::inline utilities
