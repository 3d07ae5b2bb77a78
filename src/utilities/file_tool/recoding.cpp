#include "utilities/file_tool/recoding.h"

#include "runtime/code_page.h"

namespace tuvak::inline utilities {
namespace {

constexpr char16_t kByteOrderMark = 0xFEFF;
constexpr char16_t kReversedMark = 0xFFFE;
constexpr char16_t kReplacement = 0xFFFD;

[[nodiscard]] constexpr bool isHighSurrogate(char16_t unit) { return (unit & 0xFC00) == 0xD800; }

class Recoder {
public:
    explicit Recoder(Recoding recoding) : from_(recoding.from), to_(recoding.to) {}

    std::string recode(std::string_view piece) {
        if (from_ == to_) return std::string(piece);
        if (from_ >= Recoding::kUtf8 || to_ >= Recoding::kUtf8) return encode(decode(piece));
        std::string bytes(piece);
        for (char& c : bytes) c = convertCharCodePage(c, codePageOf(from_), codePageOf(to_));
        return bytes;
    }

private:
    std::u16string decode(std::string_view piece) {
        if (from_ == Recoding::kUtf8) return decodeUtf8(piece);
        if (from_ == Recoding::kUtf16) return decodeUtf16(piece);
        std::u16string units;
        for (const char c : piece) {
            const char16_t unit = byteToUnicode(c, codePageOf(from_));
            units += unit == 0 && c != 0 ? kReplacement : unit;
        }
        return units;
    }

    /// The last character waits for the next piece, in which it may go on.
    std::u16string decodeUtf8(std::string_view piece) {
        held_ += piece;
        std::size_t whole = held_.size();
        while (!piece.empty() && whole > 0 && (held_[--whole] & 0xC0) == 0x80) {
        }
        const std::u16string units = utf8ToUtf16(std::string_view(held_).substr(0, whole));
        held_.erase(0, whole);
        return units;
    }

    std::u16string decodeUtf16(std::string_view piece) {
        held_ += piece;
        std::u16string units = utf16FromBytes(std::string_view(held_).substr(0, held_.size() / 2 * 2));
        bigEndian_ |= !begun_ && units.starts_with(kReversedMark);
        for (char16_t& unit : units) unit = bigEndian_ ? static_cast<char16_t>(unit << 8 | unit >> 8) : unit;
        if (!piece.empty() && !units.empty() && isHighSurrogate(units.back())) units.pop_back();
        held_.erase(0, units.size() * 2);
        if (!begun_ && units.starts_with(kByteOrderMark)) units.erase(0, 1);
        return units;
    }

    std::string encode(const std::u16string& units) {
        const bool first = !std::exchange(begun_, true);
        if (to_ == Recoding::kUtf8) return utf16ToUtf8(units);
        if (to_ == Recoding::kUtf16) return utf16ToBytes(first ? kByteOrderMark + units : units);
        std::string bytes;
        for (const char16_t unit : units) {
            if (!isHighSurrogate(unit)) bytes += unicodeToNearestByte(unit, codePageOf(to_)).value_or('?');
        }
        return bytes;
    }

    int from_;
    int to_;
    std::string held_;
    bool begun_ = false;
    bool bigEndian_ = false;
};

}  // namespace

ByteSink recodeData(Recoding recoding, ByteSink next) {
    return [recoder = Recoder(recoding), next = std::move(next)](std::string_view piece) mutable {
        return next(recoder.recode(piece));
    };
}

}  // namespace tuvak::inline utilities
