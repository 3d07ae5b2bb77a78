#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "editor/gap_buffer.h"

namespace tuvak::inline editor {

/// How a file stored its text, so that saving it gives back the same bytes for every line left alone.
struct TextEncoding {
    bool utf8 = true;
    bool byteOrderMark = false;
    bool crLf = false;  ///< every line feed had a carriage return before it
};

struct EditedFile {
    std::string name;
    TextEncoding encoding;
    GapBuffer text;
};

/// A missing file is an empty new one; a file that cannot be read is reported and gives nothing.
[[nodiscard]] std::optional<EditedFile> loadEditedFile(std::string_view name);

/// The bytes of a text in its file's encoding.
std::string encodeEditedText(std::u16string_view text, const TextEncoding& encoding);
/// Reads bytes as `loadEditedFile` does; `encoding` learns how they were stored.
std::u16string decodeEditedText(std::string_view bytes, TextEncoding& encoding);
/// The same for a text of the internal code page held in memory, such as a memo. New lines in a text of one line
/// will end in CR LF.
std::u16string decodeStoredText(std::string_view text, TextEncoding& encoding);

/// Writes under a work name and renames it when whole. On failure the old file stays and the error is reported.
[[nodiscard]] bool saveEditedText(std::string_view name, const TextEncoding& encoding, const GapBuffer& text);

}  // namespace tuvak::inline editor
