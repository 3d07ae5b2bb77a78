#include "host/file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <limits>
#include <memory>

#include "host/posix.h"
#include "host/testing.h"

namespace tuvak::host {
namespace {

// An open file declares what it does and what it forbids by shared locks on marker bytes far beyond any content.
// Shared locks need no write access, and asking about an exclusive one finds those of everybody else.
constexpr std::uint64_t kMarkerBase = std::uint64_t{1} << 62;
constexpr ByteRange kIsOpen{kMarkerBase, 1};
constexpr ByteRange kWrites{kMarkerBase + 1, 1};
constexpr ByteRange kForbidsWriting{kMarkerBase + 2, 1};
constexpr ByteRange kForbidsOpening{kMarkerBase + 3, 1};
constexpr ByteRange kAllButIsOpen{kMarkerBase + 1, 3};
constexpr ByteRange kAllMarkers{kMarkerBase, 4};
constexpr ByteRange kTurn{kMarkerBase + 8, 1};

constexpr mode_t kNewFileMode = 0666;

struct flock lockRequest(short type, ByteRange range) {
    struct flock request {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = static_cast<off_t>(range.offset);
    request.l_len = static_cast<off_t>(range.length);
    return request;
}

Status setLock(int descriptor, short type, ByteRange range, int command = F_OFD_SETLK) {
    struct flock request = lockRequest(type, range);
    if (uninterrupted([&] { return ::fcntl(descriptor, command, &request); }) == 0) return Status::Ok;
    return errno == EAGAIN || errno == EACCES ? Status::Lock : statusOfErrno();
}

[[nodiscard]] bool othersHold(int descriptor, ByteRange range) {
    struct flock request = lockRequest(F_WRLCK, range);
    return ::fcntl(descriptor, F_OFD_GETLK, &request) == 0 && request.l_type != F_UNLCK;
}

/// Keeps a program's range clear of the markers. A length of 0 would mean "to the end" to the system.
ByteRange belowMarkers(ByteRange range) {
    const std::uint64_t offset = std::min(range.offset, kMarkerBase - 1);
    return {offset, std::clamp<std::uint64_t>(range.length, 1, kMarkerBase - offset)};
}

[[nodiscard]] bool conflicts(int descriptor, Access access, Share share) {
    if (!othersHold(descriptor, kAllMarkers)) return false;
    return share == Share::None || othersHold(descriptor, kForbidsOpening) ||
           (share == Share::Read && othersHold(descriptor, kWrites)) ||
           (access == Access::ReadWrite && othersHold(descriptor, kForbidsWriting));
}

Status setMarkers(int descriptor, Access access, Share share) {
    Status status = setLock(descriptor, F_RDLCK, kIsOpen);
    const auto mark = [&](bool wanted, ByteRange marker) {
        if (wanted && status == Status::Ok) status = setLock(descriptor, F_RDLCK, marker);
    };
    mark(access == Access::ReadWrite, kWrites);
    mark(share != Share::All, kForbidsWriting);
    mark(share == Share::None, kForbidsOpening);
    return status == Status::Lock ? Status::Sharing : status;
}

/// The first look keeps a hopeless attempt from getting in others' way; the second catches whoever came in between.
Status claimShare(int descriptor, Access access, Share share) {
    if (conflicts(descriptor, access, share)) return Status::Sharing;
    if (const Status status = setMarkers(descriptor, access, share); status != Status::Ok) return status;
    return conflicts(descriptor, access, share) ? Status::Sharing : Status::Ok;
}

/// Does not wait for the other end of a pipe.
int openPath(const std::string& path, int flags) {
    return uninterrupted([&] { return ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, kNewFileMode); });
}

int openFlags(Access access, Creation creation) {
    const int flags = access == Access::Read ? O_RDONLY : O_RDWR;
    if (creation == Creation::OpenExisting) return flags;
    return flags | O_CREAT | (creation == Creation::CreateNew ? O_EXCL : 0);
}

/// A file that outgrows the size limit of the process must fail like one on a full disk, not end the process.
[[maybe_unused]] const auto previousSizeLimitHandler = std::signal(SIGXFSZ, SIG_IGN);

/// How long after a write to the file a write to the shared mapping may leave the time of change as it is. Another
/// process takes a time of change as settled only well after it (see `PageCache`), so whatever it read in between is
/// read again.
constexpr std::chrono::milliseconds kMappedWriteWindow(5);
/// The longest stretch of a file that is mapped.
constexpr std::uint64_t kMostMappedBytes = std::uint64_t{1} << 30;

std::int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

/// The file from its start, mapped shared.
struct File::Mapping {
    char* bytes = nullptr;
    std::size_t length = 0;  ///< of the file's bytes in it
    bool writable = false;
    /// When this `File` last wrote to the file itself, by the steady clock.
    std::atomic<std::int64_t> timedWrite{std::numeric_limits<std::int64_t>::min() / 2};

