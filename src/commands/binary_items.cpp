/*
 * Turns the items of a statement into bytes and bytes back into values. moreBinaryItems tells
 * whether scanBinaryItem has something to read, and the scan cuts one item off context.line into a
 * BinaryItem. The operand of an item other than a literal stays unevaluated text until
 * encodeBinaryItem or storeBinaryItem loads it into the same line for a moment, so it sees the
 * variables as they are then. Errors are raised here, and the caller gets an empty optional or
 * false.
 */
#include "commands/binary_items.h"

#include <algorithm>

#include "interp/context.h"
#include "interp/expressions.h"
#include "interp/references.h"
#include "interp/scanner.h"
#include "runtime/bytes.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/scoped.h"

namespace tuvak::inline commands {
namespace {

using Form = BinaryItem::Form;

constexpr int kLongestText = 70'000;
constexpr Error kBadItem = Error::BadBoxKind;

std::nullopt_t failWith(Error error) {
    raiseRuntimeError(error);
    return std::nullopt;
}

/// Runs a reader on a part of an item alone, as the marks of the items are also operators.
template <class Reader>
auto readPart(InterpreterContext& context, std::string_view part, Reader reader) {
    // The reader works on context.line itself, so the statement's own line must come back
    // afterwards, or the items that follow would be lost.
    const ScopedValue keep(context.line, context.line);
    context.line.load(part);
    context.line.markSubstituted(part.size());
    return reader(context);
}

// Little takes 1 to 4 bytes, Real 1 to 8, Text 1 to kLongestText; zero and negative lengths fail
// for each form.
[[nodiscard]] bool isValidLength(Form form, int length) {
    if (form == Form::Big) return length == 2 || length == 4;
    return length >= 1 && length <= (form == Form::Little ? 4 : form == Form::Real ? 8 : kLongestText);
}

bool isDouble(const BinaryItem& item) { return item.form == Form::Real && item.length == sizeof(double); }

/// The variable may be missing, but not of another kind.
std::optional<VariableReference> variableOf(InterpreterContext& context, const BinaryItem& item) {
    const auto reference = readPart(context, item.operand, parseNameArgument);
    // An element or other part of a variable passes without a check of its kind here.
    const Variable* variable = reference && reference->isWholeVariable() ? findVariable(context, *reference) : nullptr;
    if (!variable || variable->isUnset()) return reference;
    if (item.form == Form::Text)
        return variable->kind == VariableKind::Text ? reference : failWith(Error::TextVariableExpected);
    return variable->kind == VariableKind::Number ? reference : failWith(Error::NumericVariableExpected);
}

bool isPlainName(std::string_view text) {
    return !text.empty() && isAsciiLetter(text[0]) && std::ranges::all_of(text, continuesIdentifier);
}

NumericValue numberOf(const BinaryItem& item, std::string_view bytes) {
    std::string word(bytes);
    if (item.form == Form::Big) std::ranges::reverse(word);
    // Zeros fill the high end, which is why a Big word is reversed first. Short integers thus come
    // out unsigned: FE FF read as n#2 gives 65534. Only n^2 keeps its sign, so FF FE gives -2.
    word.resize(sizeof(std::int64_t));
    if (isDouble(item)) return number::fromDoubleAuto(loadLittle<double>(word.data()));
    if (item.form == Form::Big && item.length == 2) return number::fromInt(loadLittle<std::int16_t>(word.data()));
    return number::fromInt(loadLittle<std::int64_t>(word.data()));
}

}  // namespace

bool moreBinaryItems(InterpreterContext& context) {
    const int next = context.line.skipBlanks();
    return next != 0 && next != ';' && !context.aborted();
}

std::optional<BinaryItem> scanBinaryItem(InterpreterContext& context) {
    StatementLine& line = context.line;
    if (const int first = line.skipBlanks(); isQuote(first) || first == '@') {
        const auto literal = scanDelimitedText(context, ',');
        line.accept(',');
        return literal ? std::optional(BinaryItem{Form::Literal, *literal, literal->size()}) : std::nullopt;
    }
    const std::size_t start = line.position();
    std::size_t mark = std::string_view::npos;
    int depth = 0;
    bool quoted = false;
    for (int c = line.peek(); c != 0 && (depth > 0 || quoted || (c != ',' && c != ';')); c = line.peek()) {
        quoted ^= isQuote(c);
        if (!quoted) depth += (c == '(' || c == '[' || c == '{') - (c == ')' || c == ']' || c == '}');
        // The last mark outside quotes and brackets wins, so earlier ones stay operators: a^2#4 is
        // the operand a^2 in 4 bytes, low byte first.
        if (!quoted && depth == 0 && (c == '#' || c == '^' || c == '!' || c == ':')) mark = line.position() - start;
        line.nextChar();
    }
    const std::string text(line.since(start));
    if (mark == std::string_view::npos || mark == 0) return failWith(kBadItem);
    // The enumerators of Form are the mark characters themselves, so the cast needs no table.
    const auto form = static_cast<Form>(text[mark]);
    const auto length = readPart(context, text.substr(mark + 1), evalIntExpression);
    if (!length || !isValidLength(form, length->value)) return failWith(kBadItem);
    line.accept(',');
    return BinaryItem{form, std::string(trim(std::string_view(text).substr(0, mark))),
                      static_cast<std::size_t>(length->value)};
}

std::optional<std::string> encodeBinaryItem(InterpreterContext& context, const BinaryItem& item) {
    if (item.form == Form::Literal) return item.operand;
    // A bare name is checked for its kind before it is evaluated; a longer expression is not.
    if (isPlainName(item.operand) && !variableOf(context, item)) return std::nullopt;
    if (item.form == Form::Text) {
        auto text = readPart(context, item.operand, expandTextArgument);
        // Pads with spaces or cuts, so that the field has its exact width.
        if (text) text->resize(item.length, ' ');
        return text;
    }
    const auto number = readPart(context, item.operand, evalExpression);
    if (!number) return std::nullopt;
    std::string bytes = isDouble(item) ? ByteWriter().writeAt<double>(0, number::toDouble(*number)).take()
                                       : ByteWriter().i64(number::toInt64(*number)).take();
    // Cutting must come before the reversal, as the low bytes are in front: 258^2 becomes 02 01,
    // then 01 02. Higher bytes are dropped without an error, so 70000#2 writes 4464.
    bytes.resize(item.length);
    if (item.form == Form::Big) std::ranges::reverse(bytes);
    return bytes;
}

bool storeBinaryItem(InterpreterContext& context, const BinaryItem& item, std::string_view bytes) {
    // A literal has no variable to receive bytes, so it is refused as a target.
    const auto variable = item.form == Form::Literal ? failWith(kBadItem) : variableOf(context, item);
    return variable &&
           assignVariable(context, *variable,
                          item.form == Form::Text ? Value(std::string(bytes)) : Value(numberOf(item, bytes)));
}

}  // namespace tuvak::inline commands
