#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "runtime/bytes.h"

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

inline std::uint16_t loadWord(const std::uint8_t* at) { return loadLittle<std::uint16_t>(at); }
inline std::uint32_t loadDword(const std::uint8_t* at) { return loadLittle<std::uint32_t>(at); }
inline void storeWord(std::uint8_t* at, std::uint16_t value) { storeLittle<std::uint16_t>(at, value); }
inline void storeDword(std::uint8_t* at, std::uint32_t value) { storeLittle<std::uint32_t>(at, value); }

inline std::span<char> charsOf(RecordSpan bytes) { return {reinterpret_cast<char*>(bytes.data()), bytes.size()}; }

inline std::string_view textOf(RecordView bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

inline RecordView viewOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace tuvak::inline tables
