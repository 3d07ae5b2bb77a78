// Reading, writing, closing and locking. The ways to open a block are in file_opening.cpp.

#include "runtime/files/file_block.h"

#include <algorithm>

#include "runtime/bytes.h"
#include "runtime/cipher.h"
#include "runtime/code_page.h"
#include "runtime/error_report.h"
#include "runtime/files/file_block_internals.h"
#include "runtime/files/file_client.h"
#include "runtime/files/open_files.h"
#include "runtime/messages.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"

namespace tuvak::inline runtime {
namespace {

using Internals = FileBlockInternals;
using Kind = FileBlock::Kind;
using Reading = SharedFile::Reading;

constexpr int kClosingMessage = 273;
constexpr std::string_view kUtf16LineEnd{"\r\0\n\0", 4};

std::optional<std::uint16_t> cipherKeyOf(const FileBlock& block) {
    if (block.accessCode() == 0) return std::nullopt;
    return static_cast<std::uint16_t>(block.keyA() + block.accessCode());
}

Error readErrorOf(FileStatus status) {
    switch (status) {
        case FileStatus::Denied: return Error::ReadDenied;
        case FileStatus::Sharing: return Error::SharingViolation;
        case FileStatus::Lock: return Error::LockViolation;
        default: return Error::DiskReadFailed;
    }
}

/// Tells whether the status is good, and reports it when not.
[[nodiscard]] bool succeeded(const FileBlock& block, FileStatus status, Error error) {
    if (status == FileStatus::Ok) return true;
    noteFileStatus(status);
    reportFileError(block, error);
    return false;
}

std::optional<std::size_t> readReporting(FileBlock& block, std::span<char> buffer, std::uint64_t offset,
                                         Reading reading, Cipher cipher) {
    if (!files::writePending(block)) return std::nullopt;
    std::size_t count = 0;
    const FileStatus status = retryWhileLocked([&] {
        const auto result = Internals::read(block, buffer, offset, reading);
        if (result) count = *result;
        return result.status();
    });
    if (status != FileStatus::Ok && !succeeded(block, status, readErrorOf(status))) return std::nullopt;
    if (const auto key = cipherKeyOf(block); key && cipher == Cipher::Apply) {
        cipherBytes(buffer.first(count), offset, *key, CipherMode::Decipher);
    }
    return count;
}

FileStatus writeAtPosition(FileBlock& block, std::string_view bytes) {
    const FileStatus status = Internals::write(block, bytes, block.position(), Cipher::Apply);
    if (status == FileStatus::Ok) block.advance(bytes.size());
    return status;
}

FileStatus growMemory(MemoryHead head, std::uint64_t size) {
    const std::size_t used = memHeadBytes(head).size();
    if (!memHeadReserve(head, size)) return FileStatus::DiskFull;
    if (size > used) std::ranges::fill(memHeadAddress(head).subspan(used, size - used), '\0');
    return FileStatus::Ok;
}

/// Shows a slip in the use of locks without abandoning the statement.
void reportLockError(const FileBlock& block, Error error) {
    const ScopedValue keepRunning(runState().status, runState().status);
    noteFileStatus(FileStatus::Failure);
    reportFileError(block, error);
}

}  // namespace

FileBlock::FileBlock() = default;
FileBlock::~FileBlock() { Internals::close(*this); }
FileBlock::FileBlock(FileBlock&& other) noexcept { *this = std::move(other); }

FileBlock& FileBlock::operator=(FileBlock&& other) noexcept {
    if (this == &other) return *this;
    Internals::close(*this);
    content_ = other.content_;
    state_ = std::exchange(other.state_, {});
    return *this;
}

bool FileBlock::isRemote() const { return state_.file && state_.file->isRemote(); }

bool FileBlock::isSameFile(const FileBlock& other) const {
    return this == &other ||
           (state_.file && other.state_.file && state_.file->identity() == other.state_.file->identity());
}

host::Result<std::size_t> Internals::read(FileBlock& block, std::span<char> buffer, std::uint64_t offset,
                                          Reading reading) {
    const auto& state = block.state_;
    if (state.file) return state.file->read(buffer, offset, reading);
    if (state.kind == Kind::Memory) return memHeadRead(state.memory.get(), offset, buffer);
    if (state.kind == Kind::Terminal) return std::size_t{0};
    if (state.kind == Kind::Closed) return FileStatus::BadHandle;
    std::ranges::fill(buffer, '\0');
    return buffer.size();
}

FileStatus Internals::writeThrough(FileBlock& block, std::string_view bytes, std::uint64_t offset) {
    auto& state = block.state_;
    FileStatus status = FileStatus::Ok;
    if (state.file) {
        const auto check = state.writesGuarded ? SharedFile::LockCheck::Skip : SharedFile::LockCheck::Ask;
        status = retryWhileLocked([&] { return state.file->write(bytes, offset, check); });
        if (status == FileStatus::Ok && state.stamps) {
            status = state.file->raiseStamps(*state.stamps, cipherKeyOf(block), {offset, bytes.size()});
        }
    } else if (state.kind == Kind::Memory) {
        status = offset + bytes.size() < offset ? FileStatus::DiskFull
                                                : growMemory(state.memory.get(), offset + bytes.size());
        if (status == FileStatus::Ok) memHeadWrite(state.memory.get(), offset, bytes);
        block.setEnd(memHeadBytes(state.memory.get()).size());
    }
    return status;
}

FileStatus Internals::writePending(FileBlock& block) {
    auto& state = block.state_;
    if (state.pending.empty()) return FileStatus::Ok;
    const FileStatus status = writeThrough(block, state.pending, state.pendingOffset);
    state.pending.clear();
    state.writeFailed |= status != FileStatus::Ok;
    return status;
}

FileStatus Internals::write(FileBlock& block, std::string_view bytes, std::uint64_t offset, Cipher cipher) {
    auto& state = block.state_;
    if (!block.isWritable()) return block.isOpen() ? FileStatus::Denied : FileStatus::BadHandle;
    if (bytes.empty()) return FileStatus::Ok;
    const auto key = cipher == Cipher::Apply ? cipherKeyOf(block) : std::nullopt;
    const bool adjoins = offset == state.pendingOffset + state.pending.size();
    if (!adjoins || state.pending.size() + bytes.size() > state.bufferCapacity) {
        if (const FileStatus status = writePending(block); status != FileStatus::Ok) return status;
    }
    const bool stays = state.file && bytes.size() < state.bufferCapacity;
    if (!stays && !key) {
        const FileStatus status = writeThrough(block, bytes, offset);
        state.writeFailed |= status != FileStatus::Ok;
        return status;
    }
    if (state.pending.empty()) state.pendingOffset = offset;
    state.pending += bytes;
    if (key) cipherBytes(std::span(state.pending).last(bytes.size()), offset, *key, CipherMode::Encipher);
    return stays ? FileStatus::Ok : writePending(block);
}

host::Result<std::uint64_t> Internals::size(FileBlock& block) {
    const auto& state = block.state_;
    if (!state.file) return memHeadBytes(state.memory.get()).size();
    const auto stored = state.file->size();
    if (!stored || state.pending.empty()) return stored;
    return std::max<std::uint64_t>(*stored, state.pendingOffset + state.pending.size());
}

FileStatus Internals::truncate(FileBlock& block, std::uint64_t size) {
    auto& state = block.state_;
    if (!block.isWritable()) return block.isOpen() ? FileStatus::Denied : FileStatus::BadHandle;
    FileStatus status = writePending(block);
    if (status == FileStatus::Ok && state.file) status = state.file->truncate(size);
    if (state.kind == Kind::Memory && (status = growMemory(state.memory.get(), size)) == FileStatus::Ok) {
        memHeadSetUsed(state.memory.get(), size);
        block.setEnd(size);
    }
    state.writeFailed |= status != FileStatus::Ok;
    return status;
}

FileStatus Internals::appendTrailer(FileBlock& block, std::uint16_t openToAllCode) {
    const auto end = size(block);
    if (!end || *end == 0) return end.status();
    ByteWriter trailer;
    trailer.u16(block.keyA()).u8(block.accessCode() == openToAllCode ? kOpenToAllMarker : kPasswordMarker);
    return write(block, trailer.view(), *end, Cipher::Skip);
}

Internals::Closed Internals::close(FileBlock& block) { return close(block, settings().files); }

Internals::Closed Internals::close(FileBlock& block, const FileSettings& files) {
    auto& state = block.state_;
    Closed closed;
    if (state.file) {
        const auto step = [&](FileStatus status) {
            if (closed.status == FileStatus::Ok) closed.status = status;
        };
        // Even a file that lacks some text needs its trailer, or none of it could be deciphered.
        step(writePending(block));
        if (block.appendsTrailer()) step(appendTrailer(block, files.openToAllCode));
        step(writePending(block));
        if (block.isWritable() && files.flushOnClose) step(state.file->sync());
        const FileRelease release = releaseFile(std::move(state.file));
        step(release.status);
        closed.locksWereLeft = release.locksWereLeft;
        fileClient().releaseThreadFileName(state.name);
    }
    state = {};
    return closed;
}

void traceFile(int message, std::string_view name, const FileSettings& files) {
    if (files.traceFiles) fileClient().writeTrace(msgText(message) + ' ' + std::string(name));
}

std::optional<std::size_t> files::readAt(FileBlock& block, std::span<char> buffer, std::uint64_t offset, ReadFrom from,
                                         Cipher cipher) {
    const Reading reading = from == ReadFrom::Cache  ? Reading::Cached
                            : from == ReadFrom::File ? Reading::Direct
                                                     : Reading::DirectKeepingCache;
    return readReporting(block, buffer, offset, reading, cipher);
}

void files::prefetch(const FileBlock& block, std::uint64_t offset) {
    if (SharedFile* file = Internals::file(block)) file->prefetch(offset);
}

std::optional<std::size_t> files::read(FileBlock& block, std::span<char> buffer) {
    const auto count = files::readAt(block, buffer, block.position(), ReadFrom::Cache);
    if (count) block.advance(*count);
    return count;
}

std::optional<std::string> files::readBytes(FileBlock& block, std::uint64_t offset, std::uint64_t count) {
    constexpr std::uint64_t kTrustedCount = 1 << 16;
    if (count > kTrustedCount) {
        const auto size = Internals::size(block);
        if (!succeeded(block, size.status(), Error::DiskReadFailed)) return std::nullopt;
        count = std::min(count, *size - std::min(*size, offset));
    }
    std::string bytes(count, '\0');
    const auto read = files::readAt(block, bytes, offset, ReadFrom::Cache);
    if (!read) return std::nullopt;
    bytes.resize(*read);
    return bytes;
}

std::uint64_t files::size(FileBlock& block) {
    const auto size = Internals::size(block);
    return succeeded(block, size.status(), Error::DiskReadFailed) ? *size : 0;
}

bool files::writeAt(FileBlock& block, std::string_view bytes, std::uint64_t offset, Cipher cipher) {
    return succeeded(block, Internals::write(block, bytes, offset, cipher), Error::DiskWriteFailed);
}

bool files::write(FileBlock& block, std::string_view bytes) {
    return succeeded(block, writeAtPosition(block, bytes), Error::DiskWriteFailed);
}

bool files::writeText(FileBlock& block, std::string_view text, LineEnd lineEnd) {
    if (block.writeFailed()) {
        runState().status = RunStatus::SystemError;
        return false;
    }
    const bool wide = block.encoding() == TextEncoding::Utf16;
    FileStatus status = block.encoding() == TextEncoding::Bytes
                            ? writeAtPosition(block, text)
                            : writeAtPosition(block, wide ? utf16ToBytes(textToUtf16(text)) : textToUtf8(text));
    if (status == FileStatus::Ok && lineEnd == LineEnd::Append) {
        status = writeAtPosition(block, wide ? kUtf16LineEnd : std::string_view(settings().files.lineEnd));
    }
    if (status == FileStatus::Ok) block.countLine();
    return succeeded(block, status, Error::WriteFailed);
}

bool files::writePending(FileBlock& block) {
    return succeeded(block, Internals::writePending(block), Error::WriteFailed);
}

bool files::truncate(FileBlock& block, std::uint64_t size) {
    return succeeded(block, Internals::truncate(block, size), Error::DiskWriteFailed);
}

bool files::sync(FileBlock& block) {
    SharedFile* file = Internals::file(block);
    return files::writePending(block) && (!file || succeeded(block, file->sync(), Error::DiskWriteFailed));
}

bool closeDataFile(FileBlock& block) {
    if (!block.isOpen()) return true;
    const std::string name = block.name();
    const bool failedBefore = block.writeFailed();
    const FileSettings& files = settings().files;
    if (Internals::file(block)) traceFile(kClosingMessage, name, files);
    const Internals::Closed closed = Internals::close(block, files);
    if (closed.locksWereLeft) errorDisplay().writeLine(fromUtf8("Ještě uzamčeno ") + name);
    if (closed.status != FileStatus::Ok && !failedBefore) {
        noteFileStatus(closed.status);
        reportFileErrorByName(name, Error::WriteFailed);
    }
    return closed.status == FileStatus::Ok && !failedBefore;
}

bool files::lockRange(FileBlock& block, std::uint64_t offset, std::uint64_t length, CacheAfterLock cache) {
    SharedFile* file = Internals::file(block);
    if (!file || length == 0) return block.isOpen() || noteFileStatus(FileStatus::BadHandle);
    const auto outcome = file->lock({offset, length}, cache);
    if (outcome == SharedFile::LockOutcome::TableFull) reportLockError(block, Error::TooManyLocks);
    return outcome == SharedFile::LockOutcome::Done;
}

void files::forgetCache(FileBlock& block) {
    if (SharedFile* file = Internals::file(block)) file->forgetCache();
}

bool files::unlockRange(FileBlock& block, std::uint64_t offset, std::uint64_t length) {
    SharedFile* file = Internals::file(block);
    if (!file || length == 0) return true;
    const bool written = files::writePending(block);
    const auto outcome = file->unlock({offset, length});
    if (outcome == SharedFile::LockOutcome::NotHeld) reportLockError(block, Error::NotLocked);
    return written && outcome == SharedFile::LockOutcome::Done;
}

RangeLock::RangeLock(FileBlock& block, std::uint64_t offset, std::uint64_t length, Retry retry)
    : block_(block), range_{offset, length} {
    const auto attempt = [&] {
        held_ = files::lockRange(block, offset, length);
        return held_ ? FileStatus::Ok : lastFileStatus();
    };
    retryWhileLocked(attempt, retry);
}

// Cannot report: a failure of the pending write shows when the block is closed.
RangeLock::~RangeLock() {
    SharedFile* file = Internals::file(block_);
    if (!held_ || !file || range_.length == 0) return;
    Internals::writePending(block_);
    file->unlock(range_);
}

}  // namespace tuvak::inline runtime
