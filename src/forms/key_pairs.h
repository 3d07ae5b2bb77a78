#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "screen/keys.h"

// The key-redefinition numbers: a program leaves sixteen four-digit numbers in the numeric slots 8, 9, 13 and 14
// (four to a slot) before it starts a form, and the form takes them as eight pairs (from, to) that change what its
// keys do.

namespace tuvak::inline forms {

/// Number `index` (0 to 15) of the slots; a negative index gives itself.
int keyPairNumber(int index);

struct KeyPair {
    int from = 0;
    int to = 0;
};
inline constexpr std::size_t kKeyPairCount = 8;
using KeyPairs = std::array<KeyPair, kKeyPairCount>;

/// The pairs as the slots hold them now.
KeyPairs readKeyPairs();

/// What the pairs make of a key in a field, that took the role `role` (0 for none) by the table.
struct KeyPairOutcome {
    enum class Kind { Keep, Ignore, Role, Key };
    Kind kind = Kind::Keep;
    int value = 0;  ///< the role, or the key to look up instead
};
[[nodiscard]] KeyPairOutcome applyKeyPairs(const KeyPairs& pairs, KeyCode code, int role);

/// What the pairs make of an answer at the end of a record, upper-cased; nothing when it is to do nothing.
[[nodiscard]] std::optional<KeyCode> applyAnswerPairs(const KeyPairs& pairs, KeyCode answer);

/// The key that a pair (9999, 9000 + k) makes the first of every field.
[[nodiscard]] std::optional<KeyCode> firstFieldKey(const KeyPairs& pairs);

}  // namespace tuvak::inline forms
