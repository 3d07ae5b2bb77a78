#include "interp/substitution.h"

#include <algorithm>

#include "interp/expressions.h"
#include "interp/flow.h"
#include "interp/functions.h"
#include "interp/line_source.h"
#include "interp/scanner.h"
#include "interp/syntax/parser.h"
#include "interp/value_format.h"
#include "interp/variable_objects.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/messages.h"
#include "runtime/scoped.h"

namespace tuvak::inline interp {
namespace {

constexpr int kMessageVariable = 148;
constexpr int kMessageUndefinedOrBadFormat = 117;

/// How often a substituted value may itself begin with a form.
constexpr int kMaxRepetitions = 1000;

/// What a form names, before it is formatted.
struct Subject {
    Value value;
    /// A field is formatted by its record.
    std::optional<BoundField> field;
};

std::string joinedByBlanks(std::string_view lines) {
    MemoryFile file{std::string(lines)};
    std::string text;
    while (const auto line = file.readLine()) {
        if (file.lineNumber > 1) text += ' ';
        text += *line;
    }
    return text;
}

/// The lines of a range, or else those from the read position on, which stays.
std::optional<Subject> readLines(InterpreterContext& context, MemoryFile& file) {
    const ScopedValue position(file.position, file.position);
    const ScopedValue lineNumber(file.lineNumber, file.lineNumber);
    const auto range = context.line.peek() == '[' ? parseBlockRange(context, file)
                                                  : BlockRange{BlockRange::Mode::Bytes, 0, file.bytes.size()};
    if (!range) return std::nullopt;
    return Subject{joinedByBlanks(takeBlockRange(file, *range))};
}

std::optional<Subject> readReferred(InterpreterContext& context, const VariableReference& reference,
                                    Variable& variable) {
    if (reference.field && reference.field->valueClass == FieldClass::Other) raiseRuntimeError(Error::ItemNotPrintable);
    if (auto* file = variable.objectAs<MemoryFile>()) return readLines(context, *file);
    if (context.aborted() || (variable.object && reference.isWholeVariable())) return std::nullopt;
    auto value = readValue(context, reference);
    if (!value) return std::nullopt;
    if (!reference.field) return Subject{std::move(*value)};
    if (reference.field->valueClass != FieldClass::Memo) {
        return Subject{std::move(*value), BoundField{&recordOf(variable), *reference.field}};
    }
    MemoryFile memo(std::get<std::string>(std::move(*value)));
    return readLines(context, memo);
}

std::optional<Subject> readComputed(InterpreterContext& context, std::size_t start, bool isText) {
    context.line.seek(start);
    if (isText) {
        auto text = expandTextArgument(context);
        return text ? std::optional(Subject{std::move(*text)}) : std::nullopt;
    }
    const auto number = evalExpression(context);
    return number ? std::optional(Subject{*number}) : std::nullopt;
}

/// The length of the name in small letters that the rest of the line begins with, where a closing apostrophe follows
/// it at once; 0 for a rest that holds any other form.
std::size_t plainNameLength(std::string_view rest) {
    const std::size_t end = rest.find('\'');
    const auto isPlain = [](char c) { return (c >= 'a' && c <= 'z') || isDigit(c) || c == '_'; };
    if (end == 0 || end == std::string_view::npos || rest[0] < 'a' || rest[0] > 'z' ||
        !std::ranges::all_of(rest.substr(0, end), isPlain)) {
        return 0;
    }
    return end;
}

/// A form that holds only a name in small letters, as most forms do, names the place that the parser would find: the
/// symbol of that name with nothing behind it. Nothing for any other form.
std::optional<Place> readPlainName(InterpreterContext& context) {
    StatementLine& line = context.line;
    const std::size_t end = plainNameLength(line.rest());
    if (end == 0) return std::nullopt;
    Place place;
    place.symbol = &context.variables.intern(line.rest().substr(0, end));
    line.seek(line.position() + end);
    return place;
}

/// What evaluateForm gives for a form of only a name in small letters that a plain number, text or flag variable
/// has, read without parsing; the scan then stands behind the closing apostrophe. Nothing for any other form, or for
/// a variable that is looked up in another way, and the scan stays.
std::optional<std::string> readPlainVariable(InterpreterContext& context) {
    StatementLine& line = context.line;
    const std::size_t end = plainNameLength(line.rest());
    if (end == 0) return std::nullopt;
    const Variable* variable = context.formNames.symbolOf(context.variables, line.rest().substr(0, end)).innermost;
    if (!variable || variable->computed || variable->object || variable->isUnset()) return std::nullopt;
    std::optional<std::string> text;
    switch (variable->kind) {
        case VariableKind::Number: text = formatPlainValue(variable->number, {}); break;
        case VariableKind::Text: text = variable->text; break;
        case VariableKind::Flag: text = formatPlainValue(variable->flag == Flag::Yes, {}); break;
        default: return std::nullopt;
    }
    line.seek(line.position() + end + 1);
    return text;
}

std::optional<Subject> readSubject(InterpreterContext& context) {
    StatementLine& line = context.line;
    const std::size_t start = line.position();
    if (line.peek() == '(') return readComputed(context, start, false);
    if (!startsIdentifier(line.peek())) return std::nullopt;

    std::optional<Place> plain = readPlainName(context);
    const Place place = plain ? std::move(*plain) : Parser(context).parsePlace().place;
    if (context.aborted() || place.fault) return std::nullopt;
    if (line.peek() == '(') {
        const BuiltinFunction* function = lookupBuiltinFunction(place.symbol->name);
        return readComputed(context, start, function && function->yieldsText);
    }
    const auto reference = place.resolve(context);
    Variable* variable = reference ? findVariable(context, *reference) : nullptr;
    if (!variable || variable->isUnset()) return std::nullopt;
    auto subject = readReferred(context, *reference, *variable);
    if (const int next = line.peek(); subject && (next == '+' || next == '-' || next == '*' || next == '/')) {
        return readComputed(context, start, std::holds_alternative<std::string>(subject->value));
    }
    return subject;
}

[[nodiscard]] bool cutToRange(InterpreterContext& context, Subject& subject) {
    std::string text;
    if (subject.field && !std::holds_alternative<std::string>(subject.value)) {
        subject.field->record->appendFormatted(subject.field->field, 0, text);
    } else {
        text = formatPlainValue(subject.value, {});
    }
    const auto range = parseCharRange(context, characterCount(text));
    if (!range) return false;
    const std::size_t start = characterOffset(text, range->start);
    subject = {text.substr(start, characterOffset(text, range->end) - start)};
    return true;
}

std::string formatSubject(const Subject& subject, const ValueFormat& format) {
    const bool isText = std::holds_alternative<std::string>(subject.value);
    const auto* number = std::get_if<NumericValue>(&subject.value);
    std::string text;
    if (subject.field && format.wholeList && subject.field->record->appendCodeList(subject.field->field, text)) {
        return text;
    }
    if (!subject.field || format.hexadecimal || (format.zeroFiller && number && number->isZero())) {
        text = formatPlainValue(subject.value, format);
    } else {
        subject.field->record->appendFormatted(subject.field->field, isText ? 0 : format.widthCode(), text);
    }
    // Without a width or an alignment there is nothing to lay out.
    const bool laidOut = format.width != 0 || format.alignment != ValueFormat::Alignment::None;
    if (laidOut && (!std::holds_alternative<bool>(subject.value) || text.size() > 1)) layOut(text, format);
    // A number is never cut: that would show another number.
    if (isText && format.width != 0 && displayWidth(text) > format.width) {
        std::size_t end = 0;
        for (std::size_t shown = 0; shown < format.width && end < text.size(); end += codedSizeAt(text, end)) {
            if (!isAttributeCodeAt(text, end)) ++shown;
        }
        text.resize(end);
    }
    return text;
}

/// Reads a form from behind its opening apostrophe to behind its closing one.
std::optional<std::string> evaluateForm(InterpreterContext& context) {
    StatementLine& line = context.line;
    auto subject = readSubject(context);
    if (!subject || (line.peek() == '[' && !cutToRange(context, *subject))) return std::nullopt;
    const auto format = line.accept('%') ? scanValueFormat(context) : ValueFormat();
    if (!format || line.nextChar() != '\'' || context.aborted()) return std::nullopt;
    return formatSubject(*subject, *format);
}

/// A value that begins with "<*" opens a comment, which may go on over further lines.
void removeComment(InterpreterContext& context, std::size_t start) {
    StatementLine& line = context.line;
    line.seek(start + 2);
    while (!context.aborted() && (line.peek() != '*' || line.peekAfter() != '>')) {
        if (isTokenAt(line.text(), line.position())) {
            line.seek(line.position() + kTokenSize);
        } else if (!line.atEnd()) {
            line.nextChar();
        } else if (!context.flow || !appendNextProgramLine(context)) {
            raiseRuntimeError(Error::ProtectedVariable);
        }
    }
    if (!context.aborted()) line.replace(start, line.position() + 2 - start, {});
}

/// Puts the value of the form that begins at `start` in its place; the form ends at the scan position.
void putValue(InterpreterContext& context, StatementLine& line, std::size_t start, std::string_view value) {
    line.replace(start, line.position() - start, value);
    line.markSubstituted(context.settings().language.repeatedSubstitution ? start : start + value.size());
}

/// Substitutes the form at the scan position, or leaves its apostrophe a plain character and answers false.
[[nodiscard]] bool substituteForm(InterpreterContext& context) {
    StatementLine& line = context.line;
    const std::size_t start = line.position();
    const OnExit restorePosition([&] { line.seek(start); });
    if (line.rest().starts_with("''")) {
        line.markSubstituted(start + 2);
        return true;
    }
    // Nothing inside a form is substituted.
    line.markSubstituted(line.length());
    line.seek(start + 1);
    auto value = readPlainVariable(context);
    if (!value) value = evaluateForm(context);
    line.markSubstituted(start + 1);
    if (value && line.length() + value->size() > kMaxLineLength) raiseRuntimeError(Error::OutOfMemory);
    if (!value || context.aborted()) return false;

    // The last backslash of a path must not take the meaning from the closing quote.
    if (context.settings().language.identifierLexer && line.rest().starts_with('"')) {
        const std::size_t backslashes = value->size() - (value->find_last_not_of('\\') + 1);
        if (backslashes % 2 != 0) *value += '\\';
    }
    putValue(context, line, start, *value);
    if (value->starts_with("<*")) removeComment(context, start);
    return true;
}

[[nodiscard]] bool atPendingForm(const StatementLine& line) {
    return line.rest().starts_with('\'') && line.position() >= line.substitutedEnd();
}

/// Substitutes until the character at the scan position is a plain one.
[[nodiscard]] bool substituteForms(InterpreterContext& context) {
    for (int count = 0; atPendingForm(context.line); ++count) {
        if (count == kMaxRepetitions || !substituteForm(context)) return false;
    }
    return true;
}

}  // namespace

std::string formatSubstitutedValue(const Value& value, const ValueFormat& format) {
    return formatSubject({value}, format);
}

Symbol& FormNames::symbolOf(Variables& variables, std::string_view name) {
    for (const Kept& kept : kept_) {
        if (kept.symbol && kept.name == name) return *kept.symbol;
    }
    Kept& taken = kept_[next_];
    next_ = (next_ + 1) % kKept;
    taken.name = name;
    taken.symbol = &variables.intern(name);
    return *taken.symbol;
}

void substituteApostrophes(InterpreterContext& context) {
    if (substituteForms(context) || context.aborted()) return;
    const std::string_view form = context.line.rest().substr(1);
    const std::string name(form.substr(0, form.find('\'')));
    writeErrorText(msgTextPadded(kMessageVariable) + name + msgText(kMessageUndefinedOrBadFormat));
    raiseRuntimeError(Error::UndefinedVariable);
}

bool substitutePlainForm(InterpreterContext& context, std::size_t at) {
    StatementLine& line = context.line;
    if (!context.settings().language.substitution || context.aborted() || at < line.substitutedEnd() ||
        at >= line.length() || line.text()[at] != '\'') {
        return false;
    }
    const std::size_t start = line.position();
    line.seek(at + 1);
    const auto value = readPlainVariable(context);
    // What the full substitution would report, or treat further, it is left to.
    const bool plain = value && line.length() + value->size() <= kMaxLineLength && !value->starts_with("<*") &&
                       !(context.settings().language.identifierLexer && line.rest().starts_with('"'));
    if (plain) putValue(context, line, at, *value);
    line.seek(start);
    return plain;
}

bool substituteInText(InterpreterContext& context, std::string& text) {
    if (!context.settings().language.substitution || text.find('\'') == std::string::npos) return true;
    StatementLine& line = context.line;
    const ScopedValue interrupted(line, StatementLine(context));
    line.load(text);
    while (!line.atEnd()) {
        if (!substituteForms(context)) return false;
        const bool escaped = line.rest().starts_with("\\'") && context.settings().language.identifierLexer &&
                             std::ranges::count(line.since(0), '"') % 2 != 0;
        line.seek(line.position() + (escaped ? 2 : codedSizeAt(line.text(), line.position())));
    }
    text = line.text();
    return true;
}

}  // namespace tuvak::inline interp
