#include "tables/storage/table.h"

#include <algorithm>

#include "runtime/files/file_errors.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "tables/storage/memo_store.h"
#include "tables/storage/table_file.h"

namespace tuvak::inline tables {

Table::Table(DefinitionPtr definition, std::string name, OpenMode mode)
    : definition_(std::move(definition)), name_(std::move(name)), mode_(mode) {}

Table::~Table() { releaseMemoSlot(); }

ReadStatus Table::step(Step step, Record& record) {
    RecordNumber number = 1;
    switch (step) {
        case Step::First: break;
        case Step::Next: number = current() + 1; break;
        case Step::Previous: number = std::min(current() - 1, count()); break;
        case Step::Last: number = count(); break;
    }
    return number < 1 ? ReadStatus::End : read(number, record);
}

RecordNumber Table::countAfresh() {
    if (!file()) return count();
    const auto afresh = file()->readAfresh();
    return count();
}

void Table::rewind(Direction direction) { setCurrent(direction == Direction::Forward ? 0 : count() + 1); }

void Table::bindMemoSlot() {
    if (!definition_->memoSlot || !memos()) return;
    boundStore_ = definition_->memoSlot->store = memos();
}

void Table::releaseMemoSlot() {
    if (boundStore_ && definition_->memoSlot->store == boundStore_) definition_->memoSlot->store = nullptr;
    boundStore_ = nullptr;
}

bool Table::requireWritable() const { return mode_ != OpenMode::Read || fail(Error::RecordNotWritten); }

bool Table::fail(Error error) const {
    if (!aborted()) reportFileErrorByName(name_, error);
    return false;
}

void Table::failCheckWord() const {
    constexpr int kSilentCheck = 2;
    if (!checkWordsSilent_ && settings().tables.recordCheck != kSilentCheck) fail(Error::BadCheckWord);
}

bool carryMemoValues(Table& from, Table& to, RecordView record) {
    return !from.memos() || !to.memos() || to.memos()->holdCopies(*from.memos(), from.definition(), record);
}

LockedRead lockAndReadRecord(Table& table, RecordNumber number, Record& image, Record& before) {
    if (!table.lock(number, LockWait::Refuse)) return LockedRead::Refused;
    bool keepLock = false;
    const OnExit release([&] {
        if (!keepLock) table.unlock(number);
    });

    Record stored;
    {
        const MemoStore::SetAside heldValues(table.memos());
        if (!wasRead(table.read(number, stored))) return LockedRead::Failed;
    }
    const RelationDefinition& definition = table.definition();
    keepLock = !recordsDiffer(stored, before, definition);
    if (keepLock) return LockedRead::Unchanged;

    // Both may be joined records, of which only the front is this table's.
    for (Record* copy : {&image, &before}) {
        if (definition.grouped || copy->size() < stored.size()) copy->resize(stored.size());
        std::ranges::copy(stored, copy->begin());
    }
    return LockedRead::Changed;
}

}  // namespace tuvak::inline tables
