#pragma once

#include "tables/format/transfer_list.h"

namespace tuvak::inline tables {

/// Which entries of a transfer list are applied.
enum class TransferScope : std::uint8_t { All, PlainFields, Memos };

/// Moves the values from a record of the source definition into one of the target definition, converting them as the
/// two types need. Other fields keep their values. A memo target holds its value until the record is written, so its
/// table must be open. False after a file error, and after error 244 for a number that does not fit.
[[nodiscard]] bool applyFieldTransferList(RecordRef target, RecordView source, const FieldTransferList& list,
                                          TransferScope scope = TransferScope::All);

/// The same for a single value.
[[nodiscard]] bool transferField(const ItemDescriptor& from, RecordView source, const ItemDescriptor& to,
                                 RecordRef target);

}  // namespace tuvak::inline tables
