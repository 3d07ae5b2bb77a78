#pragma once

#include <vector>

#include "tables/query/expression/record_expression.h"
#include "tables/query/expression/registers.h"

// The leaves of record expressions.

namespace tuvak::inline interp {
struct BuiltinFunction;
}

namespace tuvak::inline tables {

/// An operand that can also be assigned to. A value that does not fit is error 244.
class Place : public RecordExpression {
public:
    /// The decimal places that it keeps, or `kNaturalDecimals`.
    virtual int decimals() const = 0;
    virtual void storeNumber(RecordFrame& frame, const NumericValue& value) const = 0;
    virtual void storeText(RecordFrame& frame, std::string_view text) const;
    /// Tells the frame which array element is about to be assigned.
    virtual void announce(RecordFrame&) const {}

    /// As it is displayed, and the text of a code of its value list.
    virtual std::string format(RecordFrame& frame, int widthCode) const;
    virtual std::string codeText(RecordFrame&, std::optional<int> /*code*/) const { return {}; }
};

using PlacePtr = std::shared_ptr<const Place>;

enum class ClockValue : std::uint8_t { Date, HourAndMinute, Stamp };

ExpressionPtr makeConstant(const NumericValue& value);
ExpressionPtr makeTextConstant(std::string text);
ExpressionPtr makeClockOperand(ClockValue value);

/// Of an array, `index` selects the element each time; without it the first one counts.
PlacePtr makeFieldOperand(const FieldPart& field, FieldName::State state, ExpressionPtr index = nullptr);
PlacePtr makeRegisterOperand(int number, int decimals);
PlacePtr makeSlotOperand(int slot);
PlacePtr makeTextSlotOperand(const SlotReference& reference);
/// A variable or "variable.field", looked up each time. It is a text when it is one now.
PlacePtr makeNamedOperand(std::string name);
/// Whether such a name has a value now that expressions can use.
enum class NamedKind : std::uint8_t { Unknown, Number, Text, Other };
NamedKind kindOfNamed(std::string_view name);
/// The value as a number, as an expression takes it, of a program's own variable of that name (a number, a flag or a
/// text), which nothing but a statement changes; nothing for any other name.
std::optional<NumericValue> plainNumberNamed(std::string_view name);
/// The same for a text variable, as a text; nothing for any other name.
std::optional<std::string> plainTextNamed(std::string_view name);

ExpressionPtr makeFunctionCall(const BuiltinFunction& function, std::vector<ExpressionPtr> operands);

/// Stores into a field, and reports a value that does not fit.
void storeOrReport(const FieldPart& field, RecordFrame& frame, const NumericValue& value);

}  // namespace tuvak::inline tables
