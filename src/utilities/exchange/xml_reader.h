#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A pull reader over an XML document that lies whole in memory, in UTF-8. It builds no tree: the callers take the
// elements, their attributes and their texts in document order. Comments, processing instructions and the document type
// are passed over; a CDATA section is text. Every scan is bounded by the document, and one that finds no end is a
// mismatch, as is an end tag that does not close the open element.

namespace tuvak::inline utilities {

struct XmlName {
    std::string_view prefix;  ///< before the last ":", without it
    std::string_view local;
};

struct XmlAttribute {
    XmlName name;
    std::string value;     ///< references decoded, in UTF-8
    std::string_view raw;  ///< as the document has it, between the quotes
};

class XmlReader {
public:
    enum class Event { StartTag, EndTag, Text, End, Mismatch };

    explicit XmlReader(std::string_view document);

    /// An empty element gives its start tag and then its end tag. After the document element comes End.
    Event next();

    /// The element of the last start or end tag.
    const XmlName& name() const { return name_; }
    const std::vector<XmlAttribute>& attributes() const { return attributes_; }
    /// The text of the last Text event: references decoded, bytes below 32 dropped, a CDATA section as it stands.
    const std::string& text() const { return text_; }
    /// The namespace that a prefix stands for at the last start or end tag, by the declarations of the elements open
    /// there (the empty prefix for the default one); empty when none is declared.
    std::string_view namespaceOf(std::string_view prefix) const;
    /// Elements open, the one of the last start tag included.
    std::size_t depth() const { return open_.size(); }
    /// Where the scan stopped; after a mismatch, near the fault.
    std::size_t position() const { return position_; }
    /// Up to 100 bytes of the document around the place of a mismatch.
    std::string_view faultContext() const;

private:
    Event fail();
    [[nodiscard]] bool skipMarkup();
    Event readStartTag();
    Event readEndTag();
    Event readText();
    [[nodiscard]] bool readAttributes();
    [[nodiscard]] std::optional<std::string_view> takeName();

    std::string_view document_;
    std::size_t position_ = 0;
    bool started_ = false;
    bool pendingEnd_ = false;
    bool failed_ = false;
    XmlName name_;
    std::vector<XmlAttribute> attributes_;
    std::string text_;
    struct Declaration {
        std::string_view prefix;
        std::size_t depth;  ///< of the element that declares it
    };
    void declareNamespaces();
    void leaveNamespaces();

    std::vector<std::string_view> open_;
    /// The prefixes declared by the elements open, innermost last.
    std::vector<Declaration> declarations_;
    /// For each prefix, what it stands for in the elements open, innermost last: a look-up takes no longer however
    /// many there are.
    std::unordered_map<std::string_view, std::vector<std::string>> scopes_;
};

enum class XmlTextKind { Content, AttributeValue };

/// Decodes "&lt;" and the other four named references, and numeric ones of any length; an unknown reference stays as
/// it is. In content every byte below 32 is dropped; in an attribute value TAB, LF and CR become blanks.
void appendXmlText(std::string& out, std::string_view raw, XmlTextKind kind);

/// The whole file as UTF-8: a byte-order mark or a declaration of UTF-8, UTF-16 or windows-1250 tells its encoding;
/// without one the bytes are text in the internal code page.
std::string xmlDocumentToUtf8(std::string bytes);

}  // namespace tuvak::inline utilities
