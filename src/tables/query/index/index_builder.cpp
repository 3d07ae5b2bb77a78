/*
 * Builds index files from the records of tables, either a separate index, which is itself a table
 * of sorted entries, or a multi-index file with one tree for each key list. `produceEntries` reads
 * a table, sorts the entries and passes them to a sink; for trees this work is wrapped in
 * `TreeContent::produce` and left to `writeMultiIndexFile`. Compacting takes the entries from the
 * old trees instead of the table. Where an old multi-index file exists, it is held open until the
 * new one has replaced it.
 */
#include "tables/query/index/index_builder.h"

#include <algorithm>
#include <map>

#include "runtime/bytes.h"
#include "runtime/files/directory.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_operations.h"
#include "runtime/letters.h"
#include "runtime/path_parts.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "tables/query/fields/answer_cursor.h"
#include "tables/query/index/indexed_table.h"
#include "tables/query/index/multi_index_file.h"
#include "tables/query/links/linked_records.h"
#include "tables/query/sort/record_sorter.h"
#include "tables/storage/open_table.h"

namespace tuvak::inline tables {
namespace {

// The two underscores stand where the name of a single tree has its two digits; see
// `parseTreeName`.
constexpr std::string_view kMultiIndexExtension = "x__";
/// The setting of the record check at which new indexes get a key sum.
constexpr int kKeySumCheck = 2;

EntryTail newTail(IndexKind kind, const TableSettings& tables) { return {kind, tables.recordCheck == kKeySumCheck}; }

/// Tells of a record that has been read whether it gets an entry; it may join the linked records to it.
using RecordFilter = std::function<bool(Record&)>;

/// Which records get an entry: all, or the live ones that `condition` (if it is given) wants.
struct EntryChoice {
    // Stays false for trees, which thus get entries for records that are not live, too.
    bool liveOnly = false;
    RecordFilter condition;
};

/// Gives `sink(Record& entry)` the entries of a table's records in their order.
template <typename Sink>
[[nodiscard]] bool produceEntries(Table& table, const IndexKeys& keys, std::string_view indexName,
                                  const EntryChoice& choice, const Sink& sink) {
    RecordSorter sorter(keys.entryKeys(), indexName, table.isEnciphered());
    Record entry;
    Record joined;
    // Returning true without adding anything passes over the record; false would end the whole
    // run.
    const auto addEntry = [&](ReadStatus status, RecordView record) {
        if (choice.liveOnly && status != ReadStatus::Live) return true;
        if (choice.condition) {
            // The condition works on a copy because it may lengthen the record. The view is set to
            // `joined` only afterwards, since growth can move its bytes.
            joined.assign(record.begin(), record.end());
            if (!choice.condition(joined)) return true;
            record = joined;
        }
        keys.makeEntry(record, currentRecordNumber(table), entry);
        return sorter.add(entry);
    };
    // The sink sees no entry before the whole table has been read, and none at all if reading
    // fails.
    return forEachRecord(table, addEntry) && sorter.drain(sink);
}

std::string directoryOf(const PathParts& parts) { return parts.drive + parts.directory; }

/// A table beside its index is named without the directory, so that the two can be moved together.
std::string nameSeenFromIndex(std::string_view indexName, std::string_view tableName) {
    // Both names are resolved first, so that a relative and a full name of the same directory
    // compare equal. `indexedTableName` puts the directory back.
    const PathParts table = pathSplitName(resolveFilePath(tableName));
    const PathParts index = pathSplitName(resolveFilePath(indexName));
    return equalsNoCase(directoryOf(table), directoryOf(index)) ? table.fileName() : table.path();
}

std::optional<TreeContent> contentOf(const TreePlan& plan, std::string_view fileName, const TableSettings& tables) {
    Table& table = *plan.source;
    const std::optional<IndexKeys> keys =
        IndexKeys::plan(table.definition(), plan.keys, newTail(IndexKind::Tree, tables));
    const std::optional<TableHeader> tableHeader = table.header();
    if (!keys || !tableHeader) return std::nullopt;

    TreeContent content{.number = plan.number, .keyDescription = keys->describe()};
    content.header.recordBytes = static_cast<std::uint16_t>(keys->entryBytes());
    content.header.keyCount = static_cast<std::uint16_t>(plan.keys.size());
    content.header.hasKeySum = keys->tail().hasKeySum;
    content.header.codePage = tableHeader->codePage;
    content.header.cipher = tableHeader->cipher;
    content.header.cipherKey = tableHeader->cipherKey;
    // Nothing is read yet: the writer calls this later. The keys are copied into the closure, but
    // the table and the characters of `fileName` are only referred to and must live until then.
    content.produce = [&table, keys, fileName](const TreeContent::Sink& sink) {
        return produceEntries(table, *keys, fileName, {}, sink);
    };
    return content;
}

/// Error 53 when the file is held by another, else 45. False.
bool reportNotHadAlone(std::string_view fileName) {
    if (!aborted()) {
        reportFileErrorByName(fileName, lastFileWasLocked() ? Error::TargetInUse : Error::CannotOpenForWriting);
    }
    return false;
}

// Walks the tree from before its first entry to the closing place. The file cannot hold more
// entries than its size divided by the entry size, so a walk that has not ended after that many
// steps is going in circles and gives an error instead of running on. An empty tree reaches the
// closing place at once and succeeds.
[[nodiscard]] bool copyLiveEntries(IndexTree& tree, TableFile& file, const TreeContent::Sink& sink) {
    Record entry;
    std::optional<IndexTree::Place> place = IndexTree::kBeforeFirst;
    for (std::uint64_t room = file.size() / tree.header().recordBytes; room > 0; --room) {
        place = tree.neighbour(*place, Direction::Forward, entry);
        if (!place || *place == tree.closingPlace()) return place.has_value();
        if (!sink(entry)) return false;
    }
    return file.fail(Error::BadIndexFile);
}

}  // namespace

// "stock.x05" gives the file "stock.x__" and the number 5; the "x" keeps its case. The length is
// tested first, so that the single characters can be looked at, and the digit tests leave
// `std::stoi` nothing to fail on.
std::optional<TreeName> parseTreeName(std::string_view name) {
    const std::string extension = pathSplitName(name).extension;
    if (extension.size() != kMultiIndexExtension.size() || toLowerCz(extension[0]) != 'x' ||
        !isDecimalDigit(extension[1]) || !isDecimalDigit(extension[2])) {
        return std::nullopt;
    }
    return TreeName{withExtension(name, extension[0] + std::string(kMultiIndexExtension.substr(1))),
                    std::stoi(extension.substr(1))};
}

bool isMultiIndexName(std::string_view name) {
    return equalsNoCase(pathSplitName(name).extension, kMultiIndexExtension);
}

// Reads back the key area that `buildSeparateIndex` writes: the key descriptions, two bytes with
// the length of the name, then the name. An empty name means a table named like the index with the
// extension "rda"; a name without a directory is looked for beside the index.
std::optional<std::string> indexedTableName(const IndexSource& index) {
    const TablePtr entries = openTable(index.fileName, index.keyRelation, OpenMode::Read);
    const std::optional<TableHeader> header = entries ? entries->header() : std::nullopt;
    if (!header) return std::nullopt;
    const Record keyArea = entries->keyArea();
    ByteReader bytes(textOf(keyArea));
    bytes.skip(IndexKeys::descriptionBytes(header->keyCount));
    const std::string name(bytes.bytes(bytes.u16()));
    if (name.empty()) return withExtension(index.fileName, "rda");
    return directoryOf(pathSplitName(name)).empty() ? directoryOf(pathSplitName(index.fileName)) + name : name;
}

std::optional<RecordNumber> buildSeparateIndex(std::string_view indexName, Layout& source, const KeyList& keyList,
                                               const ConditionList& condition, const TableSettings& tables) {
    Table& table = *source.table;
    const std::optional<IndexKeys> keys =
        IndexKeys::plan(table.definition(), keyList, newTail(IndexKind::Separate, tables));
    if (!keys) return std::nullopt;
    const std::string fileName = completeTableName(indexName, *keys->keyRelation());
    const std::string tableFile = completeTableName(source.fileName, table.definition());
    // Compared as full names, since creating the index would otherwise hit the table that is about
    // to be read.
    if (equalsNoCase(resolveFilePath(fileName), resolveFilePath(tableFile))) {
        reportFileErrorByName(fileName, Error::SameFile);
        return std::nullopt;
    }

    const std::string tableName = nameSeenFromIndex(fileName, tableFile);
    ByteWriter keyArea;
    keyArea.bytes(keys->describe()).u16(static_cast<std::uint16_t>(tableName.size())).bytes(tableName);
    keyArea.fill(keyArea.size() % kWordBytes);
    const std::optional<TableHeader> tableHeader = table.header();
    // The key area must be complete by now because its size is fixed here; its bytes are stored
    // only after the entries.
    const TablePtr index = createTable(fileName, keys->keyRelation(),
                                       {keyArea.size(), table.isEnciphered() && tableHeader ? &*tableHeader : nullptr});

    EntryChoice wanted{.liveOnly = true};
    if (condition.test) {
        // The linked records have to be joined before the test, which may name their fields. A
        // record whose chain cannot be fetched gets no entry.
        wanted.condition = [&](Record& record) {
            return fetchLinkedChain(source, record) && evalRecordConditions(record, condition);
        };
    }
    const auto append = [&](Record& entry) {
        keys->tail().seal(entry);
        return index->append(entry, Stamping::Keep).has_value();
    };
    if (!index || !produceEntries(table, *keys, fileName, wanted, append)) return std::nullopt;
    const RecordNumber count = index->count();
    // The entries were appended in sorted order, so the sorted prefix covers all of them. `finish`
    // comes last and is reached only if both steps before it succeeded.
    const bool written = index->storeKeyArea(viewOf(keyArea.view()), static_cast<int>(keyList.size()), true) &&
                         index->setSortedPrefix(count) && index->finish();
    return written ? std::optional(count) : std::nullopt;
}

// Accepts a source only if its header can be read and it is not itself an indexed table; after
// that the keys must fit its definition.
bool checkTreePlan(const TreePlan& plan, const TableSettings& tables) {
    if (plan.source->header() && !asIndexed(*plan.source)) {
        return IndexKeys::plan(plan.source->definition(), plan.keys, newTail(IndexKind::Tree, tables)).has_value();
    }
    if (!aborted()) reportFileErrorByName(plan.source->name(), Error::RecordStructuredFile);
    return false;
}

bool buildMultiIndex(std::string_view fileName, std::span<const TreePlan> trees, const Settings& settings) {
    // The map puts the trees in ascending order of number and lets a later plan replace an earlier
    // one: plans numbered 3, 1, 3 give tree 1 and the second tree 3.
    std::map<int, const TreePlan*> byNumber;
    for (const TreePlan& plan : trees) byNumber[plan.number] = &plan;
    std::vector<TreeContent> contents;
    // All plans are checked before any file is touched, so a bad one leaves the old index as it
    // was.
    for (const auto& [number, plan] : byNumber) {
        std::optional<TreeContent> content =
            checkTreePlan(*plan, settings.tables) ? contentOf(*plan, fileName, settings.tables) : std::nullopt;
        if (!content) return false;
        contents.push_back(std::move(*content));
    }
    // Without plans an existing file stays untouched. Returning here also guarantees that
    // `trees.back()` below has an element.
    if (contents.empty()) return true;
    // The old file is held from before the tables are read until the new one has its name, so that no station writes
    // through the old trees meanwhile; while one has them open, the build waits as an open does, then gives error 53.
    std::unique_ptr<TableFile> old;
    if (fileExists(fileName)) {
        old = TableFile::open(fileName, OpenMode::Exclusive);
        if (!old) return reportNotHadAlone(fileName);
    }
    const std::unique_ptr<TableFile> file =
        writeMultiIndexFile(fileName, contents, trees.back().source->count(), settings.files);
    return file && (old ? file->commitReplacing(*old) : file->commit());
}

bool compactMultiIndex(std::string_view fileName, const FileSettings& files) {
    std::unique_ptr<MultiIndexFile> old = MultiIndexFile::open(fileName, OpenMode::Exclusive);
    if (!old) return false;
    std::vector<TreeContent> contents;
    for (IndexTree& tree : old->trees()) {
        const std::optional<std::string> description = tree.keyDescription();
        if (!description) return false;
        // The closure refers to the tree inside `old`, so `old` must stay open and its list of
        // trees unchanged until the new file is written.
        const auto produce = [&](const TreeContent::Sink& sink) { return copyLiveEntries(tree, old->file(), sink); };
        contents.push_back({tree.number(), tree.header(), *description, produce});
    }
    // The old file stays held until the new one has its name, so that no station opens it and writes to it.
    const std::unique_ptr<TableFile> file = writeMultiIndexFile(fileName, contents, old->recordCount(), files);
    return file && file->commitReplacing(old->file());
}

// Gives the keys in the order of the trees, which `rebuildMultiIndex` relies on. An entry size
// that differs from the one in the tree's header shows that the definition no longer matches the
// index, and one such tree fails the whole call.
std::optional<std::vector<IndexKeys>> treeKeysOf(MultiIndexFile& index, const RelationDefinition& table) {
    std::vector<IndexKeys> keys;
    for (IndexTree& tree : index.trees()) {
        const std::optional<std::string> description = tree.keyDescription();
        std::optional<IndexKeys> restored =
            description ? IndexKeys::restore(table, *description, tree.header().keyCount, tree.tail()) : std::nullopt;
        if (!restored || restored->entryBytes() != tree.header().recordBytes) {
            index.file().fail(Error::DefinitionMismatch);
            return std::nullopt;
        }
        keys.push_back(std::move(*restored));
    }
    return keys;
}

// Pairs `keys[i]` with tree i, so `keys` must come in the order of `old.trees()`; a tree without a
// partner is not carried over. Number and header are taken from the old tree, while the entries
// are made anew from the table. The closures refer to `keys`, `table` and `old`, which all outlive
// the writing.
bool rebuildMultiIndex(MultiIndexFile& old, std::span<const IndexKeys> keys, Table& table, const FileSettings& files) {
    std::vector<TreeContent> contents;
    for (std::size_t i = 0; i < keys.size() && i < old.trees().size(); ++i) {
        IndexTree& tree = old.trees()[i];
        const IndexKeys& treeKeys = keys[i];
        const auto produce = [&table, &treeKeys, &old](const TreeContent::Sink& sink) {
            return produceEntries(table, treeKeys, old.file().name(), {}, sink);
        };
        contents.push_back({tree.number(), tree.header(), treeKeys.describe(), produce});
    }
    if (contents.empty()) return true;
    const std::unique_ptr<TableFile> file = writeMultiIndexFile(old.file().name(), contents, table.count(), files);
    return file && file->commitReplacing(old.file());
}

}  // namespace tuvak::inline tables
