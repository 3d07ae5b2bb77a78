#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "tables/query/keys/key_list.h"

namespace tuvak::inline tables {

/// Pairs the keys of one relation with fields of another: the key of a join or of a link.
struct FieldMapping {
    /// Over the target.
    KeyList keys;
    /// For each key, where a source record has its value.
    std::vector<FieldPart> sources;
};

/// Shows a prompt by its number and starts on the answer (`beginLine`). False when there is none.
using AskAnswer = std::function<bool(int prompt)>;

/// Asks for the target's keys ("Spojit dle?") and, when that list ends with "!", for as many of the source ("Druhá
/// sada?"); otherwise the source's fields are those of the same names. Errors: those of key lists, 93 the lists differ
/// in length, 178 a register and 390 a computed item as a target.
[[nodiscard]] std::optional<FieldMapping> parseFieldTransferList(ArgumentScanner& arguments, const AskAnswer& ask,
                                                                 const FieldScope& target, const FieldScope& source);

/// Fills the key fields of a target record from a source record, after which `mapping.keys` compares it with records
/// of the target. False when a value does not fit its key, so that no record of the target can have it.
[[nodiscard]] bool applyFieldMapping(RecordRef target, RecordView source, const FieldMapping& mapping);

}  // namespace tuvak::inline tables
