/*
 * Walks, searches and changes one tree of a multi-index file, reading entries from the file each
 * time and keeping just the header and some landmarks in memory. The sorted run can be bisected,
 * but entries added later are reached by links, so a search bisects first and then steps back
 * along the chain. `findGap` rests on `lowerBound` and serves both `find` and `insert`. Changed
 * entries go through `write`, which seals them again. Freed entries keep their keys and links,
 * because searches still compare them and walks still pass through them.
 */
#include "tables/query/index/index_tree.h"

#include <array>

namespace tuvak::inline tables {
namespace {

using Place = IndexTree::Place;

// The links, counted back from the end of an entry.
constexpr std::size_t kPreviousLink = 12;
// The record number takes the last four bytes. In an entry of 40 bytes the previous link is at 28,
// the next link at 32 and the number at 36.
constexpr std::size_t kNextLink = 8;

// Fields of the tree's header that change.
constexpr std::uint64_t kFirstEntryField = 24;
constexpr std::uint64_t kTableCountField = 50;

constexpr std::uint64_t kStepsBetweenLandmarks = 16;
constexpr std::uint64_t kStepsBetweenChecks = 4096;

std::uint32_t linkOf(RecordView entry, std::size_t link) { return loadDword(&entry[entry.size() - link]); }

void setLink(RecordSpan entry, std::size_t link, std::uint32_t value) {
    storeDword(&entry[entry.size() - link], value);
}

// Header fields are written with `writePlain` and read with `readPlain`, entries with `write` and
// `read`; the pairs must not be mixed.
[[nodiscard]] bool writeDword(TableFile& file, std::uint64_t offset, std::uint32_t value) {
    std::array<std::uint8_t, sizeof value> bytes;
    storeDword(bytes.data(), value);
    return file.writePlain(offset, bytes);
}

std::string sortKeyOf(RecordView entry, const KeyList& keys) {
    std::string key;
    buildSortKey(entry, keys, key);
    return key;
}

}  // namespace

IndexTree::IndexTree(TableFile& file, int number, Place headerPlace, const TableHeader& header)
    : file_(&file),
      number_(number),
      headerPlace_(headerPlace),
      header_(header),
      tail_{IndexKind::Tree, header.hasKeySum} {}

std::optional<std::string> IndexTree::keyDescription() const {
    // The descriptions lie before the header, so the sum wraps.
    const Place place = headerPlace_ + header_.keyAreaOffset;
    auto bytes = file_->readText(place, IndexKeys::descriptionBytes(header_.keyCount));
    if (!bytes) file_->fail(Error::BadIndexFile);
    return bytes;
}

bool IndexTree::isMarkedDamaged() const {
    constexpr Place kLengthBeforeDescription = 6;
    std::array<std::uint8_t, kWordBytes> length;
    const Place place = headerPlace_ + header_.keyAreaOffset - kLengthBeforeDescription;
    // A failed read answers false, the same as a tree that is not marked.
    return file_->read(place, length) && loadWord(length.data()) == 0;
}

// Links come before the seal, since the key sum covers them.
void IndexTree::prepareRunEntry(RecordSpan entry, const EntryTail& tail, std::uint32_t next) {
    setLink(entry, kPreviousLink, kAdjacent);
    setLink(entry, kNextLink, next);
    tail.seal(entry);
}

Place IndexTree::runPlace(std::uint64_t index) const {
    // Index `recordCount` is allowed and gives the closing entry.
    return static_cast<Place>(headerPlace_ + header_.recordsOffset + index * header_.recordBytes);
}

bool IndexTree::read(Place place, Record& entry) {
    entry.resize(header_.recordBytes);
    // Places before the run are refused, so a link into the header or a stray `kBeforeFirst` ends
    // in an error and is not taken for an entry.
    if (place < runPlace(0) || !file_->read(place, entry)) return file_->fail(Error::BadIndexFile);
    return tail_.isSound(entry) || file_->fail(Error::DamagedRecord);
}

bool IndexTree::write(Place place, Record& entry) {
    // Seals the caller's copy too, so the caller need not think of the key sum after changing a
    // link or number.
    tail_.seal(entry);
    return file_->write(place, entry);
}

bool IndexTree::relink(Place place, std::size_t link, Place target) {
    // Nothing lies before the first entry, so the header's field takes the part of its forward
    // link.
    if (place == kBeforeFirst) return writeDword(*file_, headerPlace_ + kFirstEntryField, target);
    Record entry;
    if (!read(place, entry)) return false;
    setLink(entry, link, target);
    return write(place, entry);
}

std::optional<Place> IndexTree::firstPlace() {
    std::array<std::uint8_t, sizeof(Place)> bytes;
    // Read from the file each time: `relink` changes this field there and not in `header_`.
    if (file_->readPlain(headerPlace_ + kFirstEntryField, bytes)) return loadDword(bytes.data());
    file_->fail(Error::BadIndexFile);
    return std::nullopt;
}

Place IndexTree::follow(Place place, RecordView entry, Direction direction) const {
    const bool forward = direction == Direction::Forward;
    const std::uint32_t link = linkOf(entry, forward ? kNextLink : kPreviousLink);
    // With the run starting at 1000 and entries of 40 bytes, adjacent links at 1080 lead to 1120
    // and 1040, and the one back from 1000 to `kBeforeFirst`.
    if (link != kAdjacent) return link;
    if (forward) return place + header_.recordBytes;
    return place == runPlace(0) ? kBeforeFirst : place - header_.recordBytes;
}

/// A walk of more steps than the file has entries goes in a circle.
bool IndexTree::countStep(std::uint64_t& steps) {
    // The file size is asked for only at every 4096th step. With room for 25000 entries, step
    // 24576 still passes and step 28672 fails.
    if (++steps % kStepsBetweenChecks != 0 || steps <= file_->size() / header_.recordBytes) return true;
    return file_->fail(Error::BadIndexFile);
}

// Follows links until an entry has a record number. At either end the place is returned without
// reading it, so `entry` then holds whatever was read last.
std::optional<Place> IndexTree::neighbour(Place place, Direction direction, Record& entry) {
    const bool forward = direction == Direction::Forward;
    const Place end = forward ? closingPlace() : kBeforeFirst;
    if (place == end) return end;
    if (place != kBeforeFirst && !read(place, entry)) return std::nullopt;
    for (std::uint64_t steps = 0; countStep(steps);) {
        const std::optional<Place> next = place == kBeforeFirst ? firstPlace() : follow(place, entry, direction);
        if (!next || *next == end) return next;
        place = *next;
        if (!read(place, entry)) break;
        if (EntryTail::number(entry) != 0) return place;
    }
    return std::nullopt;
}

std::optional<Place> IndexTree::placeBefore(Place place) {
    Record entry;
    return read(place, entry) ? std::optional(follow(place, entry, Direction::Backward)) : std::nullopt;
}

// Expects `reached` to be false up to some entry and true from there on; answers `count` if it is
// never true. With 8 entries and the sixth the first to reach, it tests 4, 6 and 5 and answers 5.
std::optional<std::size_t> IndexTree::bisect(std::size_t count, const std::function<Place(std::size_t)>& placeAt,
                                             const EntryTest& reached) {
    Record entry;
    std::size_t low = 0;
    for (std::size_t high = count; low < high;) {
        const std::size_t middle = low + (high - low) / 2;
        if (!read(placeAt(middle), entry)) return std::nullopt;
        if (reached(entry)) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

/// Starts at the nearest entry known to have reached the place, in the run or among the landmarks, and walks back.
std::optional<Place> IndexTree::lowerBound(const EntryTest& reached, const KeyList& keys) {
    // This finds the first such entry of the run only; linked-in entries may lie between it and
    // the run entry before it, hence the walk below.
    const auto inRun = bisect(
        header_.recordCount, [&](std::size_t i) { return runPlace(i); }, reached);
    const auto landmark = bisect(
        landmarks_.size(), [&](std::size_t i) { return landmarks_[i]; }, reached);
    Record entry;
    if (!inRun || !landmark || !read(runPlace(*inRun), entry)) return std::nullopt;
    Place place = runPlace(*inRun);
    if (*landmark < landmarks_.size()) {
        Record marked;
        if (!read(landmarks_[*landmark], marked)) return std::nullopt;
        // The closing place is tested first, so the closing entry's keys are not compared.
        if (place == closingPlace() || sortKeyOf(marked, keys) <= sortKeyOf(entry, keys)) {
            place = landmarks_[*landmark];
            entry = std::move(marked);
        }
    }
    for (std::uint64_t steps = 0; countStep(steps);) {
        const Place before = follow(place, entry, Direction::Backward);
        if (before == kBeforeFirst) return place;
        if (!read(before, entry)) break;
        if (!reached(entry)) return place;
        place = before;
        if (steps % kStepsBetweenLandmarks == 0)
            landmarks_.insert(landmarks_.begin() + std::ptrdiff_t(*landmark), place);
    }
    return std::nullopt;
}

/// A freed entry has lost its number, so equal keys are not bisected but walked, from the last one back.
std::optional<IndexTree::Gap> IndexTree::findGap(RecordView wanted, const KeyList& keys) {
    const std::string wantedKey = sortKeyOf(wanted, keys);
    std::string key;
    // Shares the buffer `key` with the loop below, which fills it anew before each comparison.
    const auto isGreater = [&](RecordView entry) {
        buildSortKey(entry, keys, key);
        return key > wantedKey;
    };
    const std::optional<Place> greater = lowerBound(isGreater, keys);
    Record entry;
    if (!greater || !read(*greater, entry)) return std::nullopt;

    Gap gap{*greater, kBeforeFirst, 0};
    for (std::uint64_t steps = 0; countStep(steps);) {
        // `entry` still holds the one read in the last round, which now lies behind the gap.
        gap.behind = gap.before;
        gap.before = follow(gap.behind, entry, Direction::Backward);
        if (gap.before == kBeforeFirst) return gap;
        if (!read(gap.before, entry)) break;
        buildSortKey(entry, keys, key);
        if (key != wantedKey) return gap;
        const RecordNumber number = EntryTail::number(entry);
        // With equal keys numbered 3, freed and 7, a wanted 5 passes 7 and the freed one and stops
        // at 3, so the gap is between 3 and the freed entry.
        if (number != 0 && number <= EntryTail::number(wanted)) return Gap{gap.before, gap.behind, number};
    }
    return std::nullopt;
}

std::optional<Place> IndexTree::find(RecordView entry, const KeyList& keys) {
    const std::optional<Gap> gap = findGap(entry, keys);
    if (!gap) return std::nullopt;
    return gap->numberBefore == EntryTail::number(entry) ? gap->before : kBeforeFirst;
}

/// The entry is whole before a link leads to it, so a station that reads meanwhile never goes astray.
std::optional<Place> IndexTree::insert(Record entry, const KeyList& keys) {
    const std::optional<Gap> gap = findGap(entry, keys);
    if (!gap) return std::nullopt;
    const std::uint64_t end = file_->size();
    // Places from `kClosing` on have a meaning as links, so no entry may reach that far.
    if (end + entry.size() >= kClosing) {
        file_->fail(Error::RecordWriteFailed);
        return std::nullopt;
    }
    const auto place = static_cast<Place>(end);
    setLink(entry, kPreviousLink, gap->before);
    setLink(entry, kNextLink, gap->behind);
    // A forward walk meets the entry after the second step, a backward walk only after the third.
    // A failed step keeps the later ones from running.
    const bool linked =
        write(place, entry) && relink(gap->before, kNextLink, place) && relink(gap->behind, kPreviousLink, place);
    return linked ? std::optional(place) : std::nullopt;
}

bool IndexTree::free(Place place) {
    Record entry;
    if (!read(place, entry)) return false;
    // Number 0 is what `neighbour` skips.
    EntryTail::setNumber(entry, 0);
    return write(place, entry);
}

// Goes through the whole tree, because entries are ordered by key and the numbers lie scattered.
// Equal keys keep their order: from 5 on, numbers 4, 5, 7 become 4, 6, 8.
bool IndexTree::makeRoomForRecord(RecordNumber first) {
    Record entry;
    std::optional<Place> place = kBeforeFirst;
    for (std::uint64_t steps = 0; countStep(steps) && (place = neighbour(*place, Direction::Forward, entry));) {
        if (*place == closingPlace()) return true;
        const RecordNumber number = EntryTail::number(entry);
        if (number < first) continue;
        EntryTail::setNumber(entry, number + 1);
        if (!write(*place, entry)) break;
    }
    return false;
}

bool IndexTree::noteRecordCount(RecordNumber count) {
    // Changes the file alone; `header_` stays as the constructor got it, and with it the length of
    // the run that `closingPlace` is computed from.
    return writeDword(*file_, headerPlace_ + kTableCountField, static_cast<std::uint32_t>(count));
}

}  // namespace tuvak::inline tables
