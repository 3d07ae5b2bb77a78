/*
 * Expands data packed by the DCL implode method. `dclExplode` checks the two header bytes, then
 * has `decodeItem` append literals and copies of earlier output until the end mark. `BitReader`
 * supplies the bits and `Decoder` turns codes into symbols. The output string is also the
 * dictionary, so its latest part must stay in memory.
 */
#include <vector>

#include "utilities/archive/implode.h"
#include "utilities/archive/implode_codes.h"

namespace tuvak::inline utilities {
namespace {

using namespace implode;

constexpr std::size_t kPieceSize = 1 << 15;

/// Finds the symbol whose code the next bits begin with.
class Decoder {
public:
    // Enters each symbol at every index whose low bits are its code, so one access finds it: the
    // code 01 of length 2 fills 1, 5, 9 and so on.
    explicit Decoder(std::span<const Code> codes) : codes_(codes), symbols_(1 << kLongestCode) {
        for (std::size_t symbol = 0; symbol < codes.size(); ++symbol) {
            for (std::size_t bits = codes[symbol].bits; bits < symbols_.size();
                 bits += std::size_t{1} << codes[symbol].length) {
                symbols_[bits] = static_cast<std::uint8_t>(symbol);
            }
        }
    }

    std::size_t symbolOf(std::size_t bits) const { return symbols_[bits % symbols_.size()]; }
    int lengthOf(std::size_t symbol) const { return codes_[symbol].length; }

private:
    std::span<const Code> codes_;
    std::vector<std::uint8_t> symbols_;
};

/// Beyond the end of the input it gives zeros and is no longer `ok`. It never asks for a byte that it does not need,
/// as asking may mean asking for the next diskette.
class BitReader {
public:
    explicit BitReader(const ByteSource& source) : source_(source) {}

    bool ok() const { return ok_; }

    std::size_t take(int count) {
        while (count_ < count) loadByte();
        const std::size_t value = bits_ & ((std::size_t{1} << count) - 1);
        bits_ >>= count;
        count_ -= count;
        return value;
    }

    // Bits not yet loaded are zero, so the symbol found may be provisional. It is certain once its
    // code is no longer than the bits at hand; until then one more byte is loaded.
    std::size_t take(const Decoder& decoder) {
        while (decoder.lengthOf(decoder.symbolOf(bits_)) > count_) loadByte();
        const std::size_t symbol = decoder.symbolOf(bits_);
        take(decoder.lengthOf(symbol));
        return symbol;
    }

private:
    void loadByte() {
        if (next_ == piece_.size() && ok_) {
            piece_.resize(kPieceSize);
            piece_.resize(source_(piece_));
            next_ = 0;
            ok_ = !piece_.empty();
        }
        if (ok_) bits_ |= std::size_t{static_cast<unsigned char>(piece_[next_++])} << count_;
        // Counts on even after the end of the input, as the loops in `take` would otherwise never
        // finish.
        count_ += 8;
    }

    const ByteSource& source_;
    std::string piece_;
    std::size_t next_ = 0;
    std::size_t bits_ = 0;
    int count_ = 0;
    bool ok_ = true;
};

enum class Item { Decoded, End, Bad };

Item decodeItem(BitReader& input, LiteralMode mode, int dictionaryCode, std::string& output) {
    static const Decoder literals(kLiteralCodes);
    static const Decoder lengths(kLengthCodes);
    static const Decoder distances(kDistanceCodes);

    if (input.take(1) == 0) {
        const std::size_t literal = mode == LiteralMode::Ascii ? input.take(literals) : input.take(8);
        if (!input.ok()) return Item::Bad;
        output += static_cast<char>(literal);
        return Item::Decoded;
    }
    const std::size_t symbol = input.take(lengths);
    const std::size_t length = kLengthBases[symbol] + input.take(kLengthExtraBits[symbol]);
    // The end mark is a special length and has no distance after it, so it must be tested before
    // more bits are taken.
    if (length == kEndCode) return input.ok() ? Item::End : Item::Bad;

    const int lowBits = lowDistanceBits(length, dictionaryCode);
    const std::size_t high = input.take(distances);
    // The distance starts at 1: a high part of 3 with 6 low bits of value 5 gives 3 * 64 + 5 + 1 =
    // 198.
    const std::size_t distance = (high << lowBits) + input.take(lowBits) + 1;
    if (!input.ok() || distance > output.size()) return Item::Bad;
    // Goes byte by byte because a copy may overlap itself: after "ab", distance 2 and length 5 add
    // "ababa".
    for (std::size_t i = 0; i < length; ++i) output += output[output.size() - distance];
    return Item::Decoded;
}

}  // namespace

ExplodeResult dclExplode(const ByteSource& read, const ByteSink& write) {
    BitReader input(read);
    const auto mode = static_cast<LiteralMode>(input.take(8));
    const auto dictionary = static_cast<DictionarySize>(input.take(8));
    if (!input.ok()) return ExplodeResult::TooShort;
    if (mode > LiteralMode::Ascii) return ExplodeResult::BadLiteralMode;
    if (dictionary < DictionarySize::Bytes1024 || dictionary > DictionarySize::Bytes4096)
        return ExplodeResult::BadDictionarySize;

    std::string output;
    Item item = Item::Decoded;
    while (item == Item::Decoded) {
        item = decodeItem(input, mode, static_cast<int>(dictionary), output);
        // A piece is written only when at least `kLargestDictionary` bytes remain after it for
        // later copies to refer to.
        if (output.size() < kPieceSize + kLargestDictionary) continue;
        if (!write(std::string_view(output).substr(0, kPieceSize))) return ExplodeResult::Broken;
        output.erase(0, kPieceSize);
    }
    // The write comes first, so what was decoded before a bad item still reaches the sink.
    return write(output) && item == Item::End ? ExplodeResult::Done : ExplodeResult::Broken;
}

}  // namespace tuvak::inline utilities
