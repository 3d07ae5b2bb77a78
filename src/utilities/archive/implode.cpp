/*
 * Compresses a byte source into an implode stream in one pass. For each position dclImplode asks
 * Window for the best earlier match, weighs a short one against the match a byte later, and sends
 * a literal or a copy through BitWriter to the sink. Window reads ahead so that both searches see
 * enough input, and its positions may only grow. BitWriter remembers a failed sink, which ends the
 * loop.
 */
#include "utilities/archive/implode.h"

#include <vector>

#include "utilities/archive/implode_codes.h"

namespace tuvak::inline utilities {
namespace {

using namespace implode;

// Length 519 ends the stream, so the longest copy has to stay below it.
constexpr std::size_t kLongestCopy = 516;
// Two-byte copies carry 2 low distance bits, so the 64 distance symbols reach no farther than 64
// << 2 = 256.
constexpr std::size_t kFarthestShortestCopy = 256;
/// A shorter match is weighed against the one that starts a byte later.
constexpr std::size_t kConvincingLength = 8;
constexpr std::size_t kCheapDistance = 129;
constexpr std::size_t kPieceSize = 1 << 15;

class BitWriter {
public:
    explicit BitWriter(const ByteSink& sink) : sink_(sink) {}

    bool ok() const { return ok_; }

    void put(Code code) { put(code.bits, code.length); }
    void put(std::size_t bits, int count) {
        // The mask lets callers pass values with surplus high bits, such as a whole distance. With
        // 3 bits pending, 8 more give 11: one byte goes out and 3 bits stay.
        pending_ |= (bits & ((std::size_t{1} << count) - 1)) << pendingCount_;
        for (pendingCount_ += count; pendingCount_ >= 8; pendingCount_ -= 8, pending_ >>= 8) {
            bytes_ += static_cast<char>(pending_);
        }
        if (bytes_.size() >= kPieceSize) flush();
    }

    bool finish() {
        if (pendingCount_ > 0) put(0, 8 - pendingCount_);
        flush();
        return ok_;
    }

private:
    void flush() {
        // After the first failure the sink is not called again and further output is dropped.
        ok_ = ok_ && sink_(bytes_);
        bytes_.clear();
    }

    const ByteSink& sink_;
    std::string bytes_;
    std::size_t pending_ = 0;
    int pendingCount_ = 0;
    bool ok_ = true;
};

struct Copy {
    std::size_t length = 0;  ///< 0: none
    std::size_t distance = 0;
};

/// The input around the current position, with the earlier places of each pair of bytes chained, nearest first.
class Window {
public:
    Window(const ByteSource& source, std::size_t dictionarySize) : source_(source), dictionarySize_(dictionarySize) {}

    /// Whether the input reaches this position. Positions must not go back.
    bool has(std::uint64_t position) {
        while (!ended_ && position + kLongestCopy + 1 > end()) refill(position);
        // Unless the input ends, 517 bytes are now held from here on, so a search one byte later
        // can still find a full 516.
        return position < end();
    }

    unsigned char at(std::uint64_t position) const { return static_cast<unsigned char>(bytes_[position - start_]); }

    /// The longest match, and of equally long ones the nearest.
    Copy findCopy(std::uint64_t position) {
        const std::size_t limit = std::min<std::uint64_t>(kLongestCopy, end() - position);
        if (limit < kShortestCopy) return {};
        for (; chained_ < position; ++chained_) {
            earlier_[chained_ % kLargestDictionary] = std::exchange(latest_[pairAt(chained_)], chained_ + 1);
        }
        Copy best;
        const char* here = &bytes_[position - start_];
        for (std::uint64_t link = latest_[pairAt(position)]; link > 0 && best.length < limit;
             link = earlier_[(link - 1) % kLargestDictionary]) {
            const std::size_t distance = position - (link - 1);
            // Slots of `earlier_` are reused after 4096 positions, so the walk must stop here
            // before it follows an overwritten link.
            if (distance > dictionarySize_) break;
            const char* there = here - distance;
            // A place can beat the best match only if it also agrees on the byte just behind that
            // match.
            if (there[best.length] != here[best.length]) continue;
            // The match may run on into the current position: distance 1 repeats a single byte.
            const auto length = static_cast<std::size_t>(std::mismatch(here, here + limit, there).first - here);
            if (length > best.length) best = {length, distance};
        }
        return best.length == kShortestCopy && best.distance > kFarthestShortestCopy ? Copy{} : best;
    }

private:
    std::uint64_t end() const { return start_ + bytes_.size(); }
    std::size_t pairAt(std::uint64_t position) const { return std::size_t{at(position)} << 8 | at(position + 1); }

