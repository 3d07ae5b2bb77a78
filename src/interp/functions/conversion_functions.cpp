// Texts and files between encodings, and numbers to the keys of foreign indexes and back.

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "interp/functions/families.h"
#include "runtime/coded_text.h"
#include "runtime/dates.h"
#include "runtime/files/file_operations.h"
#include "runtime/letters.h"
#include "runtime/number_storage.h"
#include "runtime/run_state.h"

namespace tuvak::inline interp {
namespace {

/// "big red car" becomes "BigRedCar  ".
std::string joinWords(std::string_view text) {
    std::string joined;
    for (std::size_t at = 0; at < text.size(); at += codedSizeAt(text, at)) {
        const std::string_view piece = text.substr(at, codedSizeAt(text, at));
        if (piece != " ") joined += at == 0 || text[at - 1] == ' ' ? toUpperCz(piece) : toLowerCz(piece);
    }
    joined.resize(text.size(), ' ');
    return joined;
}

/// conv(text, code): the two digits of the code are the pages from and to, counted from 1.
std::string convertedText(FunctionCall& call) {
    constexpr int kJoinWords = 999;
    constexpr int kFirstCode = 11;
    constexpr int kLastCode = 89;
    constexpr int kUtf16Digit = 9;
    const std::string_view text = call.fetchTextOperand();
    const int code = fetchInt(call);
    if (code == kJoinWords) return joinWords(text);
    if (code < kFirstCode || code > kLastCode) return std::string(text);
    const CodePage from = codePageOf(code / 10 - 1);
    if (code % 10 != kUtf16Digit) return encodeTextCodePage(text, from, codePageOf(code % 10 - 1));
    return utf16ToBytes(from == CodePage::Utf8 ? utf8ToUtf16(text) : textToUtf16(text, from));
}

// Files of unknown encoding

[[nodiscard]] bool looksLikeUtf16(std::string_view bytes) {
    constexpr std::size_t kSampleSize = 12;
    for (std::size_t at = 1; at < std::min(bytes.size(), kSampleSize); at += 2) {
        if (bytes[at] == '\0') return true;
    }
    return bytes.starts_with("\xFF\xFE");
}

/// There is a lead byte, and none lacks the bytes that must follow it.
[[nodiscard]] bool looksLikeUtf8(std::string_view bytes) {
    constexpr int kLongestSequence = 4;
    const auto leadingOnes = [](char c) { return std::countl_one(static_cast<unsigned char>(c)); };
    bool hasSequence = false;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const int size = leadingOnes(bytes[at]);
        if (size < 2 || size > kLongestSequence) continue;
        const std::string_view trail = bytes.substr(at + 1, static_cast<std::size_t>(size - 1));
        if (std::ranges::count(trail, 1, leadingOnes) != size - 1) return false;
        hasSequence = true;
    }
    return hasSequence;
}

/// The last page from which every byte of the text survives the way into the internal page and back.
CodePage likelyCodePage(std::string_view bytes) {
    if (std::ranges::all_of(bytes, [](unsigned char c) { return c <= '~'; })) return CodePage::Ascii;
    const CodePage internal = internalCodePage();
    using enum CodePage;
    for (const CodePage page : {Windows1250, Iso8859_2, Cp852, Kamenicky, Koi8Cs}) {
        const auto survives = [=](char c) {
            return convertCharCodePage(convertCharCodePage(c, page, internal), internal, page) == c;
        };
        if (std::ranges::all_of(bytes, survives)) return page;
    }
    return Windows1250;
}

struct DecodedText {
    std::string text;
    int encoding;  ///< as programs see it: the page plus 1, 9 for UTF-8, 10 for UTF-16
};

DecodedText decode(std::string_view bytes) {
    if (looksLikeUtf16(bytes)) return {utf16ToText(utf16FromBytes(bytes)), 10};
    if (looksLikeUtf8(bytes)) return {utf8ToText(bytes), 9};
    const CodePage page = likelyCodePage(bytes);
    return {encodeTextCodePage(bytes, page, internalCodePage()), static_cast<int>(page) + 1};
}

/// cdpg(input, output) converts a file to the internal code page.
NumberResult convertFile(FunctionCall& call) {
    constexpr int kNoInput = -1;
    constexpr int kNoOutput = -2;
    const std::string_view inputName = trim(fetchShortText(call));
    const std::string_view outputName = trim(fetchShortText(call));
    if (call.aborted()) return std::nullopt;
    const auto bytes = readWholeFile(inputName);
    if (!bytes) return whole(kNoInput);
    const DecodedText decoded = decode(*bytes);
    WorkFile output;
    const bool written = output.open(outputName) && files::write(output.file(), decoded.text) && output.commit();
    return whole(written ? decoded.encoding : kNoOutput);
}

// Keys that sort byte by byte: most significant byte first, with the top bit set unless the value is negative.

/// The value is the power of two that gives the key's size.
enum class KeyKind { Integer = -2, Byte = -1, Short = 1, Date = 2, Double = 3 };

constexpr char kTopBit = '\x80';
/// Keys count days from 1 January of the year 1, which is day 1.
constexpr std::int64_t kOrdinalOfFirstDay = 668029;

std::size_t keySize(KeyKind kind) { return std::size_t{1} << std::abs(static_cast<int>(kind)); }

int dateCodeOfOrdinal(std::int64_t ordinal) {
    constexpr std::int64_t kOrdinalLimit = 100'000'000;
    if (ordinal <= 0 || ordinal > kOrdinalLimit) return 0;
    return dateToCode(dayNumberToDate(static_cast<int>(ordinal - kOrdinalOfFirstDay)));
}

std::string packKey(FunctionCall& call) {
    const NumericValue value = call.fetchNumOperand();
    const auto kind = static_cast<KeyKind>(fetchInt(call));
    const NumericValue magnitude = number::abs(value);
    std::int64_t bits = 0;
    switch (kind) {
        case KeyKind::Short: bits = number::toInt(magnitude); break;
        case KeyKind::Date: bits = dateCodeToDayNumber(number::toDateCode(magnitude)) + kOrdinalOfFirstDay; break;
        case KeyKind::Double: bits = std::bit_cast<std::int64_t>(number::toDouble(magnitude)); break;
        default: return {};
    }
    std::string key(keySize(kind), '\0');
    if (key.size() > call.room().value_or(key.size())) return {};
    storeIntBytesChecked(bits, key);
    std::ranges::reverse(key);
    if (!value.isNegative()) key.front() |= kTopBit;
    return key;
}

NumberResult unpackKey(FunctionCall& call) {
    std::string key(call.fetchBinaryOperand());
    const auto kind = static_cast<KeyKind>(fetchInt(call));
    if (kind < KeyKind::Integer || kind > KeyKind::Double) return whole(0);
    key.resize(keySize(kind), '\0');
    if (kind == KeyKind::Byte) return whole(static_cast<unsigned char>(key.front() ^ kTopBit));
    if (key.find_first_not_of('\0') == key.npos) return whole(0);
    key.front() ^= kTopBit;
    std::ranges::reverse(key);
    const std::int64_t bits = getSignedLe(key);
    switch (kind) {
        case KeyKind::Integer:
        case KeyKind::Short: return whole(bits);
        case KeyKind::Date: return whole(dateCodeOfOrdinal(bits));
        case KeyKind::Double: return number::fromDoubleAuto(std::bit_cast<double>(bits));
        default: return whole(0);
    }
}

}  // namespace

void registerConversionFunctions() {
    registerFunction("conv", convertedText);
    registerFunction("cdpg", convertFile);
    registerFunction("topa", packKey);
    registerFunction("frpa", unpackKey);
}

}  // namespace tuvak::inline interp
