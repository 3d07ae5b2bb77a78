#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tables/format/definition.h"

// The header of a dBase file and the definitions that go with it.

namespace tuvak::inline tables {

/// The first bytes of a dBase file.
struct DbfHeader {
    static constexpr std::size_t kBytes = 32;
    /// The date of the last change and the record count, which a writer keeps current.
    static constexpr std::size_t kChangeOffset = 1;

    DbfMemoKind memoKind = DbfMemoKind::None;
    std::size_t headerBytes = 0;
    std::size_t recordBytes = 0;
};

/// Nothing when the bytes cannot be the start of a dBase file.
[[nodiscard]] std::optional<DbfHeader> decodeDbfHeader(std::string_view bytes);

/// The definition that a whole header describes, not yet completed. Nothing when it is damaged.
[[nodiscard]] std::optional<RelationDefinition> importDbfDefinition(std::string_view header);

/// The whole header of an empty table.
std::string encodeDbfHeader(const RelationDefinition& definition);
/// The bytes at `DbfHeader::kChangeOffset`: today's date and the count.
std::string encodeDbfChange(DbfMemoKind memoKind, RecordNumber count);

/// Turns the items into dBase fields; those that dBase cannot hold are dropped. `dbfMemoKind`, when set, chooses the
/// memo file. Follow it with `completeDefinition`.
void adaptLayoutForDbf(RelationDefinition& definition);

/// The reverse: an own table for the fields of a dBase one. False after an error.
[[nodiscard]] bool revertDbfLayout(RelationDefinition& definition);

/// Gives the items consecutive places behind the deletion byte and appends "vm".
void layoutDbfItems(RelationDefinition& definition);

/// Whether the records are laid out as dBase lays them out, told by where "vm" lies: a definition written out as
/// text keeps no other mark of it.
[[nodiscard]] bool hasDbfDeletionMark(const RelationDefinition& definition);

}  // namespace tuvak::inline tables
