#include "tables/storage/simple_tables.h"

#include <algorithm>

#include "runtime/error_report.h"
#include "runtime/settings.h"
#include "tables/storage/flat_file_table.h"
#include "tables/storage/memo_store.h"
#include "tables/storage/record_seal.h"
#include "tables/storage/table_cipher.h"

namespace tuvak::inline tables {
namespace {

class TextTable final : public FlatFileTable {
public:
    TextTable(std::unique_ptr<TableFile> file, DefinitionPtr fields, OpenMode mode)
        : FlatFileTable(std::move(file), std::move(fields), mode, 0) {
        constexpr std::string_view kLineEnd = "\r\n";
        std::size_t used = 0;
        for (const ItemDescriptor& item : definition().items) {
            used = std::max<std::size_t>(used, item.offset + item.storageBytes());
        }
        lineEnd_ = kLineEnd.substr(kLineEnd.size() - std::min(recordBytes_ - used, kLineEnd.size()));
        recount();
    }

private:
    ReadStatus judge(RecordNumber, RecordSpan) override { return ReadStatus::Live; }
    bool prepare(RecordNumber, RecordSpan record, RecordView, Stamping) override {
        std::ranges::copy(lineEnd_, record.last(lineEnd_.size()).begin());
        return true;
    }
    bool closeRecords() override { return true; }

    /// As much of it as the gap behind the last item takes.
    std::string_view lineEnd_;
};

/// The end mark is a record that begins with 0xFFFF, the sum of the check words, and the number of records behind the
/// sorted prefix. An enciphered file ends with three more bytes that give the key word.
class OldFormatTable final : public FlatFileTable {
public:
    OldFormatTable(std::unique_ptr<TableFile> file, DefinitionPtr fields, OpenMode mode)
        : FlatFileTable(std::move(file), std::move(fields), mode, 0, 1), checkedWords_(checkedWordsOf(definition())) {}

    bool start() {
        if (isCreating()) return applyCipher(*file_, cipher_ = chooseCipher(name()));
        const TableLock headerLock(*this, 0);
        if (headerLock && readClosingStamp()) recount();
        return !aborted();
    }

    RecordNumber sortedPrefix() override { return sortedPrefix_; }
    bool setSortedPrefix(RecordNumber prefix) override {
        if (!requireWritable()) return false;
        const TableLock headerLock(*this, 0);
        if (!isCreating()) recount();
        sortedPrefix_ = prefix;
        return headerLock && endChange();
    }

private:
    static constexpr std::uint16_t kEndMark = 0xFFFF;
    static constexpr std::uint16_t kUnknownDistance = 0xFFFF;
    static constexpr std::size_t kMarkBytes = 3 * kWordBytes;
    static constexpr std::size_t kStampBytes = 3;
    static constexpr RecordNumber kSearchedBytes = 512;
    static constexpr std::uint8_t kMarkerMask = 3;
    static constexpr std::uint8_t kOpenToAllMarker = 1;

    bool readClosingStamp() {
        const std::uint64_t size = file_->size();
        const std::uint64_t remainder = size % recordBytes_;
        if (size < recordBytes_ || (remainder != 0 && remainder != kStampBytes)) return fail(Error::BadRecordStructure);
        if (remainder == 0) return true;
        std::array<std::uint8_t, kStampBytes> stamp;
        if (!file_->readPlain(size - kStampBytes, stamp)) return fail(Error::BadRecordStructure);
        cipher_ = {(stamp[1] & kMarkerMask) == kOpenToAllMarker ? TableCipher::OpenToAll : TableCipher::UserCode,
                   static_cast<std::uint16_t>(stamp[0] << 8 | stamp[2])};
        return applyCipher(*file_, cipher_);
    }

    /// Under the lock, because the end of the file is in flux while another station appends.
    void recount() override {
        const TableLock headerLock(*this, 0);
        const auto records = static_cast<RecordNumber>(file_->size() / recordBytes_);
        const RecordNumber lowest =
            std::max<RecordNumber>(records - 1 - kSearchedBytes / static_cast<RecordNumber>(recordBytes_), 1);
        std::array<std::uint8_t, kMarkBytes> mark;
        mark.fill(0xFF);
        for (RecordNumber number = records; number >= lowest; --number) {
            if (!file_->read(positionOf(number), std::span(mark).first(std::min(kMarkBytes, recordBytes_)))) break;
            if (loadWord(&mark[0]) != kEndMark) continue;
            count_ = number - 1;
            checkSum_ = loadWord(&mark[kWordBytes]);
            const std::uint16_t distance = loadWord(&mark[2 * kWordBytes]);
            sortedPrefix_ = distance == kUnknownDistance || distance > count_ ? -1 : count_ - distance;
            return;
        }
        if (file_->isEnciphered()) return void(fail(Error::BadRecordStructure));
        // The writer did not get to the end mark. The user is told once, and the records are still worth having.
        if (count_ != records) writeErrorText(name() + ' ' + errorText(Error::RecordReadFailed));
        count_ = records;
    }

