/*
 * Expands and compresses whole strings through zlib, keeping no state between calls. Inflating
 * grows its result step by step under a limit, while compressing reserves its full room at once;
 * either way the caller gets the entire result or nothing.
 */
#include "runtime/zlib_buffers.h"

#include <zlib.h>

#include <algorithm>

namespace tuvak::inline runtime {
namespace {

constexpr std::size_t kInflateStep = 64 * 1024;

}  // namespace

std::optional<std::string> inflateBuffer(std::string_view source, std::size_t limit, Deflated wrapping) {
    constexpr int kRawWindowBits = -15;
    z_stream stream{};
    const int started = wrapping == Deflated::Raw ? inflateInit2(&stream, kRawWindowBits) : inflateInit(&stream);
    if (started != Z_OK) return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(source.data()));
    stream.avail_in = static_cast<uInt>(source.size());
    std::string result;
    int status = Z_OK;
    // One byte beyond the limit tells a stream that is too long from one that just fits.
    while (status == Z_OK && result.size() <= limit) {
        const std::size_t done = result.size();
        // With a limit of 100 the first step offers 101 bytes: a result of 100 leaves one free and
        // passes, while 101 is refused below.
        const std::size_t step = std::min(kInflateStep, limit + 1 - done);
        result.resize(done + step);
        stream.next_out = reinterpret_cast<Bytef*>(result.data() + done);
        stream.avail_out = static_cast<uInt>(step);
        status = inflate(&stream, Z_NO_FLUSH);
        result.resize(done + step - stream.avail_out);
    }
    inflateEnd(&stream);
    // A source that breaks off ends the loop with another status than Z_STREAM_END, so a partial
    // result is dropped.
    if (status != Z_STREAM_END || result.size() > limit) return std::nullopt;
    return result;
}

std::optional<std::string> flateCompress(std::string_view source) {
    // The bound covers the worst case, so one call is enough; compress2 then replaces it with the
    // true length.
    uLongf size = compressBound(static_cast<uLong>(source.size()));
    std::string result(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(result.data()), &size, reinterpret_cast<const Bytef*>(source.data()),
                  static_cast<uLong>(source.size()), Z_BEST_COMPRESSION) != Z_OK)
        return std::nullopt;
    result.resize(size);
    return result;
}

}  // namespace tuvak::inline runtime
