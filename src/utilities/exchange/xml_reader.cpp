/*
 * Turns the bytes of an XML document into UTF-8 and hands out its elements and text as a stream of
 * events. A caller converts the document with xmlDocumentToUtf8, builds an XmlReader on it and
 * calls next() until End or Mismatch. The reader holds only a view, so the document must outlive
 * it. position_ moves forward through the text, open_ keeps the names of the elements not yet
 * closed, and the namespace declarations are stacked by the depth of open_. A name, attribute list
 * or text belongs to the latest event and is overwritten by later ones.
 */
#include "utilities/exchange/xml_reader.h"

#include <algorithm>
#include <charconv>

#include "runtime/code_page.h"
#include "runtime/coded_text.h"

namespace tuvak::inline utilities {
namespace {

constexpr std::size_t kFaultBefore = 50;
constexpr std::size_t kFaultBytes = 100;
// The encoding name is looked for only in this many leading bytes, so a mention deeper in the
// content has no effect.
constexpr std::size_t kDeclarationReach = 100;
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kReplacement = '?';
constexpr unsigned char kFirstPrintable = 32;

struct NamedReference {
    std::string_view name;
    char character;
};
constexpr NamedReference kNamedReferences[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};

bool isXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool endsName(char c) { return isXmlBlank(c) || c == '>' || c == '/' || c == '='; }

// Appends the code point as one to four UTF-8 bytes: the lead byte carries the top bits and each
// following byte six more. U+20AC becomes E2 82 AC. Zero, surrogate halves and values above the
// last code point have no usable form here and become a question mark.
void appendCodePoint(std::string& out, char32_t code) {
    constexpr char32_t kOneByte = 0x80, kTwoBytes = 0x800, kThreeBytes = 0x10000;
    constexpr char32_t kSurrogates = 0xD800, kSurrogatesEnd = 0xE000;
    if (code == 0 || code > kLastCodePoint || (code >= kSurrogates && code < kSurrogatesEnd)) code = kReplacement;
    const auto put = [&](char32_t bits) { out += static_cast<char>(bits); };
    if (code < kOneByte) return put(code);
    if (code < kTwoBytes) {
        put(0xC0 | code >> 6);
    } else if (code < kThreeBytes) {
        put(0xE0 | code >> 12);
        put(0x80 | (code >> 6 & 0x3F));
    } else {
        put(0xF0 | code >> 18);
        put(0x80 | (code >> 12 & 0x3F));
        put(0x80 | (code >> 6 & 0x3F));
    }
    put(0x80 | (code & 0x3F));
}

/// The length of the reference at the start of `text` and what it stands for; nothing when it is no reference we know.
std::optional<std::size_t> appendReference(std::string& out, std::string_view text) {
    // The semicolon must lie within this window, so a stray ampersand does not search the rest of
    // a large text. The longest plain form, "&#x10FFFF;", takes 10 characters.
    constexpr std::size_t kLongestReference = 12;
    const std::size_t end = text.substr(0, kLongestReference).find(';');
    // An end of 1 is "&;", whose body would be empty; body.front() below relies on this check.
    if (end == text.npos || end < 2) return std::nullopt;
    const std::string_view body = text.substr(1, end - 1);
    if (body.front() == '#') {
        const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
        const std::string_view digits = body.substr(hex ? 2 : 1);
        std::uint32_t code = 0;
        const auto [stop, fault] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        // The digits must be used up entirely: "&#12a;" stops at the letter and is no reference,
        // and a number too large for 32 bits is refused as well. "&#x41;" has end 5 and digits
        // "41", appends A and returns 6.
        if (digits.empty() || fault != std::errc() || stop != digits.data() + digits.size()) return std::nullopt;
        appendCodePoint(out, code);
        return end + 1;
    }
    const auto* named = std::ranges::find(kNamedReferences, body, &NamedReference::name);
    if (named == std::end(kNamedReferences)) return std::nullopt;
    out += named->character;
    return end + 1;
}

}  // namespace

// Appends raw text with its references resolved. An ampersand that starts no known reference falls
// through and is kept as an ordinary character. Raw control characters are dropped, while one
// written as a reference, such as "&#10;", is kept because it bypasses the filter.
void appendXmlText(std::string& out, std::string_view raw, XmlTextKind kind) {
    for (std::size_t index = 0; index < raw.size();) {
        const char c = raw[index];
        if (c == '&') {
            if (const auto length = appendReference(out, raw.substr(index))) {
                index += *length;
                continue;
            }
        }
        // The cast matters: bytes of multi-byte UTF-8 characters are negative where char is signed
        // and would otherwise be dropped as control characters.
        if (static_cast<unsigned char>(c) >= kFirstPrintable) {
            // In an attribute each raw tab or line break becomes one blank, so "a", line feed, "b"
            // gives "a b"; in content the same input gives "ab".
            out += c;
        } else if (kind == XmlTextKind::AttributeValue && isXmlBlank(c)) {
            out += ' ';
        }
        ++index;
    }
}

// Chooses the encoding by the byte order mark first, then by a name found in the head regardless
// of ASCII case. Without either, the bytes are taken to be in the program's own text encoding.
std::string xmlDocumentToUtf8(std::string bytes) {
    const std::string_view head = std::string_view(bytes).substr(0, kDeclarationReach);
    const auto declares = [&](std::string_view name) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        const auto equal = [&](char a, char b) { return lower(a) == lower(b); };
        return std::ranges::search(head, name, equal).begin() != head.end();
    };
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        std::u16string units = utf16FromBytes(bytes);
        if (bytes.starts_with("\xFE\xFF")) {
            // Swaps the two bytes of each unit for the big-endian mark: 0x4100 becomes 0x0041, the
            // letter A.
            for (char16_t& unit : units) unit = static_cast<char16_t>(unit << 8 | unit >> 8);
        }
        return utf16ToUtf8(units);
    }
    // A document in UTF-8 is kept where it lies, since it may be large.
    if (bytes.starts_with("\xEF\xBB\xBF")) return bytes.erase(0, 3);
    if (declares("utf-8")) return bytes;
    if (declares("windows-1250")) return encodeTextCodePage(bytes, CodePage::Windows1250, CodePage::Utf8);
    return textToUtf8(bytes);
}

