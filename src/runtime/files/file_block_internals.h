#pragma once

#include "runtime/files/file_block.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/shared_file.h"

namespace tuvak::inline runtime {

/// The steps of the file layer that reach into a block. They give statuses; reporting is left to their callers.
struct FileBlockInternals {
    [[nodiscard]] static bool open(FileBlock& block, std::string_view name, Access access, Share share,
                                   host::Creation creation, Retry retry);
    /// Makes the block one of the kinds that have no file behind them.
    static void become(FileBlock& block, FileBlock::Kind kind, std::string_view name, OwnedMemoryHead memory = {});

    static host::Result<std::size_t> read(FileBlock& block, std::span<char> buffer, std::uint64_t offset,
                                          SharedFile::Reading reading);
    static FileStatus write(FileBlock& block, std::string_view bytes, std::uint64_t offset, Cipher cipher);
    static FileStatus writePending(FileBlock& block);
    static host::Result<std::uint64_t> size(FileBlock& block);
    static FileStatus truncate(FileBlock& block, std::uint64_t size);

    struct Closed {
        FileStatus status = FileStatus::Ok;
        bool locksWereLeft = false;
    };
    static Closed close(FileBlock& block);
    static Closed close(FileBlock& block, const FileSettings& files);

    static SharedFile* file(const FileBlock& block) { return block.state_.file.get(); }

private:
    static FileStatus writeThrough(FileBlock& block, std::string_view bytes, std::uint64_t offset);
    static FileStatus appendTrailer(FileBlock& block, std::uint16_t openToAllCode);
};

/// The last byte of an enciphered text or program file; the two before it hold the key word.
constexpr char kPasswordMarker = '\x01';
constexpr char kOpenToAllMarker = '\x02';
constexpr std::uint64_t kCipherTrailerSize = 3;

/// Gives a freshly created text file its write buffer, and its cipher while an access code is set.
void prepareTextOutput(FileBlock& block);

/// Writes catalogue text and name to the trace while files are traced.
void traceFile(int message, std::string_view name, const FileSettings& files);

}  // namespace tuvak::inline runtime
