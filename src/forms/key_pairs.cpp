/*
 * Turns the sixteen numbers that a program leaves in its numeric slots into eight pairs and tells
 * the form what they make of a key. keyPairNumber cuts the numbers out of the digits of the slots
 * and readKeyPairs puts them in pairs. The apply functions and firstFieldKey then work on that
 * array alone, so a slot changed later has no effect until the pairs are read again.
 */
#include "forms/key_pairs.h"

#include "tables/query/expression/registers.h"

namespace tuvak::inline forms {
namespace {

constexpr int kKeyBase = 9000;
constexpr int kNothing = 9999;
constexpr int kEndRole = 8;
constexpr int kGroupRole = 13;
constexpr int kRoleCount = 16;
constexpr std::int64_t kDigits16 = 10'000'000'000'000'000;
constexpr std::int64_t kLimb = 1'000'000'000;

// A `from` below 9000 is a role and from 9000 on a key code plus 9000. The test for 0 comes first,
// or an unused pair would catch each key without a role.
[[nodiscard]] bool matches(const KeyPair& pair, KeyCode code, int role) {
    if (pair.from == 0) return false;
    return pair.from < kKeyBase ? pair.from == role : pair.from - kKeyBase == code;
}

}  // namespace

int keyPairNumber(int index) {
    if (index < 0) return index;
    constexpr int kPerSlot = 4;
    constexpr int kFirstSlot = 8;
    constexpr int kSecondHalf = 8;
    constexpr int kSkippedSlots = 12;  // the second half lies in slots 13 and 14
    // Index 7 is the last number of slot 9. Index 8 becomes j = 20 and so lands in slot 8 + 20 / 4
    // = 13.
    const int j = index < kSecondHalf ? index : index + kSkippedSlots;
    const std::int64_t slot = workRegisters().slots[static_cast<std::size_t>(kFirstSlot + j / kPerSlot)];
    // The slot's last sixteen decimal digits, cut as two words of nine digits: P before Q.
    const std::int64_t digits = (slot < 0 ? -slot : slot) % kDigits16;
    const auto p = static_cast<int>(digits / kLimb % kLimb);
    const auto q = static_cast<int>(digits % kLimb);
    // The slot 1234567890123456 gives P = 1234567 and Q = 890123456, and for cases 0 to 3 the
    // numbers 9012, 3456, 1234 and 5678. The last one straddles the words: 567 from P and the 8
    // from Q.
    switch (j % kPerSlot) {
        case 0: return q / 10'000 % 10'000;
        case 1: return q % 10'000;
        case 2: return p / 1'000;
        default: return p % 1'000 * 10 + q / 100'000'000;
    }
}

KeyPairs readKeyPairs() {
    KeyPairs pairs;
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        pairs[k] = {keyPairNumber(static_cast<int>(2 * k)), keyPairNumber(static_cast<int>(2 * k + 1))};
    }
    return pairs;
}

KeyPairOutcome applyKeyPairs(const KeyPairs& pairs, KeyCode code, int role) {
    using enum KeyPairOutcome::Kind;
    for (const KeyPair& pair : pairs) {
        // The first pair that matches decides, even when it leaves the key as it was; later pairs
        // for the same key are not looked at.
        if (!matches(pair, code, role)) continue;
        if (pair.to == 0) return {};
        if (pair.to == kNothing) return {.kind = Ignore};
        if (pair.to > kKeyBase) return {.kind = Key, .value = pair.to - kKeyBase};
        // Only the last two digits name the role, so 108 gives role 8.
        const int taken = pair.to % 100;
        if (taken == kGroupRole || taken < kRoleCount) return {.kind = Role, .value = taken};
        return {};
    }
    return {};
}

std::optional<KeyCode> applyAnswerPairs(const KeyPairs& pairs, KeyCode answer) {
    for (const KeyPair& pair : pairs) {
        // The pair (8, 9999) takes away both ways to end at once, which is why the letter is
        // compared in upper case only.
        if (pair.from == kEndRole && pair.to == kNothing && (answer == key::kEscape || answer == 'K'))
            return std::nullopt;
        if (pair.from < kKeyBase || pair.from - kKeyBase != answer) continue;
        if (pair.to == kNothing) return std::nullopt;
        if (pair.to > kKeyBase) return static_cast<KeyCode>(pair.to - kKeyBase);
    }
    return answer;
}

std::optional<KeyCode> firstFieldKey(const KeyPairs& pairs) {
    for (const KeyPair& pair : pairs) {
        // 9999 as a target is left out, as it would otherwise read as key code 999.
        if (pair.from == kNothing && pair.to > kKeyBase && pair.to != kNothing)
            return static_cast<KeyCode>(pair.to - kKeyBase);
    }
    return std::nullopt;
}

}  // namespace tuvak::inline forms
