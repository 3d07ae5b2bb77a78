#pragma once

#include <optional>
#include <vector>

#include "tables/format/definition.h"

namespace tuvak::inline tables {

/// One value to move. An array stays one entry, with the smaller element count on both sides.
struct FieldTransferEntry {
    ItemDescriptor source;
    ItemDescriptor target;
};

using FieldTransferList = std::vector<FieldTransferEntry>;

struct TransferOptions {
    bool withTrailer = false;  ///< also pair "#cv", "#dv", "#dz" and "#au"
    bool withDeletionMark = true;
    std::uint32_t afterId = 0;  ///< of a grouped source take only the items behind this id
};

/// Adds an entry for each item of `source` that has a namesake in `target`, unless that target has an
/// entry already or is computed. Call it once for each definition of a chain. False after error 363:
/// a key relation asks for more array elements than the source has.
[[nodiscard]] bool extendFieldTransferList(FieldTransferList& list, const RelationDefinition& source,
                                           const RelationDefinition& target, const TransferOptions& options = {});

[[nodiscard]] std::optional<FieldTransferList> buildFieldTransferList(const RelationDefinition& source,
                                                                      const RelationDefinition& target,
                                                                      const TransferOptions& options = {});

FieldTransferEntry buildFieldTransfer(const ItemDescriptor& source, const ItemDescriptor& target);

}  // namespace tuvak::inline tables
