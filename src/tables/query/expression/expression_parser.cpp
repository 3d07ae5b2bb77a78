/*
 * Compiles the text of an expression by recursive descent into a tree of shared nodes that is
 * evaluated later against records. A sum, a text list or a comparison asks for operands; an
 * operand is told by its first character and may lead back to a whole sum inside parentheses, an
 * index or a function call. The reading position lies in the scanner that the caller passes in, so
 * another reader of the same scanner goes on where the parser stops. An error is reported where it
 * is found and then travels up as a null result.
 */
#include "tables/query/expression/expression_parser.h"

#include "interp/functions.h"
#include "runtime/coded_text.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "tables/query/expression/literals.h"

namespace tuvak::inline tables {
namespace {

// Parentheses, index brackets and function calls are counted together: ten may be open at once,
// and the eleventh is refused. This bounds how deep the parser recurses through them.
constexpr int kDeepestNesting = 10;

// The null converts to an expression or a place alike, so that reporting an error and leaving the
// function is one statement.
std::nullptr_t fail(Error error) {
    rejectAnswer(error);
    return nullptr;
}

// The first spelling that fits is taken, so a table must list a spelling ahead of any shorter one
// that it begins with. Blanks are consumed even when no relation follows.
std::optional<Relation> acceptRelation(AnswerCursor& cursor, std::span<const RelationSpelling> spellings) {
    cursor.skipBlanks();
    for (const auto& [text, relation] : spellings) {
        if (cursor.accept(text)) return relation;
    }
    return std::nullopt;
}

[[nodiscard]] bool acceptsOperandCount(const BuiltinFunction& function, int count) {
    if (count == function.operandCount()) return true;
    // The table of functions and their descriptions count the operands of these three differently.
    return (function.name == "slib" && count == 2) ||
           ((function.name == "dll" || function.name == "smem") && count == 3);
}

// The character at the cursor, whichever it is, also closes the text. When it does not come again,
// the text ends with the line and no error is reported.
std::string readTextLiteral(AnswerCursor& cursor) {
    const char quote = cursor.peek();
    std::string text;
    for (cursor.advance(); !cursor.atLineEnd() && !cursor.accept(quote);) {
        const std::string_view character = cursor.takeCharacter();
        text += character.front() == kMemoLineBreak ? "\r\n" : character;
    }
    return text;
}

}  // namespace

ExpressionParser::ExpressionParser(ArgumentScanner& arguments, const FieldScope& scope)
    : cursor_(arguments), scope_(scope) {
    const LanguageSettings& language = settings().language;
    // Only the starting value: a parenthesis or usePrecedence() can turn precedence on later, and
    // nothing turns it off again for this parser.
    precedence_ = language.precedence || language.identifierLexer || language.version3;
}

ExpressionPtr ExpressionParser::arithmetic() { return arithmeticFrom(numberOperand()); }

// For a caller that had to read the first operand before it knew what follows. A null `first` is
// an operand that has failed already, so it is passed on without a second error.
ExpressionPtr ExpressionParser::arithmeticFrom(ExpressionPtr first) {
    std::vector<Term> terms;
    if (!first || !appendTerms(terms, "+-*/")) return nullptr;
    return makeArithmetic(std::move(first), std::move(terms));
}

// Terms are stored in the order written. With precedence, 1+2*3 gives the single term +(2*3);
// without it, two terms, +2 and *3. A product at the front needs no grouping, since in 2*3+4 the
// terms *3 and +4 already stand in the right order.
bool ExpressionParser::appendTerms(std::vector<Term>& terms, std::string_view operations) {
    while (const std::optional<char> operation = acceptOperator(operations)) {
        cursor_.skipBlanks();
        ExpressionPtr right = cursor_.atLineEnd() ? fail(Error::BadOption) : numberOperand();
        if (!right) return false;
        std::vector<Term> factors;
        if (precedence_ && (operation == '+' || operation == '-') && !appendTerms(factors, "*/")) return false;
        terms.push_back({*operation, makeArithmetic(std::move(right), std::move(factors))});
    }
    return true;
}

/// Blanks in front of anything else stay unread: they may part two statements.
std::optional<char> ExpressionParser::acceptOperator(std::string_view operations) {
    const std::size_t start = cursor_.position();
    const char operation = cursor_.skipBlanks();
    // A doubled "|" or "/" is not an operator here, though it begins like one; it stays unread for
    // the caller.
    if (cursor_.atOneOf(operations) && !cursor_.at("||") && !cursor_.at("//")) {
        cursor_.advance();
        return operation;
    }
    cursor_.seek(start);
    return std::nullopt;
}

// A null `first` means that no operand has been read yet, so a caller whose own operand failed
// must return before it gets here.
ExpressionPtr ExpressionParser::textList(ExpressionPtr first) {
    if (!first && !(first = textOperand())) return nullptr;
    std::vector<Term> terms;
    while (const std::optional<char> operation = acceptOperator("+|")) {
        ExpressionPtr next = textOperand();
        if (!next) return nullptr;
        terms.push_back({*operation, std::move(next)});
    }
    return makeTextList(std::move(first), std::move(terms));
}

ExpressionPtr ExpressionParser::comparison() {
    ExpressionPtr left = numberOperand();
    if (!left) return nullptr;
    // Only "=", "~" and "!=" behind a text lead to a text comparison. With anything else behind
    // it, even a text goes on as the first operand of a sum.
    if (left->holdsText() && (cursor_.skipBlanks(), cursor_.atOneOf("=~") || cursor_.at("!="))) {
        return textComparison(std::move(left));
    }
    if (!(left = arithmeticFrom(std::move(left)))) return nullptr;
    const std::optional<Relation> relation = acceptRelation(cursor_, kNumberRelations);
    if (!relation) return left;
    ExpressionPtr right = arithmetic();
    if (!right) return nullptr;
    // Comparisons do not chain: a<b<c is refused at its second relation.
    if (acceptRelation(cursor_, kNumberRelations)) return fail(Error::BadExpression);
    return makeNumberComparison(std::move(left), *relation, std::move(right));
}

ExpressionPtr ExpressionParser::textComparison(ExpressionPtr left) {
    const std::optional<Relation> relation = acceptRelation(cursor_, kTextRelations);
    if (!relation) return fail(Error::BadTextRelation);
    ExpressionPtr right = textList();
    if (!right) return nullptr;
    if (acceptRelation(cursor_, kTextRelations)) return fail(Error::BadRelation);
    return makeTextComparison(std::move(left), *relation, std::move(right));
}

ExpressionPtr ExpressionParser::numberOperand() {
    cursor_.skipBlanks();
    cursor_.accept('+');
    // The digit test comes first, so that in -5 the sign stays unread and belongs to the constant,
    // while in -a it is taken here and the operand is negated.
    const bool negated = !isDecimalDigit(cursor_.peek(1)) && cursor_.accept('-');
    const bool call = isLetter(cursor_.peek());
    ExpressionPtr value = operand();
    if (!value) return nullptr;
    // A text field is a place and passes, and so does a quoted text, which does not begin with a
    // letter. comparison() needs both to get through, since it reads its left side here.
    if (call && value->holdsText() && !dynamic_cast<const Place*>(value.get()))
        return fail(Error::TextFunctionInNumber);
    return negated ? makeNegation(std::move(value)) : value;
}

ExpressionPtr ExpressionParser::textOperand() {
    // The kind of a name in brackets is known for certain only when the expression runs.
    const bool named = cursor_.skipBlanks() == '[';
    ExpressionPtr value = operand();
    return !value || named || value->holdsText() ? value : fail(Error::TextOperandExpected);
}

ExpressionPtr ExpressionParser::operand() {
    const char first = cursor_.skipBlanks();
    if (cursor_.accept('(')) {
        // Holds for everything this parser reads from here on, not just up to the closing
        // parenthesis.
        precedence_ = true;
        return enclosed(')');
    }
    if (cursor_.atQuote() || first == '@') return makeTextConstant(readTextLiteral(cursor_));
    if (first == '[') {
        const std::optional<std::string> name = bracketedName();
        return name ? makeNamedOperand(*name) : fail(Error::BadExpression);
    }
    if (isLetter(first) || first == '#' || first == '_') return namedOperand();
    // Whatever is left must be a constant, including one whose minus sign numberOperand() has left
    // in place.
    const std::optional<NumericValue> constant = readConstant(cursor_);
    return constant ? makeConstant(*constant) : fail(Error::BadOperand);
}

ExpressionPtr ExpressionParser::enclosed(char closing) {
    if (depth_ >= kDeepestNesting) return fail(Error::ExpressionTooDeep);
    // The old depth returns on leaving, so nesting is counted and not the number of parentheses:
    // (1)+(2) gets no deeper than one level.
    const ScopedValue deeper(depth_, depth_ + 1);
    ExpressionPtr inner = arithmetic();
    if (!inner) return nullptr;
    if (cursor_.skipBlanks() == ',') return fail(Error::BadFunctionArguments);
    if (!cursor_.accept(closing)) return fail(closing == ')' ? Error::MissingRightParenthesis : Error::BadExpression);
    return inner;
}

std::optional<std::string> ExpressionParser::bracketedName() {
    const std::string_view text = cursor_.rest();
    const std::size_t end = text.find(']');
    if (end == std::string_view::npos) return std::nullopt;
    // In "[Abc]" the closing bracket is at 4, so three characters from 1 on give "abc", and the
    // cursor moves on by 5. Without a closing bracket it has not moved at all.
    std::string name = toLowerCz(text.substr(1, end - 1));
    cursor_.advance(end + 1);
    return name;
}

PlacePtr ExpressionParser::place() {
    // Any operand is read first and then narrowed to one that can be stored into, so a constant or
    // a function call is an error here.
    const ExpressionPtr target = operand();
    if (!target) return nullptr;
    PlacePtr place = std::dynamic_pointer_cast<const Place>(target);
    return place ? place : fail(Error::BadExpression);
}

// After substitution a name is tried as a function, a field, a pseudo field and a variable with a
// dot in its name, in this order; the earlier meaning hides the later ones.
ExpressionPtr ExpressionParser::namedOperand() {
    const std::size_t start = cursor_.position();
    const std::optional<FieldName> name = replaceNameBySubstitution(cursor_.arguments(), scope_);
    if (!name) return nullptr;
    // The substitution list may have put something else than a name here.
    if (name->name.empty())
        return cursor_.position() == start && !isLetter(cursor_.peek()) ? operand() : fail(Error::BadOperand);
    // An unqualified name directly before "(" is taken for a function even when a field has the
    // same name.
    if (name->qualifier.empty() && cursor_.accept('(')) return functionCall(name->name);
    if (scope_.find(*name)) return fieldOperand(*name);
    // Null alone says that the name is none of these, and the search goes on. Null after an error
    // must end it, or the same name would be reported again below.
    if (ExpressionPtr pseudo = pseudoField(*name); pseudo || aborted()) return pseudo;

    const std::string variableField = toLowerCz(name->qualifier + "." + name->name);
    if (!name->qualifier.empty() && kindOfNamed(variableField) != NamedKind::Unknown)
        return makeNamedOperand(variableField);
    return fail(exceedsNameWidth(scope_, *name) ? Error::NameTooLong : Error::BadExpression);
}

/// Brackets with a colon in them hold a part range.
bool ExpressionParser::atIndexExpression() const {
    const std::string_view text = cursor_.rest();
    return cursor_.peek() == '[' && text.substr(0, text.find(']')).find(':') == std::string_view::npos;
}

ExpressionPtr ExpressionParser::fieldOperand(const FieldName& name) {
    // The name must be known to the scope, as the result of the search is used unchecked;
    // namedOperand() has made sure of it.
    FieldPart field{.item = *scope_.find(name)};
    if (field.item.type == ItemType::Computed && !field.item.formula.compiled) sawUncompiledItem_ = true;

    ExpressionPtr index;
    if (field.item.arrayCount > 0 && name.index > 0) {
        // An index written as part of the name is checked now. One given as an expression has its
        // value only when it runs, so its bounds are not checked here.
        if (name.index > field.item.arrayCount) return fail(Error::IndexAboveCount);
        index = makeConstant(NumericValue(name.index));
    } else if (field.item.arrayCount > 0 && atIndexExpression()) {
        cursor_.advance();
        if (!(index = enclosed(']'))) return nullptr;
    }
    if (field.item.holdsText()) {
        const std::optional<Subrange> range = parseSubrangeSpec(cursor_.arguments());
        // With a capacity of 20, a range from 15 of length 5 fits and one of length 10 is refused.
        // A range that starts at 0 may be too long; its length is cut below.
        if (!range || (range->start > 0 && range->start + range->length > field.capacity()))
            return fail(Error::BadExpression);
        field.range = *range;
        field.range.length = std::min(range->length, field.item.textCapacity());
    }
    // Set only after the index has been read, because a field inside the index expression sets the
    // same flag for itself.
    sawPartRange_ = !field.range.isWhole();
    return makeFieldOperand(field, name.state, std::move(index));
}

ExpressionPtr ExpressionParser::pseudoField(const FieldName& name) {
    if (!name.qualifier.empty()) return nullptr;
    const std::string word = toLowerCz(name.name);
    // Cleared here so that a range on an earlier operand does not cling to this one.
    sawPartRange_ = false;
    if (word == "xb") return makeClockOperand(ClockValue::Date);
    if (word == "xh") return makeClockOperand(ClockValue::HourAndMinute);
    if (word == "xd") return makeClockOperand(ClockValue::Stamp);
    if (word == "xr") return makeSlotOperand(WorkRegisters::kLineSlot);
    if (word == "xp" || word == "xs") {
        const std::optional<int> number = cursor_.accept(':') ? cursor_.readCount() : std::nullopt;
        return number ? numberRegister(*number) : fail(Error::BadExpression);
    }
    if (!word.starts_with('q')) return nullptr;
    if (word.size() == 1 && cursor_.accept('[')) {
        const std::size_t bracket = cursor_.rest().find(']');
        // Looked up before parseSlotReference() moves the cursor. A colon behind the bracket
        // begins a part range, unless it is the start of the assignment sign ":=".
        sawPartRange_ =
            bracket != std::string_view::npos && cursor_.peek(bracket + 1) == ':' && cursor_.peek(bracket + 2) != '=';
        const std::optional<SlotReference> slot = parseSlotReference(cursor_.arguments(), SlotGrowth::Grow);
        return slot ? makeTextSlotOperand(*slot) : fail(Error::BadExpression);
    }
    // The letters number the registers from 1: "qa" is register 1 and "qz" is 26. Digits name a
    // slot instead, as "q7" does slot 7; with three digits the word is no pseudo field.
    if (word.size() == 2 && word[1] >= 'a' && word[1] <= 'z') return numberRegister(word[1] - 'a' + 1);
    const std::string digits = word.substr(1);
    const bool slot = !digits.empty() && digits.size() <= 2 && std::ranges::all_of(digits, isDecimalDigit);
    return slot ? makeSlotOperand(std::stoi(digits)) : nullptr;
}

ExpressionPtr ExpressionParser::numberRegister(int number) {
    // The colon is taken only with a digit behind it, so that the ":=" of an assignment stays
    // unread.
    const bool placesGiven = isDecimalDigit(cursor_.peek(1)) && cursor_.accept(':');
    const int decimals = placesGiven ? *cursor_.readCount() : kNaturalDecimals;
    // Tested ahead of the limit below, so this value passes whatever number format is in force.
    if (decimals == kDateTimeTag) return makeRegisterOperand(number, kNaturalDecimals);
    if (decimals > kDigitsPerLimb * numberFormat().limbCount) return fail(Error::BadFunctionOperand);
    return makeRegisterOperand(number, decimals);
}

ExpressionPtr ExpressionParser::functionCall(std::string_view name) {
    const BuiltinFunction* function = lookupBuiltinFunction(name);
    if (!function) return fail(Error::BadOperandSyntax);
    if (depth_ >= kDeepestNesting) return fail(Error::ExpressionTooDeep);
    const ScopedValue deeper(depth_, depth_ + 1);

    std::vector<ExpressionPtr> operands;
    do {
        // The operands read so far give the index of the next one, from 0 on. The loop reads
        // before it looks for a comma, so a call has at least one operand.
        if (!operands.emplace_back(functionOperand(*function, operands.size()))) return nullptr;
        cursor_.skipBlanks();
    } while (cursor_.accept(','));
    if (!cursor_.accept(')') || !acceptsOperandCount(*function, static_cast<int>(operands.size()))) {
        return fail(Error::BadFunctionArguments);
    }
    return makeFunctionCall(*function, std::move(operands));
}

/// Any field or variable may stand for a text: it comes as it is displayed.
ExpressionPtr ExpressionParser::functionOperand(const BuiltinFunction& function, std::size_t index) {
    if (!function.takesText(index)) return arithmetic();
    ExpressionPtr first = operand();
    if (!first) return nullptr;
    if (!first->holdsText() && !dynamic_cast<const Place*>(first.get())) return fail(Error::TextOperandExpected);
    // Only the first operand may be a number field. Those behind "+" or "|" go through
    // textOperand(), which wants a text or a name in brackets.
    return textList(std::move(first));
}

}  // namespace tuvak::inline tables