XmlReader::XmlReader(std::string_view document) : document_(document) {}

// Makes the failure permanent: next() returns Mismatch from now on, and position_ stays put for
// faultContext().
XmlReader::Event XmlReader::fail() {
    failed_ = true;
    return Event::Mismatch;
}

std::string_view XmlReader::faultContext() const {
    // Both limits keep the start inside the document, since substr throws beyond its end. At
    // position 200 the excerpt covers 150 to 249; at position 30 it starts at 0.
    const std::size_t start = std::min(document_.size(), position_ - std::min(position_, kFaultBefore));
    return document_.substr(start, kFaultBytes);
}

/// Passes over a comment, a CDATA-less declaration or a processing instruction at the position. False when it does
/// not end.
bool XmlReader::skipMarkup() {
    const std::string_view rest = document_.substr(position_);
    std::string_view end = ">";
    std::size_t from = position_ + 2;
    if (rest.starts_with("<!--")) {
        end = "-->";
        // The search starts behind the opening dashes, so "<!-->" does not close itself with them.
        from = position_ + 4;
    } else if (rest.starts_with("<?")) {
        end = "?>";
    } else if (rest.starts_with("<!")) {
        // A document type may hold declarations of its own between brackets.
        const std::size_t bracket = rest.find('[');
        const std::size_t close = rest.find('>');
        // A bracket counts only before the first ">", otherwise it belongs to later content. In
        // <!DOCTYPE a [<!ELEMENT b ANY>]> the search for the end resumes at "]", passing over the
        // inner ">".
        if (bracket != rest.npos && bracket < close) {
            const std::size_t inner = rest.find(']', bracket);
            if (inner == rest.npos) return false;
            from = position_ + inner;
        }
    }
    const std::size_t found = document_.find(end, from);
    if (found == document_.npos) return false;
    position_ = found + end.size();
    return true;
}