    void refill(std::uint64_t position) {
        // Keeps the 4096 bytes before the position, as far back as a copy can reach: with start_
        // at 0 and position 5000, 904 bytes are dropped.
        const std::size_t spent = position - std::min<std::uint64_t>(position, start_ + kLargestDictionary);
        bytes_.erase(0, spent);
        start_ += spent;
        const std::size_t kept = bytes_.size();
        bytes_.resize(kept + kPieceSize);
        bytes_.resize(kept + source_(std::span(bytes_).subspan(kept)));
        ended_ = bytes_.size() == kept;
    }

    const ByteSource& source_;
    const std::size_t dictionarySize_;
    std::string bytes_;
    std::uint64_t start_ = 0;
    bool ended_ = false;
    // Links are positions plus one, so that 0 ends a chain.
    std::vector<std::uint64_t> latest_ = std::vector<std::uint64_t>(1 << 16);
    std::vector<std::uint64_t> earlier_ = std::vector<std::uint64_t>(kLargestDictionary);
    std::uint64_t chained_ = 0;
};

[[nodiscard]] bool laterCopyIsBetter(Copy current, Copy later) {
    // Waiting costs a literal, so the later copy must be two bytes longer, or one when the current
    // copy is far: 6 beats 5 only if the 5 lies beyond distance 129.
    return later.length > current.length + 1 || (later.length > current.length && current.distance > kCheapDistance);
}

void putLength(BitWriter& output, std::size_t length) {
    // Length 13 belongs to base 12, symbol 9, and leaves a rest of 1 for its two extra bits.
    const auto symbol =
        static_cast<std::size_t>(std::ranges::upper_bound(kLengthBases, length) - kLengthBases.begin() - 1);
    output.put(1, 1);
    output.put(kLengthCodes[symbol]);
    output.put(length - kLengthBases[symbol], kLengthExtraBits[symbol]);
}

}  // namespace

bool dclImplode(const ByteSource& read, const ByteSink& write, LiteralMode mode, DictionarySize dictionary) {
    const int dictionaryCode = static_cast<int>(dictionary);
    Window input(read, kDistanceCodes.size() << dictionaryCode);
    BitWriter output(write);
    output.put(static_cast<std::size_t>(mode), 8);
    output.put(static_cast<std::size_t>(dictionaryCode), 8);

    for (std::uint64_t position = 0; output.ok() && input.has(position);) {
        const Copy copy = input.findCopy(position);
        if (copy.length == 0 ||
            (copy.length < kConvincingLength && laterCopyIsBetter(copy, input.findCopy(position + 1)))) {
            const unsigned char literal = input.at(position++);
            output.put(0, 1);
            output.put(mode == LiteralMode::Ascii ? kLiteralCodes[literal] : Code{literal, 8});
            continue;
        }
        const int lowBits = lowDistanceBits(copy.length, dictionaryCode);
        putLength(output, copy.length);
        // With a 4096-byte dictionary and a copy longer than two bytes, distance 300 gives symbol
        // 299 >> 6 = 4 and 43 in the six low bits.
        output.put(kDistanceCodes[(copy.distance - 1) >> lowBits]);
        output.put(copy.distance - 1, lowBits);
        position += copy.length;
    }
    putLength(output, kEndCode);
    return output.finish();
}

}  // namespace tuvak::inline utilities
