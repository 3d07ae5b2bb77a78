#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

// Byte images of files. Bytes are held in `std::string`, and numbers in files are little-endian.

namespace tuvak::inline runtime {

/// The number stored at `bytes`. Unchecked: for places whose bounds are already known, such as a field of a record.
template <typename Number>
Number loadLittle(const void* bytes) {
    static_assert(std::is_arithmetic_v<Number> && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
    Number value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

/// The reverse of `loadLittle`, unchecked like it. The width is always spelled out by the caller.
template <typename Number>
void storeLittle(void* bytes, std::type_identity_t<Number> value) {
    std::memcpy(bytes, &value, sizeof value);
}

/// Reads fields from bytes that cannot be trusted. A read beyond the end yields zero (or nothing) and fails the
/// reader for good, so a parser reads a whole structure and asks `ok()` once.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    [[nodiscard]] bool ok() const { return ok_; }
    void fail() { ok_ = false; }
    size_t position() const { return position_; }
    size_t remaining() const { return ok_ ? bytes_.size() - position_ : 0; }
    [[nodiscard]] bool atEnd() const { return remaining() == 0; }

    ByteReader& seek(size_t position) {
        if (position > bytes_.size()) {
            ok_ = false;
        } else {
            position_ = position;
        }
        return *this;
    }
    void skip(size_t count) { bytes(count); }

    /// The next `count` bytes, as a view into the source.
    std::string_view bytes(size_t count) {
        if (count > remaining()) {
            ok_ = false;
            return {};
        }
        return bytes_.substr(std::exchange(position_, position_ + count), count);
    }

    template <typename Number>
    Number read() {
        const std::string_view field = bytes(sizeof(Number));
        return field.empty() ? Number{} : loadLittle<Number>(field.data());
    }
    uint8_t u8() { return read<uint8_t>(); }
    uint16_t u16() { return read<uint16_t>(); }
    uint32_t u32() { return read<uint32_t>(); }
    int16_t i16() { return read<int16_t>(); }
    int32_t i32() { return read<int32_t>(); }
    int64_t i64() { return read<int64_t>(); }

private:
    std::string_view bytes_;
    size_t position_ = 0;
    bool ok_ = true;
};

/// Builds a byte image field by field.
class ByteWriter {
public:
    size_t size() const { return bytes_.size(); }
    const std::string& view() const { return bytes_; }
    std::string take() { return std::move(bytes_); }
    /// Makes room for an image of `size` bytes at once, so that a large one is not copied as it grows.
    ByteWriter& reserve(size_t size) {
        bytes_.reserve(size);
        return *this;
    }

    ByteWriter& bytes(std::string_view bytes) {
        bytes_ += bytes;
        return *this;
    }
    ByteWriter& fill(size_t count, char filler = '\0') {
        bytes_.append(count, filler);
        return *this;
    }
    /// Fills up to the total length `size`; a longer image stays as it is.
    ByteWriter& padTo(size_t size, char filler = '\0') {
        return fill(size > bytes_.size() ? size - bytes_.size() : 0, filler);
    }
    /// Exactly `width` bytes: the text, cut or filled.
    ByteWriter& fixedText(std::string_view text, size_t width, char filler = '\0') {
        const size_t end = size() + width;
        return bytes(text.substr(0, width)).padTo(end, filler);
    }

    /// Stores a number at any offset; the image grows when it must.
    template <typename Number>
    ByteWriter& writeAt(size_t offset, std::type_identity_t<Number> value) {
        padTo(offset + sizeof value);
        storeLittle<Number>(bytes_.data() + offset, value);
        return *this;
    }
    ByteWriter& u8(uint8_t value) { return writeAt<uint8_t>(size(), value); }
    ByteWriter& u16(uint16_t value) { return writeAt<uint16_t>(size(), value); }
    ByteWriter& u32(uint32_t value) { return writeAt<uint32_t>(size(), value); }
    ByteWriter& i16(int16_t value) { return writeAt<int16_t>(size(), value); }
    ByteWriter& i32(int32_t value) { return writeAt<int32_t>(size(), value); }
    ByteWriter& i64(int64_t value) { return writeAt<int64_t>(size(), value); }

private:
    std::string bytes_;
};

}  // namespace tuvak::inline runtime