std::optional<std::string_view> XmlReader::takeName() {
    const std::size_t start = position_;
    while (position_ < document_.size() && !endsName(document_[position_])) ++position_;
    // A name that runs to the end of the document is refused, so after success position_ is on the
    // character that ended it.
    if (position_ == start || position_ == document_.size()) return std::nullopt;
    return document_.substr(start, position_ - start);
}

// Splits at the last colon: "a:b" gives prefix "a" and local name "b". Without a colon the prefix
// is empty. Both parts are views into the given name.
XmlName splitName(std::string_view name) {
    const std::size_t colon = name.rfind(':');
    if (colon == name.npos) return {{}, name};
    return {name.substr(0, colon), name.substr(colon + 1)};
}

// Collects the attributes up to the end of the tag. On true, position_ is on ">" or "/", not yet
// consumed, and readStartTag reads that character without another bounds check.
bool XmlReader::readAttributes() {
    attributes_.clear();
    for (;;) {
        while (position_ < document_.size() && isXmlBlank(document_[position_])) ++position_;
        if (position_ >= document_.size()) return false;
        const char c = document_[position_];
        if (c == '>' || c == '/') return true;
        const auto name = takeName();
        while (name && position_ < document_.size() && isXmlBlank(document_[position_])) ++position_;
        if (!name || position_ >= document_.size() || document_[position_] != '=') return false;
        ++position_;
        while (position_ < document_.size() && isXmlBlank(document_[position_])) ++position_;
        if (position_ >= document_.size()) return false;
        const char quote = document_[position_];
        if (quote != '"' && quote != '\'') return false;
        const std::size_t start = position_;
        const std::size_t end = document_.find(quote, start + 1);
        if (end == document_.npos) return false;
        position_ = end + 1;
        // Keeps the undecoded slice of the document next to the value, which the following call
        // fills with references resolved.
        XmlAttribute attribute{splitName(*name), {}, document_.substr(start + 1, end - start - 1)};
        appendXmlText(attribute.value, document_.substr(start + 1, end - start - 1), XmlTextKind::AttributeValue);
        attributes_.push_back(std::move(attribute));
    }
}

XmlReader::Event XmlReader::readStartTag() {
    ++position_;
    const auto name = takeName();
    if (!name || !readAttributes()) return fail();
    name_ = splitName(*name);
    if (document_[position_] == '/') {
        if (position_ + 1 >= document_.size() || document_[position_ + 1] != '>') return fail();
        // "<a/>" yields two events: StartTag now, and EndTag from the following next(), which also
        // takes the name off open_.
        pendingEnd_ = true;
        ++position_;
    }
    ++position_;
    // Must come before declareNamespaces, which records the size of open_ as the depth of the
    // declaring element; the document element has depth 1.
    open_.push_back(*name);
    declareNamespaces();
    started_ = true;
    return Event::StartTag;
}

void XmlReader::declareNamespaces() {
    constexpr std::string_view kDeclaring = "xmlns";
    for (const XmlAttribute& attribute : attributes_) {
        const bool isDefault = attribute.name.prefix.empty() && attribute.name.local == kDeclaring;
        if (!isDefault && attribute.name.prefix != kDeclaring) continue;
        // xmlns="u" is filed under the empty prefix, xmlns:a="u" under "a". An inner declaration
        // is pushed over an outer one, which applies again once the inner is popped.
        const std::string_view prefix = isDefault ? std::string_view() : attribute.name.local;
        declarations_.push_back({prefix, open_.size()});
        scopes_[prefix].push_back(attribute.value);
    }
}

/// Drops the declarations of the element that the last event closed.
void XmlReader::leaveNamespaces() {
    while (!declarations_.empty() && declarations_.back().depth > open_.size()) {
        scopes_[declarations_.back().prefix].pop_back();
        declarations_.pop_back();
    }
}

