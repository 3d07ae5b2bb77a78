/*
 * Pairs the items of one record layout with the same-named items of another and keeps copies of
 * both descriptors for each pair. The building call starts an empty list and has the extending
 * call fill it. When a list is extended with several definitions in turn, the pair that claimed a
 * target first keeps it.
 */
#include "tables/format/transfer_list.h"

#include <algorithm>

#include "runtime/error_report.h"

namespace tuvak::inline tables {
namespace {

// Offset and shift count as one position, so 10 + 4 and 14 + 0 are the same place.
[[nodiscard]] bool isSameField(const ItemDescriptor& a, const ItemDescriptor& b) {
    return a.type == b.type && a.offset + a.shift == b.offset + b.shift && a.bitPosition == b.bitPosition &&
           a.id() == b.id();
}

}  // namespace

FieldTransferEntry buildFieldTransfer(const ItemDescriptor& source, const ItemDescriptor& target) {
    // Between an array and a single value only the first element moves.
    const int count = std::min(source.arrayCount, target.arrayCount);
    FieldTransferEntry entry{source, target};
    // Five source elements against three in the target give 3 on both sides; the changed counts
    // are in the copies only.
    entry.source.arrayCount = entry.target.arrayCount = count;
    return entry;
}

bool extendFieldTransferList(FieldTransferList& list, const RelationDefinition& source,
                             const RelationDefinition& target, const TransferOptions& options) {
    for (const ItemDescriptor& item : options.withTrailer ? std::span(source.items) : source.ownItems()) {
        if (item.isGrouped() && item.id() <= options.afterId) continue;
        if (!options.withDeletionMark && item.name == kDeletionMarkName) continue;
        const ItemDescriptor* namesake = target.findItem(item.name);
        if (!namesake || namesake->type == ItemType::Computed) continue;
        if (target.isIndex && source.hasArrays && item.arrayCount < namesake->arrayCount) {
            raiseRuntimeError(Error::IndexAboveCount);
            // Pairs added before this point stay in the list, so after false it is incomplete; the
            // building call drops it.
            return false;
        }
        const auto hasThisTarget = [&](const FieldTransferEntry& entry) {
            return isSameField(entry.target, *namesake);
        };
        if (std::ranges::none_of(list, hasThisTarget)) list.push_back(buildFieldTransfer(item, *namesake));
    }
    return true;
}

std::optional<FieldTransferList> buildFieldTransferList(const RelationDefinition& source,
                                                        const RelationDefinition& target,
                                                        const TransferOptions& options) {
    FieldTransferList list;
    if (!extendFieldTransferList(list, source, target, options)) return std::nullopt;
    return list;
}

}  // namespace tuvak::inline tables
