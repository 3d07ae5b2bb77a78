// Names of variables, with their indexes, members and ranges.

#include <algorithm>

#include "interp/scanner.h"
#include "interp/syntax/parser.h"
#include "interp/trace.h"
#include "interp/variable_objects.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"

namespace tuvak::inline interp {
namespace {

// A leading "#" counts towards this, since scanMemberName() returns it as part of the name.
constexpr std::size_t kMaxQualifierLength = 8;
// A least width, not a limit: 7 is written as "007", while 1234 keeps its four digits.
constexpr std::size_t kNameIndexDigits = 3;

// Turns 1-based indexes into a 0-based offset in which the last index runs fastest: with bounds 3
// and 4, the indexes 2 and 3 give first 1, then 1 * 4 + 3 - 1 = 6. A null array or a wrong number
// of indexes raises the error before any index is evaluated.
std::optional<std::size_t> arrayElement(InterpreterContext& context, const std::vector<IntegerPtr>& indexes,
                                        const Array* array) {
    std::size_t element = 0;
    bool valid = array && array->bounds.size() == indexes.size();
    for (std::size_t dimension = 0; valid && dimension < indexes.size(); ++dimension) {
        const int index = indexes[dimension]->evaluate(context);
        valid = index >= 1 && static_cast<std::size_t>(index) <= array->bounds[dimension];
        // An index of 0 may wrap this around, but `valid` is false by then and the result is
        // dropped.
        element = element * array->bounds[dimension] + static_cast<std::size_t>(index) - 1;
    }
    if (valid) return element;
    raiseRuntimeError(Error::BadArrayIndex);
    return std::nullopt;
}

PlaceClass classOf(const Place& place, const Variable* variable) {
    if (!variable || place.fault) return PlaceClass::Undefined;
    if (place.field) {
        // Looked up by the numeric value of `valueClass`, so the order here has to follow that of
        // FieldClass.
        constexpr PlaceClass kOfField[] = {PlaceClass::Number, PlaceClass::Text, PlaceClass::Lines, PlaceClass::Other};
        return kOfField[static_cast<std::size_t>(place.field->valueClass)];
    }
    switch (variable->kind) {
        case VariableKind::Flag:
        case VariableKind::FlagArray: return PlaceClass::Flag;
        case VariableKind::Text:
        case VariableKind::TextArray: return PlaceClass::Text;
        case VariableKind::Number:
        case VariableKind::NumberArray: return PlaceClass::Number;
        case VariableKind::MemoryFile: return PlaceClass::Lines;
        default: return PlaceClass::Other;
    }
}

[[nodiscard]] bool startsMember(int character) {
    return isAsciiLetter(character) || character == '_' || character == '#' || character == '$' ||
           isNationalLetter(character);
}

/// The name of a field may begin with "#".
std::string scanMemberName(InterpreterContext& context) {
    StatementLine& line = context.line;
    std::string name = line.accept('#') ? "#" : "";
    // A leading national letter bypasses the identifier scan; the loop below takes such letters
    // wherever they come, with the identifier characters between them.
    if (!isNationalLetter(line.peek())) name += scanIdentifierKeepCase(context).value_or("");
    const std::size_t start = line.position();
    while (continuesIdentifier(line.peek()) || isNationalLetter(line.peek())) line.nextChar();
    return name += line.since(start);
}

/// Steps over "\member" parts of a path in a grouped record.
void skipGroupPath(InterpreterContext& context) {
    StatementLine& line = context.line;
    while (line.peek() == '\\' && isLetter(static_cast<char>(line.peekAfter()))) {
        line.nextChar();
        scanMemberName(context);
    }
}

/// ".or." and its kin, which may follow a name without a blank.
[[nodiscard]] bool atConnector(std::string_view rest) {
    // To atMember() the ".o" of "x.or.y" looks like the start of a member, so its callers need
    // this second test.
    constexpr std::string_view kConnectors[] = {".or.", ".or ", ".and.", ".and "};
    return std::ranges::any_of(kConnectors, [&](std::string_view word) { return startsWithNoCase(rest, word); });
}

[[nodiscard]] bool atMember(StatementLine& line) { return line.peek() == '.' && startsMember(line.peekAfter()); }

std::size_t clampToSize(int value, std::size_t limit) {
    // Negative values become 0 before the cast; cast first, -1 would turn into a huge number and
    // come out as `limit`.
    return std::min(static_cast<std::size_t>(std::max(value, 0)), limit);
}

/// In a grouped record the name may go on as "group\member". Anywhere else a backslash is not part of it.
std::optional<RecordField> findAlongPath(InterpreterContext& context, RecordAccess& record, std::string_view qualifier,
                                         const std::string& name) {
    // The longest path is tried first. If the record has no such field, the scan returns to the
    // end of the first name, so that the backslash is left to whatever is read next.
    StatementLine& line = context.line;
    const std::size_t nameEnd = line.position();
    std::string path = name;
    while (line.peek() == '\\' && isLetter(static_cast<char>(line.peekAfter()))) {
        line.nextChar();
        path += '\\' + scanMemberName(context);
    }
    if (const auto field = record.findField(qualifier, path); field || path == name) return field;
    line.seek(nameEnd);
    return record.findField(qualifier, name);
}

/// Shows the debugger what a field holds before the statement that names it runs.
void traceField(std::string text, RecordAccess& record, const RecordField& field) {
    if (!tracingDetails() || field.valueClass == FieldClass::Other) return;
    record.appendFormatted(field, 0, text += '=');
    traceDetail(TraceDetail::Value, text);
}

}  // namespace

// Builds the name of the variable meant: "a" with the indexes 5 and 12 becomes "a005012". The
// padding keeps 1 and 12 ("001012") apart from 11 and 2 ("011002"). Null after an error.
Symbol* Place::resolveIndexedName(InterpreterContext& context) const {
    std::string name = symbol->name;
    for (const IntegerPtr& node : nameIndexes) {
        const int index = node->evaluate(context);
        if (index < 0) raiseRuntimeError(Error::BadNumber);
        const std::string digits = std::to_string(index);
        name.append(kNameIndexDigits - std::min(digits.size(), kNameIndexDigits), '0');
        name += digits;
    }
    return context.aborted() ? nullptr : &context.variables.intern(name);
}

std::optional<VariableReference> Place::resolve(InterpreterContext& context) const {
    // A plain name, or a field found when the line was parsed.
    if (nameIndexes.empty() && !fault && !fieldIndex && arrayIndexes.empty()) {
        if (context.aborted()) return std::nullopt;
        return VariableReference{symbol, std::nullopt, field, recordSerial};
    }
    VariableReference reference{resolveName(context), std::nullopt, field, recordSerial};
    // An error that the parse put off is raised only here, once the place is really used.
    if (fault) raiseRuntimeError(*fault);
    if (context.aborted()) return std::nullopt;
    if (fieldIndex) {
        // Written to the copy in `reference`, so the place stays as parsed and can be resolved
        // again with another index. Only the lower bound is checked here.
        reference.field->element = fieldIndex->evaluate(context);
        if (reference.field->element < 1) raiseRuntimeError(Error::BadArrayIndex);
    } else if (!arrayIndexes.empty()) {
        const Variable* variable = requireVariable(context, *reference.symbol);
        if (!variable) return std::nullopt;
        // A variable that is no array goes on as null, which arrayElement() reports as a bad
        // index.
        const auto* array = variable->isArray() ? static_cast<const Array*>(variable->object.get()) : nullptr;
        reference.element = arrayElement(context, arrayIndexes, array);
        if (array) reference.objectSerial = array->serial();
    }
    // Raising an error does not leave the function, so this check keeps a reference with a bad
    // element from the caller.
    if (context.aborted()) return std::nullopt;
    return reference;
}

Place Parser::parseName() {
    Place place;
    const auto name = scanIdentifier(context_);
    if (name && name->empty()) raiseRuntimeError(Error::VariableNameExpected);
    if (context_.aborted()) return place;
    place.symbol = &context_.variables.intern(*name);
    // Groups may follow one another: "{1}{2}" fills nameIndexes just as "{1,2}" does.
    while (line_.peek() == '{' && !context_.aborted()) {
        line_.nextChar();
        do place.nameIndexes.push_back(parseInteger());
        while (!context_.aborted() && line_.accept(','));
        leaveToRunState(expect('}', Error::BadNumber));
    }
    return place;
}

// The kind of the variable decides how the text behind the name is read: on an array "[" opens
// indexes, on a record "." or "#" picks a field. For any other variable that is set the scan stays
// where it is, so a "[" behind a text is left for the caller to read as a range.
ParsedPlace Parser::parsePlace(Classify classify) {
    ParsedPlace parsed{parseName()};
    Place& place = parsed.place;
    const int next = line_.peek();
    const bool selects = next == '[' || atMember(line_) || (next == '#' && isAsciiLetter(line_.peekAfter()));
    // Without a selector or Classify::Yes the variable is not looked up, so an undefined name
    // passes here and placeClass stays Undefined.
    if (context_.aborted() || (!selects && classify == Classify::No)) return parsed;

    const Variable* variable = inspect(place);
    if (!variable || variable->isUnset()) {
        // This may be a branch that is not taken, so the error has to wait.
        if (selects && next != '#' && !atConnector(line_.rest())) {
            // The variable may exist by the time the line runs again, so a form with this fault
            // must not be kept.
            reusable_ = false;
            place.fault = Error::UndefinedVariable;
            skipSelectors();
        }
    } else if (variable->isArray() && next == '[') {
        parseArrayIndexes(place);
    } else if (variable->isRecord() && selects && next != '[') {
        parseMember(place, *variable);
    }
    parsed.placeClass = classOf(place, variable);
    return parsed;
}

/// Steps over members, indexes and ranges without understanding them.
void Parser::skipSelectors() {
    // Each round takes one selector, so "[1].b" needs two. The end has to be found exactly,
    // because the parse goes on from there.
    while (!context_.aborted()) {
        const int next = line_.peek();
        if (next == '[' || next == '{') {
            line_.nextChar();
            if (!skipBalanced(context_, next == '[' ? ']' : '}')) raiseRuntimeError(Error::UnknownStatement);
            line_.nextChar();
        } else if (atMember(line_)) {
            line_.nextChar();
            scanMemberName(context_);
            skipGroupPath(context_);
        } else if (next == '#' && isAsciiLetter(line_.peekAfter())) {
            line_.seek(line_.position() + 2);
            while (continuesIdentifier(line_.peek()) || line_.peek() == '$') line_.nextChar();
        } else {
            return;
        }
    }
}

void Parser::parseArrayIndexes(Place& place) {
    line_.nextChar();
    // Colons separate dimensions here, whereas parseRange() reads "2:3" as two ends. The number of
    // indexes is not compared with the bounds until arrayElement().
    do place.arrayIndexes.push_back(parseInteger());
    while (!context_.aborted() && line_.accept(':'));
    leaveToRunState(expect(']', Error::BadArrayIndex));
}

void Parser::parseMember(Place& place, const Variable& variable) {
    RecordAccess& record = recordOf(variable);
    place.recordSerial = record.serial();
    const std::size_t dot = line_.position();
    if (line_.nextChar() == '#') {
        // The letter gives the number of the field, in either case: "#c" is 'c' - 'a' + 1 = 3.
        // parsePlace() has already made sure that a letter follows the "#".
        place.field = record.fieldAt(toLowerCz(line_.nextChar()) - 'a' + 1);
        if (!place.field) place.fault = Error::BadElementLetter;
        return;
    }
    std::string qualifier;
    std::string name = scanMemberName(context_);
    if (atMember(line_) && !atConnector(line_.rest())) {
        if (name.size() > kMaxQualifierLength) return raiseRuntimeError(Error::QualifierTooLong);
        line_.nextChar();
        // In "r.a.b" the "a" was first read as the name; it becomes the qualifier once "b" has
        // been scanned in its place.
        qualifier = std::exchange(name, scanMemberName(context_));
    }
    if (context_.aborted()) return;
    place.field = findAlongPath(context_, record, qualifier, name);
    if (!place.field) {
        place.fault = Error::UndefinedVariable;
    } else if (place.field->indexed && line_.peek() == '[') {
        parseFieldIndex(place);
    }
    // A field with an index is left out, as its element is known only when the index is evaluated.
    if (context_.variables.watcher && place.field && !place.fieldIndex) {
        traceField(variable.name() + std::string(line_.since(dot)), record, *place.field);
    }
}

/// Leaves a range of characters to the caller.
void Parser::parseFieldIndex(Place& place) {
    // "[3]" is an index. In "[1:5]" a ":" follows the first number, so the index is dropped and
    // the scan goes back to the "[", from where parseRange() can read it all.
    const std::size_t bracket = line_.position();
    line_.nextChar();
    place.fieldIndex = parseInteger(Star::StandsForEnd);
    if (line_.accept(']')) return;
    place.fieldIndex.reset();
    line_.seek(bracket);
}

Range Parser::parseRange() {
    Range range;
    // After an error one or both ends may be null, so the range must not be evaluated.
    if (!expect('[', Error::BadRange)) return range;
    range.first = parseInteger(Star::StandsForEnd);
    range.counts = line_.accept(',');
    if (!range.counts && !expect(':', Error::BadRange)) return range;
    range.second = parseInteger(Star::StandsForEnd);
    leaveToRunState(expect(']', Error::BadRange));
    return range;
}

// Turns 1-based ends, both included, into a 0-based start and the end behind the last character:
// [2:4] of ten characters gives 1 and 4. A start of 0 acts as 1, an end past the text is cut to
// its length, and [5:2] gives 4 and 4, which is empty. The form with a comma is refused.
std::optional<CharRange> Range::overCharacters(InterpreterContext& context, std::size_t length) const {
    const int from = first->evaluate(context, static_cast<int>(length));
    const int to = second->evaluate(context, static_cast<int>(length));
    if (from < 0 || counts) raiseRuntimeError(Error::BadRange);
    if (context.aborted()) return std::nullopt;
    const std::size_t start = clampToSize(from - 1, length);
    return CharRange{start, std::max(start, clampToSize(to, length))};
}

std::optional<BlockRange> Range::overLines(InterpreterContext& context, const MemoryFile& file) const {
    // The value offered for the first end is one past the current position or line; for the second
    // it is the size or the line count.
    const int from = first->evaluate(context, static_cast<int>(counts ? file.position : file.lineNumber) + 1);
    const int to = second->evaluate(context, static_cast<int>(counts ? file.bytes.size() : file.lineCount()));
    if (from < 0 || to < 0) raiseRuntimeError(Error::BadRange);
    if (context.aborted()) return std::nullopt;
    const auto start = static_cast<std::size_t>(from);
    const auto end = static_cast<std::size_t>(to);
    // An end of 0 stands for the size of the file.
    if (counts) return BlockRange{BlockRange::Mode::Bytes, start, end == 0 ? file.bytes.size() : end};
    // With a start of 0 only the second end matters: [0:5] gives NextLines with 5.
    if (start == 0) return BlockRange{BlockRange::Mode::NextLines, 0, end};
    // [7:3] becomes 7 to 7; nothing is cut to the number of lines here.
    return BlockRange{BlockRange::Mode::Lines, start, std::max(start, end)};
}

}  // namespace tuvak::inline interp
