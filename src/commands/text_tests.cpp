#include "commands/text_tests.h"

#include <algorithm>

#include "host/system.h"
#include "interp/context.h"
#include "interp/expressions.h"
#include "interp/flow.h"
#include "interp/references.h"
#include "interp/registries.h"
#include "interp/scanner.h"
#include "interp/variable_objects.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/directory.h"
#include "runtime/files/file_block.h"
#include "runtime/number_text.h"
#include "runtime/settings.h"

namespace tuvak::inline commands {
namespace {

enum class TextTest { Substring, FirstOutside, FirstInside, LastOutside, LastInside };

/// The values of $symtyp for what is no field.
enum class TypeCode { Flag = 0, Number = 2, Record = 3, Text = 4, Array = 6 };

void setSize(Variables& variables, SystemVariable which, std::size_t value) {
    variables.setNumber(which, static_cast<std::int64_t>(value));
}

void describeField(Variables& variables, RecordAccess& record, const RecordField& field) {
    const FieldDescription description = record.describe(field);
    variables.setNumber(SystemVariable::Symtyp, description.typeCode);
    variables.setNumber(SystemVariable::Strlen, description.length);
    variables.setNumber(SystemVariable::Filerr, description.decimals);
    variables.setNumber(SystemVariable::Stav, description.width);
    variables.setNumber(SystemVariable::Poc1, description.position);
    variables.setFlag(SystemVariable::Number, field.valueClass == FieldClass::Number);
    variables.setFlag(SystemVariable::Alphan, field.valueClass == FieldClass::Text);
}

std::size_t elementSize(const Variable& variable, const Array& array) {
    constexpr std::size_t kLengthBytes = 2;
    if (variable.kind == VariableKind::FlagArray) return 1;
    if (variable.kind == VariableKind::TextArray) return array.textRoom + kLengthBytes;
    return static_cast<std::size_t>(numberFormat().valueBytes());
}

void describeVariable(Variables& variables, const Variable& variable) {
    TypeCode type = variable.isRecord() ? TypeCode::Record : TypeCode::Flag;
    if (variable.kind == VariableKind::Number) {
        type = TypeCode::Number;
        const NumericValue number = variable.number;
        variables.setNumber(SystemVariable::Strlen, number::scale(number));
        setSize(variables, SystemVariable::Filerr, number::writeDigits(number).size());
    } else if (const auto* array = variable.objectAs<Array>()) {
        type = TypeCode::Array;
        setSize(variables, SystemVariable::Strlen, array->bounds.size());
        setSize(variables, SystemVariable::Exstat, elementSize(variable, *array));
    } else if (const auto* file = variable.objectAs<MemoryFile>(); file || variable.kind == VariableKind::Text) {
        type = TypeCode::Text;
        setSize(variables, SystemVariable::Strlen, (file ? file->bytes : variable.text).size());
    }
    variables.setNumber(SystemVariable::Symtyp, static_cast<int>(type));
    variables.setFlag(SystemVariable::Number, type == TypeCode::Number);
    variables.setFlag(SystemVariable::Alphan, type == TypeCode::Text);
}

/// Reads the optional "[start]", counted from 1, and answers how many characters to pass over.
std::optional<std::size_t> readStart(InterpreterContext& context) {
    if (!context.line.accept('[')) return 0;
    const auto start = evalIntArgument(context);
    if (start && (start->value < 0 || start->end != ']')) raiseRuntimeError(Error::UndefinedVariable);
    if (context.aborted()) return std::nullopt;
    return static_cast<std::size_t>(std::max(start->value - 1, 0));
}

/// Leaves the place of the find in $strlen, and for a character its place among the searched ones in $filerr. Places
/// count characters, and a character that the code page lacks is one, never the bytes of its code.
[[nodiscard]] bool search(Variables& variables, TextTest test, std::string_view text, std::size_t start,
                          std::string_view searched) {
    const std::u16string wideText = textToWideChecked(text);
    const std::u16string set = textToWideChecked(searched);
    std::u16string_view rest = wideText;
    rest.remove_prefix(std::min(start, rest.size()));
    const std::size_t found = test == TextTest::Substring      ? findSubstring16(set, rest) - 1
                              : test == TextTest::FirstOutside ? rest.find_first_not_of(set)
                              : test == TextTest::FirstInside  ? rest.find_first_of(set)
                              : test == TextTest::LastOutside  ? rest.find_last_not_of(set)
                                                               : rest.find_last_of(set);
    const bool any = found != std::u16string_view::npos;
    setSize(variables, SystemVariable::Strlen, any ? found + 1 + (test == TextTest::Substring ? start : 0) : 0);
    if (test != TextTest::Substring) setSize(variables, SystemVariable::Filerr, any ? set.find(rest[found]) + 1 : 0);
    return any;
}

/// variable [[start]] [text]: describes the variable, and searches its text if one is given. A find ends the line.
[[nodiscard]] Action scanVariableText(InterpreterContext& context, TextTest test) {
    const auto reference = readVariableReference(context);
    if (!reference) return Action::Failed;
    const Variable& variable = *findVariable(context, *reference);
    // The value is taken first, as the variable may be one of those that describe it.
    const bool hasValue =
        !reference->isWholeVariable() || !variable.object || variable.kind == VariableKind::MemoryFile;
    const bool isPicture = reference->field && reference->field->valueClass == FieldClass::Other;
    const auto value = hasValue && !isPicture ? readValue(context, *reference) : std::nullopt;
    if (reference->field) {
        describeField(context.variables, recordOf(variable), *reference->field);
    } else {
        describeVariable(context.variables, variable);
    }
    context.line.accept(',');
    if (!statementRest(context)) return Action::Continue;

    const auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
    if (!text) return fail(Error::TextVariableExpected);
    const auto start = readStart(context);
    context.line.accept(',');
    const auto searched = start ? expandTextArgument(context) : std::nullopt;
    if (!searched) return Action::Failed;
    return search(context.variables, test, *text, *start, *searched) ? Action::NextLine : Action::Continue;
}

/// Takes one of the words that name a place of the system, if it stands alone.
[[nodiscard]] bool takeBaseWord(InterpreterContext& context, std::string_view word) {
    const std::size_t start = context.line.position();
    if (matchWordAtCursor(context, word) && !continuesIdentifier(context.line.peek())) return true;
    context.line.seek(start);
    return false;
}

std::string findAlong(std::string_view directories, const std::string& name) {
    FileBlock file;
    return !name.empty() && openWithPathFallback(file, name, directories) ? resolveFilePath(file.name()) : "";
}

std::string findInTemporaryDirectory(const std::string& name) {
    std::string path = fromHostName(host::temporaryDirectory());
    if (!path.ends_with('\\')) path += '\\';
    return name.empty() || fileAttributes(path + name) ? path + name : "";
}

std::optional<std::string> findRequestedPath(InterpreterContext& context) {
    if (takeBaseWord(context, "prg")) return programName(context);
    if (takeBaseWord(context, "ini")) return context.settings().paths.configFile;
    const bool temporary = takeBaseWord(context, "tmp");
    const auto directories = temporary                      ? std::string()
                             : takeBaseWord(context, "cmd") ? context.settings().paths.programSearchPath
                             : takeBaseWord(context, "fnt") ? context.settings().paths.startPathList
                                                            : expandTextArgument(context);
    context.line.accept(',');
    const auto name = directories ? expandTextArgument(context) : std::nullopt;
    if (!name) return std::nullopt;
    return temporary ? findInTemporaryDirectory(*name) : findAlong(*directories, *name);
}

/// .testpath base [, name], variable: the full name of a file, or an empty text if there is none.
[[nodiscard]] Action testPathStatement(InterpreterContext& context) {
    auto path = findRequestedPath(context);
    context.line.accept(',');
    const auto target = path ? parseNameArgument(context) : std::nullopt;
    return continueIf(target && assignVariable(context, *target, std::move(*path)));
}

}  // namespace

void registerTextTestStatements(StatementRegistry& statements) {
    constexpr std::pair<std::string_view, TextTest> kTests[] = {
        {".testa", TextTest::Substring},    {".left-", TextTest::FirstOutside}, {".left+", TextTest::FirstInside},
        {".right-", TextTest::LastOutside}, {".right+", TextTest::LastInside},
    };
    for (const auto& [keyword, test] : kTests) {
        statements.add(keyword, [test = test](InterpreterContext& context) { return scanVariableText(context, test); });
    }
    statements.add(".testpath", testPathStatement);
}

}  // namespace tuvak::inline commands
