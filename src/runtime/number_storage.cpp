/*
 * Converts numbers to the digit words, limbs and byte images that files hold, and back. toWords
 * splits a value from its last word upwards and complements a negative result; fromWords undoes
 * that and rebuilds the value, in 64-bit arithmetic for a few words and through WideInteger
 * beyond. toImage and fromImage wrap these forms with a tag. Both must choose between double,
 * integer and limbs by the same tests, since the tag and numberFormat() are all that tells the
 * forms apart.
 */
#include "runtime/number_storage.h"

#include <algorithm>
#include <cstdlib>

#include "runtime/error_report.h"
#include "runtime/wide_integer.h"

namespace tuvak::inline runtime {

namespace {

constexpr int kWordBase = 10000;
constexpr int kByteBits = 8;
constexpr std::size_t kLimbBytes = sizeof(std::int32_t);
constexpr std::size_t kIntegerBytes = sizeof(std::int64_t);

// Trailing zero words stay 0, the last nonzero word w becomes -w, and each word before it becomes
// -1 - w. So 1, 2345, 0 (123450000 in words of four digits) turns into -2, -2345, 0. The first
// word is then negative unless all words are zero, and the readers take the sign from it.
template <typename Word>
void complement(std::span<Word> words) {
    bool pastLastDigit = false;
    for (auto word = words.rbegin(); word != words.rend(); ++word) {
        const bool nonZero = *word != 0;
        *word = static_cast<Word>((pastLastDigit ? -1 : 0) - std::int64_t{*word});
        pastLastDigit = pastLastDigit || nonZero;
    }
}

/// Hands the words of the magnitude to `take`, most significant first.
template <typename Word, typename Take>
void forEachMagnitudeWord(std::span<const Word> words, Take take) {
    if (words.front() >= 0) {
        for (const Word word : words) take(word);
        return;
    }
    // A negative first word guarantees that this search finds a nonzero word and stops.
    std::size_t last = words.size() - 1;
    while (words[last] == 0) --last;
    for (std::size_t i = 0; i < words.size(); ++i) take((i < last ? -1 : 0) - std::int64_t{words[i]});
}

template <int Base, std::size_t SmallCount, typename Word>
NumericValue fromWords(std::span<const Word> words, int tag) {
    // forEachMagnitudeWord reads the first word, so an empty span has to leave here.
    if (words.empty()) return NumericValue(0, tag);
    const bool negative = words.front() < 0;
    if (words.size() <= SmallCount) {
        std::int64_t digits = 0;
        forEachMagnitudeWord(words, [&](std::int64_t word) { digits = digits * Base + word; });
        return NumericValue(negative ? -digits : digits, tag);
    }
    WideInteger magnitude;
    forEachMagnitudeWord(words, [&](std::int64_t word) { magnitude.multiplyAdd(Base, std::abs(word)); });
    if (const auto number = magnitude.toNumber(negative, tag)) return *number;
    // Set before the policy is consulted, so the flag stands whether the error is written out or
    // raised.
    runState().numberOverflowed = true;
    if (runState().policy.errors.onlyTellsNumberErrors) {
        errorDisplay().writeLine(errorText(Error::NumberOverflow));
    } else {
        raiseRuntimeError(Error::NumberOverflow);
    }
    return NumericValue(0, tag);
}

template <int Base, typename Word>
[[nodiscard]] bool toWords(const NumericValue& value, std::span<Word> words) {
    bool fits = false;
    if (value.isWide()) {
        WideInteger rest(value);
        for (auto word = words.rbegin(); word != words.rend(); ++word) *word = static_cast<Word>(rest.divide(Base));
        fits = rest.isZero();
    } else {
        std::int64_t rest = number::toInt64(value);
        // The remainder takes the sign of rest, hence abs for each word. Negating the whole value
        // first would overflow for the lowest 64-bit integer.
        for (auto word = words.rbegin(); word != words.rend(); ++word, rest /= Base) {
            *word = static_cast<Word>(std::abs(rest % Base));
        }
        fits = rest == 0;
    }
    if (value.isNegative()) complement(words);
    return fits;
}

std::int32_t limbAt(std::string_view image, std::size_t index) {
    return static_cast<std::int32_t>(getSignedLe(image.substr(index * kLimbBytes, kLimbBytes)));
}

}  // namespace

NumericValue number::fromWords16(std::span<const std::int16_t> words, int tag) {
    return fromWords<kWordBase, 4>(words, tag);
}

bool number::toWords16(const NumericValue& value, std::span<std::int16_t> words) {
    return toWords<kWordBase>(value, words);
}

NumericValue number::fromLimbs(std::span<const std::int32_t> limbs, int tag) {
    // The marker, 1073741824, is larger than nine digits can give, so no limb of a number collides
    // with it.
    if (std::ranges::find(limbs, kEmptyLimb) != limbs.end()) return NumericValue::empty(tag);
    return fromWords<kLimbBase, 2>(limbs, tag);
}

bool number::toLimbs(const NumericValue& value, std::span<std::int32_t> limbs) {
    const bool fits = toWords<kLimbBase>(value, limbs);
    // Has to follow toWords, which would overwrite the marker with digits.
    if (value.isEmpty() && !limbs.empty()) limbs.front() = kEmptyLimb;
    return fits;
}

std::string number::toImage(const NumericValue& value) {
    const NumberFormat& format = numberFormat();
    const auto limbCount = static_cast<std::size_t>(format.limbCount);
    std::string image(static_cast<std::size_t>(format.valueBytes()), '\0');
    const std::span<char> bytes(image);
    if (value.isDouble()) {
        storeIntBytesChecked(std::bit_cast<std::int64_t>(value.doubleValue()), bytes.first(kIntegerBytes));
    } else if (format.is64Bit && !value.isDateTime()) {
        storeIntBytesChecked(number::toInt64(value), bytes.first(kIntegerBytes));
    } else {
        std::array<std::int32_t, kMaxLimbCount> limbs{};
        number::toLimbs(value, std::span(limbs).first(limbCount));
        for (std::size_t i = 0; i < limbCount; ++i) {
            storeIntBytesChecked(limbs[i], bytes.subspan(i * kLimbBytes, kLimbBytes));
        }
    }
    // fromImage looks for the tag right behind the limbs, so the round trip needs valueBytes() to
    // be (limbCount + 1) * 4.
    storeIntBytesChecked(value.tag(), bytes.last(kLimbBytes));
    return image;
}

NumericValue number::fromImage(std::string_view image) {
    const NumberFormat& format = numberFormat();
    const auto limbCount = static_cast<std::size_t>(format.limbCount);
    if (std::ssize(image) < format.valueBytes()) return {};
    // The clamp keeps both the remainder and the quotient by kTagModulus between 0 and kTagModulus
    // - 1.
    const int tag = std::clamp(limbAt(image, limbCount), 0, kTagModulus * kTagModulus - 1);
    const std::int64_t integer = getSignedLe(image.substr(0, kIntegerBytes));
    if (tag % kTagModulus == kDoubleTag)
        return NumericValue::ofDouble(std::bit_cast<double>(integer), tag / kTagModulus);
    if (format.is64Bit && tag != kDateTimeTag) return NumericValue(integer, tag);
    std::array<std::int32_t, kMaxLimbCount> limbs{};
    for (std::size_t i = 0; i < limbCount; ++i) limbs[i] = limbAt(image, i);
    return number::fromLimbs(std::span(limbs).first(limbCount), tag);
}

std::int64_t getSignedLe(std::string_view bytes) {
    // Starting from all ones when the last byte is negative extends the sign: the bytes FE FF give
    // -2, not 65534.
    std::uint64_t value = !bytes.empty() && static_cast<signed char>(bytes.back()) < 0 ? ~std::uint64_t{0} : 0;
    for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte) {
        value = value << kByteBits | static_cast<unsigned char>(*byte);
    }
    return static_cast<std::int64_t>(value);
}

bool storeIntBytesChecked(std::int64_t value, std::span<char> bytes) {
    for (char& byte : bytes) {
        byte = static_cast<char>(value);
        value >>= kByteBits;
    }
    // What the shifts leave must be pure sign: 200 in one byte leaves 0 and passes, 300 leaves 1
    // and fails.
    return value == 0 || value == -1;
}

}  // namespace tuvak::inline runtime
