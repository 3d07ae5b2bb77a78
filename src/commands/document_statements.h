#pragma once

#include "interp/registries.h"

namespace tuvak::inline commands {

/// .encrypt_pdf, .sign_pdf, #qrgen and #readpix; and the signing of PDF documents with the certificate store.
void registerDocumentStatements(StatementRegistry& statements);

}  // namespace tuvak::inline commands
