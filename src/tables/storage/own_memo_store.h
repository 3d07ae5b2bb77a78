#pragma once

#include "tables/storage/memo_store.h"
#include "tables/storage/table_file.h"

namespace tuvak::inline tables {

/// The memo values of an own table, which lie between its records. Writing needs the header lock.
class OwnMemoStore final : public MemoStore {
public:
    explicit OwnMemoStore(TableFile& file) : file_(file) {}

private:
    [[nodiscard]] std::optional<std::string> readValue(RecordView reference) override;
    [[nodiscard]] bool writeValue(const ItemDescriptor& item, std::string_view bytes, RecordSpan reference,
                                  RecordView replaced) override;

    [[nodiscard]] std::optional<std::string> readCompressed(std::uint32_t offset);
    std::uint64_t roomOf(RecordView reference);

    TableFile& file_;
};

}  // namespace tuvak::inline tables
