#include <algorithm>

#include "commands/program/program_statements.h"
#include "interp/expressions.h"
#include "interp/program/run_loop.h"
#include "interp/references.h"
#include "interp/scanner.h"
#include "interp/variable_objects.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "runtime/number_text.h"
#include "screen/text_metrics.h"
#include "screen/text_window.h"

namespace tuvak::inline commands {
namespace {

/// ;text
[[nodiscard]] Action printRestOfLine(InterpreterContext& context) {
    context.line.prescanStatement();
    if (context.aborted() || writeTextLine(context, context.line.rest()) == Action::Failed) return Action::Failed;
    return Action::NextLine;
}

std::optional<std::string> scanSeparators(InterpreterContext& context) {
    constexpr int kControlQuote = 4;
    context.line.accept(',');
    const int quote = context.line.skipBlanks();
    if (!isQuote(quote) && quote != '.' && quote != kControlQuote) {
        raiseRuntimeError(Error::BadArgumentSyntax);
        return std::nullopt;
    }
    return scanQuotedRun(context, context.line.nextChar());
}

/// Takes the text up to the separator, and the separator too. Blanks in a row are one separator.
std::string_view takePiece(std::string_view& text, std::string_view separator) {
    while (separator == " " && text.starts_with(' ')) text.remove_prefix(1);
    const std::size_t end = isTokenAt(separator, 0) ? text.find(separator) : findOutsideTokens(text, separator);
    const std::string_view piece = text.substr(0, end);
    text.remove_prefix(std::min(piece.size() + separator.size(), text.size()));
    return piece;
}

/// The mark of a target, before or behind its name: "#" for a number, "?" for a flag, 0 for a text.
char scanTargetMark(StatementLine& line) {
    const int mark = line.peek();
    return mark == '#' || mark == '?' ? static_cast<char>(line.nextChar()) : '\0';
}

Value convertPiece(std::string_view piece, char mark) {
    constexpr int kAnyNumberOfDigits = kDigitsPerLimb * kMaxLimbCount;
    if (mark == '#') {
        const TypedNumber typed = numberCheck(piece, kAnyNumberOfDigits, kDecimalsAsTyped);
        return typed.fault == TypedNumber::Fault::None ? typed.value : NumericValue();
    }
    if (mark == '?') return startsWithNoCase(piece, "y") || startsWithNoCase(piece, "a");
    return std::string(piece);
}

/// .test text "separators" targets: target k ends at separator k, and the last separator serves for all further ones.
[[nodiscard]] Action splitTextToVariables(InterpreterContext& context) {
    StatementLine& line = context.line;
    const std::optional<std::string> source = expandTextArgument(context);
    const std::optional<std::string> separators = source ? scanSeparators(context) : std::nullopt;
    if (!separators) return Action::Failed;
    context.variables.setNumber(SystemVariable::Strlen, 0);

    std::string_view rest = *source;
    line.accept(',');
    for (std::string_view unused = *separators; statementRest(context); line.accept(',')) {
        char mark = scanTargetMark(line);
        const std::optional<VariableReference> target = parseNameArgument(context);
        if (!target) return Action::Failed;
        if (!mark) mark = scanTargetMark(line);
        const Variable* variable = findVariable(context, *target);
        if (variable && variable->kind == VariableKind::Table && target->isWholeVariable()) {
            return fail(Error::TableVariableAsTarget);
        }
        const std::string_view separator = unused.substr(0, characterOffset(unused, 1));
        if (separator.size() < unused.size()) unused.remove_prefix(separator.size());
        if (!assignVariable(context, *target, convertPiece(takePiece(rest, separator), mark))) return Action::Failed;
    }
    return Action::Continue;
}

/// .size text [, width[#]]: how much room a text takes, or how much of it fits into so many cells (with "#": pixels).
[[nodiscard]] Action measure(InterpreterContext& context) {
    constexpr int kTenths = 10;
    constexpr int kTagLength = 5;
    std::optional<std::string> text = expandTextArgument(context);
    if (!text) return Action::Failed;
    const TextWindow& window = currentTextWindow();
    int limit = 0;
    if (context.line.accept(',')) {
        const std::optional<IntArgument> width = evalIntExpression(context);
        if (!width) return Action::Failed;
        const int count = std::abs(std::clamp<int>(width->value, -INT16_MAX, INT16_MAX));
        limit = count * (context.line.accept('#') || width->value < 0 ? kTenths : window.cell.width);
    }
    expandCodeTags(*text);
    const TextExtent extent = measureText(*text, window.style.text, limit);

    // The length is that of the text as the program has it, where a colour is a tag and not a code.
    const std::string_view fitted = std::string_view(*text).substr(0, extent.fittedLength);
    const auto codes = (fitted.size() - withoutAttributeCodes(fitted).size()) / kAttributeCodeSize;
    const auto length = fitted.size() + codes * (kTagLength - kAttributeCodeSize);

    Variables& variables = context.variables;
    variables.setNumber(SystemVariable::Strlen, limit ? static_cast<int>(length) : extent.width / kTenths);
    variables.setNumber(SystemVariable::Stav, extent.width / kTenths);
    variables.setNumber(SystemVariable::Filerr, extent.height() / kTenths);
    variables.setNumber(SystemVariable::Exstat, extent.ascent / kTenths);
    variables.setNumber(SystemVariable::Poc1, extent.visibleCharacters);
    variables.setNumber(SystemVariable::Symtyp, extent.descent / kTenths);
    return Action::Continue;
}

/// .find file, text: reads the lines of a memory file up to the next one that holds the text.
[[nodiscard]] Action findLine(InterpreterContext& context) {
    Symbol* name = readVariableName(context);
    context.line.accept(',');
    const std::optional<std::string> wanted = name ? expandTextArgument(context) : std::nullopt;
    if (!wanted) return Action::Failed;
    const Variable* variable = context.variables.findVariable(*name);
    MemoryFile* file = variable ? variable->objectAs<MemoryFile>() : nullptr;
    if (!file) return fail(Error::UndefinedVariable);

    std::size_t lineStart = 0;
    std::size_t column = 0;
    while (column == 0) {
        lineStart = file->position;
        const std::optional<std::string_view> line = file->readLine();
        if (!line) break;
        column = findSubstringCoded(*wanted, *line);
        if (column != 0) lineStart += characterOffset(*line, column - 1);
    }
    // $strlen is a place in the bytes of the file, $filerr a column counted in characters.
    context.variables.setNumber(SystemVariable::Strlen, static_cast<std::int64_t>(column ? lineStart + 1 : 0));
    context.variables.setNumber(SystemVariable::Filerr, static_cast<std::int64_t>(column));
    context.variables.setNumber(SystemVariable::Exstat, static_cast<std::int64_t>(file->lineNumber));
    return Action::Continue;
}

}  // namespace

void registerTextStatements(StatementRegistry& statements) {
    statements.add(";", printRestOfLine);
    statements.add(".;", [](InterpreterContext&) { return Action::NextLine; });
    statements.add({".test", ".parse"}, splitTextToVariables);
    statements.add(".size", measure);
    statements.add(".find", findLine);
}

}  // namespace tuvak::inline commands
