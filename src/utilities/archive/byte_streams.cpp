/*
 * Connects files with the byte streams of the archive code, as the target of a sink or as the
 * origin of a range.
 */
#include "utilities/archive/byte_streams.h"

#include <algorithm>

#include "runtime/files/file_errors.h"

namespace tuvak::inline utilities {

// The sink keeps a reference, so the file must outlive it.
ByteSink sinkOf(FileBlock& file) {
    return [&file](std::string_view bytes) { return files::write(file, bytes); };
}

bool feed(FileBlock& file, ByteRange range, const ByteSink& sink) {
    constexpr std::uint64_t kPieceSize = 1 << 16;
    std::string piece;
    for (std::uint64_t done = 0; done < range.length; done += piece.size()) {
        // The last piece is shorter: 150000 bytes go as 65536, 65536 and 18928.
        piece.resize(std::min(kPieceSize, range.length - done));
        const auto count = files::readAt(file, piece, range.offset + done);
        if (count && *count < piece.size()) reportFileError(file, Error::ReadFailed);
        if (count != piece.size() || !sink(piece)) return false;
    }
    return true;
}

}  // namespace tuvak::inline utilities
