// A table through one tree of its multi-index file. Writes keep all trees of the file current.

#include <algorithm>

#include "runtime/files/file_errors.h"
#include "runtime/files/file_operations.h"
#include "runtime/path_parts.h"
#include "runtime/scoped.h"
#include "screen/channels.h"
#include "tables/query/index/index_view.h"
#include "tables/query/index/multi_index_file.h"
#include "tables/storage/memo_store.h"

namespace tuvak::inline tables {
namespace {

using Place = IndexTree::Place;

/// The current record was named by its number, and its entry is sought only when a step needs it.
constexpr Place kNotSought = IndexTree::kAdjacent;
/// The trees that follow a table's records wherever it is written live beside it under this extension.
constexpr std::string_view kOwnTreesExtension = "x__";

// The pointer leads into the list of trees of a MultiIndexFile, which must outlive this and must
// not grow.
struct KeyedTree {
    IndexTree* tree;
    IndexKeys keys;
};

// current_ is a record number of the table and place_ a place in the ordering tree. They are kept
// apart because naming a record by number need not search the tree. entry_ and stored_ are buffers
// that most methods overwrite.
class TreeTable final : public IndexView {
public:
    /// The first of `trees` gives the order. A damaged tree is not among them: each write tells of it and goes on.
    TreeTable(TablePtr table, std::string name, std::unique_ptr<MultiIndexFile> index, std::vector<KeyedTree> trees)
        : IndexView(std::move(table), std::move(name)), index_(std::move(index)), trees_(std::move(trees)) {}

    bool isTree() const override { return true; }
    const KeyList& keys() const override { return order().keys.searchKeys(); }
    RecordNumber recordNumber() const override { return current_; }
    std::int64_t bookmark() const override { return place_; }
    void returnTo(std::int64_t bookmark) override { place_ = static_cast<Place>(bookmark); }
    RecordNumber count() override { return table_->count(); }

    // A number outside the table puts the place before the first entry or at the closing one, so
    // that a step inwards finds an end of the tree. Naming the current record again keeps its
    // place and saves a search.
    void setCurrent(RecordNumber number) override {
        if (number < 1) {
            place_ = IndexTree::kBeforeFirst;
        } else if (number > count()) {
            place_ = order().tree->closingPlace();
        } else if (number != current_) {
            place_ = kNotSought;
        }
        current_ = number;
    }

    ReadStatus read(RecordNumber number, Record& record) override {
        const ReadStatus status = table_->read(number, record);
        if (wasRead(status)) setCurrent(number);
        return status;
    }

    ReadStatus step(Step step, Record& record) override {
        IndexTree& tree = *order().tree;
        const bool relative = step == Step::Next || step == Step::Previous;
        // The record is read into stored_, so the caller's record is left alone until the step
        // itself succeeds.
        if (relative && place_ == kNotSought && !wasRead(locateKeyInTable(current_, stored_)))
            return ReadStatus::Failed;
        // First is a step forward from before the first entry, Last a step backward from the
        // closing one, so all four steps share the same walk.
        const Place from = relative ? place_ : step == Step::First ? IndexTree::kBeforeFirst : tree.closingPlace();
        const Direction direction =
            step == Step::First || step == Step::Next ? Direction::Forward : Direction::Backward;

        const std::optional<Place> to = tree.neighbour(from, direction, entry_);
        if (!to) return ReadStatus::Failed;
        // Running off either end leaves place_ and current_ on the entry where they stood.
        if (*to == IndexTree::kBeforeFirst || *to == tree.closingPlace()) return ReadStatus::End;
        place_ = *to;
        current_ = EntryTail::number(entry_);
        return readIndexed(current_, record);
    }

    // Tries without a lock first, as the entry is nearly always there. If record or entry is
    // missing, the second try waits for the index lock and reads the table afresh, and only then
    // is the key reported as absent.
    ReadStatus locateKeyInTable(RecordNumber number, Record& record) override {
        ReadStatus status = readWithEntry(number, record);
        if (status == ReadStatus::End) {
            // Another station may be between its writes of the record and of the entry.
            underIndexLock([&] {
                const auto afresh = table_->file()->readAfresh();
                status = readWithEntry(number, record);
                return status != ReadStatus::End || fail(Error::KeyNotInIndex);
            });
        }
        return wasRead(status) ? status : ReadStatus::Failed;
    }

