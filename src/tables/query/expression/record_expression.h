#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/number.h"
#include "tables/query/fields/field_names.h"

namespace tuvak::inline tables {

/// Products and quotients keep as many decimal places as the operand that has more of them.
inline constexpr int kNaturalDecimals = -1;

/// What an expression runs over.
class RecordFrame {
public:
    /// For reading only.
    explicit RecordFrame(RecordView record) : view_(record) {}
    static RecordFrame forWriting(Record& record) {
        RecordFrame frame{RecordView()};
        frame.writable_ = &record;
        return frame;
    }

    RecordView record() const { return writable_ ? RecordView(*writable_) : view_; }
    Record* writable() const { return writable_; }

    /// What "old." names read; when empty, the record itself.
    RecordView before;
    /// The decimal places to which products and quotients are rounded.
    int decimals = kNaturalDecimals;
    /// Assignments take back what they once did: their outermost "+" and "-" change places.
    bool undo = false;
    /// While an assignment to an array element runs: the array and the element.
    const ItemDescriptor* targetArray = nullptr;
    int targetElement = 0;

private:
    RecordView view_;
    Record* writable_ = nullptr;
};

/// A compiled expression over the fields of a record, or one operand of it. It never changes, so threads may share it.
/// A failure while it runs is reported, and leaves `aborted()` set.
class RecordExpression {
public:
    virtual ~RecordExpression() = default;

    [[nodiscard]] virtual bool holdsText() const { return false; }
    [[nodiscard]] virtual bool holdsMemo() const { return false; }
    /// A text is read as a number.
    virtual NumericValue number(RecordFrame& frame) const = 0;
    /// In the internal code page; a field comes in its full width.
    virtual std::string text(RecordFrame& frame) const;
    /// Not zero, or not blank.
    [[nodiscard]] virtual bool isTrue(RecordFrame& frame) const;
    /// Whether the value is now the same over every record and reading it changes nothing: it is made of numbers and
    /// texts as written and of the program's own plain variables, which only a statement changes.
    [[nodiscard]] virtual bool isSteady() const { return false; }
};

using ExpressionPtr = std::shared_ptr<const RecordExpression>;

enum class ExpressionMode : std::uint8_t {
    Number,
    /// A number or a text that may be compared with another; it gives 1 or 0 then.
    Condition,
    /// Texts joined by "+" or, without the trailing blanks of the left one, by "|".
    Text,
};

/// The value over a record, with products and quotients rounded to `decimals` places.
NumericValue runCompiledExpr(const RecordExpression& expression, RecordView record, int decimals = kNaturalDecimals);

}  // namespace tuvak::inline tables
