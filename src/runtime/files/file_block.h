#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/file.h"
#include "runtime/error.h"
#include "runtime/files/page_cache.h"
#include "runtime/files/shared_file.h"
#include "runtime/memory_head.h"

/// Open files. Names are in the internal code page, relative or full, and may name an in-memory file ("<>name").
///
/// A failed open reports nothing unless it says so: the caller picks the error number (files/file_errors.h), and
/// `lastFileStatus()` holds the cause. A failed read or write has been reported by the time it returns. Opens and
/// writes that meet a locked file are tried again twenty times, half a second apart.
namespace tuvak::inline runtime {

using host::Access;
using host::ByteRange;
using host::Share;

class SharedFile;
enum class CodePage : int;

enum class TextEncoding { Bytes, Utf8, Utf16 };

inline constexpr std::size_t kDefaultWriteBuffer = 1 << 16;

/// A 16-bit change counter for each page of a table, kept in the file, by which stations check their caches.
struct PageStamps {
    static constexpr std::uint64_t kCount = 2048;
    static constexpr std::uint64_t kPageUnit = 512;
    static constexpr std::uint16_t kSmallestPageCode = 32;

    std::uint64_t offset = 0;
    std::uint64_t pageSize = 0;
};

/// One use of an open file; also the terminal, a block of memory or the null file. Belongs to one thread at a time.
/// Destruction closes it as `closeDataFile` does, but cannot tell of a failed write: close written files yourself.
class FileBlock {
public:
    enum class Kind { Closed, Terminal, Null, Memory, InMemoryFile, Disk };

    FileBlock();
    FileBlock(FileBlock&& other) noexcept;
    FileBlock& operator=(FileBlock&& other) noexcept;
    ~FileBlock();

    Kind kind() const { return state_.kind; }
    [[nodiscard]] bool isOpen() const { return state_.kind != Kind::Closed; }
    [[nodiscard]] bool isTerminal() const { return state_.kind == Kind::Terminal; }
    [[nodiscard]] bool isWritable() const { return state_.access == Access::ReadWrite; }
    [[nodiscard]] bool isRemote() const;

    /// The full name under which the file was opened.
    const std::string& name() const { return state_.name; }

    /// Whether both blocks read and write the same file.
    [[nodiscard]] bool isSameFile(const FileBlock& other) const;

    /// The head that holds the content of a `Kind::Memory` block.
    MemoryHead memoryHead() const { return state_.memory.get(); }

    /// Whether a write has failed. A text file stays silent from then on, and its close fails.
    [[nodiscard]] bool writeFailed() const { return state_.writeFailed; }

    /// Collects adjoining writes up to this many bytes (0: none). This block's own reads see them, others only after
    /// `files::writePending`, an unlock or the close: meant for files that nobody shares.
    void setWriteBuffer(std::size_t capacity) { state_.bufferCapacity = capacity; }

    /// Where the next sequential read or write goes; positioned calls leave it alone.
    std::uint64_t position() const { return content_.position; }
    void setPosition(std::uint64_t position) { content_.position = position; }
    void advance(std::uint64_t bytes) { content_.position += bytes; }
    /// The end of the text as found at the open, before any trailer.
    std::uint64_t end() const { return content_.end; }
    void setEnd(std::uint64_t end) { content_.end = end; }
    /// Behind the byte-order mark or the header.
    std::uint64_t textStart() const { return content_.textStart; }
    void setTextStart(std::uint64_t start) { content_.textStart = start; }
    /// Lines written by `files::writeText`; readers keep the line number here.
    std::uint32_t lineCount() const { return content_.lineCount; }
    void countLine() { ++content_.lineCount; }

    TextEncoding encoding() const { return content_.encoding; }
    void setEncoding(TextEncoding encoding) { content_.encoding = encoding; }
    /// Of `Bytes`, for the calls that convert; none: the internal one.
    [[nodiscard]] std::optional<CodePage> codePage() const { return content_.codePage; }
    void setCodePage(std::optional<CodePage> codePage) { content_.codePage = codePage; }
    /// Of UTF-16 text.
    [[nodiscard]] bool bigEndian() const { return content_.bigEndian; }
    void setBigEndian(bool bigEndian) { content_.bigEndian = bigEndian; }
    /// A compiled program: a 4-byte length and a header lie before `textStart`.
    [[nodiscard]] bool compiled() const { return content_.compiled; }
    void setCompiled(bool compiled) { content_.compiled = compiled; }

    /// The cipher's key is `keyA + accessCode`; an access code of 0 means not enciphered.
    std::uint16_t keyA() const { return content_.keyA; }
    std::uint16_t accessCode() const { return content_.accessCode; }
    void setKeyA(std::uint16_t keyA) { content_.keyA = keyA; }
    void setAccessCode(std::uint16_t accessCode) { content_.accessCode = accessCode; }
    /// Closing appends `keyA` and the marker of the access code.
    [[nodiscard]] bool appendsTrailer() const { return content_.appendsTrailer; }
    void setAppendsTrailer(bool appends) { content_.appendsTrailer = appends; }