    bool bisect(const ReachedTest& reached, Direction direction) override {
        const auto& [tree, keys] = order();
        std::optional<Place> place = tree->lowerBound(overEntries(reached, keys), keys.entryKeys());
        // A forward search stops one entry short, so that the next step lands on the entry found.
        // With keys 10, 20, 30 and a test for 20 or more, Forward stands on 10 and Next gives 20;
        // Backward stands on 20 and Previous gives 10.
        if (place && direction == Direction::Forward) place = tree->placeBefore(*place);
        if (!place) return false;
        place_ = *place;
        // No record has number 0, so a later setCurrent cannot mistake this place for that of the
        // record it names.
        current_ = 0;
        return true;
    }

    std::optional<RecordNumber> append(Record& record, Stamping stamping) override {
        const bool written = underLocks([&] {
            const std::optional<RecordNumber> number = table_->append(record, stamping);
            return number && enterRecord(record, *number);
        });
        // enterRecord has set current_ to the new number by the time the work succeeds.
        return written ? std::optional(current_) : std::nullopt;
    }

    bool insert(RecordNumber number, Record& record) override {
        return underLocks([&] {
            const auto makeRoom = [&](const KeyedTree& keyed) { return keyed.tree->makeRoomForRecord(number); };
            // The order matters: the entries of the moved records must have their new numbers
            // before the new one is entered. An insert at 3 into 5 records turns 3 to 5 into 4 to
            // 6, and only then is number 3 free in the trees.
            return table_->insert(number, record) && std::ranges::all_of(trees_, makeRoom) &&
                   enterRecord(record, number);
        });
    }

    bool rewrite(RecordNumber number, Record& record, Stamping stamping) override {
        return underLocks([&] { return rewriteLocked(number, record, stamping); });
    }

    bool lock(RecordNumber number, LockWait wait) override { return table_->lock(number, wait); }
    void unlock(RecordNumber number) override { table_->unlock(number); }
    bool finish() override {
        // Committed before the table and kept in a variable, so that a failure here does not stop
        // the table from being finished.
        const bool indexClosed = index_->file().commit();
        return table_->finish() && indexClosed;
    }

private:
    const KeyedTree& order() const { return trees_.front(); }

    /// Makes a record and its entry current. `End` when one of them is missing.
    ReadStatus readWithEntry(RecordNumber number, Record& record) {
        const ReadStatus status = number < 1 ? ReadStatus::End : table_->read(number, record);
        if (!wasRead(status)) return status;
        const auto& [tree, keys] = order();
        keys.makeEntry(record, number, entry_);
        // The entry is made anew from the record's keys and number and sought by them. Place and
        // number move only when both record and entry are there.
        const std::optional<Place> place = tree->find(entry_, keys.entryKeys());
        // No value means that the search failed; kBeforeFirst means that it went through and found
        // nothing.
        if (!place || *place == IndexTree::kBeforeFirst) return place ? ReadStatus::End : ReadStatus::Failed;
        place_ = *place;
        current_ = number;
        return status;
    }

    template <typename Work>
    bool underIndexLock(const Work& work) {
        TableFile& file = index_->file();
        if (!file.lock(TableHeader::kLockByte, 1, LockWait::UntilGranted)) return false;
        // Set up only after the lock is granted, so it never releases one that was refused, and it
        // does so on every way out of the work.
        const OnExit release([&] { file.unlock(TableHeader::kLockByte, 1); });
        return work();
    }

    /// Always the table's lock first, then that of the index, so that no two stations wait for each other.
    template <typename Change>
    bool underLocks(const Change& change) {
        // Has to come first: a table open for reading also has fewer keyed trees than the file,
        // and would be taken for damaged below.
        if (!requireWritable()) return false;
        const TableLock tableLock(*table_, 0);
        if (!tableLock) return false;
        if (trees_.size() < index_->trees().size())
            writeLineToChannel(unsilenced(channel::kUnechoed), "Index je poskozen!!");
        return underIndexLock(change);
    }

