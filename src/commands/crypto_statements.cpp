#include "commands/crypto_statements.h"

#include <tuple>

#include "comm/certificate_store.h"
#include "comm/ciphers.h"
#include "comm/signing_keys.h"
#include "comm/xml_signature.h"
#include "commands/settings/settings_statements.h"
#include "host/paths.h"
#include "host/private_file.h"
#include "interp/context.h"
#include "interp/references.h"
#include "interp/scanner.h"
#include "runtime/byte_encodings.h"
#include "runtime/code_page.h"
#include "runtime/error_report.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_operations.h"
#include "runtime/letters.h"

namespace tuvak::inline commands {
namespace {

/// The text that a file is signed or enciphered in for a peer.
constexpr CodePage kPeerCodePage = CodePage::Windows1250;

std::optional<std::string> readFileArgument(InterpreterContext& context) {
    const auto name = readWordArgument(context);
    if (!name) return std::nullopt;
    auto bytes = readWholeFile(*name);
    if (!bytes && !context.aborted()) reportFileErrorByName(*name, Error::FileNotFound);
    return bytes;
}

/// Key files and stores of keys are for their owner's eyes only.
bool writePrivate(const std::string& name, std::string_view bytes) {
    const auto path = host::nativePath(name);
    if (path && host::writePrivateFile(*path, bytes) == host::Status::Ok) return true;
    reportFileErrorByName(name, Error::CannotOpenForWriting);
    return false;
}

Action cryptoResult(const std::optional<std::string>& result, const std::string& target) {
    if (!result) return fail(Error::CryptoFailed);
    return continueIf(writeWholeFile(target, *result));
}

/// .crypt_hash source, algorithm, destination: an unknown algorithm writes nothing.
Action hashStatement(InterpreterContext& context) {
    const auto source = readDataSource(context);
    const auto algorithm = source ? readWordArgument(context) : std::nullopt;
    if (!algorithm) return Action::Failed;
    auto digest = hashByName(*algorithm, *source);
    if (!digest) {
        std::ignore = skipBalanced(context, ';');  // the rest is passed over, up to the end or a ";"
        return Action::Continue;
    }
    return continueIf(writeDataDestination(context, std::move(*digest)));
}

/// .crypt_genkey name, key file: the name of the key is not kept.
Action generateKeyStatement(InterpreterContext& context) {
    const auto name = readWordArgument(context);
    const auto file = name ? readWordArgument(context) : std::nullopt;
    if (!file) return Action::Failed;
    const std::string key = generateSessionKey();
    if (key.empty()) return fail(Error::CryptoFailed);
    return continueIf(writePrivate(*file, key));
}

/// .crypt_genpasswdkey password, salt, salt, key file. The three texts are taken as UTF-8 whatever the code page,
/// so that the same password always gives the same key, and other programs can derive it.
Action passwordKeyStatement(InterpreterContext& context) {
    const auto password = readWordArgument(context);
    const auto first = password ? readWordArgument(context) : std::nullopt;
    const auto second = first ? readWordArgument(context) : std::nullopt;
    const auto file = second ? readWordArgument(context) : std::nullopt;
    if (!file) return Action::Failed;
    const std::string key = deriveKeyFromPassword(textToUtf8(*password), textToUtf8(*first), textToUtf8(*second));
    if (key.empty()) return fail(Error::CryptoFailed);
    return continueIf(writePrivate(*file, key));
}

/// .crypt_encrypt and .crypt_decrypt input file, key file, output file
StatementHandler enciphering(std::optional<std::string> (*cipher)(std::string_view, std::string_view)) {
    return [cipher](InterpreterContext& context) {
        const auto input = readFileArgument(context);
        const auto key = input ? readFileArgument(context) : std::nullopt;
        const auto target = key ? readWordArgument(context) : std::nullopt;
        if (!target) return Action::Failed;
        return cryptoResult(cipher(*input, *key), *target);
    };
}

/// .crypt_signmessage input file, certificate, output file[+]: "+" signs beside the text instead of around it.
Action signMessageStatement(InterpreterContext& context) {
    const auto input = readFileArgument(context);
    const auto certificate = input ? readWordArgument(context) : std::nullopt;
    auto target = certificate ? readWordArgument(context) : std::nullopt;
    if (!target) return Action::Failed;
    SigningForm form = SigningForm::Attached;
    if (target->ends_with('+')) {
        target->pop_back();
        form = SigningForm::Detached;
    }
    const std::string text = encodeTextCodePage(*input, internalCodePage(), kPeerCodePage);
    return cryptoResult(signMessage(text, *certificate, form), *target);
}

/// .crypt_publickey input file, certificate, output file
Action publicKeyEncryptStatement(InterpreterContext& context) {
    const auto input = readFileArgument(context);
    const auto certificate = input ? readWordArgument(context) : std::nullopt;
    const auto target = certificate ? readWordArgument(context) : std::nullopt;
    if (!target) return Action::Failed;
    return cryptoResult(encryptForCertificate(*input, *certificate), *target);
}

/// .pkcs12_pem bundle, its password, store file, the store's password
Action importPkcs12Statement(InterpreterContext& context) {
    const auto bundle = readFileArgument(context);
    const auto password = bundle ? readWordArgument(context) : std::nullopt;
    const auto store = password ? readWordArgument(context) : std::nullopt;
    const auto storePassword = store ? readWordArgument(context) : std::nullopt;
    if (!storePassword) return Action::Failed;
    const auto imported = importPkcs12(*bundle, *password, *storePassword);
    if (!imported) return fail(Error::CryptoFailed);
    return continueIf(writePrivate(*store, *imported));
}

/// .dgst store file, the store's password, text, variable: the signature goes to the variable in Base64.
Action signWithStoreStatement(InterpreterContext& context) {
    const auto store = readFileArgument(context);
    const auto password = store ? readWordArgument(context) : std::nullopt;
    const auto text = password ? readWordArgument(context) : std::nullopt;
    const auto name = text ? readWordArgument(context) : std::nullopt;
    if (!name) return Action::Failed;
    const auto signature = signWithStore(*store, *password, textToUtf8(*text));
    if (!signature) return fail(Error::CryptoFailed);
    std::string encoded = base64Encode(*signature);
    std::erase_if(encoded, [](char c) { return c == '\r' || c == '\n'; });
    return continueIf(context.variables.assignVariable(toLowerCz(*name), encoded));
}

/// .pubkey store file, output file
Action publicKeyStatement(InterpreterContext& context) {
    const auto store = readFileArgument(context);
    const auto target = store ? readWordArgument(context) : std::nullopt;
    if (!target) return Action::Failed;
    return cryptoResult(publicKeyPem(*store), *target);
}

/// .verify answer file: $filerr 0 when its signature holds and a trusted authority vouches for the signer.
Action verifyStatement(InterpreterContext& context) {
    const auto answer = readFileArgument(context);
    if (!answer) return Action::Failed;
    context.variables.setNumber(SystemVariable::Filerr, static_cast<int>(verifyXmlSignature(*answer)));
    return Action::Continue;
}

}  // namespace

void registerCryptoStatements(StatementRegistry& statements) {
    statements.add(".crypt_hash", hashStatement);
    statements.add(".crypt_genkey", generateKeyStatement);
    statements.add(".crypt_genpasswdkey", passwordKeyStatement);
    statements.add(".crypt_encrypt", enciphering(encryptWithKeyBlob));
    statements.add(".crypt_decrypt", enciphering(decryptWithKeyBlob));
    statements.add(".crypt_signmessage", signMessageStatement);
    statements.add(".crypt_publickey", publicKeyEncryptStatement);
    statements.add(".pkcs12_pem", importPkcs12Statement);
    statements.add(".dgst", signWithStoreStatement);
    statements.add(".pubkey", publicKeyStatement);
    statements.add(".verify", verifyStatement);
}

}  // namespace tuvak::inline commands
