/*
 * Backs the record sort with a work file and paces the progress bar of a table pass. The first
 * append opens the file, so a sort that fits in memory makes none; the merge reads the runs back
 * by offset. The bar lives as long as its PassProgress object.
 */
#include "tables/query/sort/record_sorter.h"

#include <algorithm>
#include <random>

#include "runtime/files/file_errors.h"
#include "runtime/files/file_operations.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "screen/attention.h"
#include "screen/progress.h"

namespace tuvak::inline tables {
namespace {

constexpr RecordNumber kProgressShowings = 1000;

/// Made only when the first run is written.
class SpillFile final : public SortSpill {
public:
    SpillFile(std::string_view neighbour, bool secret) : neighbour_(neighbour), secret_(secret) {}

    bool append(std::string_view bytes) override {
        return (work_.file().isOpen() || create()) && files::write(work_.file(), bytes);
    }

    // A short read counts as a failure too; after an abort it is not reported.
    bool read(std::uint64_t offset, char* bytes, std::size_t size) override {
        if (files::readAt(work_.file(), {bytes, size}, offset) == size) return true;
        if (!aborted()) reportFileError(work_.file(), Error::ReadFailed);
        return false;
    }

private:
    bool create() {
        if (!work_.open(neighbour_)) {
            reportFileErrorByName(neighbour_, Error::WorkFileFailed);
            return false;
        }
        // The code is set before the first bytes are written, and drawn from 1 upwards, so it is
        // never zero.
        if (secret_) {
            std::random_device source;
            work_.file().setAccessCode(std::uniform_int_distribution<std::uint16_t>(1)(source));
        }
        return true;
    }

    std::string neighbour_;
    bool secret_;
    WorkFile work_;
};

}  // namespace

// The merge sorter keeps a reference to the spill and needs the key length, so both members must
// be declared before it.
RecordSorter::RecordSorter(const KeyList& keys, std::string_view neighbour, bool secret, std::size_t memoryLimit)
    : keys_(keys),
      spill_(std::make_unique<SpillFile>(neighbour, secret)),
      sorter_(keys_.length(), *spill_, memoryLimit) {}

PassProgress::PassProgress(RecordNumber total)
    : total_(total), every_(std::max<RecordNumber>(total / kProgressShowings, 1)) {
    next_ = every_;
    startProgress(total);
}

PassProgress::~PassProgress() { clearProgress(); }

void PassProgress::showNow(RecordNumber done) {
    // With 2999 records the step is 2: after 2998 comes 2999, not 3000, and from there each record
    // is shown.
    showProgress(done);
    // The last record is shown too, and all beyond the count with which the pass began.
    next_ = std::min(done + every_, std::max<RecordNumber>(total_, done + 1));
}

}  // namespace tuvak::inline tables