std::string_view XmlReader::namespaceOf(std::string_view prefix) const {
    // At an end tag those of the element closed still count: they are dropped with the next event.
    const auto scope = scopes_.find(prefix);
    // An undeclared prefix and one declared with an empty value both give an empty result.
    return scope == scopes_.end() || scope->second.empty() ? std::string_view() : scope->second.back();
}

XmlReader::Event XmlReader::readEndTag() {
    position_ += 2;
    const auto name = takeName();
    while (position_ < document_.size() && isXmlBlank(document_[position_])) ++position_;
    // The full name with its prefix must equal that of the innermost open element, so crossed tags
    // such as "<a><b></a>" are a mismatch.
    if (!name || open_.empty() || open_.back() != *name || position_ >= document_.size() ||
        document_[position_] != '>') {
        return fail();
    }
    ++position_;
    name_ = splitName(*name);
    open_.pop_back();
    return Event::EndTag;
}

/// Text up to the next tag, with the CDATA sections in it, as one event. Comments inside are left out.
XmlReader::Event XmlReader::readText() {
    constexpr std::string_view kCdataStart = "<![CDATA[";
    constexpr std::string_view kCdataEnd = "]]>";
    text_.clear();
    while (position_ < document_.size()) {
        const std::size_t tag = document_.find('<', position_);
        // Text is read only inside an open element, so without a further "<" its end tag cannot
        // follow.
        if (tag == document_.npos) return fail();
        appendXmlText(text_, document_.substr(position_, tag - position_), XmlTextKind::Content);
        position_ = tag;
        const std::string_view rest = document_.substr(tag);
        if (rest.starts_with(kCdataStart)) {
            const std::size_t end = document_.find(kCdataEnd, tag + kCdataStart.size());
            if (end == document_.npos) return fail();
            const std::string_view section = document_.substr(tag + kCdataStart.size(), end - tag - kCdataStart.size());
            // References in a CDATA section are not resolved: "&amp;" stays five characters. Only
            // control characters are removed.
            std::ranges::copy_if(section, std::back_inserter(text_),
                                 [](char c) { return static_cast<unsigned char>(c) >= kFirstPrintable; });
            position_ = end + kCdataEnd.size();
        } else if (rest.starts_with("<!") || rest.starts_with("<?")) {
            if (!skipMarkup()) return fail();
        } else {
            break;
        }
    }
    return Event::Text;
}

XmlReader::Event XmlReader::next() {
    if (failed_) return Event::Mismatch;
    // Runs before any new tag is read; a sibling would otherwise raise open_ back to the old depth
    // and the closed element's declarations would survive.
    leaveNamespaces();
    if (pendingEnd_) {
        pendingEnd_ = false;
        open_.pop_back();
        return Event::EndTag;
    }
    // Once the document element has closed, whatever follows it is not examined, and further calls
    // keep returning End.
    if (started_ && open_.empty()) return Event::End;
    if (!started_) {
        // Before the document element only markup counts.
        for (;;) {
            // Anything in front of the first "<" is skipped, as are comments, declarations and
            // processing instructions up to the document element.
            const std::size_t tag = document_.find('<', position_);
            if (tag == document_.npos) return fail();
            position_ = tag;
            const char after = position_ + 1 < document_.size() ? document_[position_ + 1] : '\0';
            if (after != '!' && after != '?') return readStartTag();
            if (!skipMarkup()) return fail();
        }
    }
    if (position_ >= document_.size()) return fail();
    if (document_[position_] != '<' || document_.substr(position_).starts_with("<![CDATA[") ||
        document_.substr(position_).starts_with("<!") || document_.substr(position_).starts_with("<?")) {
        const Event text = readText();
        // Text that is empty after trimming, such as indentation between tags, is not reported.
        // readText has then stopped at a tag, so the call below goes straight to reading it.
        if (text != Event::Text || !trim(text_).empty() || position_ >= document_.size()) return text;
        if (document_[position_] != '<') return fail();
        return next();
    }
    if (position_ + 1 < document_.size() && document_[position_ + 1] == '/') return readEndTag();
    return readStartTag();
}

}  // namespace tuvak::inline utilities
