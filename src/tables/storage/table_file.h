#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "runtime/error.h"
#include "tables/storage/table.h"

namespace tuvak::inline tables {

/// The bytes of a table, index or memo file, with the content cipher and the locks. Reads see at once
/// what any station has written, and on a local drive cost no system call. A file that is being
/// created is buffered, lies under a work name and vanishes unless it is committed.
class TableFile {
public:
    /// Null when the file does not open; nothing is reported. `name` is complete.
    static std::unique_ptr<TableFile> open(std::string_view name, OpenMode mode);
    ~TableFile();

    const std::string& name() const;
    /// Raises a file error for this file; answers false for convenience.
    bool fail(Error error) const;

    /// The size now; asks the system.
    std::uint64_t size();

    /// From now on `read` and `write` use the cipher; access code 0 is none.
    void setCipher(std::uint16_t keyWord, std::uint16_t accessCode);
    bool isEnciphered() const;

    /// False, without a report, when the file ends before `bytes` is full.
    bool read(std::uint64_t offset, RecordSpan bytes);
    /// False after file error 19.
    bool write(std::uint64_t offset, RecordView bytes);
    /// The same past the cipher, for headers and tree nodes.
    bool readPlain(std::uint64_t offset, RecordSpan bytes);
    bool writePlain(std::uint64_t offset, RecordView bytes);

    /// Locks nest, and they also keep the threads of this process apart.
    bool lock(std::uint64_t offset, std::uint64_t length, LockWait wait);
    void unlock(std::uint64_t offset, std::uint64_t length);

    /// Closes the file; a created one takes its final name (errors 19, 46, 51, 53).
    bool commit();

private:
    struct State;
    explicit TableFile(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

}  // namespace tuvak::inline tables