    std::optional<Place> findEntry(const KeyedTree& keyed, RecordView record, RecordNumber number) {
        keyed.keys.makeEntry(record, number, entry_);
        const std::optional<Place> place = keyed.tree->find(entry_, keyed.keys.entryKeys());
        // An empty result also differs from kBeforeFirst, so a failed search returns here as it
        // is, without a second error.
        if (place != IndexTree::kBeforeFirst) return place;
        fail(Error::KeyNotInIndex);
        return std::nullopt;
    }

    bool enter(const KeyedTree& keyed, RecordView record, RecordNumber number) {
        keyed.keys.makeEntry(record, number, entry_);
        const std::optional<Place> place = keyed.tree->insert(entry_, keyed.keys.entryKeys());
        // The comparison is by address, so callers must pass the element of trees_ itself and not
        // a copy. Entries in the other trees leave the place alone.
        if (place && &keyed == &order()) place_ = *place;
        return place.has_value();
    }

    // Stops at the first tree that refuses the entry. The count is noted last, when all trees have
    // the record.
    bool enterRecord(RecordView record, RecordNumber number) {
        current_ = number;
        return std::ranges::all_of(trees_, [&](const KeyedTree& keyed) { return enter(keyed, record, number); }) &&
               index_->noteRecordCount(table_->count());
    }

    // Both entries are made with number 0, so that only the keys can make them differ.
    bool keyDiffers(const KeyedTree& keyed, RecordView a, RecordView b) {
        Record other;
        keyed.keys.makeEntry(a, 0, entry_);
        keyed.keys.makeEntry(b, 0, other);
        return entry_ != other;
    }

    bool rewriteLocked(RecordNumber number, Record& record, Stamping stamping) {
        if (number < 1 || number > count()) return fail(Error::RecordNotWritten);
        {
            // Reading the old record must not disturb the memo values held for the new one. The
            // block ends before the rewrite, which needs them back.
            const MemoStore::SetAside heldValues(table_->memos());
            if (!wasRead(table_->read(number, stored_))) return false;
        }
        // Nothing is written when an old key is missing. The write itself may change further keys: those of the stamps.
        std::vector<std::optional<Place>> oldPlaces(trees_.size());
        for (std::size_t i = 0; i < trees_.size(); ++i) {
            // Trees whose key stays the same keep an empty place here and are not searched.
            if (keyDiffers(trees_[i], stored_, record) && !(oldPlaces[i] = findEntry(trees_[i], stored_, number)))
                return false;
        }
        if (!table_->rewrite(number, record, stamping)) return false;
        // Must come before the loop: for another record it marks the place as not sought, and
        // would undo the place that enter sets.
        setCurrent(number);
        for (std::size_t i = 0; i < trees_.size(); ++i) {
            const KeyedTree& keyed = trees_[i];
            // Compared again because the write may have stamped the record. If only a stamp is a
            // key of tree 2, the first loop found no change there, and its old entry is sought
            // now, by stored_, which still has the old values.
            if (!keyDiffers(keyed, stored_, record)) continue;
            const std::optional<Place> old = oldPlaces[i] ? oldPlaces[i] : findEntry(keyed, stored_, number);
            // The old entry is freed before the new one goes in, so a tree does not hold two
            // entries for the record.
            if (!old || !keyed.tree->free(*old) || !enter(keyed, record, number)) return false;
        }
        return true;
    }

