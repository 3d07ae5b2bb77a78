/*
 * Turns a file's bytes into 16-bit text for the editor and back again. Decoding fills a
 * TextEncoding with the byte order mark, the character encoding and the line ends it found, and
 * encoding replays those choices, so the same TextEncoding must travel with the text from load to
 * save. In between, the text holds bare line feeds if every line ended in CR LF.
 */
#include "editor/editor_file.h"

#include "runtime/code_page.h"
#include "runtime/files/file_operations.h"

namespace tuvak::inline editor {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Bytes count as UTF-8 if they come back unchanged from a trip through UTF-16, so a file accepted
// by this test loses nothing on saving.
bool isUtf8(std::string_view bytes) { return utf16ToUtf8(utf8ToUtf16(bytes)) == bytes; }

/// Carriage returns go when every line feed has one, and come back on saving.
std::u16string dropCarriageReturns(std::u16string text, TextEncoding& encoding) {
    std::size_t feeds = 0;
    std::size_t pairs = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\n') continue;
        ++feeds;
        if (i > 0 && text[i - 1] == u'\r') ++pairs;
    }
    // With mixed ends, say 2 feeds and 1 pair, this is false: the carriage returns stay in the
    // text as characters, and saving adds none.
    encoding.crLf = feeds > 0 && pairs == feeds;
    if (!encoding.crLf) return text;
    std::u16string plain;
    plain.reserve(text.size() - pairs);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        plain.push_back(text[i]);
    }
    return plain;
}

}  // namespace

std::u16string decodeEditedText(std::string_view bytes, TextEncoding& encoding) {
    encoding.byteOrderMark = bytes.starts_with(kByteOrderMark);
    if (encoding.byteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
    encoding.utf8 = encoding.byteOrderMark || isUtf8(bytes);
    return dropCarriageReturns(encoding.utf8 ? utf8ToUtf16(bytes) : textToWideChecked(bytes), encoding);
}

std::u16string decodeStoredText(std::string_view text, TextEncoding& encoding) {
    encoding.byteOrderMark = encoding.utf8 = false;
    std::u16string wide = dropCarriageReturns(textToWideChecked(text), encoding);
    // Lines typed into a text of one line end as the system's stored texts end them.
    encoding.crLf = encoding.crLf || text.find('\n') == std::string_view::npos;
    return wide;
}

std::string encodeEditedText(std::u16string_view text, const TextEncoding& encoding) {
    std::u16string lines;
    lines.reserve(text.size());
    for (const char16_t unit : text) {
        if (unit == u'\n' && encoding.crLf) lines.push_back(u'\r');
        lines.push_back(unit);
    }
    std::string bytes = encoding.byteOrderMark ? std::string(kByteOrderMark) : std::string();
    return bytes + (encoding.utf8 ? utf16ToUtf8(lines) : utf16ToCodedText(lines));
}

std::optional<EditedFile> loadEditedFile(std::string_view name) {
    EditedFile file{.name = std::string(name), .encoding = {}, .text = GapBuffer()};
    // A new file keeps the defaults of TextEncoding: UTF-8, no mark, bare line feeds. Testing
    // first tells it from a file that exists but cannot be read.
    if (!fileExists(name)) return file;
    const std::optional<std::string> bytes = readWholeFile(name);
    if (!bytes) return std::nullopt;
    file.text = GapBuffer(decodeEditedText(*bytes, file.encoding));
    return file;
}

bool saveEditedText(std::string_view name, const TextEncoding& encoding, const GapBuffer& text) {
    return writeWholeFile(name, encodeEditedText(text.text(), encoding));
}

}  // namespace tuvak::inline editor