    /// Makes every write to a shared file raise the stamps that lie at `offset`. A page has `pageCode` x 512 bytes.
    void keepPageStamps(std::uint64_t offset, std::uint16_t pageCode = PageStamps::kSmallestPageCode) {
        state_.stamps = {offset, std::max(pageCode, PageStamps::kSmallestPageCode) * PageStamps::kPageUnit};
    }

    /// While set, a write does not ask whether another station holds a lock on its bytes: the writer holds the lock
    /// that every other writer of them takes.
    void setWritesGuarded(bool guarded) { state_.writesGuarded = guarded; }
    [[nodiscard]] bool writesGuarded() const { return state_.writesGuarded; }

    /// See `files::cacheStamp`.
    [[nodiscard, gnu::always_inline]] std::optional<std::uint64_t> cacheStamp() const {
        const CachedPages& cached = state_.cached;
        if (!cached.cache || !state_.pending.empty()) return std::nullopt;
        return cached.cache->stamp(*cached.file);
    }

private:
    friend struct FileBlockInternals;

    // What the block says about its content. Every open starts from these defaults.
    struct Content {
        std::uint64_t position = 0;
        std::uint64_t end = 0;
        std::uint64_t textStart = 0;
        std::uint32_t lineCount = 0;
        TextEncoding encoding = TextEncoding::Bytes;
        std::optional<CodePage> codePage;
        bool bigEndian = false;
        bool compiled = false;
        std::uint16_t keyA = 0;
        std::uint16_t accessCode = 0;
        bool appendsTrailer = false;
    };

    struct State {
        Kind kind = Kind::Closed;
        Access access = Access::Read;
        std::string name;
        std::shared_ptr<SharedFile> file;
        CachedPages cached;  ///< of `file`, taken once so that a stamp needs no call through it
        OwnedMemoryHead memory;
        std::string pending;  ///< as it will be stored, so already enciphered
        std::uint64_t pendingOffset = 0;
        std::size_t bufferCapacity = 0;
        std::optional<PageStamps> stamps;
        bool writeFailed = false;
        bool writesGuarded = false;
    };