    std::unique_ptr<MultiIndexFile> index_;
    std::vector<KeyedTree> trees_;
    Place place_ = IndexTree::kBeforeFirst;
    Record entry_;
    Record stored_;
};

// Rebuilds the keys of one tree from its stored description. They must fit the definition and give
// the entry length of the header, or entries would be compared at the wrong bytes.
std::optional<KeyedTree> restoreKeys(IndexTree& tree, const RelationDefinition& definition, TableFile& file) {
    const std::optional<std::string> description = tree.keyDescription();
    if (!description) return std::nullopt;
    std::optional<IndexKeys> keys = IndexKeys::restore(definition, *description, tree.header().keyCount, tree.tail());
    if (keys && keys->entryBytes() == tree.header().recordBytes) return KeyedTree{&tree, std::move(*keys)};
    file.fail(Error::DefinitionMismatch);
    return std::nullopt;
}

// Trees marked as damaged are passed over, but one whose keys do not fit the definition fails the
// whole call. The result points into index.
std::optional<std::vector<KeyedTree>> restoreAllKeys(MultiIndexFile& index, const RelationDefinition& definition) {
    std::vector<KeyedTree> trees;
    for (IndexTree& tree : index.trees()) {
        if (tree.isMarkedDamaged()) continue;
        std::optional<KeyedTree> keyed = restoreKeys(tree, definition, index.file());
        if (!keyed) return std::nullopt;
        trees.push_back(std::move(*keyed));
    }
    return trees;
}

}  // namespace

std::string ownTreesName(std::string_view tableName) { return withExtension(tableName, kOwnTreesExtension); }

bool insertKeepingTrees(Table& table, RecordNumber number, Record& record) {
    const std::string indexName = ownTreesName(table.name());
    // A table that is being made anew replaces the one that the trees were built over.
    if (table.mode() == OpenMode::Create || !fileExists(indexName)) return table.insert(number, record);
    const std::unique_ptr<MultiIndexFile> index = MultiIndexFile::open(indexName, table.mode());
    const auto trees = index ? restoreAllKeys(*index, table.definition()) : std::nullopt;
    if (!trees) return false;
    const auto makeRoom = [&](const KeyedTree& keyed) { return keyed.tree->makeRoomForRecord(number); };
    const auto enter = [&, entry = Record()](const KeyedTree& keyed) mutable {
        keyed.keys.makeEntry(record, number, entry);
        return keyed.tree->insert(entry, keyed.keys.entryKeys()).has_value();
    };
    // The table's lock first, then that of the index, as for every write through a tree.
    const auto insert = [&] {
        // Locals are destroyed in reverse order, so the index lock is released before that of the
        // table.
        const TableLock tableLock(table, 0);
        TableFile& file = index->file();
        if (!tableLock || !file.lock(TableHeader::kLockByte, 1, LockWait::UntilGranted)) return false;
        const OnExit release([&] { file.unlock(TableHeader::kLockByte, 1); });
        return table.insert(number, record) && std::ranges::all_of(*trees, makeRoom) &&
               std::ranges::all_of(*trees, enter) && index->noteRecordCount(table.count());
    };
    const bool inserted = insert();
    // The commit stands first so that it runs even after a failed insert, and by then both locks
    // are released.
    return index->file().commit() && inserted;
}

TablePtr openIndexTree(TablePtr table, std::string_view indexName, const TreeName& name) {
    std::unique_ptr<MultiIndexFile> index = MultiIndexFile::open(name.fileName, table->mode());
    if (!index) return nullptr;
    const auto named = std::ranges::find(index->trees(), name.number, &IndexTree::number);
    if (named == index->trees().end()) {
        index->file().fail(Error::NoSuchIndex);
        return nullptr;
    }
    std::vector<KeyedTree> trees;
    for (IndexTree& tree : index->trees()) {
        const bool givesOrder = &tree == &*named;
        // Reading needs the ordering tree alone. For writing, the others are taken too, since each
        // change must reach them.
        if (!givesOrder && (table->mode() == OpenMode::Read || tree.isMarkedDamaged())) continue;
        std::optional<KeyedTree> keyed = restoreKeys(tree, table->definition(), index->file());
        if (!keyed) return nullptr;
        // The named tree goes to the front, where order looks for it: of trees 1, 2 and 3 with 2
        // named, the list becomes 2, 1, 3.
        trees.insert(givesOrder ? trees.begin() : trees.end(), std::move(*keyed));
    }
    // Moving the pointer leaves the MultiIndexFile itself in place, so the tree pointers in the
    // list stay valid.
    return std::make_unique<TreeTable>(std::move(table), std::string(indexName), std::move(index), std::move(trees));
}

}  // namespace tuvak::inline tables
