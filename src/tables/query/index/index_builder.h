#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/query/condition/condition_list.h"
#include "tables/query/index/index_keys.h"
#include "tables/query/keys/key_list.h"
#include "tables/storage/layout.h"

namespace tuvak::inline runtime {
struct FileSettings;
struct Settings;
struct TableSettings;
}  // namespace tuvak::inline runtime

// An index is written under a work name and replaces the old one only when it is whole.

namespace tuvak::inline tables {

/// What a name with the extension "x" and two digits stands for.
struct TreeName {
    /// The multi-index file: the name with the extension "x__".
    std::string fileName;
    int number = 0;
};

/// Nothing for any other name.
[[nodiscard]] std::optional<TreeName> parseTreeName(std::string_view name);
[[nodiscard]] bool isMultiIndexName(std::string_view name);

/// The file of the table that a separate index was built of, as its key area tells; else the index's own name with the
/// extension of tables. Nothing after a file error.
[[nodiscard]] std::optional<std::string> indexedTableName(const IndexSource& index);

/// Writes a separate index of the records of an open table that are not deleted and meet the condition, and answers
/// their number. The keys must be fields of that table (else error 200); the condition may use its links. The entries
/// carry a key sum where the table settings ask for it.
[[nodiscard]] std::optional<RecordNumber> buildSeparateIndex(std::string_view indexName, Layout& source,
                                                             const KeyList& keys, const ConditionList& condition,
                                                             const TableSettings& tables);

struct TreePlan {
    int number = 0;
    /// Open, and an own table with a header (else file error 183).
    Table* source = nullptr;
    KeyList keys;
};

/// Checks what can be checked of a tree before it is built, and reports what is wrong.
[[nodiscard]] bool checkTreePlan(const TreePlan& plan, const TableSettings& tables);

/// Writes a multi-index file of these trees, each over all records of its table. Of two with one number the later
/// counts. The entries carry a key sum where the table settings ask for it, and the file a map of its pages where the
/// file settings keep a record cache.
[[nodiscard]] bool buildMultiIndex(std::string_view fileName, std::span<const TreePlan> trees,
                                   const Settings& settings);

/// Rewrites a multi-index file with the entries of each tree in their order and without the freed ones.
[[nodiscard]] bool compactMultiIndex(std::string_view fileName, const FileSettings& files);

class MultiIndexFile;

/// The keys of each tree of a multi-index file, over the records of a table of this definition. Nothing after error
/// 176 for a tree whose keys the table does not have.
[[nodiscard]] std::optional<std::vector<IndexKeys>> treeKeysOf(MultiIndexFile& index, const RelationDefinition& table);

/// Builds every tree of a multi-index file again from the records of its table, by the keys that `treeKeysOf` gave,
/// and puts the new file in the place of the old one, which must be open exclusively. Error 53 while anybody else has
/// it open.
[[nodiscard]] bool rebuildMultiIndex(MultiIndexFile& old, std::span<const IndexKeys> keys, Table& table,
                                     const FileSettings& files);

}  // namespace tuvak::inline tables
