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

/// A text of the Windows code page, closed behind the head of a document. Line commands at a line's start ("/a",
/// "/n", "/x", "/r,3", "/s"), leading blanks, the emphasis bytes 4 to 8, the alignment bytes 23 to 25 and attribute
/// markers become paragraphs, indents and groups.
std::string rtfInTemplate(std::string_view head, std::string_view text);

/// `rtfInTemplate` behind the template "tuvakrtf" of the start directory or of the system. Nothing after a reported
/// error.
[[nodiscard]] std::optional<std::string> rtfFromText(std::string_view text, const std::string& startDirectory);

}  // namespace tuvak::inline print