    Mapping() = default;
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    ~Mapping() { ::munmap(bytes, length); }

    [[nodiscard]] bool holds(std::size_t count, std::uint64_t offset) const {
        return offset < length && count <= length - offset;
    }
};

bool isHeldOpen(const std::string& path) {
    const int descriptor = openPath(path, O_RDONLY | O_NOFOLLOW);
    if (descriptor < 0) return false;
    const bool held = othersHold(descriptor, kAllMarkers);
    ::close(descriptor);
    return held;
}

Result<File> File::open(std::string_view name, Access access, Share share, Creation creation) {
    if (const Status fault = faultFor(FileCall::Open); fault != Status::Ok) return fault;
    if (name.find_first_of("*?") != std::string_view::npos) return Status::BadName;
    const bool onlyReads = access == Access::Read && creation == Creation::OpenExisting;
    const auto path = nativePathFor(name, onlyReads ? Purpose::Read : Purpose::Change);
    if (!path) return path.status();

    File file;
    file.descriptor_ = file.lockDescriptor_ = openPath(*path, openFlags(access, creation));
    if (!file.isOpen()) return statusOfErrno();
    file.lockDescriptorWrites_ = access == Access::ReadWrite;
    if (const Status status = claimShare(file.descriptor_, access, share); status != Status::Ok) return status;

    struct stat facts;
    if (::fstat(file.descriptor_, &facts) != 0) return statusOfErrno();
    if (S_ISDIR(facts.st_mode)) return Status::Denied;
    if (facts.st_nlink == 0) return Status::Sharing;  // replaced just now: the next try gets its successor
    // The permission bits count for the administrator too: programs rely on the read-only attribute.
    if (access == Access::ReadWrite && (facts.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return Status::Denied;
    file.id_ = idOf(facts);
    if (creation == Creation::CreateOrEmpty && facts.st_size > 0) {
        if (const Status status = file.truncate(0); status != Status::Ok) return status;
    }
    return file;
}

File::File(File&& other) noexcept { *this = std::move(other); }

File& File::operator=(File&& other) noexcept {
    std::swap(descriptor_, other.descriptor_);
    std::swap(lockDescriptor_, other.lockDescriptor_);
    std::swap(lockDescriptorWrites_, other.lockDescriptorWrites_);
    std::swap(id_, other.id_);
    mapping_.store(other.mapping_.exchange(mapping_.load()));
    other.release();
    return *this;
}

File::~File() { release(); }

Status File::release() {
    dropMapping();
    if (!isOpen()) return Status::Ok;
    // A child that is just being started still has a copy of the descriptor, which would keep the locks alive.
    setLock(lockDescriptor_, F_UNLCK, {0, 0});
    if (lockDescriptor_ != descriptor_) ::close(lockDescriptor_);
    lockDescriptor_ = -1;
    return statusOfCall(::close(std::exchange(descriptor_, -1)));
}

Status File::close() {
    const Status status = release();
    return status == Status::Ok ? faultFor(FileCall::Close) : status;
}

Status File::removeAndClose(std::string_view name) {
    Status status = faultFor(FileCall::Remove);
    const auto path = nativePathFor(name, Purpose::Change);
    struct stat facts;
    if (status == Status::Ok && !path) status = path.status();
    if (status == Status::Ok && ::lstat(path->c_str(), &facts) == 0 && idOf(facts) == id_)
        status = statusOfCall(::unlink(path->c_str()));
    const Status closed = close();
    return status == Status::Ok ? closed : status;
}

bool File::isRemote() const {
    struct statfs facts;
    return ::fstatfs(descriptor_, &facts) == 0 && isRemoteFileSystem(facts.f_type);
}

Status File::reopenForWriting(std::string_view name, Share share) {
    if (const Status fault = faultFor(FileCall::Open); fault != Status::Ok) return fault;
    const auto path = nativePathFor(name, Purpose::Change);
    if (!path) return path.status();
    File writer;
    writer.descriptor_ = writer.lockDescriptor_ = openPath(*path, O_RDWR);
    struct stat facts;
    if (!writer.isOpen() || ::fstat(writer.descriptor_, &facts) != 0) return statusOfErrno();
    if (idOf(facts) != id_) return Status::Sharing;
    if ((facts.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return Status::Denied;

    // Seen from the new descriptor, the markers of the old one are somebody else's.
    const Share before = othersHold(writer.descriptor_, kForbidsOpening)   ? Share::None
                         : othersHold(writer.descriptor_, kForbidsWriting) ? Share::Read
                                                                           : Share::All;
    if (conflicts(lockDescriptor_, Access::ReadWrite, share)) return Status::Sharing;
    if (const Status status = claimShare(lockDescriptor_, Access::ReadWrite, share); status != Status::Ok) {
        setLock(lockDescriptor_, F_UNLCK, kAllButIsOpen);
        setMarkers(lockDescriptor_, Access::Read, before);
        return status;
    }
    if (share != Share::None) setLock(lockDescriptor_, F_UNLCK, kForbidsOpening);
    if (share == Share::All) setLock(lockDescriptor_, F_UNLCK, kForbidsWriting);
    // The mapping was made for reading only.
    dropMapping();
    if (descriptor_ != lockDescriptor_) ::close(descriptor_);
    descriptor_ = std::exchange(writer.descriptor_, -1);
    return Status::Ok;
}

Result<std::size_t> File::readAt(std::span<char> buffer, std::uint64_t offset) const {
    if (const Status fault = faultFor(FileCall::Read); fault != Status::Ok) return fault;
    if (const Mapping* mapping = mapping_.load(std::memory_order_acquire);
        mapping && mapping->holds(buffer.size(), offset)) {
        std::memcpy(buffer.data(), mapping->bytes + offset, buffer.size());
        return buffer.size();
    }
    std::size_t done = 0;
    while (done < buffer.size() && offset < kMarkerBase) {
        const ssize_t count = uninterrupted([&] {
            return ::pread(descriptor_, buffer.data() + done, buffer.size() - done, static_cast<off_t>(offset + done));
        });
        if (count < 0) return statusOfErrno();
        if (count == 0) break;
        done += static_cast<std::size_t>(count);
    }
    return done;
}

Status File::writeAt(std::string_view bytes, std::uint64_t offset) {
    if (const Status fault = faultFor(FileCall::Write); fault != Status::Ok) return fault;
    if (offset >= kMarkerBase) return Status::DiskFull;
    Mapping* mapping = mapping_.load(std::memory_order_acquire);
    if (mapping && mapping->writable && mapping->holds(bytes.size(), offset) &&
        steadyNanoseconds() - mapping->timedWrite.load(std::memory_order_relaxed) <
            std::chrono::nanoseconds(kMappedWriteWindow).count()) {
        std::memcpy(mapping->bytes + offset, bytes.data(), bytes.size());
        return Status::Ok;
    }
    while (!bytes.empty()) {
        const ssize_t count = uninterrupted(
            [&] { return ::pwrite(descriptor_, bytes.data(), bytes.size(), static_cast<off_t>(offset)); });
        if (count < 0) return errno == EBADF ? Status::Denied : statusOfErrno();
        if (count == 0) return Status::DiskFull;
        bytes.remove_prefix(static_cast<std::size_t>(count));
        offset += static_cast<std::uint64_t>(count);
    }
    if (mapping) mapping->timedWrite.store(steadyNanoseconds(), std::memory_order_relaxed);
    return Status::Ok;
}

Result<FileVersion> File::version() const {
    constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
    struct stat facts;
    if (::fstat(descriptor_, &facts) != 0) return statusOfErrno();
    // The time of the last change, unlike that of the last write, cannot be set back.
    return FileVersion{static_cast<std::uint64_t>(facts.st_size),
                       facts.st_ctim.tv_sec * kNanosecondsPerSecond + facts.st_ctim.tv_nsec};
}

Status File::truncate(std::uint64_t size) {
    if (const Status fault = faultFor(FileCall::Truncate); fault != Status::Ok) return fault;
    if (size >= kMarkerBase) return Status::DiskFull;
    if (const Mapping* mapping = mapping_.load(); mapping && size < mapping->length) dropMapping();
    return statusOfCall(uninterrupted([&] { return ::ftruncate(descriptor_, static_cast<off_t>(size)); }));
}

Status File::sync() {
    if (const Status fault = faultFor(FileCall::Sync); fault != Status::Ok) return fault;
    return statusOfCall(uninterrupted([&] { return ::fdatasync(descriptor_); }));
}

Status File::lock(ByteRange range) {
    if (const Status fault = faultFor(FileCall::Lock); fault != Status::Ok) return fault;
    range = belowMarkers(range);
    if (lockDescriptorWrites_) return setLock(lockDescriptor_, F_WRLCK, range);
    // A descriptor that only reads cannot take an exclusive lock: it takes a shared one and sees that it is alone.
    if (const Status status = setLock(lockDescriptor_, F_RDLCK, range); status != Status::Ok) return status;
    if (!othersHold(lockDescriptor_, range)) return Status::Ok;
    setLock(lockDescriptor_, F_UNLCK, range);
    return Status::Lock;
}

void File::mapShared() {
    if (mapping_.load() || !isOpen() || isRemote()) return;
    struct stat facts;
    if (::fstat(descriptor_, &facts) != 0 || facts.st_size <= 0) return;
    const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(facts.st_size, kMostMappedBytes));
    const bool writable = (::fcntl(descriptor_, F_GETFL) & O_ACCMODE) == O_RDWR;
    void* bytes = ::mmap(nullptr, length, PROT_READ | (writable ? PROT_WRITE : 0), MAP_SHARED, descriptor_, 0);
    if (bytes == MAP_FAILED) return;
    auto mapping = std::make_unique<Mapping>();
    mapping->bytes = static_cast<char*>(bytes);
    mapping->length = length;
    mapping->writable = writable;
    Mapping* none = nullptr;
    if (mapping_.compare_exchange_strong(none, mapping.get(), std::memory_order_acq_rel)) mapping.release();
}

void File::dropMapping() { delete mapping_.exchange(nullptr); }

Status File::unlock(ByteRange range) { return setLock(lockDescriptor_, F_UNLCK, belowMarkers(range)); }

bool File::isLockedByOthers(ByteRange range) const { return othersHold(lockDescriptor_, belowMarkers(range)); }

bool File::isOpenElsewhere() const { return othersHold(lockDescriptor_, kAllMarkers); }

Status File::enterTurn() {
    if (const Status fault = faultFor(FileCall::Lock); fault != Status::Ok) return fault;
    return setLock(descriptor_, F_WRLCK, kTurn, F_OFD_SETLKW);
}

void File::leaveTurn() { setLock(descriptor_, F_UNLCK, kTurn); }

}  // namespace tuvak::host
