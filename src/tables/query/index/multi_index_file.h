#pragma once

#include <memory>
#include <span>

#include "tables/query/index/index_tree.h"

namespace tuvak::inline runtime {
struct FileSettings;
}  // namespace tuvak::inline runtime

namespace tuvak::inline tables {

/// An open ".x__" file.
class MultiIndexFile {
public:
    /// Null after file error 44 or 45, or 253 when it is no such file.
    static std::unique_ptr<MultiIndexFile> open(std::string_view name, OpenMode mode);

    TableFile& file() { return *file_; }
    /// By rising number.
    std::span<IndexTree> trees() { return trees_; }
    /// Of the indexed table, when it was last written through a tree.
    RecordNumber recordCount() const { return recordCount_; }
    [[nodiscard]] bool noteRecordCount(RecordNumber count);

private:
    [[nodiscard]] bool readTrees(OpenMode mode);

    std::unique_ptr<TableFile> file_;
    std::vector<IndexTree> trees_;
    RecordNumber recordCount_ = 0;
};

/// A tree as it is to be written.
struct TreeContent {
    /// Takes the next entry; false stops.
    using Sink = std::function<bool(Record& entry)>;

    int number = 0;
    /// The length of an entry, the number of keys, the key sum, the code page and the cipher are taken from here.
    TableHeader header;
    std::string keyDescription;
    /// Gives the entries in their order.
    std::function<bool(const Sink&)> produce;
};

/// Writes the trees, which come by rising number, into a new file that is not yet committed, with a map of its pages
/// where the file settings keep a record cache. Null after a file error.
std::unique_ptr<TableFile> writeMultiIndexFile(std::string_view name, std::span<const TreeContent> trees,
                                               RecordNumber recordCount, const FileSettings& files);

}  // namespace tuvak::inline tables
