/*
 * Turns the names in a statement into references and reads or stores values through them. A
 * reference keeps the symbol and the serial of the array or record it came from, not a pointer, so
 * element and field accesses look the variable up again and compare serials first. Errors are
 * recorded in the run state and the code runs on after raising one, which is why results are
 * checked against the abort state before they are handed out. The last functions apply ranges to
 * texts and memory files, where taking a block also moves the file's read position.
 */
#include "interp/references.h"

#include <algorithm>

#include "interp/expressions.h"
#include "interp/scanner.h"
#include "interp/syntax/prepared_form.h"
#include "interp/trace.h"
#include "interp/variable_objects.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"

namespace tuvak::inline interp {
namespace {

/// The variable whose array or record a reference was made from; null, with the error, if that is gone.
Variable* findOwner(InterpreterContext& context, const VariableReference& reference) {
    // The name may meanwhile stand for another array or record. An element number or field id
    // means something only for the object that gave it, so a different serial counts as an
    // undefined variable.
    Variable* variable = context.variables.findVariable(*reference.symbol);
    if (variable && variable->object && variable->object->serial() == reference.objectSerial) return variable;
    raiseRuntimeError(Error::UndefinedVariable);
    return nullptr;
}

// After the error for a field without a value, the empty text is still returned; readValue
// discards it because the run is then aborted.
std::optional<Value> readField(RecordAccess& record, const RecordField& field) {
    if (field.valueClass == FieldClass::Number) return record.readNumber(field);
    if (field.valueClass == FieldClass::Other) raiseRuntimeError(Error::WrongVariableKind);
    std::string text;
    if (!aborted()) record.appendText(field, text);
    return text;
}

// Does no bounds check: the element number was worked out for this same array, which findOwner has
// confirmed by its serial. The variable must be an array, and one of neither numbers nor texts is
// taken to hold flags.
Value readElement(const Variable& variable, std::size_t element) {
    const auto& array = static_cast<const Array&>(*variable.object);
    if (variable.kind == VariableKind::NumberArray) return array.numbers[element];
    if (variable.kind == VariableKind::TextArray) return array.texts[element];
    return array.flags[element];
}

// A memory file is the one object that has a value as a whole. For an array or record the value
// returned after the error is a mere filler that readValue drops.
std::optional<Value> readWhole(const Variable& variable) {
    if (variable.kind == VariableKind::MemoryFile) return variable.objectAs<MemoryFile>()->bytes;
    if (variable.object) raiseRuntimeError(variable.isArray() ? Error::BadArrayIndex : Error::WrongVariableKind);
    return valueOf(variable);
}

template <typename Wanted>
std::optional<Wanted> readAs(InterpreterContext& context, const VariableReference& reference) {
    auto value = readValue(context, reference);
    if (!value) return std::nullopt;
    // Moving out is harmless here, since the value is this function's own.
    if (auto* wanted = std::get_if<Wanted>(&*value)) return std::move(*wanted);
    raiseRuntimeError(Error::WrongVariableKind);
    return std::nullopt;
}

// The kind of the value, not that of the field, picks the write call; a flag fits no field. Only
// memos get their line ends converted, because the record expects CR LF there.
[[nodiscard]] bool writeField(RecordAccess& record, const RecordField& field, const Value& value) {
    if (const auto* number = std::get_if<NumericValue>(&value)) return record.writeNumber(field, *number);
    if (const auto* text = std::get_if<std::string>(&value)) {
        return record.writeText(field, field.valueClass == FieldClass::Memo ? withLineEnds(*text) : *text);
    }
    raiseRuntimeError(Error::WrongVariableKind);
    return false;
}

[[nodiscard]] bool writeElement(InterpreterContext& context, Variable& variable, std::size_t element,
                                const Value& value) {
    auto& array = static_cast<Array&>(*variable.object);
    if (variable.kind == VariableKind::NumberArray && std::holds_alternative<NumericValue>(value)) {
        array.numbers[element] = std::get<NumericValue>(value);
    } else if (variable.kind == VariableKind::TextArray && std::holds_alternative<std::string>(value)) {
        // Cuts the text to the room of an element: with a textRoom of 5, "abcdefg" is stored as
        // "abcde".
        array.texts[element].assign(std::get<std::string>(value), 0, array.textRoom);
    } else if (variable.kind == VariableKind::FlagArray && std::holds_alternative<bool>(value)) {
        array.flags[element] = std::get<bool>(value);
    } else {
        raiseRuntimeError(Error::WrongVariableKind);
    }
    return !context.aborted();
}

// Call this only after a successful store to an element or field: it uses the variable's object
// unchecked and takes a reference without a field to have an element.
void traceStoredPart(const Variable& variable, const VariableReference& reference, const Value& value) {
    std::string name = reference.name();
    if (reference.field) {
        name += '.' + recordOf(variable).describe(*reference.field).name;
        if (reference.field->element != 0) name += '[' + std::to_string(reference.field->element) + ']';
    } else {
        name += '[' + static_cast<const Array&>(*variable.object).indexesOf(*reference.element) + ']';
    }
    traceDetail(TraceDetail::Value, describeAssignment(name, value));
}

std::optional<VariableReference> readPlace(InterpreterContext& context, Error missingName) {
    const int first = context.line.skipBlanks();
    if (first == 0 || (context.settings().language.identifierLexer && !startsIdentifier(first)))
        raiseRuntimeError(missingName);
    std::optional<VariableReference> reference;
    leaveToRunState(withParsed<Place>(
        context, Grammar::Place,
        [](Parser& parser) -> std::unique_ptr<Node> { return std::make_unique<Place>(parser.parsePlace().place); },
        [&](const Place& place) { reference = place.resolve(context); }));
    return context.aborted() ? std::nullopt : reference;
}

}  // namespace

Variable* requireVariable(InterpreterContext& context, Symbol& symbol) {
    Variable* variable = context.variables.findVariable(symbol);
    if (variable && !variable->isUnset()) return variable;
    raiseRuntimeError(Error::UndefinedVariable);
    return nullptr;
}

std::optional<VariableReference> parseNameArgument(InterpreterContext& context) {
    auto reference = readPlace(context, Error::VariableNameExpected);
    // A "[" still unread here indexed neither an array nor a field. For a name to be assigned that
    // is an error, while readVariableReference leaves it to its caller, for instance as the start
    // of a range.
    if (!reference || context.line.peek() != '[') return reference;
    raiseRuntimeError(Error::BadArrayIndex);
    return std::nullopt;
}

std::optional<VariableReference> readVariableReference(InterpreterContext& context) {
    auto reference = readPlace(context, Error::BadNumber);
    return reference && requireVariable(context, *reference->symbol) ? reference : std::nullopt;
}

Symbol* readVariableName(InterpreterContext& context) {
    if (!statementRest(context)) raiseRuntimeError(Error::VariableNameExpected);
    Symbol* symbol = nullptr;
    leaveToRunState(withParsed<Place>(
        context, Grammar::Name,
        [](Parser& parser) -> std::unique_ptr<Node> { return std::make_unique<Place>(parser.parseName()); },
        [&](const Place& place) { symbol = place.resolveName(context); }));
    return context.aborted() ? nullptr : symbol;
}

// Unlike findOwner this does not compare serials, so the variable may hold another object than the
// one the reference was made from.
Variable* findVariable(InterpreterContext& context, const VariableReference& reference) {
    return context.variables.findVariable(*reference.symbol);
}

std::optional<Value> readValue(InterpreterContext& context, const VariableReference& reference) {
    const Variable* variable =
        reference.isWholeVariable() ? requireVariable(context, *reference.symbol) : findOwner(context, reference);
    if (!variable) return std::nullopt;
    auto value = reference.field     ? readField(recordOf(*variable), *reference.field)
                 : reference.element ? readElement(*variable, *reference.element)
                                     : readWhole(*variable);
    // The helpers return something even after raising an error; this keeps such fillers from
    // reaching the caller.
    if (context.aborted()) value.reset();
    return value;
}

std::optional<NumericValue> readNumber(InterpreterContext& context, const VariableReference& reference) {
    // Fields bypass readAs, which would refuse a text field, whereas the record reads a text as a
    // number.
    if (!reference.field) return readAs<NumericValue>(context, reference);
    const Variable* variable = findOwner(context, reference);
    if (!variable) return std::nullopt;
    const NumericValue value = recordOf(*variable).readNumber(*reference.field);
    if (context.aborted()) return std::nullopt;
    return value;
}

std::optional<std::string> readText(InterpreterContext& context, const VariableReference& reference) {
    return readAs<std::string>(context, reference);
}

std::optional<bool> readFlag(InterpreterContext& context, const VariableReference& reference) {
    return readAs<bool>(context, reference);
}

// Only a whole variable can come into being here; an element or field needs its owner to exist
// still. The value is not moved into the part, as the trace shows it afterwards.
bool assignVariable(InterpreterContext& context, const VariableReference& reference, Value value) {
    if (reference.isWholeVariable()) return context.variables.assignVariable(*reference.symbol, std::move(value));
    Variable* variable = findOwner(context, reference);
    if (!variable) return false;
    const bool stored = reference.field ? writeField(recordOf(*variable), *reference.field, value)
                                        : writeElement(context, *variable, *reference.element, value);
    if (stored && tracingDetails()) traceStoredPart(*variable, reference, value);
    return stored;
}

std::optional<BoundField> findFieldByName(Variables& variables, std::string_view name) {
    const std::size_t firstDot = name.find('.');
    if (firstDot == std::string_view::npos) return std::nullopt;
    const Variable* variable = variables.findVariable(toLowerCz(name.substr(0, firstDot)));
    if (!variable || !variable->isRecord()) return std::nullopt;
    const std::size_t lastDot = name.rfind('.');
    // In "a.b.c" the dots are at 1 and 3, giving the qualifier "b"; in "a.c" both searches find
    // the same dot and the qualifier stays empty.
    const auto qualifier = lastDot == firstDot ? "" : name.substr(firstDot + 1, lastDot - firstDot - 1);
    const auto field = recordOf(*variable).findField(qualifier, name.substr(lastDot + 1));
    if (!field) return std::nullopt;
    return BoundField{&recordOf(*variable), *field};
}

std::optional<CharRange> parseCharRange(InterpreterContext& context, std::size_t length) {
    const Range range = Parser(context).parseRange();
    return context.aborted() ? std::nullopt : range.overCharacters(context, length);
}

std::optional<BlockRange> parseBlockRange(InterpreterContext& context, const MemoryFile& file) {
    const Range range = Parser(context).parseRange();
    return context.aborted() ? std::nullopt : range.overLines(context, file);
}

// The result points into the file's bytes, so use it before they change.
std::string_view takeBlockRange(MemoryFile& file, const BlockRange& range) {
    const std::string_view bytes = file.bytes;
    if (range.mode == BlockRange::Mode::Bytes) {
        // A first byte of 0 means the read position. With 10 bytes, first 4 and second 3, the part
        // covers offsets 3 to 5 and the position becomes 6. A start behind the end gives an empty
        // part.
        const std::size_t start = std::min(range.first == 0 ? file.position : range.first - 1, bytes.size());
        const std::string_view part = bytes.substr(start, range.second);
        file.position = start + part.size();
        // Keeps the line number in step with the new position, since later line ranges count from
        // it. A line that is only partly passed does not count.
        file.lineNumber = static_cast<std::size_t>(std::ranges::count(bytes.substr(0, file.position), '\n'));
        return part;
    }
    const auto skipTo = [&](std::size_t lineNumber) {
        while (file.lineNumber < lineNumber && file.readLine()) continue;
    };
    if (range.mode == BlockRange::Mode::Lines) {
        // Reading goes on from the current place if it can. It starts over when the first wanted
        // line has already been passed, as with line number 5 and first 5, or when the position is
        // inside a line, whose rest would otherwise count as a full one.
        if (file.lineNumber >= range.first || (file.position > 0 && bytes[file.position - 1] != '\n')) file.rewind();
        skipTo(range.first - 1);
    }
    const std::size_t start = std::min(file.position, bytes.size());
    skipTo(range.mode == BlockRange::Mode::Lines ? range.second : file.lineNumber + range.second);
    return bytes.substr(start, file.position - start);
}

}  // namespace tuvak::inline interp
