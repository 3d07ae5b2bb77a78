/*
 * Keeps the password and signature settings for PDF documents, makes QR codes and reads single
 * pixels of stored pictures. The two PDF statements write no document: they replace settings only
 * after all their arguments have been read, so a failed statement leaves the old ones in force.
 * The other two take a slot number first and check their numbers before they use them.
 */
#include "commands/document_statements.h"

#include "comm/certificate_store.h"
#include "graphics/picture_store.h"
#include "interp/context.h"
#include "interp/expressions.h"
#include "interp/references.h"
#include "interp/scanner.h"
#include "print/pdf_security.h"
#include "print/qr_code.h"
#include "runtime/code_page.h"
#include "runtime/error_report.h"

namespace tuvak::inline commands {
namespace {

// Longer passwords are cut to this length without an error.
constexpr std::size_t kPasswordLength = 32;
constexpr int kLargestModule = 16;
/// Room beside the trial signature, for a signature that comes out a little longer.
constexpr int kSignatureSlack = 16;

/// .encrypt_pdf owner [, user]: one password serves as both. Two empty ones end the encryption.
Action setPdfPasswordsStatement(InterpreterContext& context) {
    const auto owner = scanStringArg(context, ',');
    if (!owner) return Action::Failed;
    std::optional<StringArgument> user;
    if (context.line.accept(',')) {
        user = scanStringArg(context);
        if (!user) return Action::Failed;
    }
    PdfPasswords passwords{owner->text.substr(0, kPasswordLength), user ? user->text.substr(0, kPasswordLength) : ""};
    // Only a missing user password is replaced by the owner's; one given as empty stays empty.
    if (!user) passwords.user = passwords.owner;
    setPdfPasswords(std::move(passwords));
    return Action::Continue;
}

/// .sign_pdf [certificate | + | -]: a certificate name reserves room for its signature in the documents to come.
Action setPdfSignatureStatement(InterpreterContext& context) {
    // Starting from the current request lets "+" and "-" switch signing while the other fields
    // stay as they are.
    PdfSignatureRequest request = pdfSignatureRequest();
    if (!statementRest(context)) {
        request.size = 0;
        setPdfSignatureRequest(request);
        return Action::Continue;
    }
    const auto argument = scanStringArg(context);
    if (!argument) return Action::Failed;
    const std::string& text = argument->text;
    if (text.empty()) {
        request = {};
    } else if (text == "+" || text == "-") {
        request.on = text == "+";
    } else {
        // Signing an empty text shows whether the certificate works and how long its signature is.
        // A trial of 2000 bytes reserves 2016, and naming a certificate also switches signing on.
        const auto trial = signDetached("", text);
        if (!trial) return Action::Failed;
        request = {static_cast<int>(trial->size()) + kSignatureSlack, true, text};
    }
    setPdfSignatureRequest(request);
    return Action::Continue;
}

std::optional<int> intArgument(InterpreterContext& context) {
    const auto value = evalIntArgument(context);
    return value ? std::optional(value->value) : std::nullopt;
}

/// #qrgen slot, level, module size, text [, mask]
Action makeQrCodeStatement(InterpreterContext& context) {
    // The position of the letter is cast to QrLevel, so this order has to match the enumeration:
    // "Q" gives 2.
    constexpr std::string_view kLevels = "LMQH";
    const auto slot = intArgument(context);
    if (!slot) return Action::Failed;
    const int letter = context.line.skipBlanks();
    // Clearing bit 0x20 turns a small letter into its capital: "q" is 0x71 and becomes 0x51, "Q".
    const std::size_t level = kLevels.find(static_cast<char>(letter & ~0x20));
    if (letter == 0 || level == std::string_view::npos) return fail(Error::BadNumber);
    context.line.nextChar();
    context.line.accept(',');
    const auto moduleSize = intArgument(context);
    if (!moduleSize) return Action::Failed;
    if (*moduleSize > kLargestModule) return fail(Error::BadNumber);
    const auto text = scanStringArg(context, ',');
    if (!text) return Action::Failed;
    // Passed on as it is when the statement gives no mask.
    int mask = -1;
    if (context.line.accept(',')) {
        const auto given = intArgument(context);
        if (!given) return Action::Failed;
        mask = *given;
    }
    const bool made = makeQrCode(*slot, static_cast<QrLevel>(level), *moduleSize, textToUtf8(text->text), mask);
    return made ? Action::NextLine : Action::Failed;
}

/// #readpix slot, row, column, variable: the first of the pixel's colour bytes, in the order blue, green, red.
Action readPixelStatement(InterpreterContext& context) {
    const auto slot = intArgument(context);
    // Each argument is read only when the one before it succeeded, so the first failure ends the
    // parsing.
    const auto row = slot ? intArgument(context) : std::nullopt;
    const auto column = row ? intArgument(context) : std::nullopt;
    const auto target = column ? parseNameArgument(context) : std::nullopt;
    if (!target) return Action::Failed;
    const StoredPicture* picture = imageHandleSlot(*slot);
    if (!picture) return Action::Failed;
    const PixelPoint point{*row, *column};
    // The point comes from the program, so it is checked against the bounds before at() reads the
    // pixel.
    if (picture->pixels.empty() || !picture->pixels.bounds().contains(point)) return fail(Error::BadNumber);
    const int value = blueOf(picture->pixels.at(point));
    return assignVariable(context, *target, number::fromInt(value)) ? Action::NextLine : Action::Failed;
}

}  // namespace

void registerDocumentStatements(StatementRegistry& statements) {
    // Installs the function that also makes the trial signature, so the room reserved is measured
    // with the same signer.
    pdfSigner() = signDetached;
    statements.add(".encrypt_pdf", setPdfPasswordsStatement);
    statements.add(".sign_pdf", setPdfSignatureStatement);
    statements.add("#qrgen", makeQrCodeStatement);
    statements.add("#readpix", readPixelStatement);
}

}  // namespace tuvak::inline commands
