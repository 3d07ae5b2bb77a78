#pragma once

#include <atomic>
#include <compare>
#include <cstdint>
#include <span>
#include <string_view>

#include "host/status.h"

namespace tuvak::host {

enum class Access { Read, ReadWrite };

/// What others may do with a file while we hold it open.
enum class Share { All, Read, None };

enum class Creation {
    OpenExisting,
    OpenOrCreate,
    CreateOrEmpty,  ///< an existing file is emptied, but only once the share mode was granted
    CreateNew,      ///< fails with `Exists`
};

/// Tells files apart whatever names they are reached by.
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t number = 0;
    auto operator<=>(const FileId&) const = default;
};

/// Size and time of the last change: while both stay the same, so does the content.
struct FileVersion {
    std::uint64_t size = 0;
    std::int64_t changedNanoseconds = 0;  ///< since 1970, by the system's own clock
    bool operator==(const FileVersion&) const = default;
};

struct ByteRange {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    bool operator==(const ByteRange&) const = default;
};

/// An open file. Its share mode and range locks bind every other `File`, in this process or another, and end with
/// it, also when the process is killed. Child processes do not inherit it. Several threads may read and write at once.
class File {
public:
    static Result<File> open(std::string_view name, Access access, Share share,
                             Creation creation = Creation::OpenExisting);

    File() = default;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    ~File();

    [[nodiscard]] bool isOpen() const { return descriptor_ >= 0; }
    FileId id() const { return id_; }
    [[nodiscard]] bool isRemote() const;

    /// Gains write access under a new share mode and keeps the range locks. A failure changes nothing.
    Status reopenForWriting(std::string_view name, Share share);

    /// Fills the buffer; a smaller count means the end of the file.
    Result<std::size_t> readAt(std::span<char> buffer, std::uint64_t offset) const;

    /// Writes all of the bytes or fails.
    Status writeAt(std::string_view bytes, std::uint64_t offset);

    Result<FileVersion> version() const;
    Status truncate(std::uint64_t size);

    /// Returns when the content has reached the disk.
    Status sync();

    /// Takes a range for this `File` alone, or fails at once with `Lock`. The range may lie beyond the end.
    Status lock(ByteRange range);
    Status unlock(ByteRange range);
    [[nodiscard]] bool isLockedByOthers(ByteRange range) const;
    /// Whether any other `File` of any process has this file open.
    bool isOpenElsewhere() const;

    /// Lets the writers of a file take turns at a brief read-and-write-back: waits until no other has its turn.
    Status enterTurn();
    void leaveTurn();

    /// Maps the file, as far as it reaches now, into memory shared with every other process that has it open, for a
    /// file on a local disk: from then on reads and writes within that stretch are copies in memory. Others notice a
    /// write by the time of change, which only a write to the file moves: so a write goes to the memory only shortly
    /// after one that went to the file, and to the file otherwise. Nothing where the system will not map it.
    void mapShared();

    /// Closes now, to learn of a delayed write failure.
    Status close();

    /// Removes the name, if it still leads to this file, before letting go of the file: whoever opens the name
    /// meanwhile finds the file still held, or already gone, never free while its name is about to vanish.
    Status removeAndClose(std::string_view name);

private:
    struct Mapping;

    Status release();
    void dropMapping();

    int descriptor_ = -1;
    int lockDescriptor_ = -1;  ///< carries the locks; differs from `descriptor_` after `reopenForWriting`
    bool lockDescriptorWrites_ = false;
    FileId id_;
    /// Set once by `mapShared` while other threads may read, and owned.
    std::atomic<Mapping*> mapping_ = nullptr;
};

}  // namespace tuvak::host
