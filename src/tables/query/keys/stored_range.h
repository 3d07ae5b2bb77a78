#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "runtime/bytes.h"
#include "tables/query/fields/field_part.h"
#include "tables/storage/table.h"

namespace tuvak::inline tables {

/// The values from `low` to `high` of a number field, for a field whose stored form can be placed against them
/// without decoding it as a number. A bisection places each record it meets against them.
class StoredRange final : public ProbeNumber {
public:
    /// Nothing where the field's form does not allow it, or where a value is empty or not exactly what the field can
    /// hold, or negative in a form whose negative values are not read so quickly.
    [[nodiscard]] static std::optional<StoredRange> of(const FieldPart& field, const NumericValue& low,
                                                       const NumericValue& high);

    /// The value's digits at the field's scale, and for the empty value the highest of all.
    [[nodiscard]] bool read(RecordView record, std::int64_t& digits) const override {
        return offset_ + bytes_ <= record.size() && readDigits(record.data() + offset_, digits);
    }
    /// The digits of the range's ends.
    [[nodiscard]] std::int64_t low() const { return low_; }
    [[nodiscard]] std::int64_t high() const { return high_; }
    /// -1, 0 or 1 as digits that `read` gave lie below the range, within it or above it.
    [[nodiscard]] int place(std::int64_t digits) const { return digits < low_ ? -1 : digits > high_ ? 1 : 0; }

    /// What `locate` answers when the bytes alone do not tell, and the value has to be decoded.
    static constexpr int kUndecided = 2;

    /// -1 when the field's value in `record` lies below the range, 1 above it, 0 within: what comparing the decoded
    /// value would give. Else `kUndecided`.
    [[nodiscard]] int locate(RecordView record) const {
        std::int64_t digits = 0;
        return read(record, digits) ? place(digits) : kUndecided;
    }

private:
    enum class Form : std::uint8_t { Groups, Int32 };

    /// The value's digits at the field's scale, or the highest of all for the empty value. False when the bytes are
    /// of no value that these digits could stand for.
    [[nodiscard]] bool readDigits(const std::uint8_t* at, std::int64_t& digits) const {
        if (form_ == Form::Int32) {
            digits = loadLittle<std::int32_t>(at);
            return true;
        }
        return readGroups(at, digits);
    }
    /// The digits that the field would hold for `value`; nothing where it would not hold exactly that value.
    [[nodiscard]] std::optional<std::int64_t> digitsOf(const ItemDescriptor& item, const NumericValue& value) const;
    [[nodiscard]] bool readGroups(const std::uint8_t* at, std::int64_t& digits) const {
        // Non-negative words add up as the decoder adds them; the empty value lies above every other.
        digits = 0;
        for (std::size_t i = 0; i < bytes_; i += sizeof(std::int16_t)) {
            const auto word = loadLittle<std::int16_t>(at + i);
            if (static_cast<std::uint16_t>(word) >= kWordBase) {
                digits = std::numeric_limits<std::int64_t>::max();
                return i == 0 && word == kEmptyWord;
            }
            digits = digits * kWordBase + word;
        }
        return true;
    }

    /// Words of four digits; a negative value has its first word below 0, and the empty value has a mark above them.
    static constexpr std::int16_t kWordBase = 10000;
    static constexpr std::int16_t kEmptyWord = 0x4000;

    Form form_ = Form::Groups;
    std::size_t offset_ = 0;
    std::size_t bytes_ = 0;
    std::int64_t low_ = 0;
    std::int64_t high_ = 0;
};

}  // namespace tuvak::inline tables
