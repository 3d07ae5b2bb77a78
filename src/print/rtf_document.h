#pragma once

// Printed text as Rich Text Format, for a word processor: a whole print file as a document, or a text inside the
// template "tuvakrtf".

#include <optional>
#include <string>
#include <string_view>

namespace tuvak::inline print {

/// Removes the commands of the page printers and NUL bytes; a wide character becomes its byte.
std::string rtfStripPageCommands(std::string_view text);

/// The document of a print file whose attribute markers ("<010>") become bold, italic, underline and the pitch.
std::string rtfDocumentOf(std::string_view printFile, bool landscape);

/// Reads the print file and writes the document. False after a reported error.
[[nodiscard]] bool rtfWriteDocument(std::string_view source, std::string_view target, bool landscape);

}  // namespace tuvak::inline print