    ReadStatus judge(RecordNumber number, RecordSpan record) override {
        if (!checkTableRecordWord(record, definition(), checkedWords_)) {
            const auto afresh = file_->readAfresh();
            if (!file_->read(positionOf(number), record) ||
                !checkTableRecordWord(record, definition(), checkedWords_)) {
                failCheckWord();
                return ReadStatus::Failed;
            }
        }
        if (hasCounterItem(definition())) fillCounterItem(record, definition());
        return definition().isDeleted(record) ? ReadStatus::Deleted : ReadStatus::Live;
    }

    bool prepare(RecordNumber number, RecordSpan record, RecordView old, Stamping stamping) override {
        const RelationDefinition& fields = definition();
        if (fields.trailerItemCount > 0 && stamping == Stamping::Stamp) {
            if (old.empty()) {
                stampNewRecord(record, fields, static_cast<std::uint32_t>(number));
            } else {
                stampChangedRecord(record, fields, old);
            }
        }
        if (hasCounterItem(fields)) fillCounterItem(record, fields);
        if (!old.empty()) checkSum_ -= storedCheckWord(old, fields, checkedWords_);
        checkSum_ += sealRecord(record, fields, checkedWords_);
        return true;
    }

    /// A new record and the mark behind it are one write, so that a writer that is killed leaves a mark.
    bool writeRecord(RecordNumber number, RecordView record) override {
        if (number <= count_ || isCreating()) return FlatFileTable::writeRecord(number, record);
        Record both(record.begin(), record.end());
        std::ranges::copy(endMark(number), std::back_inserter(both));
        return writeClosingStamp(number) && file_->write(positionOf(number), both);
    }

    bool closeRecords() override {
        return file_->write(positionOf(count_ + 1), endMark(count_)) && writeClosingStamp(count_);
    }

    Record endMark(RecordNumber records) const {
        const RecordNumber distance = sortedPrefix_ < 0 ? kUnknownDistance : records - sortedPrefix_;
        Record mark(kMarkBytes);
        storeWord(&mark[0], kEndMark);
        storeWord(&mark[kWordBytes], checkSum_);
        storeWord(&mark[2 * kWordBytes],
                  static_cast<std::uint16_t>(std::min<RecordNumber>(distance, kUnknownDistance)));
        mark.resize(recordBytes_);
        return mark;
    }

    bool writeClosingStamp(RecordNumber records) {
        if (cipher_.cipher == TableCipher::None) return true;
        // The upper bits of the marker are noise.
        const int marker =
            (checkSum_ & ~kMarkerMask) | (cipher_.cipher == TableCipher::UserCode ? 0 : kOpenToAllMarker);
        const std::array<std::uint8_t, kStampBytes> stamp{static_cast<std::uint8_t>(cipher_.keyWord >> 8),
                                                          static_cast<std::uint8_t>(marker),
                                                          static_cast<std::uint8_t>(cipher_.keyWord)};
        return file_->writePlain(positionOf(records + 2), stamp);
    }

    int checkedWords_;
    CipherChoice cipher_;
    std::uint16_t checkSum_ = 0;
    RecordNumber sortedPrefix_ = -1;
};

class NullTable final : public Table {
public:
    NullTable(std::string name, DefinitionPtr definition, OpenMode mode)
        : Table(std::move(definition), std::move(name), mode) {}

    RecordNumber count() override { return 0; }
    ReadStatus read(RecordNumber, Record&) override { return ReadStatus::End; }
    std::optional<RecordNumber> append(Record&, Stamping) override { return ++current_; }
    bool rewrite(RecordNumber, Record&, Stamping) override { return true; }
    bool insert(RecordNumber, Record&) override { return true; }
    bool lock(RecordNumber, LockWait) override { return true; }
    void unlock(RecordNumber) override {}
    bool finish() override { return true; }
    MemoStore* memos() override { return &memos_; }

private:
    /// Lets a record without a file hold memo values.
    class HeldOnly final : public MemoStore {
        std::optional<std::string> readValue(RecordView) override { return std::string(); }
        bool writeValue(const ItemDescriptor&, std::string_view, RecordSpan, RecordView) override { return true; }
    };

    HeldOnly memos_;
};

}  // namespace

TablePtr openTextTable(std::unique_ptr<TableFile> file, DefinitionPtr definition, OpenMode mode) {
    return std::make_unique<TextTable>(std::move(file), std::move(definition), mode);
}

TablePtr openOldFormatTable(std::unique_ptr<TableFile> file, DefinitionPtr definition, OpenMode mode) {
    if (definition->grouped || definition->hasOutsideItems()) {
        file->fail(Error::DefinitionMismatch);
        return nullptr;
    }
    auto table = std::make_unique<OldFormatTable>(std::move(file), std::move(definition), mode);
    return table->start() ? std::move(table) : nullptr;
}

TablePtr openNullTable(std::string name, DefinitionPtr definition, OpenMode mode) {
    return std::make_unique<NullTable>(std::move(name), std::move(definition), mode);
}

}  // namespace tuvak::inline tables
