#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tuvak::inline tables {

/// The bytes of one record, as the table file holds them once deciphered. A flat record is as long
/// as its definition's `recordBytes`; a grouped one is a value tree (value_tree.h) and varies.
using Record = std::vector<std::uint8_t>;
using RecordView = std::span<const std::uint8_t>;
using RecordSpan = std::span<std::uint8_t>;

/// Records count from 1.
using RecordNumber = std::int64_t;

/// Where a field is stored: a whole `Record`, or bytes inside some other buffer. Only a whole
/// `Record` can grow, which the items of a grouped definition need.
struct RecordRef {
    RecordRef(Record& record) : bytes(record), whole(&record) {}
    RecordRef(RecordSpan part) : bytes(part) {}

    RecordSpan bytes;
    Record* whole = nullptr;
};

// Little-endian access for callers that have checked the range already.

inline std::uint16_t loadWord(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | at[1] << 8); }

inline std::uint32_t loadDword(const std::uint8_t* at) {
    return loadWord(at) | static_cast<std::uint32_t>(loadWord(at + 2)) << 16;
}

inline std::uint64_t loadQword(const std::uint8_t* at) {
    return loadDword(at) | static_cast<std::uint64_t>(loadDword(at + 4)) << 32;
}

inline void storeWord(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void storeDword(std::uint8_t* at, std::uint32_t value) {
    storeWord(at, static_cast<std::uint16_t>(value));
    storeWord(at + 2, static_cast<std::uint16_t>(value >> 16));
}

inline void storeQword(std::uint8_t* at, std::uint64_t value) {
    storeDword(at, static_cast<std::uint32_t>(value));
    storeDword(at + 4, static_cast<std::uint32_t>(value >> 32));
}

inline std::string_view textOf(RecordView bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

inline RecordView viewOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace tuvak::inline tables
