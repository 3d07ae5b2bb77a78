#include "commands/settings/settings_statements.h"
#include "interp/references.h"
#include "interp/scanner.h"
#include "runtime/byte_encodings.h"
#include "runtime/error_report.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_operations.h"

namespace tuvak::inline commands {

std::optional<std::string> readDataSource(InterpreterContext& context) {
    if (!isQuote(context.line.skipBlanks())) {
        const auto variable = readVariableReference(context);
        context.line.accept(',');
        return variable ? readText(context, *variable) : std::nullopt;
    }
    const auto name = readWordArgument(context);
    auto bytes = name ? readWholeFile(*name) : std::nullopt;
    if (!bytes && !context.aborted()) reportFileErrorByName(*name, Error::FileNotFound);
    return bytes;
}

[[nodiscard]] bool writeDataDestination(InterpreterContext& context, std::string bytes) {
    if (isQuote(context.line.skipBlanks())) {
        const auto name = scanDelimitedText(context, 0);
        return name && writeWholeFile(*name, bytes);
    }
    const auto variable = parseNameArgument(context);
    if (variable && bytes.size() > kMaxTextLength) raiseRuntimeError(Error::OutOfMemory);
    return !context.aborted() && assignVariable(context, *variable, std::move(bytes));
}

namespace {

/// source, destination
StatementHandler converting(std::string (*convert)(std::string_view)) {
    return [convert](InterpreterContext& context) {
        const auto source = readDataSource(context);
        return continueIf(source && writeDataDestination(context, convert(*source)));
    };
}

}  // namespace

void registerEncodingStatements(StatementRegistry& statements) {
    statements.add(".bintohex", converting(hexEncode));
    statements.add(".hextobin", converting(hexDecode));
    statements.add(".crypt_encode", converting(base64Encode));
    statements.add(".crypt_decode", converting(base64Decode));
}

}  // namespace tuvak::inline commands
