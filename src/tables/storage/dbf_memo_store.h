#pragma once

#include "tables/storage/memo_store.h"
#include "tables/storage/table_file.h"

namespace tuvak::inline tables {

/// The ".DBT" or ".FPT" file beside a dBase table. Writing needs the table's header lock.
class DbfMemoStore final : public MemoStore {
public:
    /// Null after a file error. A table whose memo file is missing still opens: its memos read as empty, and writing
    /// one is error 44.
    static std::unique_ptr<DbfMemoStore> open(std::string_view tableName, DbfMemoKind kind, OpenMode mode);
    /// Puts an empty memo file beside the table unless there is one. False after a file error.
    [[nodiscard]] static bool createUnlessPresent(std::string_view tableName, DbfMemoKind kind);

    [[nodiscard]] bool commit() { return !file_ || file_->commit(); }

private:
    DbfMemoStore(std::string_view tableName, DbfMemoKind kind);

    [[nodiscard]] std::optional<std::string> readValue(RecordView reference) override;
    [[nodiscard]] bool writeValue(const ItemDescriptor& item, std::string_view bytes, RecordSpan reference,
                                  RecordView replaced) override;

    [[nodiscard]] bool isFpt() const { return kind_ >= DbfMemoKind::Fpt; }
    [[nodiscard]] bool writeEmptyFile(std::unique_ptr<TableFile> file);
    [[nodiscard]] bool readBlockSize();
    [[nodiscard]] std::optional<ByteRange> locateDbfMemo(std::uint64_t block);
    std::string blocksOf(std::string_view bytes) const;

    std::string name_;
    DbfMemoKind kind_;
    std::unique_ptr<TableFile> file_;
    std::uint64_t blockBytes_ = 0;
};

}  // namespace tuvak::inline tables
