/*
 * Checks the XML reader through the sequence of events it reports, along with conversion of
 * documents to UTF-8 and the quoting of delimited fields. Most reader cases go through one helper
 * that flattens the events into a line, so a whole document compares as a single string. Namespace
 * lookups are checked on the reader itself, because their answers depend on where it stands.
 */
#include <gtest/gtest.h>

#include "utilities/exchange/delimited_text.h"
#include "utilities/exchange/xml_reader.h"

namespace tuvak {
namespace {

using namespace std::string_view_literals;
using namespace std::string_literals;

/// The events of a document in one line: "<name", "=attribute:value", "'text", ">name", "!" for a mismatch.
std::string eventsOf(std::string_view document) {
    XmlReader reader(document);
    std::string events;
    // Only the end of the document or a mismatch leaves the loop. Events read before a mismatch
    // stay in the line, with the mark after them.
    for (;;) {
        switch (reader.next()) {
            case XmlReader::Event::StartTag:
                events += " <" + std::string(reader.name().local);
                for (const XmlAttribute& attribute : reader.attributes())
                    events += " =" + std::string(attribute.name.local) + ":" + attribute.value;
                break;
            case XmlReader::Event::EndTag: events += " >" + std::string(reader.name().local); break;
            case XmlReader::Event::Text: events += " '" + reader.text(); break;
            case XmlReader::Event::End: return events;
            case XmlReader::Event::Mismatch: return events + " !";
        }
    }
}

TEST(XmlReader, TakesElementsAttributesAndTexts) {
    // An empty element reports both a start and an end. Character data joins the text that follows
    // it into one event, an unknown reference stays as written, and line ends and tabs drop out of
    // text. Text of nothing but blanks and line ends gives no event, and in the last case reading
    // ends with the root, so the unclosed element after it does no harm.
    const struct {
        std::string_view document;
        std::string_view events;
    } cases[] = {
        {"<?xml version='1.0'?><!DOCTYPE a [<!ENTITY x 'y'>]><a/>", " <a >a"},
        // A comment ends at its own end, whatever it holds; what it holds is no element.
        {"<a><!-- <b>c > d</b> --><e>f</e></a>", " <a <e 'f >e >a"},
        {"<a><![CDATA[<b> & ]]>c</a>", " <a '<b> & c >a"},
        {"<p:a q:b=\"1 &amp; 2\" c='&quot;'>x</p:a>", " <a =b:1 & 2 =c:\" 'x >a"},
        // Numeric references of any length, in both bases.
        {"<a>&#x10D;&#269;&#65;&#x1F600;&unknown;</a>",
         " <a '\xC4\x8D\xC4\x8D"
         "A\xF0\x9F\x98\x80&unknown; >a"},
        {"<a>x\n\ty\r</a>", " <a 'xy >a"},
        {"<a>\n <b/>\n</a><c>", " <a <b >b >a"},
    };
    for (const auto& [document, events] : cases) EXPECT_EQ(eventsOf(document), events) << document;
}

TEST(XmlReader, PrefixesResolveByTheDeclarationsInScope) {
    // Declared on the root, on a sibling, and again on an inner element; a closed element's declarations end with it.
    XmlReader reader("<r xmlns='urn:d' xmlns:p='urn:1'><a xmlns:p='urn:2' p:x='1'><b/></a><c p:x='2'/></r>");
    std::string seen;
    for (auto event = reader.next(); event != XmlReader::Event::End; event = reader.next()) {
        ASSERT_NE(event, XmlReader::Event::Mismatch);
        // At an end tag the element's own declarations still hold: a reports urn:2 at both its
        // tags, and c after it sees the root's urn:1 again.
        seen += " " + std::string(reader.name().local) + (event == XmlReader::Event::StartTag ? "<" : ">") +
                std::string(reader.namespaceOf("p")) + "," + std::string(reader.namespaceOf(""));
    }
    EXPECT_EQ(seen,
              " r<urn:1,urn:d a<urn:2,urn:d b<urn:2,urn:d b>urn:2,urn:d a>urn:2,urn:d c<urn:1,urn:d c>urn:1,urn:d "
              "r>urn:1,urn:d");
    XmlReader raw("<a n='x &amp; y'/>");
    ASSERT_EQ(raw.next(), XmlReader::Event::StartTag);
    // The raw form keeps the reference that the value has resolved.
    EXPECT_EQ(raw.attributes().at(0).raw, "x &amp; y");
    EXPECT_EQ(raw.attributes().at(0).value, "x & y");
    EXPECT_EQ(raw.namespaceOf("p"), "");
}

TEST(DelimitedField, QuotesOnlyWhatMustBe) {
    // The same value may need quotes with one separator and none with another. Quotes inside a
    // quoted field are doubled, and a line break forces quoting whatever the separator is.
    const struct {
        std::string_view value;
        char separator;
        std::string_view field;
    } cases[] = {
        {"plain text", ';', "plain text"},
        {"", ';', ""},
        {"a;b", ';', "\"a;b\""},
        {"a;b", ',', "a;b"},
        {"say \"hi\"", ',', "\"say \"\"hi\"\"\""},
        {"two\r\nlines", '\t', "\"two\r\nlines\""},
        {"tab\there", '\t', "\"tab\there\""},
        // A token whose bytes are a quote and a separator is one character, and needs no quotes.
        {"\x02\xFD\x22\x3B", ';', "\x02\xFD\x22\x3B"},
    };
    for (const auto& [value, separator, field] : cases) EXPECT_EQ(delimitedField(value, separator), field) << value;
}

TEST(XmlReader, AnUnendedScanIsAMismatch) {
    for (const std::string_view document : {"<a><b>x</c></a>", "<a b=\"1>x</a>", "<a><b", "<a>text", "<a><!-- x </a>",
                                            "<a><![CDATA[x</a>", "<a b=1/>", "", "<a></a", "<a/ >"}) {
        // Only the end is compared, since some documents report elements or text before they fail.
        // An empty document gives the mark alone.
        EXPECT_TRUE(eventsOf(document).ends_with(" !")) << document;
    }
}

TEST(XmlReader, DocumentEncodingsBecomeUtf8) {
    // The s suffix keeps the zero bytes, at which a plain literal would be cut short. The last
    // pair, low byte first, is U+010D, which takes two bytes in UTF-8.
    EXPECT_EQ(xmlDocumentToUtf8("\xFF\xFE<\0a\0/\0>\0\x0D\x01"s), "<a/>\xC4\x8D");
    EXPECT_EQ(xmlDocumentToUtf8("\xFE\xFF\0<\0a\0/\0>"s), "<a/>");
    // The declared encoding governs how the bytes are read, but the declaration itself comes
    // through unchanged.
    EXPECT_EQ(xmlDocumentToUtf8("<?xml encoding=\"Windows-1250\"?>\xE8"), "<?xml encoding=\"Windows-1250\"?>\xC4\x8D");
    EXPECT_EQ(xmlDocumentToUtf8("<?xml encoding='utf-8'?>\xC4\x8D"), "<?xml encoding='utf-8'?>\xC4\x8D");
    EXPECT_EQ(xmlDocumentToUtf8("\xEF\xBB\xBF<a/>"), "<a/>");
}

}  // namespace
}  // namespace tuvak
