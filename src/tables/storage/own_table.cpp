#include "tables/storage/own_table.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <limits>

#include "host/clock.h"
#include "runtime/clock.h"
#include "runtime/path_parts.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "tables/format/stored_definition.h"
#include "tables/format/value_tree.h"
#include "tables/query/keys/key_order.h"
#include "tables/query/keys/stored_keys.h"
#include "tables/storage/address_tree.h"
#include "tables/storage/own_memo_store.h"
#include "tables/storage/record_seal.h"
#include "tables/storage/table_cipher.h"

namespace tuvak::inline tables {
namespace {

constexpr std::uint64_t kRecordCountField = 16;
constexpr int kMaxTreeLevels = 9;
constexpr int kMaxEntryCode = 3;
constexpr std::string_view kJournalExtension = "zur";
/// At most the first seventeen steps of a bisection; fewer where the records are long or the table is small. Beyond
/// them the steps of a bisection in a table of ten million short records lie close enough together to be read at once.
constexpr std::size_t kKeptProbePlaces = std::size_t{1} << 17;
constexpr std::size_t kKeptProbeBytes = std::size_t{4} << 20;
/// Records read ahead, and the reach of a bisection's last steps on either side of the first of them.
constexpr std::size_t kAheadBytes = 4096;
/// Records that a pass reads ahead at once, past the cache: it reads each of them once, and a sort of a large table
/// would otherwise fill the cache with pages that nobody reads again.
constexpr std::size_t kPassAheadBytes = 65536;
constexpr std::size_t kNearbyBytes = kAheadBytes / 2;
/// The records of a table being made are written this many bytes at a time.
constexpr std::size_t kCreatedBatchBytes = 65536;

std::uint32_t secondsNow() { return static_cast<std::uint32_t>(host::nowSeconds()); }

/// A utility writes a memo over the old one where it fits; programs and the summation always take new room.
[[nodiscard]] bool reusesMemoRoom() { return runState().policy.storage.reusesMemoRoom; }

/// The record is written before the header that counts it, so a writer that is killed leaves a sound table.
class OwnTable final : public Table {
public:
    OwnTable(std::unique_ptr<TableFile> file, DefinitionPtr definition, OpenMode mode, const TableHeader& header)
        : Table(std::move(definition), file->name(), mode),
          file_(std::move(file)),
          header_(header),
          memos_(*file_),
          hasMemos_(this->definition().hasOutsideItems()),
          hasTrailer_(this->definition().trailerItemCount > 0 && !this->definition().isIndex),
          hasCounter_(hasCounterItem(this->definition())),
          stampsSuppressed_(hasTrailer_ && mode == OpenMode::Update && authorIsNone()),
          createsPlain_(mode == OpenMode::Create && header.treeLevels == 0 && !hasMemos_ && !hasTrailer_ &&
                        !hasCounter_ && !this->definition().grouped) {
        if (header.treeLevels > 0) tree_.emplace(*file_, header, mode);
    }

    RecordNumber count() override;
    ReadStatus read(RecordNumber number, Record& record) override;
    ReadStatus step(Step step, Record& record) override;
    ReadStatus probe(RecordNumber number, Record& record, std::size_t place, RecordNumber span) override;
    ReadStatus probeNumber(RecordNumber number, std::size_t place, RecordNumber span, const ProbeNumber& reader,
                           Record& record, ProbedNumber& probed) override;
    void prefetch(RecordNumber number, std::size_t place) override;
    void beginLookUp() override {
        heldStamp_ = file_->cacheStamp();
        holdsStamp_ = createdBytes_ == 0;
    }
    void endLookUp() override { holdsStamp_ = false; }
    std::optional<RecordNumber> append(Record& record, Stamping stamping) override;
    bool rewrite(RecordNumber number, Record& record, Stamping stamping) override;
    bool insert(RecordNumber number, Record& record) override;
    bool lock(RecordNumber, LockWait wait) override { return writeCreated() && lockHeader(wait); }
    void unlock(RecordNumber) override { file_->unlock(TableHeader::kLockByte, 1); }
    bool finish() override;
    void beginPass() override {
        aheadStamp_.reset();
        inPass_ = true;
    }
    void endPass() override { inPass_ = false; }
    RecordView heldRecords() override;
    void passHeld() override {
        ++following_;
        lastFetched_ = ++current_;
    }

    RecordNumber sortedPrefix() override;
    bool setSortedPrefix(RecordNumber prefix) override;
    std::optional<TableHeader> header() override {
        return writeCreated() && refreshHeader() ? std::optional(header_) : std::nullopt;
    }
    const TableHeader* headerNow() override { return writeCreated() && refreshHeader() ? &header_ : nullptr; }
    Record keyArea() override {
        const RecordView area = keyAreaNow();
        return Record(area.begin(), area.end());
    }
    RecordView keyAreaNow() override;
    bool storeKeyArea(RecordView bytes, int keyCount, bool ordered) override;

    MemoStore* memos() override { return hasMemos_ ? &memos_ : nullptr; }
    TableFile* file() override {
        leaveToRunState(writeCreated());
        return file_.get();
    }
    bool isEnciphered() const override { return header_.cipher != TableCipher::None; }

private:
    enum class Fetched { Sound, Missing, Damaged };
    using Extent = AddressTree::Extent;

    bool isCreating() const { return mode() == OpenMode::Create; }
    /// The places of the bisection steps whose records `probe` keeps; none for records that are not plain. Beyond
    /// the first fourteen steps, what is kept stays within a quarter of the table's size.
    std::size_t keptProbePlaces() const {
        constexpr std::uint16_t kLargestKeptRecord = 512;
        constexpr std::size_t kAlwaysKeptPlaces = 16384;
        constexpr std::uint64_t kShareOfTable = 4;
        const bool plain = !tree_ && !hasMemos_ && !hasCounter_ && !definition().grouped;
        if (!plain || header_.recordBytes > kLargestKeptRecord) return 0;
        const std::size_t length = std::max<std::size_t>(header_.recordBytes, 1);
        const std::uint64_t share = std::uint64_t{header_.recordCount} * length / kShareOfTable;
        const std::size_t places = std::max(kAlwaysKeptPlaces, std::bit_floor(share / (sizeof(Probe) + length)));
        return std::min({places, kKeptProbePlaces, kKeptProbeBytes / length});
    }
    /// Whether `probe` keeps the record that it reads.
    bool keepsProbe(RecordNumber number, std::size_t place) const { return place < keptPlaces_ && number >= 1; }
    bool refreshHeader();
    bool writeHeader();
    /// Takes the header lock, after which reads show what other stations wrote.
    bool lockHeader(LockWait wait);
    /// Whether other stations may have changed the table since its last change here, and left its header as this one
    /// left it. A header that is the same tells of no change but after 256 of them within a second that end on the
    /// same record and check sum; and no station makes 256 changes, each under a lock taken and let go in the system,
    /// within this short a time.
    [[nodiscard]] bool othersMayHaveChanged() const {
        constexpr std::chrono::microseconds kTooShortForUnseenChanges(50);
        return std::chrono::steady_clock::now() - changed_ >= kTooShortForUnseenChanges;
    }
    /// Runs `change` under the header lock, with the header as it is now, and writes the header afterwards. `rewritten`
    /// is the record that a rewrite replaces.
    bool changeTable(auto change, RecordNumber rewritten = 0);

