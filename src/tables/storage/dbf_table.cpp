/*
 * Opens dBase tables and adds their flag byte, end mark and memo file to the fixed-length record
 * handling of FlatFileTable. openDbfTable writes a new header when creating, then in either mode
 * reads the header from the file, checks it against the definition and attaches the memo store.
 * From then on the base class drives each operation and calls back into DbfTable to judge a
 * record, to prepare it for writing and to close the records after a change.
 */
#include "tables/storage/dbf_table.h"

#include "runtime/run_state.h"
#include "tables/format/dbf_definition.h"
#include "tables/storage/dbf_memo_store.h"
#include "tables/storage/flat_file_table.h"

namespace tuvak::inline tables {
namespace {

constexpr std::uint8_t kEndOfFile = 0x1A;

class DbfTable final : public FlatFileTable {
public:
    DbfTable(std::unique_ptr<TableFile> file, DefinitionPtr definition, OpenMode mode, const DbfHeader& header,
             std::unique_ptr<DbfMemoStore> memos)
        : FlatFileTable(std::move(file), std::move(definition), mode, header.headerBytes),
          memoKind_(header.memoKind),
          memos_(std::move(memos)) {
        // The base constructor only stores the header length, so the records are counted here from
        // the file size.
        recount();
    }

    MemoStore* memos() override { return memos_.get(); }

    /// The table goes first: it is the one that somebody may have open, and then both old files stay.
    bool finish() override {
        const bool finished = FlatFileTable::finish();
        // The store leaves the member whatever the result, and is dropped without a commit when
        // the table itself failed to finish.
        const auto memos = std::move(memos_);
        return finished && (!memos || memos->commit());
    }

private:
    ReadStatus judge(RecordNumber, RecordSpan record) override {
        // An end mark in place of the deletion flag ends the table, even if the file is long
        // enough for more records.
        if (record[0] == kEndOfFile) return ReadStatus::End;
        return definition().isDeleted(record) ? ReadStatus::Deleted : ReadStatus::Live;
    }

    bool prepare(RecordNumber, RecordSpan record, RecordView, Stamping) override {
        // The flag is always rewritten as one of these two bytes, so judge cannot take a stored
        // record for the end mark.
        record[0] = definition().isDeleted(record) ? '*' : ' ';
        // The base class writes the record only after this succeeds, so a failed memo leaves the
        // old record in the file.
        return !memos_ || memos_->writeHeld(record);
    }

    bool closeRecords() override {
        // The mark stands where the next record would begin, and the next append overwrites it.
        // With a 97-byte header and three records of 20 bytes that is offset 157.
        return file_->write(positionOf(count_ + 1), {&kEndOfFile, 1}) &&
               file_->write(DbfHeader::kChangeOffset, viewOf(encodeDbfChange(memoKind_, count_)));
    }

    DbfMemoKind memoKind_;
    std::unique_ptr<DbfMemoStore> memos_;
};

std::optional<DbfHeader> readDbfHeader(TableFile& file) {
    const auto bytes = file.readText(0, DbfHeader::kBytes);
    const auto header = bytes ? decodeDbfHeader(*bytes) : std::nullopt;
    // A file shorter than the header length it states is refused as well.
    if (header && file.size() >= header->headerBytes) return header;
    file.fail(Error::HeaderReadFailed);
    return std::nullopt;
}

}  // namespace

std::optional<RelationDefinition> readDbfDefinition(TableFile& file) {
    const auto header = readDbfHeader(file);
    const auto bytes = header ? file.readText(0, header->headerBytes) : std::nullopt;
    auto definition = bytes ? importDbfDefinition(*bytes) : std::nullopt;
    if (!definition) file.fail(Error::HeaderReadFailed);
    return definition;
}

TablePtr openDbfTable(std::unique_ptr<TableFile> file, DefinitionPtr definition, OpenMode mode) {
    if (mode == OpenMode::Create && !file->write(0, viewOf(encodeDbfHeader(*definition)))) return nullptr;
    const auto header = readDbfHeader(*file);
    if (!header) return nullptr;
    // Records are located by the definition's length, so a different length in the header would
    // misplace every record after the first.
    if (header->recordBytes != static_cast<std::size_t>(definition->recordBytes)) {
        file->fail(Error::DefinitionMismatch);
        return nullptr;
    }

    std::unique_ptr<DbfMemoStore> memos;
    // In this branch the memo file is only created. No store is attached, so prepare and finish
    // skip the memos.
    if (definition->hasOutsideItems() && file->givesWay()) {
        // The memo file goes first, since another station may open the table the moment it appears.
        if (!DbfMemoStore::createUnlessPresent(file->name(), header->memoKind)) return nullptr;
    } else if (definition->hasOutsideItems()) {
        memos = DbfMemoStore::open(file->name(), header->memoKind, mode);
        if (!memos) return nullptr;
    }
    return std::make_unique<DbfTable>(std::move(file), std::move(definition), mode, *header, std::move(memos));
}

}  // namespace tuvak::inline tables