    Content content_;
    State state_;
};

// Opening. Each call first closes what the block held, and leaves it closed when it fails.

enum class Retry { WhileLocked, No };

/// Opens an existing file as it is: no marks or trailers are looked at; `end` is its size. In the main thread a
/// second open of a name shares the first one's locks, and fails as locked when it asks for `Share::None`.
[[nodiscard]] bool openSharedName(FileBlock& block, std::string_view name, Access access, Share share,
                                  Retry retry = Retry::WhileLocked);

namespace files {
/// `openSharedName` for reading, shared with all.
[[nodiscard]] bool openForReading(FileBlock& block, std::string_view name);

/// Opens an existing program or text file for reading ("TI:" is the terminal; wildcards take the first match).
/// Looks at the byte-order mark, the cipher trailer and the header of a ".cmp" or ".crt" file, and drops a last
/// byte 0 or 0x1A: the text lies from `textStart` (= `position`) to `end`. May ask before reading a foreign file.
[[nodiscard]] bool openText(FileBlock& block, std::string_view name);
}  // namespace files

/// Asks before a file is read under an access code other than the current one. Any answer but "a" throws `Abort`.
void confirmForeignFileRead(std::string_view name, std::uint16_t accessCode, const FileSettings& files);

/// `files::openText` of the name as given, then in each directory of a list separated by ";", last among the
/// system's own data files.
[[nodiscard]] bool openWithPathFallback(FileBlock& block, std::string_view name, std::string_view directories);

/// `openWithPathFallback` along the program search path.
[[nodiscard]] bool findOnSearchPath(FileBlock& block, std::string_view name);

/// CREATES a file, or EMPTIES an existing one, for exclusive reading and writing. Plain and unbuffered.
[[nodiscard]] bool openFileRetry(FileBlock& block, std::string_view name, Retry retry = Retry::WhileLocked);

namespace files {
/// CREATES or EMPTIES a text or program file: `openFileRetry` with a write buffer, enciphered while an access code
/// is set. Reports its failure. Finish with `files::finish`.
[[nodiscard]] bool create(FileBlock& block, std::string_view name, Error failure = Error::CannotOpenForWriting);

/// Has a file that is still empty enciphered under this access code and a fresh key word, and closed with a trailer.
void encipher(FileBlock& block, std::uint16_t accessCode);

/// Opens a text file for exclusive, buffered writing behind its text, in the encoding and cipher that it has.
/// A missing file is made as by `files::create`. Reports its failure. `unmarked` is the encoding of a file
/// without a byte-order mark.
[[nodiscard]] bool openForAppend(FileBlock& block, std::string_view name, Error failure = Error::CannotOpenForWriting,
                                 TextEncoding unmarked = TextEncoding::Bytes);

/// Makes the block a file in memory that holds the bytes and grows when written to; `end` is their count.
[[nodiscard]] bool openMemory(FileBlock& block, std::string_view content = {});
}  // namespace files

// Reading. The count is short only at the end of the file; `nullopt` is a failure, already reported.

/// Where a read takes its bytes from. The cache serves many small reads, in order or not, and most of them make no
/// system call. It sees every write of this process at once, and another station's within some milliseconds or as
/// soon as any file is opened or locked.
enum class ReadFrom {
    File,
    Cache,
    /// From the file, and the cache is not made to look at the file again: for a reader that compares what it reads
    /// with what it knows, and makes the cache forget its pages itself where they differ.
    FileKeepingCache,
};

/// Whether the bytes pass the block's cipher on their way.
enum class Cipher { Apply, Skip };

namespace files {
[[nodiscard]] std::optional<std::size_t> readAt(FileBlock& block, std::span<char> buffer, std::uint64_t offset,
                                                ReadFrom from = ReadFrom::File, Cipher cipher = Cipher::Apply);

/// `files::readAt` from the cache at `position`, which moves on. Does not stop at `end`.
[[nodiscard]] std::optional<std::size_t> read(FileBlock& block, std::span<char> buffer);

/// Up to `count` deciphered bytes from the offset. Safe with a count that came from a damaged file.
[[nodiscard]] std::optional<std::string> readBytes(FileBlock& block, std::uint64_t offset, std::uint64_t count);

/// The true size, with what waits in the write buffer; 0 after a reported failure.
std::uint64_t size(FileBlock& block);

/// While this answers the same number, cached reads give the bytes that they gave before (see `PageCache::stamp`).
/// Nothing for a block whose reads are not cached, or with bytes in its write buffer.
[[nodiscard, gnu::always_inline]] inline std::optional<std::uint64_t> cacheStamp(const FileBlock& block) {
    return block.cacheStamp();
}

/// Prepares a cached read of the byte at `offset` that will soon follow; it changes nothing that a read shows.
void prefetch(const FileBlock& block, std::uint64_t offset);
}  // namespace files

// Writing. All bytes are written, or the failure is reported and the result is false. The caller's bytes never change.

namespace files {
/// Enciphers unless told not to, writes, and keeps caches and page stamps current. Error 326.
[[nodiscard]] bool writeAt(FileBlock& block, std::string_view bytes, std::uint64_t offset,
                           Cipher cipher = Cipher::Apply);

/// `files::writeAt` at `position`, which moves on.
[[nodiscard]] bool write(FileBlock& block, std::string_view bytes);
}  // namespace files

enum class LineEnd { Append, Omit };

namespace files {
/// Writes a line of internal text at `position`, as UTF-8 or UTF-16 when that is the encoding, and counts it.
/// The first failure is error 120; later calls only abandon their statement.
[[nodiscard]] bool writeText(FileBlock& block, std::string_view text, LineEnd lineEnd = LineEnd::Append);

/// Writes out the write buffer; the file stays open. Error 120.
[[nodiscard]] bool writePending(FileBlock& block);

/// Sets the size of the file. Error 326.
[[nodiscard]] bool truncate(FileBlock& block, std::uint64_t size);

/// Returns when everything written has reached the disk. Error 326.
[[nodiscard]] bool sync(FileBlock& block);
}  // namespace files

// Closing.

/// Writes out the buffer and any cipher trailer, and closes. The last use of a file drops its locks. False when
/// something written to the block is missing from the file, which has been reported (error 120) now or before.
[[nodiscard]] bool closeDataFile(FileBlock& block);

namespace files {
/// Finishes a written file and CLOSES it: `closeDataFile` with a result to heed.
[[nodiscard]] inline bool finish(FileBlock& block) { return closeDataFile(block); }
}  // namespace files

// Record locks. They keep other stations and threads from locking or writing the bytes, not from reading them.

namespace files {
/// Takes the range, or fails at once and silently when somebody else holds part of it (a full lock table is
/// error 331). Taking the same range again only counts. Reads that follow see the file as it now is.
[[nodiscard]] bool lockRange(FileBlock& block, std::uint64_t offset, std::uint64_t length,
                             CacheAfterLock cache = CacheAfterLock::Forget);

/// Makes the cache of the block's file forget its pages, as a lock does.
void forgetCache(FileBlock& block);

/// Undoes one `files::lockRange`. A range that is not held is shown as error 332, but the statement goes on.
[[nodiscard]] bool unlockRange(FileBlock& block, std::uint64_t offset, std::uint64_t length);
}  // namespace files

/// Holds a range for a scope. The block must outlive it and stay where it is.
class RangeLock {
public:
    RangeLock(FileBlock& block, std::uint64_t offset, std::uint64_t length, Retry retry = Retry::No);
    RangeLock(const RangeLock&) = delete;
    RangeLock& operator=(const RangeLock&) = delete;
    ~RangeLock();

    explicit operator bool() const { return held_; }

private:
    FileBlock& block_;
    ByteRange range_;
    bool held_ = false;
};

}  // namespace tuvak::inline runtime