    std::optional<Extent> locate(RecordNumber number);
    Fetched fetch(RecordNumber number, Record& record);
    /// Records that are read one after another come from a stretch of the file that was read at once, for as long as
    /// the cache's stamp says that reading them again would give the same bytes.
    bool readRecordBytes(RecordNumber number, std::uint64_t offset, RecordSpan bytes);
    /// Whether the block read ahead holds these bytes.
    /// The next record of a scan, straight from the block read ahead while that holds it and is sound. Nothing where
    /// it must be read as `fetch` reads it.
    std::optional<ReadStatus> readAhead(RecordNumber number, Record& record);
    bool holdsAhead(std::uint64_t offset, std::size_t length) const {
        return aheadStamp_ && offset >= aheadOffset_ && offset + length <= aheadOffset_ + ahead_.size();
    }
    /// Whether the record of `length` bytes at `offset`, which the block read ahead holds, has been found sealed there.
    /// The first look checks the check words of it and of all the records behind it in the block at once.
    [[gnu::always_inline]] bool isSealedAhead(std::uint64_t offset, std::size_t length) {
        return (offset >= sealedFrom_ && offset + length <= sealedTo_) || sealAheadFrom(offset, length);
    }
    bool sealAheadFrom(std::uint64_t offset, std::size_t length);
    bool prepareRecord(Record& record) const;
    bool store(RecordNumber number, Record& record, std::optional<Extent> old);
    void noteStored(RecordNumber number, std::size_t bytes, std::uint16_t checkWord);
    std::optional<RecordNumber> appendCreated(Record& record);
    /// Writes the records that `appendCreated` holds; whatever reads or changes the file calls it first.
    bool writeCreated() { return createdBytes_ == 0 || writeCreatedNow(); }
    bool writeCreatedNow();
    bool appendLocked(Record& record, Stamping stamping);
    bool rewriteLocked(RecordNumber number, Record& record, Stamping stamping);
    bool moveLastRecordTo(RecordNumber number);
    /// Whether `record` holds the same bytes as `old` in every key of the stored key order, so that records in that
    /// order stay in it when it replaces `old`.
    bool keepsKeys(RecordView old, RecordView record);
    bool writeJournal(Record old);
    std::size_t keyAreaBytes() const;

    /// A record that a bisection met, kept for as long as the file's cache vouches for it. Its bytes lie in
    /// `probeBytes_`, at its place times the record length.
    struct Probe {
        RecordNumber number = 0;
        std::uint64_t epoch = 0;  ///< see `probeEpoch_`
        /// The number that the reader of this identity read from it, if any did.
        std::uint64_t reader = 0;
        std::int64_t value = 0;
        bool deleted = false;
    };
    /// The cache's stamp, or within a look-up the one taken when it began.
    [[gnu::always_inline]] std::optional<std::uint64_t> cacheStamp() const {
        return holdsStamp_ ? heldStamp_ : file_->cacheStamp();
    }
    void startBisection() {
        bisectionStamp_ = cacheStamp();
        bisectionEpoch_ = epochOf(bisectionStamp_);
        keptPlaces_ = keptProbePlaces();
    }
    /// The epoch for which the cache's `stamp` vouches: the same for as long as the stamp moved only by rewrites of
    /// this table's own (`carryEpoch`), a new one whenever it moved otherwise.
    std::optional<std::uint64_t> epochOf(std::optional<std::uint64_t> stamp) {
        if (!stamp) return std::nullopt;
        if (stamp != epochStamp_) {
            ++probeEpoch_;
            epochStamp_ = stamp;
            rewritten_.clear();
        }
        return probeEpoch_;
    }
    /// Whether a record kept in the epoch is still what the file holds.
    [[nodiscard]] bool keptStands(const Probe& kept, RecordNumber number, std::uint64_t epoch) const {
        return kept.number == number && kept.epoch == epoch &&
               std::ranges::find(rewritten_, number) == rewritten_.end();
    }
    /// After a rewrite of plain record `number` that moved the cache's stamp from `before` by its two writes alone:
    /// what was kept in the epoch stays, but for that record.
    void carryEpoch(std::optional<std::uint64_t> before, RecordNumber number);
    /// `probe` once the bisection's stamp is taken.
    ReadStatus probeRecord(RecordNumber number, Record& record, std::size_t place, RecordNumber span);

