#pragma once

#include "tables/storage/table_file.h"

namespace tuvak::inline tables {

/// A file in which records of one length follow each other, and whose size tells their number: a dBase table, a text
/// table or an own table of the old format. Each record has a lock of its own.
class FlatFileTable : public Table {
public:
    RecordNumber count() override;
    ReadStatus read(RecordNumber number, Record& record) override;
    [[nodiscard]] std::optional<RecordNumber> append(Record& record, Stamping stamping) override;
    [[nodiscard]] bool rewrite(RecordNumber number, Record& record, Stamping stamping) override;
    [[nodiscard]] bool insert(RecordNumber number, Record& record) override;
    [[nodiscard]] bool lock(RecordNumber number, LockWait wait) override;
    void unlock(RecordNumber number) override;
    [[nodiscard]] bool finish() override;

    TableFile* file() override { return file_.get(); }
    [[nodiscard]] bool isEnciphered() const override { return file_->isEnciphered(); }

protected:
    /// `closingRecords` is the number of whole records behind the last one that hold no data.
    FlatFileTable(std::unique_ptr<TableFile> file, DefinitionPtr definition, OpenMode mode, std::uint64_t headerBytes,
                  int closingRecords = 0);

    /// Judges a record that was read. `Failed` has been reported.
    virtual ReadStatus judge(RecordNumber number, RecordSpan record) = 0;
    /// Makes a record ready for its place; `old` is what it replaces, or empty.
    [[nodiscard]] virtual bool prepare(RecordNumber number, RecordSpan record, RecordView old, Stamping stamping) = 0;
    [[nodiscard]] virtual bool writeRecord(RecordNumber number, RecordView record) {
        return file_->write(positionOf(number), record);
    }
    /// Writes whatever must follow the last record or count the records. Called under the header lock.
    [[nodiscard]] virtual bool closeRecords() = 0;

    [[nodiscard]] bool isCreating() const { return mode() == OpenMode::Create; }
    std::uint64_t positionOf(RecordNumber number) const { return headerBytes_ + (number - 1) * recordBytes_; }
    /// Takes the count from the size of the file.
    virtual void recount();
    [[nodiscard]] bool endChange();

    std::unique_ptr<TableFile> file_;
    std::size_t recordBytes_;
    RecordNumber count_ = 0;

private:
    ByteRange lockRange(RecordNumber number) const;
    [[nodiscard]] bool store(RecordNumber number, Record& record, RecordView old, Stamping stamping);

    std::uint64_t headerBytes_;
    int closingRecords_;
    bool finished_ = false;
};

}  // namespace tuvak::inline tables
