#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "host/work_memory.h"

namespace tuvak::inline tables {

/// Where a sort keeps what does not fit into memory.
class SortSpill {
public:
    virtual ~SortSpill() = default;
    /// Adds bytes at the end. False, with the error reported, when they cannot be written.
    [[nodiscard]] virtual bool append(std::string_view bytes) = 0;
    /// Fills `size` bytes from `offset`. False, with the error reported, when they cannot be read.
    [[nodiscard]] virtual bool read(std::uint64_t offset, char* bytes, std::size_t size) = 0;
};

/// A stable sort of payloads by keys of one length that compare as unsigned bytes. It works in memory up to a limit;
/// beyond it, sorted runs go to the spill and are merged.
class MergeSorter {
public:
    static constexpr std::size_t kDefaultMemory = std::size_t{128} << 20;

    /// Takes one payload; false stops the sort.
    using Consumer = std::function<bool(std::string_view payload)>;

    MergeSorter(std::size_t keyLength, SortSpill& spill, std::size_t memoryLimit = kDefaultMemory);

    /// Takes the payload and answers where its key of `keyLength` bytes is to be written, before the next call. Null
    /// when a run could not be written.
    [[nodiscard]] char* add(std::string_view payload);

    /// Hands out the payloads by rising key, equal keys in the order in which they were added. Call it once.
    /// False when the spill failed or the consumer stopped.
    [[nodiscard]] bool drain(const Consumer& consume);

private:
    /// An entry of the run in memory, with the eight key bytes by which it is being ordered.
    struct Slot {
        std::uint64_t digits;
        std::uint32_t offset;
    };
    struct Run {
        std::uint64_t begin;
        std::uint64_t end;
    };

    Slot* slots() const { return reinterpret_cast<Slot*>(area_.data()); }
    /// Whether the area has room for an entry and two slots.
    [[nodiscard]] bool fits(std::size_t entryBytes) const {
        return entryBytes + 2 * (slotCount_ + 1) * sizeof(Slot) <= entriesStart_;
    }
    [[nodiscard]] bool makeRoom(std::size_t entryBytes);
    void sortSlots();
    void sortRange(Slot* first, Slot* last, std::size_t depth);
    /// `differing` has the bits of the digits in which some of the slots differ.
    void radixSort(Slot* first, Slot* last, std::uint64_t differing);
    /// Visits the entries in the order of the sorted slots until `visit` answers false.
    template <typename Visit>
    [[nodiscard]] bool forEachSorted(const Visit& visit) const;
    [[nodiscard]] bool spillRun();
    [[nodiscard]] bool mergeRuns(const Consumer& consume);

    std::size_t keyLength_;
    SortSpill& spill_;
    std::size_t memoryLimit_;
    /// The run in memory: the slots from the start up, the entries (key, payload length and payload) from the end
    /// down, so that of two entries the one added earlier lies higher. Between them stays room for as many slots again,
    /// for the radix sort.
    host::WorkMemory area_;
    std::size_t slotCount_ = 0;
    std::size_t entriesStart_ = 0;
    std::vector<Run> runs_;
    std::vector<std::uint32_t> counts_;  ///< of the radix sort
};

}  // namespace tuvak::inline tables
