#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "tables/query/index/index_keys.h"
#include "tables/storage/table_file.h"

namespace tuvak::inline tables {

/// One tree of a multi-index file: a run of entries that were sorted when it was written and end with a closing entry,
/// and later entries at the end of the file, linked in between. An entry never moves; when its record takes another
/// key it is only freed. Entries are named by their places in the file.
///
/// Whatever answers nothing or false has raised a file error (253 for links that lead astray).
class IndexTree {
public:
    using Place = std::uint32_t;
    /// The place before the first entry.
    static constexpr Place kBeforeFirst = 0;
    /// As a link: the neighbour in the sorted run.
    static constexpr std::uint32_t kAdjacent = 0xFFFFFFFF;
    /// The forward link of the closing entry.
    static constexpr std::uint32_t kClosing = 0xFFFFFFFE;

    /// Tells of an entry whether it lies at or behind the place that is sought.
    using EntryTest = std::function<bool(RecordView entry)>;

    IndexTree(TableFile& file, int number, Place headerPlace, const TableHeader& header);

    int number() const { return number_; }
    const TableHeader& header() const { return header_; }
    const EntryTail& tail() const { return tail_; }
    /// The place behind the last entry.
    Place closingPlace() const { return runPlace(header_.recordCount); }
    /// The bytes of `IndexKeys::describe`.
    [[nodiscard]] std::optional<std::string> keyDescription() const;

    /// The head before that description gives the entries no length.
    [[nodiscard]] bool isMarkedDamaged() const;

    /// Sets the links of an entry for the sorted run, and seals it.
    static void prepareRunEntry(RecordSpan entry, const EntryTail& tail, std::uint32_t next = kAdjacent);

    /// The nearest entry in that direction that is not freed, read into `entry`; `closingPlace()` or `kBeforeFirst`
    /// when there is none.
    [[nodiscard]] std::optional<Place> neighbour(Place place, Direction direction, Record& entry);

    /// The first entry, freed or not, that has `reached`; it may be the closing one. `keys` order the entries.
    [[nodiscard]] std::optional<Place> lowerBound(const EntryTest& reached, const KeyList& keys);
    /// The place directly before one, be it freed or `kBeforeFirst`.
    [[nodiscard]] std::optional<Place> placeBefore(Place place);

    /// The entry with the keys and the record number of `entry`; `kBeforeFirst` when there is none.
    [[nodiscard]] std::optional<Place> find(RecordView entry, const KeyList& keys);

    // The caller of these holds the file's lock.

    /// Adds an entry at its place: by its keys, and among equal keys by its record number.
    [[nodiscard]] std::optional<Place> insert(Record entry, const KeyList& keys);
    [[nodiscard]] bool free(Place place);
    /// Raises all record numbers from `first` on by one.
    [[nodiscard]] bool makeRoomForRecord(RecordNumber first);
    [[nodiscard]] bool noteRecordCount(RecordNumber count);

private:
    /// Where an entry belongs: between these two.
    struct Gap {
        Place before;
        Place behind;
        RecordNumber numberBefore;  ///< of the entry before, if it has the same keys; else 0
    };

    Place runPlace(std::uint64_t index) const;
    [[nodiscard]] bool read(Place place, Record& entry);
    [[nodiscard]] bool write(Place place, Record& entry);
    [[nodiscard]] bool relink(Place place, std::size_t link, Place target);
    [[nodiscard]] std::optional<Place> firstPlace();
    Place follow(Place place, RecordView entry, Direction direction) const;
    [[nodiscard]] bool countStep(std::uint64_t& steps);
    [[nodiscard]] std::optional<std::size_t> bisect(std::size_t count, const std::function<Place(std::size_t)>& placeAt,
                                                    const EntryTest& reached);
    [[nodiscard]] std::optional<Gap> findGap(RecordView entry, const KeyList& keys);

    TableFile* file_;
    int number_;
    Place headerPlace_;
    TableHeader header_;
    EntryTail tail_;
    /// Some of the linked-in entries in their order, so that a search need not walk a long chain of them.
    std::vector<Place> landmarks_;
};

}  // namespace tuvak::inline tables
