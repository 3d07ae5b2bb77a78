#pragma once

#include "tables/query/expression/operands.h"
#include "tables/query/expression/operators.h"
#include "tables/query/fields/answer_cursor.h"

namespace tuvak::inline tables {

/// Compiles the parts of one statement or condition element. Every function answers null after an error.
class ExpressionParser {
public:
    ExpressionParser(ArgumentScanner& arguments, const FieldScope& scope);

    /// Numbers joined by "+-*/".
    ExpressionPtr arithmetic();
    /// Texts joined by "+" and "|"; with `first`, those behind it.
    ExpressionPtr textList(ExpressionPtr first = nullptr);
    /// Either of them, perhaps compared with another.
    ExpressionPtr comparison();
    /// A field, a register, a slot or a name in brackets.
    PlacePtr place();

    /// What a name that is no field stands for: a register, a slot or the clock. Null without an error when it is none
    /// of these.
    ExpressionPtr pseudoField(const FieldName& name);
    /// The name between the brackets at the cursor, in lower case. Nothing, silently, when they do not close.
    [[nodiscard]] std::optional<std::string> bracketedName();

    /// From here on "*" and "/" bind tighter than "+" and "-", whatever the settings say.
    void usePrecedence() { precedence_ = true; }
    /// Whether the last field or slot was written with a part range.
    [[nodiscard]] bool sawPartRange() const { return sawPartRange_; }
    /// Whether a computed item was named whose own expression has not been compiled yet.
    [[nodiscard]] bool sawUncompiledItem() const { return sawUncompiledItem_; }

private:
    ExpressionPtr arithmeticFrom(ExpressionPtr first);
    [[nodiscard]] bool appendTerms(std::vector<Term>& terms, std::string_view operations);
    [[nodiscard]] std::optional<char> acceptOperator(std::string_view operations);
    ExpressionPtr numberOperand();
    ExpressionPtr textOperand();
    ExpressionPtr operand();
    ExpressionPtr enclosed(char closing);
    ExpressionPtr namedOperand();
    ExpressionPtr fieldOperand(const FieldName& name);
    ExpressionPtr functionCall(std::string_view name);
    ExpressionPtr functionOperand(const BuiltinFunction& function, std::size_t index);
    ExpressionPtr textComparison(ExpressionPtr left);
    ExpressionPtr numberRegister(int number);
    [[nodiscard]] bool atIndexExpression() const;

    AnswerCursor cursor_;
    const FieldScope& scope_;
    bool precedence_;
    int depth_ = 0;
    bool sawPartRange_ = false;
    bool sawUncompiledItem_ = false;
};

}  // namespace tuvak::inline tables
