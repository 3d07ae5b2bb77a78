#pragma once

#include "utilities/relation_dialogue.h"

namespace tuvak::inline utilities {

/// Pairs each field with its namesake in `target`. A name that is not there is shown, and is error 36.
[[nodiscard]] std::optional<FieldTransferList> pairByName(const std::vector<ItemDescriptor>& fields,
                                                          const FieldScope& target);

/// Asks for as many fields of `target` (else error 107), and pairs them in their order.
[[nodiscard]] std::optional<FieldTransferList> askTargets(InterpreterContext& context, const Question& question,
                                                          const std::vector<ItemDescriptor>& fields,
                                                          const FieldScope& target);

/// Whether both name the same item of one definition, or elements of it.
[[nodiscard]] bool isSameItem(const ItemDescriptor& a, const ItemDescriptor& b);

}  // namespace tuvak::inline utilities