    std::unique_ptr<TableFile> file_;
    TableHeader header_;
    OwnMemoStore memos_;
    std::optional<AddressTree> tree_;
    TablePtr journal_;
    Record oldRecord_;
    /// The first `createdBytes_` are sealed records of a table being made, the last ones counted, not yet written.
    Record created_;
    std::size_t createdBytes_ = 0;
    std::vector<Probe> probes_;  ///< by the place of the step in the tree of bisections
    std::size_t keptPlaces_ = 0;
    Record probeBytes_;
    /// The cache's stamp when the header, or the key area, was last read: while it stands, reading again would give
    /// the same bytes.
    std::optional<std::uint64_t> headerStamp_;
    /// The header as this table last saw it or left it while it held the lock, with the cache holding nothing older.
    /// Every change rewrites the header, so while the file's header is the same no other station has changed the table.
    std::optional<std::array<std::uint8_t, TableHeader::kUpdateBytes>> lockedHeader_;
    /// Whether the last `lockHeader` found the table as this table left it, and the cache kept its pages.
    bool cacheKept_ = false;
    /// When this table last ended a change under the header lock.
    std::chrono::steady_clock::time_point changed_;
    std::optional<std::uint64_t> keyAreaStamp_;
    Record keyArea_;
    RecordNumber lastFetched_ = 0;
    int following_ = 0;  ///< reads that each took the record behind the one before
    Record ahead_;       ///< the bytes from `aheadOffset_` on, while the stamp is `aheadStamp_`
    std::uint64_t aheadOffset_ = 0;
    std::optional<std::uint64_t> aheadStamp_;
    /// Of the block read ahead: the records from `sealedFrom_` up to `sealedTo_` have the check words that their
    /// words give.
    std::uint64_t sealedFrom_ = 0;
    std::uint64_t sealedTo_ = 0;
    std::optional<std::uint64_t> bisectionStamp_;  ///< taken at the first step of the bisection under way
    std::optional<std::uint64_t> bisectionEpoch_;  ///< and its epoch
    /// Records that a bisection met are kept for an epoch, which the cache's stamp `epochStamp_` vouches for, but for
    /// the records `rewritten_` since it began.
    std::uint64_t probeEpoch_ = 0;
    std::optional<std::uint64_t> epochStamp_;
    std::vector<RecordNumber> rewritten_;
    std::optional<std::uint64_t> heldStamp_;  ///< taken when the look-up under way began
    bool holdsStamp_ = false;
    /// While the last steps of a bisection read: the stamp that vouches for the bytes around them.
    std::optional<std::uint64_t> nearbyStamp_;
    std::size_t nearbyBytes_ = 0;  ///< and how far on either side of the first of them the others may lie
    bool hasMemos_;
    bool hasTrailer_;
    bool hasCounter_;
    bool stampsSuppressed_;
    /// A table of plain records being made, which a sort or an index fills: each record is sealed and written.
    bool createsPlain_;
    bool prefixWasSet_ = false;
    bool finished_ = false;
    bool inPass_ = false;  ///< see `Table::beginPass`
};

// ---- The header

bool OwnTable::refreshHeader() {
    if (isCreating() || finished_) return true;
    const std::optional<std::uint64_t> stamp = cacheStamp();
    if (stamp && stamp == headerStamp_) return true;
    headerStamp_.reset();
    std::array<std::uint8_t, TableHeader::kUpdateBytes> bytes;
    const auto fresh = file_->readPlain(0, bytes) ? decodeTableHeader(bytes) : std::nullopt;
    // The shape of a table never changes while it is open, and all bounds were checked against it.
    if (!fresh || fresh->recordBytes != header_.recordBytes || fresh->checkedWords != header_.checkedWords) {
        return fail(Error::HeaderReadFailed);
    }
    header_ = *fresh;
    headerStamp_ = stamp;
    return true;
}

bool OwnTable::writeHeader() {
    header_.changedAt = secondsNow();
    if (mode() == OpenMode::Update) ++header_.updateCounter;
    const auto bytes = encodeTableHeader(header_);
    const auto written = std::span(bytes).first<TableHeader::kUpdateBytes>();
    if (!file_->writePlain(0, written)) {
        lockedHeader_.reset();
        return false;
    }
    if (lockedHeader_) std::ranges::copy(written, lockedHeader_->begin());
    return true;
}

bool OwnTable::lockHeader(LockWait wait) {
    cacheKept_ = false;
    if (!file_->locksForOthers() || isCreating()) return file_->lock(TableHeader::kLockByte, 1, wait);
    const bool held = file_->holdsLock(TableHeader::kLockByte, 1);
    if (!file_->lock(TableHeader::kLockByte, 1, wait, CacheAfterLock::Keep)) return false;
    std::array<std::uint8_t, TableHeader::kUpdateBytes> bytes;
    const bool read = file_->readPlainKeepingCache(0, bytes);
    cacheKept_ = read && lockedHeader_ == bytes && (held || !othersMayHaveChanged());
    if (!cacheKept_) file_->forgetCache();
    // Where the header could not be read, the read of the header that follows tells why.
    lockedHeader_ = read ? std::optional(bytes) : std::nullopt;
    const auto fresh = read ? decodeTableHeader(bytes) : std::nullopt;
    if (fresh && fresh->recordBytes == header_.recordBytes && fresh->checkedWords == header_.checkedWords) {
        header_ = *fresh;
        headerStamp_ = cacheStamp();
    }
    return true;
}

bool OwnTable::changeTable(auto change, RecordNumber rewritten) {
    // The header is changed here, and may be left so when the change fails. The key area is read as it lies, and
    // whatever the change writes moves the stamp.
    headerStamp_.reset();
    if (isCreating()) return change();
    if (!requireWritable()) return false;
    const TableLock headerLock(*this, 0);
    // After a lock that made the cache forget its pages, it would load whole pages anew for the few bytes that a
    // change reads.
    const auto afresh = file_->readAfresh(!cacheKept_);
    // Other stations lock nothing in the file but the header's lock byte, and their writes wait for it.
    const auto guarded = file_->guardWrites(headerLock && file_->locksForOthers());
    if (!headerLock || !refreshHeader()) return false;
    const std::optional<std::uint64_t> before = cacheStamp();
    if (!change() || !writeHeader() || !file_->flushTableIfBusy()) return false;
    if (rewritten > 0) carryEpoch(before, rewritten);
    changed_ = std::chrono::steady_clock::now();
    return true;
}

void OwnTable::carryEpoch(std::optional<std::uint64_t> before, RecordNumber number) {
    // Enough to tell apart at once; beyond them a new epoch begins.
    constexpr std::size_t kMostRewritten = 64;
    constexpr std::uint64_t kWritesOfRewrite = 2;  // the record, then the header
    const bool plain = !tree_ && !hasMemos_ && !hasTrailer_ && !hasCounter_ && !definition().grouped &&
                       !header_.hasPageMap && !isEnciphered();
    const std::optional<std::uint64_t> after = cacheStamp();
    if (!plain || !before || before != epochStamp_ || !after || *after != *before + kWritesOfRewrite ||
        rewritten_.size() >= kMostRewritten) {
        return;
    }
    epochStamp_ = after;
    rewritten_.push_back(number);
    headerStamp_ = after;
    if (keyAreaStamp_ == before) keyAreaStamp_ = after;
}

RecordNumber OwnTable::count() {
    std::array<std::uint8_t, sizeof header_.recordCount> bytes;
    if (isCreating() || finished_) return header_.recordCount;
    if (const auto stamp = cacheStamp(); stamp && stamp == headerStamp_) return header_.recordCount;
    if (file_->readPlain(kRecordCountField, bytes)) {
        header_.recordCount = loadDword(bytes.data());
    }
    return header_.recordCount;
}

RecordNumber OwnTable::sortedPrefix() {
    if (!refreshHeader() || (isCreating() && !prefixWasSet_ && header_.recordCount > 0)) return -1;
    return std::clamp<RecordNumber>(header_.sortedPrefix, -1, header_.recordCount);
}

bool OwnTable::setSortedPrefix(RecordNumber prefix) {
    return writeCreated() && changeTable([&] {
               header_.sortedPrefix = static_cast<std::int32_t>(prefix);
               return prefixWasSet_ = true;
           });
}

std::size_t OwnTable::keyAreaBytes() const {
    const std::uint32_t end = header_.hasPageMap ? header_.pageMapOffset : header_.recordsOffset;
    return header_.keyAreaOffset >= TableHeader::kBytes && end > header_.keyAreaOffset ? end - header_.keyAreaOffset
                                                                                       : 0;
}

RecordView OwnTable::keyAreaNow() {
    leaveToRunState(writeCreated());
    const std::optional<std::uint64_t> stamp = cacheStamp();
    if (stamp && stamp == keyAreaStamp_) return keyArea_;
    const auto bytes = file_->readText(header_.keyAreaOffset, keyAreaBytes());
    keyArea_ = bytes ? Record(bytes->begin(), bytes->end()) : Record();
    keyAreaStamp_ = bytes ? stamp : std::nullopt;
    return keyArea_;
}

bool OwnTable::storeKeyArea(RecordView bytes, int keyCount, bool ordered) {
    return bytes.size() <= keyAreaBytes() && writeCreated() && changeTable([&] {
               header_.keyCount = static_cast<std::uint16_t>(keyCount);
               header_.ordered = ordered;
               return file_->write(header_.keyAreaOffset, bytes);
           });
}

bool OwnTable::finish() {
    if (finished_) return true;
    const bool whole = writeCreated();
    releaseMemoSlot();
    bool written = !journal_ || journal_->finish();
    if (isCreating() && !aborted()) {
        constexpr int kPageSizeShift = 14;
        constexpr std::uint64_t kPageUnit = 1024;
        constexpr std::uint64_t kRounding = 511;
        constexpr std::uint64_t kLargestShift = 10;
        header_.pageSizeCode <<= std::min((file_->size() / kPageUnit + kRounding) >> kPageSizeShift, kLargestShift);
        header_.sortedPrefix = static_cast<std::int32_t>(sortedPrefix());
        written = (!tree_ || tree_->flush()) && writeHeader();
    }
    finished_ = true;
    return file_->commit() && written && whole;
}

// ---- Reading

std::optional<OwnTable::Extent> OwnTable::locate(RecordNumber number) {
    if (tree_) return tree_->find(number - 1);
    return Extent{header_.recordsOffset + static_cast<std::uint64_t>(number - 1) * header_.recordBytes,
                  header_.recordBytes};
}

OwnTable::Fetched OwnTable::fetch(RecordNumber number, Record& record) {
    const RelationDefinition& fields = definition();
    const auto extent = locate(number);
    if (!extent) return Fetched::Missing;

    std::size_t length = extent->length;
    if (fields.grouped) {
        if (length > file_->size()) return Fetched::Missing;
        record.resize(length);
    } else {
        length = std::min<std::size_t>(length, header_.recordBytes);
        if (record.size() < header_.recordBytes) record.resize(header_.recordBytes);
        std::fill(record.data() + length, record.data() + header_.recordBytes, 0);
    }
    if (!readRecordBytes(number, extent->offset, {record.data(), length})) return Fetched::Missing;

    if (fields.grouped ? !isSoundValueTree(record) : fields.usedBytes(record) > length) return Fetched::Damaged;
    if (fields.grouped) {
        // A record that was rewritten shorter may still have its old tail behind it.
        record.resize(ValueNode::root(record)->subtreeBytes());
        record.resize(record.size() + ValueNode::kHeadBytes);
        relinkValueTree(record);
    }
    return checkTableRecordWord(record, fields, header_.checkedWords) ? Fetched::Sound : Fetched::Damaged;
}

bool OwnTable::readRecordBytes(RecordNumber number, std::uint64_t offset, RecordSpan bytes) {
    // A search reads a record or two behind where its bisection ended; a run of three is taken for a scan.
    constexpr int kScanRun = 2;
    following_ = number == lastFetched_ + 1 ? following_ + 1 : 0;
    lastFetched_ = number;
    const bool scans = following_ >= kScanRun;
    // A pass takes the block read ahead as read at once; the stamp is looked at when the next block is read.
    if (inPass_ && scans && !nearbyStamp_ && holdsAhead(offset, bytes.size())) {
        std::memcpy(bytes.data(), ahead_.data() + (offset - aheadOffset_), bytes.size());
        return true;
    }
    // The record behind where a bisection ended lies in the bytes read around its last steps, as a rule.
    if (!scans && !nearbyStamp_ && holdsAhead(offset, bytes.size()) && aheadStamp_ == cacheStamp()) {
        std::memcpy(bytes.data(), ahead_.data() + (offset - aheadOffset_), bytes.size());
        return true;
    }
    const auto stamp = nearbyStamp_ ? nearbyStamp_ : scans && !tree_ && !isEnciphered() ? cacheStamp() : std::nullopt;
    if (!stamp || bytes.size() > kAheadBytes) return file_->read(offset, bytes);
    const auto holds = [&] {
        return aheadStamp_ == stamp && offset >= aheadOffset_ && offset + bytes.size() <= aheadOffset_ + ahead_.size();
    };
    if (!holds()) {
        aheadStamp_.reset();
        sealedFrom_ = sealedTo_ = 0;
        const bool passes = inPass_ && !nearbyStamp_;
        ahead_.resize(nearbyStamp_ ? 2 * nearbyBytes_ + bytes.size() : passes ? kPassAheadBytes : kAheadBytes);
        const std::uint64_t start =
            nearbyStamp_ ? offset - std::min<std::uint64_t>(offset - header_.recordsOffset, nearbyBytes_) : offset;
        const std::optional<std::size_t> count =
            passes ? file_->readPastCache(start, ahead_) : file_->readCached(start, ahead_);
        if (!count) return false;
        ahead_.resize(*count);
        aheadOffset_ = start;
        aheadStamp_ = stamp;
        if (!holds()) return file_->read(offset, bytes);
    }
    std::memcpy(bytes.data(), ahead_.data() + (offset - aheadOffset_), bytes.size());
    return true;
}

[[gnu::always_inline]] inline std::optional<ReadStatus> OwnTable::readAhead(RecordNumber number, Record& record) {
    const RelationDefinition& fields = definition();
    const std::size_t length = header_.recordBytes;
    const std::uint64_t offset = header_.recordsOffset + static_cast<std::uint64_t>(number - 1) * length;
    if (tree_ || hasCounter_ || fields.grouped || nearbyStamp_ || number != lastFetched_ + 1 || number < 1 ||
        number > header_.recordCount || !holdsAhead(offset, length)) {
        return std::nullopt;
    }
    // A pass takes the block as read at once; elsewhere the cache's stamp must still vouch for it.
    if (!inPass_ && cacheStamp() != aheadStamp_) return std::nullopt;
    if (record.size() < length) record.resize(length);
    std::memcpy(record.data(), ahead_.data() + (offset - aheadOffset_), length);
    // A whole record of fixed place always holds the used bytes that its lengths give: they are never more than its
    // length, which is that of the definition (`fitsDefinition`). So only the check word can tell damage.
    if (!isSealedAhead(offset, length) && !checkTableRecordWord(record, fields, header_.checkedWords)) {
        return std::nullopt;
    }
    ++following_;
    lastFetched_ = current_ = number;
    return fields.isDeleted(record) ? ReadStatus::Deleted : ReadStatus::Live;
}

bool OwnTable::sealAheadFrom(std::uint64_t offset, std::size_t length) {
    const RecordView behind = RecordView(ahead_).subspan(offset - aheadOffset_);
    const std::size_t sealed = countSealedFlatRecords(behind, length, definition(), header_.checkedWords);
    sealedFrom_ = offset;
    sealedTo_ = offset + sealed * length;
    return sealed > 0;
}

ReadStatus OwnTable::read(RecordNumber number, Record& record) {
    constexpr int kRereads = 3;

    memos_.forget();
    if (number < 1 || !writeCreated()) {
        if (number < 1) fail(Error::NoSuchRecord);
        return ReadStatus::Failed;
    }
    if (number > header_.recordCount && number > count()) return ReadStatus::End;
    if (const std::optional<ReadStatus> status = readAhead(number, record)) return *status;

    // A record that another station is just writing looks damaged for a moment.
    Fetched fetched = fetch(number, record);
    for (int attempt = 0; fetched != Fetched::Sound && attempt < kRereads && !aborted(); ++attempt) {
        aheadStamp_.reset();
        holdsStamp_ = false;
        const auto afresh = file_->readAfresh();
        host::sleepMilliseconds(attempt);
        fetched = fetch(number, record);
    }
    current_ = number;
    if (fetched != Fetched::Sound) {
        definition().clearRecord(record);
        if (fetched == Fetched::Missing) {
            fail(Error::NoSuchRecord);
        } else {
            failCheckWord();
        }
        return ReadStatus::Failed;
    }
    if (hasCounter_) fillCounterItem(record, definition());
    return definition().isDeleted(record) ? ReadStatus::Deleted : ReadStatus::Live;
}

/// A pass through a table of plain records takes them one after another from the block read ahead; whatever is not
/// there, or looks damaged, is read as `read` reads it.
ReadStatus OwnTable::step(Step step, Record& record) {
    if (!writeCreated()) return ReadStatus::Failed;
    const bool plain = inPass_ && !tree_ && !hasMemos_ && !hasCounter_;
    if (step != Step::Next || !plain) return Table::step(step, record);
    const RecordNumber number = current_ + 1;
    if (const std::optional<ReadStatus> status = readAhead(number, record)) return *status;
    return read(number, record);
}

RecordView OwnTable::heldRecords() {
    if (createdBytes_ > 0) return {};
    const RelationDefinition& fields = definition();
    const bool plain = inPass_ && !tree_ && !hasMemos_ && !hasCounter_ && !fields.grouped && !nearbyStamp_;
    const std::size_t length = header_.recordBytes;
    if (!plain || current_ != lastFetched_ || current_ < 0 || current_ >= header_.recordCount || length == 0) return {};
    const std::uint64_t offset = header_.recordsOffset + static_cast<std::uint64_t>(current_) * length;
    if (!holdsAhead(offset, length)) return {};
    const std::size_t lying = (aheadOffset_ + ahead_.size() - offset) / length;
    const std::size_t count = std::min(lying, static_cast<std::size_t>(header_.recordCount - current_));
    const RecordView held(ahead_.data() + (offset - aheadOffset_), count * length);
    // A record that looks damaged ends the view: `step` reads it again as `read` does. As in `readAhead`, only the
    // check word can tell damage.
    std::size_t sound = 0;
    while (sound < count) {
        const std::uint64_t at = offset + sound * length;
        if (isSealedAhead(at, length)) {
            sound = std::min<std::size_t>(count, (sealedTo_ - offset) / length);
        } else if (checkTableRecordWord(held.subspan(sound * length, length), fields, header_.checkedWords)) {
            ++sound;
        } else {
            break;
        }
    }
    return held.first(sound * length);
}

/// The first steps of every bisection meet the same records: the middle one, then the middles of its halves, and so
/// on. The records of the first steps are kept while the cache's stamp says that reading them again would give the same
/// bytes.
ReadStatus OwnTable::probe(RecordNumber number, Record& record, std::size_t place, RecordNumber span) {
    if (!writeCreated()) return ReadStatus::Failed;
    // A bisection runs no program code and takes a few microseconds, far less than the cache waits before it looks
    // at the file again, so the stamp of its first step vouches for all the steps that follow it.
    if (place == 1) startBisection();
    return probeRecord(number, record, place, span);
}

ReadStatus OwnTable::probeRecord(RecordNumber number, Record& record, std::size_t place, RecordNumber span) {
    const auto epoch = keepsProbe(number, place) ? bisectionEpoch_ : std::nullopt;
    const std::size_t length = header_.recordBytes;
    if (epoch) {
        // Places are made for the steps that a bisection of the table as it is now can reach, and for later steps
        // only when one reaches them.
        if (place >= probes_.size()) {
            const auto reach = std::bit_ceil(static_cast<std::size_t>(header_.recordCount) + 1);
            probes_.resize(std::min(keptPlaces_, std::max(reach, std::bit_ceil(place + 1))));
            probeBytes_.resize(probes_.size() * length);
        }
        const Probe& kept = probes_[place];
        if (keptStands(kept, number, *epoch)) {
            memos_.forget();
            if (record.size() < length) record.resize(length);
            std::copy_n(probeBytes_.begin() + static_cast<std::ptrdiff_t>(place * length), length, record.begin());
            current_ = number;
            return definition().isDeleted(record) ? ReadStatus::Deleted : ReadStatus::Live;
        }
    }
    // The last steps lie within a few hundred bytes of each other: the bytes around the first of them are read at
    // once, and the others come from there.
    const bool near = !tree_ && !isEnciphered() && !definition().grouped &&
                      static_cast<std::uint64_t>(span) * header_.recordBytes <= kNearbyBytes;
    nearbyStamp_ = near ? bisectionStamp_ : std::nullopt;
    nearbyBytes_ = static_cast<std::size_t>(span) * header_.recordBytes;
    const ReadStatus status = read(number, record);
    nearbyStamp_.reset();
    if (epoch) {
        Probe& kept = probes_[place];
        kept.number = wasRead(status) ? number : 0;
        kept.epoch = *epoch;
        kept.reader = 0;
        kept.deleted = status == ReadStatus::Deleted;
        if (wasRead(status))
            std::copy_n(record.begin(), length, probeBytes_.begin() + static_cast<std::ptrdiff_t>(place * length));
    }
    return status;
}

/// A step whose record is kept, and whose number was read from it before, needs neither the record nor the reader.
ReadStatus OwnTable::probeNumber(RecordNumber number, std::size_t place, RecordNumber span, const ProbeNumber& reader,
                                 Record& record, ProbedNumber& probed) {
    std::optional<std::int64_t>& value = probed.value;
    probed.recordRead = false;
    if (!writeCreated()) return ReadStatus::Failed;
    if (place == 1) startBisection();
    const std::uint64_t identity = reader.identity();
    const bool keeps = bisectionEpoch_ && keepsProbe(number, place);
    if (keeps && place < probes_.size()) {
        const Probe& kept = probes_[place];
        if (keptStands(kept, number, *bisectionEpoch_) && kept.reader == identity && identity != 0) {
            current_ = number;
            value = kept.value;
            return kept.deleted ? ReadStatus::Deleted : ReadStatus::Live;
        }
    }
    const ReadStatus status = probeRecord(number, record, place, span);
    probed.recordRead = wasRead(status);
    value.reset();
    if (std::int64_t read = 0; wasRead(status) && reader.read(record, read)) value = read;
    if (keeps && value && place < probes_.size() && probes_[place].number == number) {
        probes_[place].reader = identity;
        probes_[place].value = *value;
    }
    return status;
}

/// Deep in a large table each step of a bisection meets a record far from the last one, and would wait for memory.
void OwnTable::prefetch(RecordNumber number, std::size_t place) {
    if (createdBytes_ > 0) return;
    if (keepsProbe(number, place)) {
        // The records kept for the deeper steps are too many for the processor's nearer caches.
        if (place < probes_.size()) {
            __builtin_prefetch(&probes_[place]);
            __builtin_prefetch(&probeBytes_[place * header_.recordBytes]);
        }
    } else if (!tree_ && number >= 1) {
        file_->prefetch(locate(number)->offset);
    }
}

// ---- Writing

bool OwnTable::prepareRecord(Record& record) const {
    if (definition().grouped) {
        if (record.empty()) resetValueTree(record);
        return isSoundValueTree(record) || fail(Error::DamagedRecord);
    }
    if (record.size() < header_.recordBytes) record.resize(header_.recordBytes);
    return true;
}

/// Seals the record and writes it over `old` where it fits, else behind everything.
bool OwnTable::store(RecordNumber number, Record& record, std::optional<Extent> old) {
    aheadStamp_.reset();
    const RelationDefinition& fields = definition();
    if (fields.grouped) {
        record.resize(ValueNode::root(record)->subtreeBytes());
        record.resize(record.size() + ValueNode::kHeadBytes);
    }
    const RecordSpan used(record.data(), tree_ ? fields.usedBytes(record) : header_.recordBytes);
    if (hasCounter_) clearCounterItem(used, fields);
    const std::uint16_t checkWord = sealRecord(used, fields, header_.checkedWords);

    bool written = false;
    if (tree_) {
        const Extent extent{old && used.size() <= old->length ? old->offset : file_->size(), used.size()};
        written = tree_->requireReach(extent.offset + extent.length) && file_->write(extent.offset, used) &&
                  tree_->set(number - 1, extent);
    } else {
        written = file_->write(locate(number)->offset, used);
    }
    if (hasCounter_) fillCounterItem(used, fields);
    if (!written) return false;
    noteStored(number, used.size(), checkWord);
    return true;
}

void OwnTable::noteStored(RecordNumber number, std::size_t bytes, std::uint16_t checkWord) {
    header_.checkSum += checkWord;
    header_.lastRecordBytes = static_cast<std::uint32_t>(bytes);
    header_.currentRecord = static_cast<std::uint32_t>(number);
    if (!isCreating()) header_.ordered = false;
    current_ = number;
}

/// What `appendLocked` and `store` do for a plain record of a table being made, which no lock guards. The sealed
/// records are gathered and written in large blocks.
std::optional<RecordNumber> OwnTable::appendCreated(Record& record) {
    if (header_.recordCount == std::numeric_limits<std::int32_t>::max()) {
        fail(Error::RecordWriteFailed);
        return std::nullopt;
    }
    const std::size_t length = header_.recordBytes;
    if (record.size() < length) record.resize(length);
    const RecordSpan used(record.data(), length);
    const std::uint16_t checkWord = sealRecord(used, definition(), header_.checkedWords);
    const RecordNumber number = header_.recordCount + 1;
    if (created_.size() < createdBytes_ + length) created_.resize(kCreatedBatchBytes + length);
    std::memcpy(created_.data() + createdBytes_, used.data(), length);
    createdBytes_ += length;
    noteStored(number, length, checkWord);
    ++header_.recordCount;
    if (createdBytes_ >= kCreatedBatchBytes && !writeCreated()) return std::nullopt;
    return number;
}

bool OwnTable::writeCreatedNow() {
    const std::size_t length = header_.recordBytes;
    const auto first = static_cast<std::uint64_t>(header_.recordCount) - createdBytes_ / length;
    const bool written =
        file_->write(header_.recordsOffset + first * length, RecordView(created_).first(createdBytes_));
    createdBytes_ = 0;
    return written;
}

bool OwnTable::appendLocked(Record& record, Stamping stamping) {
    const RelationDefinition& fields = definition();
    if (header_.recordCount == std::numeric_limits<std::int32_t>::max()) return fail(Error::RecordWriteFailed);
    if (!prepareRecord(record) || (tree_ && !tree_->growFor(header_.recordCount))) return false;

    // A record that was read and is written again gets memo values of its own: the old ones may be overwritten.
    if (hasMemos_ && !isCreating() && !memos_.holdCopies(memos_, fields, record)) return false;
    if (memos_.holdsAny() && !memos_.writeHeld(record)) return false;

    if (hasTrailer_) {
        if (stamping == Stamping::Stamp && !stampsSuppressed_) stampNewRecord(record, fields, header_.lastCounter + 1);
        header_.lastCounter = std::max(header_.lastCounter, trailerNumber(record, fields));
    }
    if (!store(header_.recordCount + 1, record, std::nullopt)) return false;
    ++header_.recordCount;
    return true;
}

std::optional<RecordNumber> OwnTable::append(Record& record, Stamping stamping) {
    if (createsPlain_) return appendCreated(record);
    if (!changeTable([&] { return appendLocked(record, stamping); })) return std::nullopt;
    return current_;
}

bool OwnTable::rewriteLocked(RecordNumber number, Record& record, Stamping stamping) {
    const RelationDefinition& fields = definition();
    if (number < 1 || number > header_.recordCount) return fail(Error::RecordNotWritten);
    if (!prepareRecord(record)) return false;

    // A damaged record may be replaced, but nothing of it is trusted.
    const Fetched fetched = fetch(number, oldRecord_);
    if (fetched == Fetched::Missing) return fail(Error::NoSuchRecord);
    const bool oldIsSound = fetched == Fetched::Sound;
    const bool oldHasCheckWord = oldIsSound || !fields.grouped;
    const std::uint16_t oldCheckWord = oldHasCheckWord ? storedCheckWord(oldRecord_, fields, header_.checkedWords) : 0;
    if (hasCounter_) fillCounterItem(oldRecord_, fields);
    if (runState().policy.storage.keepsUnchangedRecords && oldIsSound && !memos_.holdsAny() &&
        !recordsDiffer(record, oldRecord_, fields)) {
        current_ = number;
        return true;
    }

    if (hasTrailer_ && stamping == Stamping::Stamp) {
        if (fields.trailer == TrailerKind::Journal && oldIsSound && !writeJournal(oldRecord_)) return false;
        if (!stampsSuppressed_) stampChangedRecord(record, fields, oldIsSound ? oldRecord_ : record);
    }
    const RecordView replaced = oldIsSound && reusesMemoRoom() ? RecordView(oldRecord_) : RecordView();
    if (memos_.holdsAny() && !memos_.writeHeld(record, replaced)) return false;
    const bool ordered = header_.ordered && oldIsSound && keepsKeys(oldRecord_, record);
    if (!store(number, record, oldIsSound ? locate(number) : std::nullopt)) return false;
    header_.checkSum -= oldCheckWord;
    header_.ordered = ordered;
    return true;
}

bool OwnTable::keepsKeys(RecordView old, RecordView record) {
    constexpr std::uint16_t kMostKnownKeys = TableHeader::kKeyOrderBytes / StoredKey::kBytes;
    if (tree_ || definition().grouped || header_.keyCount == 0 || header_.keyCount > kMostKnownKeys) return false;
    const std::shared_ptr<const KeyList> order = knownKeyOrder(*this, &header_);
    if (order->size() != header_.keyCount) return false;
    for (const KeyDescriptor& key : order->keys) {
        const ItemDescriptor& item = key.field.item;
        // A computed key, or a text whose characters lie apart from its length, may change with any byte.
        const auto bytes = static_cast<std::size_t>(item.storageBytes());
        const auto offset = static_cast<std::size_t>(item.offset);
        if (item.type == ItemType::VariableText || item.type == ItemType::Computed || bytes == 0 ||
            offset + bytes > std::min(old.size(), record.size())) {
            return false;
        }
        if (!std::equal(old.begin() + offset, old.begin() + offset + bytes, record.begin() + offset)) return false;
    }
    return true;
}

bool OwnTable::rewrite(RecordNumber number, Record& record, Stamping stamping) {
    return writeCreated() && changeTable([&] { return rewriteLocked(number, record, stamping); }, number);
}

bool OwnTable::writeJournal(Record old) {
    if (!journal_) {
        const std::string journalName = withExtension(name(), kJournalExtension);
        if (journalName == name()) return true;
        if (!fileExists(journalName)) {
            const TablePtr created = createTable(journalName, sharedDefinition());
            if (!created || !created->finish()) return false;
        }
        journal_ = openTable(journalName, sharedDefinition(), OpenMode::Update);
        if (!journal_) return false;
    }
    const MemoStore::SetAside newValues(&memos_);
    return carryMemoValues(*this, *journal_, old) && journal_->append(old, Stamping::Keep);
}

/// From the back, so that an interruption leaves one record twice and none of the old ones lost.
bool OwnTable::moveLastRecordTo(RecordNumber number) {
    const RecordNumber last = header_.recordCount;
    const auto inserted = locate(last);
    if (!tree_) {
        return file_->rotateLastRecord(locate(number)->offset, inserted->offset + inserted->length, inserted->length);
    }
    for (RecordNumber target = last; target >= number; --target) {
        const auto moved = target == number ? inserted : locate(target - 1);
        if (!moved) return fail(Error::BadRecordStructure);
        if (!tree_->set(target - 1, *moved)) return false;
    }
    return true;
}

bool OwnTable::insert(RecordNumber number, Record& record) {
    return writeCreated() && changeTable([&] {
               if (number < 1 || number > RecordNumber{header_.recordCount} + 1) return fail(Error::RecordNotWritten);
               header_.sortedPrefix =
                   static_cast<std::int32_t>(std::min<RecordNumber>(header_.sortedPrefix, number - 1));
               if (!appendLocked(record, Stamping::Stamp) || !writeHeader() || !moveLastRecordTo(number)) return false;
               current_ = number;
               return true;
           });
}

// ---- Opening

[[nodiscard]] bool isSoundHeader(const TableHeader& header) {
    return header.treeLevels <= kMaxTreeLevels && header.treeEntryCode <= kMaxEntryCode &&
           header.recordsOffset >= TableHeader::kUpdateBytes &&
           (header.treeLevels == 0 || header.topNode >= header.recordsOffset);
}

[[nodiscard]] bool fitsDefinition(const TableHeader& header, const RelationDefinition& definition) {
    if (header.treeLevels == 0 && (definition.grouped || definition.hasOutsideItems())) return false;
    if (definition.grouped) return header.checkedWords == 0;
    return header.recordBytes == definition.recordBytes &&
           (header.checkedWords == 0 || (header.checkedWords + 1) * kWordBytes <= definition.variable.fixedBytes);
}

/// A file that is shorter than its records need has been cut. A tree is only followed when a record is read.
[[nodiscard]] bool holdsAllRecords(TableFile& file, const TableHeader& header) {
    const std::uint64_t leastRecordBytes = header.treeLevels == 0 ? header.recordBytes : kWordBytes;
    return file.size() >= header.recordsOffset + header.recordCount * leastRecordBytes;
}

TableHeader newHeader(const RelationDefinition& definition, std::size_t definitionBytes, CipherChoice cipher,
                      const CreateOptions& options) {
    TableHeader header{.recordBytes = static_cast<std::uint16_t>(definition.recordBytes),
                       .definitionOffset = TableHeader::kBytes,
                       .definitionBytes = static_cast<std::uint32_t>(definitionBytes),
                       .treeLevels = static_cast<std::uint16_t>(definition.treeLevels),
                       .checkedWords = static_cast<std::uint16_t>(checkedWordsOf(definition)),
                       .keyAreaOffset = static_cast<std::uint32_t>(TableHeader::kBytes + definitionBytes),
                       .isIndex = definition.isIndex,
                       .cipher = cipher.cipher,
                       .hasKeySum = definition.hasKeySum,
                       .codePage = static_cast<std::uint8_t>(definition.codePage),
                       .createdAt = secondsNow(),
                       .creationTicks = static_cast<std::uint32_t>(host::tickMilliseconds()),
                       .cipherKey = cipher.keyWord,
                       .treeEntryCode = static_cast<std::uint8_t>(definition.treeEntryCode)};
    header.recordsOffset = static_cast<std::uint32_t>(header.keyAreaOffset + options.keyAreaBytes);
    if (const TableHeader* old = options.successorOf) {
        header.lastCounter = old->lastCounter;
        header.createdAt = old->createdAt;
        header.cipher = old->cipher;
        header.cipherKey = old->cipherKey;
    }
    return header;
}

/// With "cache" on, a table gets a map of change counters by which stations tell that a page they hold is out of date.
[[nodiscard]] bool writePageMap(TableFile& file, TableHeader& header) {
    constexpr std::uint32_t kMapBytes = 4096;
    header.hasPageMap = true;
    header.pageCount = kMapBytes / kWordBytes;
    header.pageMapOffset = (header.recordsOffset + kMapBytes - 1) / kMapBytes * kMapBytes;
    Record bytes(header.pageMapOffset - header.recordsOffset);
    bytes.resize(bytes.size() + kMapBytes, 1);
    return file.writePlain(std::exchange(header.recordsOffset, header.pageMapOffset + kMapBytes), bytes);
}

}  // namespace

bool hasTableHeader(TableFile& file) {
    std::array<std::uint8_t, sizeof(std::uint32_t)> marker;
    return file.readPlain(0, marker) && loadLittle<std::int32_t>(marker.data()) == -1;
}

std::optional<TableHeader> readTableFileHeader(TableFile& file) {
    std::array<std::uint8_t, TableHeader::kUpdateBytes> bytes;
    const auto header = file.readPlain(0, bytes) ? decodeTableHeader(bytes) : std::nullopt;
    if (!header || !isSoundHeader(*header)) {
        file.fail(Error::HeaderReadFailed);
        return std::nullopt;
    }
    return applyCipher(file, {header->cipher, header->cipherKey}) ? header : std::nullopt;
}

std::optional<RelationDefinition> readStoredDefinition(TableFile& file, const TableHeader& header) {
    const auto bytes = file.readText(header.definitionOffset, header.definitionBytes);
    auto definition = bytes ? decodeStoredDefinition(viewOf(*bytes)) : std::nullopt;
    if (!definition || (!definition->grouped && definition->recordBytes != header.recordBytes)) {
        file.fail(bytes && file.isEnciphered() ? Error::AccessDenied : Error::HeaderReadFailed);
        return std::nullopt;
    }
    return definition;
}

TablePtr openOwnTable(std::unique_ptr<TableFile> file, DefinitionPtr definition, OpenMode mode) {
    const auto header = readTableFileHeader(*file);
    // Only the definition can tell whether the access code is the right one.
    if (!header || (file->isEnciphered() && !readStoredDefinition(*file, *header))) return nullptr;
    if (!fitsDefinition(*header, *definition) || !holdsAllRecords(*file, *header)) {
        file->fail(fitsDefinition(*header, *definition) ? Error::TruncatedRecord : Error::DefinitionMismatch);
        return nullptr;
    }
    if (header->codePage != definition->codePage) {
        auto adjusted = std::make_shared<RelationDefinition>(*definition);
        setDefinitionCodePage(*adjusted, header->codePage);
        if (!completeDefinition(*adjusted)) return nullptr;
        definition = std::move(adjusted);
    }
    if (header->hasPageMap && mode != OpenMode::Read) file->keepPageStamps(header->pageMapOffset, header->pageSizeCode);
    return std::make_unique<OwnTable>(std::move(file), std::move(definition), mode, *header);
}

TablePtr createOwnTable(std::unique_ptr<TableFile> file, DefinitionPtr definition, const CreateOptions& options) {
    const std::size_t storedBytes = storedDefinitionBytes(*definition);
    TableHeader header = newHeader(*definition, storedBytes, chooseCipher(file->name()), options);
    // The definition goes in parts, and the empty key area apart: a large definition is held only once.
    std::uint64_t offset = header.definitionOffset;
    const auto writePart = [&](std::string_view part) {
        offset += part.size();
        return file->write(offset - part.size(), viewOf(part));
    };
    if (!applyCipher(*file, {header.cipher, header.cipherKey}) || !file->writePlain(0, encodeTableHeader(header)) ||
        !writeStoredDefinition(*definition, writePart) ||
        !file->write(header.definitionOffset + storedBytes, Record(options.keyAreaBytes, 0)) ||
        (settings().files.recordCache && !writePageMap(*file, header))) {
        return nullptr;
    }
    header.topNode = header.recordsOffset;
    return std::make_unique<OwnTable>(std::move(file), std::move(definition), OpenMode::Create, header);
}

}  // namespace tuvak::inline tables
