// Listings as HTML and XML.

#include "runtime/coded_text.h"
#include "runtime/number_text.h"
#include "screen/channels.h"
#include "utilities/reports/listing.h"

namespace tuvak::inline utilities {
namespace {

// Writes a listing as an HTML page or an XML document through one ListingWriter interface.
// MarkupWriter owns the paged output and is the only way to it, so each line passes through
// write(), which turns it into the chosen code page unless it goes to the screen. The derived
// writers put out the document's head in their constructors, rows as they come and the closing
// tags in finish(), so a writer serves exactly one listing. Cell text is first escaped for its
// dialect and only then encoded, which keeps the '&' of number references from being escaped
// again.
enum class Dialect { Html, Xml };

std::string escaped(std::string_view text, Dialect dialect) {
    std::string result;
    // Steps by the size of the coded character, so a token of several bytes is handled as one unit
    // and isn't cut apart.
    for (std::size_t at = 0; at < text.size(); at += codedSizeAt(text, at)) {
        const char16_t unit = isTokenAt(text, at) ? tokenAt(text, at) : byteToUnicode(text[at]);
        // The euro sign gets no named entity in XML, so it stays as it is here and encoded() deals
        // with it.
        const std::string_view entity = dialect == Dialect::Xml && unit == u'€' ? "" : htmlEntityOf(unit);
        // Control characters other than tab, carriage return and line feed are dropped.
        const bool isForbidden = unit < ' ' && unit != '\t' && unit != '\r' && unit != '\n';
        if (!isForbidden) result += entity.empty() ? text.substr(at, codedSizeAt(text, at)) : entity;
    }
    return result;
}

/// What the page lacks is written as a reference to its number.
std::string encoded(std::string_view text, CodePage page) {
    constexpr char16_t kHighSurrogates = 0xD800;
    constexpr char16_t kLowSurrogates = 0xDC00;
    // UTF-8 can hold each character, so no references are needed.
    if (page == CodePage::Utf8) return toUtf8(text);
    const std::u16string units = textToUtf16(text);
    std::string bytes;
    for (std::size_t at = 0; at < units.size(); ++at) {
        if (const auto byte = unicodeToByte(units[at], page)) {
            bytes += *byte;
            continue;
        }
        int code = units[at];
        if (code >= kHighSurrogates && code < kLowSurrogates && at + 1 < units.size()) {
            // Two surrogates become one number: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
            // 0x1F600, written as "&#128512;". The increment of `at` skips the second half.
            code = 0x10000 + ((code - kHighSurrogates) << 10) + (units[++at] - kLowSurrogates);
        }
        bytes += "&#" + std::to_string(code) + ';';
    }
    return bytes;
}

// Markup has no pages, so page breaks, margins and page furniture would only put foreign lines or
// spaces between the tags.
PageLayout withoutPages(PageLayout page) {
    page.length = page.leftMargin = page.topMargin = 0;
    page.paging = Paging::Plain;
    page.furniture = Furniture::None;
    return page;
}

class MarkupWriter : public ListingWriter {
protected:
    MarkupWriter(const ColumnListing& listing, PageLayout page, const MarkupForm& form)
        : listing_(listing), form_(form), output_(withoutPages(std::move(page))) {}

    void write(std::string_view line) {
        const bool onScreen = output_.layout().channelNumber == channel::kScreen;
        // The screen gets the program's own coded text; encoding is for the other channels.
        output_.outputLine(onScreen ? line : encoded(line, form_.page));
    }

    void write(std::initializer_list<std::string_view> lines) {
        for (const std::string_view line : lines) write(line);
    }

    // Must agree with the page that encoded() uses, as the reader decodes the document by this
    // name.
    std::string charset() const {
        switch (form_.page) {
            case CodePage::Utf8: return "utf-8";
            case CodePage::Iso8859_2: return "iso-8859-2";
            case CodePage::Cp852: return "ibm852";
            default: return "windows-1250";
        }
    }

    std::string value(const Cells& cells, std::size_t column, Dialect dialect) const {
        // Numbers lose the padding on both sides; text keeps its leading spaces, which may be part
        // of the value.
        return escaped(listing_.columns[column].isNumeric() ? trim(cells[column]) : trimRight(cells[column]), dialect);
    }

    const ColumnListing& listing_;
    MarkupForm form_;

private:
    // Private, so the derived writers can't put out a line past write().
    PagedOutput output_;
};

class HtmlWriter final : public MarkupWriter {
public:
    HtmlWriter(const ColumnListing& listing, PageLayout page, const MarkupForm& form)
        : MarkupWriter(listing, std::move(page), form) {
        // Shared by the opening and closing tag: level 2 gives "h2>", used as "<h2>" and "</h2>".
        const std::string heading = 'h' + std::to_string(form.titleLevel) + '>';
        write({"<HTML>", "<HEAD>"});
        write(R"(<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=)" + charset() + "\">");
        write(fromUtf8("<TITLE>Údaje z relace: ") + escaped(listing.relationName, Dialect::Html) + "</TITLE>");
        write({"</HEAD>", "<STYLE></STYLE>", "<BODY>", "<BlockQuote>", '<' + heading});
        for (const std::string& line : listing.title) write(line);
        write("</" + heading);
        // Leaves a table open; rows, subtotals and finish() count on that.
        writeTableHead(headings());
    }

    void writeRecord(const Cells& cells) override {
        write("<TR>");
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::string text = value(cells, i, Dialect::Html);
            // alignment() brings the '>' that closes the opening tag. An empty cell gets a
            // non-breaking space so that it isn't left without content.
            write("<TD ALIGN=" + alignment(i) + (text.empty() ? "&nbsp;" : text) + "</TD>");
        }
        write("</TR>");
    }

    void writeSubtotal(const Cells& cells, int) override {
        write(R"(<TR BGCOLOR="aqua">)");
        for (const std::string& sum : sums(cells)) write("<TH ALIGN=RIGHT>" + sum + "</TH>");
        // A subtotal closes its table and opens a new one with the headings repeated, so each
        // group has a table to itself.
        write({"</TR>", "</TABLE>", "<br>"});
        writeTableHead(headings());
    }

    void writeTotal(const Cells& cells, int) override {
        write({"</TABLE>", "<br><br>"});
        // The total is the head row of a table without further rows; that table is left open for
        // finish() to close.
        writeTableHead(sums(cells));
    }

    void finish(std::int64_t) override { write({"", "</TABLE>", "</BODY>", "</HTML>"}); }

private:
    std::string alignment(std::size_t column) const {
        return listing_.columns[column].isNumeric() ? "RIGHT>" : "LEFT>";
    }

    Cells headings() const {
        Cells cells;
        for (const ListingColumn& column : listing_.columns)
            cells.push_back(escaped(trimRight(column.heading), Dialect::Html));
        return cells;
    }

    Cells sums(const Cells& cells) const {
        Cells texts;
        // Only summed columns show a value, so the key values that the cells may hold are not
        // printed in these rows.
        for (std::size_t i = 0; i < cells.size(); ++i)
            texts.push_back(listing_.columns[i].summed ? value(cells, i, Dialect::Html) : "&nbsp");
        return texts;
    }

    void writeTableHead(const Cells& cells) {
        constexpr int kPixelsPerCharacter = 8;
        write({R"(<TABLE BORDER BGCOLOR="ivory">)", R"(<TR BGCOLOR="deepskyblue">)"});
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // A column 10 characters wide gets 80 pixels.
            const std::string width = intToDec(kPixelsPerCharacter * listing_.columns[i].width(), -4);
            write("<TH style=\"width: " + width + "\" ALIGN=" + alignment(i) + cells[i] + "</TH>");
        }
        write("</TR>");
    }
};

class XmlWriter final : public MarkupWriter {
public:
    XmlWriter(const ColumnListing& listing, PageLayout page, const MarkupForm& form)
        : MarkupWriter(listing, std::move(page), form),
          recordName_(listing.title.empty() ? "" : listing.title.front()) {
        if (form.hasWrapper) write("<xml id=\"" + recordName_ + "\">");
        write(R"(<?xml version="1.0" encoding=")" + charset() + "\"?>");
        write(form.hasDataTypes ? R"(<root xmlns:dt="urn:schemas-microsoft-com:datatypes">)" : "<root>");
    }

    void writeRecord(const Cells& cells) override {
        write('<' + recordName_ + '>');
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::string name(trimRight(listing_.columns[i].heading));
            // The column's heading becomes the element name; only the opening tag carries the data
            // type.
            write('<' + name + dataType(listing_.columns[i].item) + '>' + value(cells, i, Dialect::Xml) + "</" + name +
                  '>');
        }
        write("</" + recordName_ + '>');
    }

    // Nothing is written, and since writeTotal falls back on this method, the total is left out as
    // well. In a listing of sums only, the innermost groups still appear, because they arrive
    // through writeRecord.
    void writeSubtotal(const Cells&, int) override {}

    void finish(std::int64_t) override {
        // The closing order mirrors the constructor: root first, then the wrapper if there is one.
        write({"", "</root>"});
        if (form_.hasWrapper) write("</xml>");
    }

private:
    std::string dataType(const ItemDescriptor& item) const {
        // The attribute uses the "dt" prefix, which is declared on the root element under the same
        // condition. Types other than text and integer go without it.
        if (!form_.hasDataTypes) return {};
        if (item.type == ItemType::Text || item.type == ItemType::VariableText) return R"( dt:dt="char")";
        return item.type == ItemType::Integer ? R"( dt:dt="ui2")" : "";
    }

    std::string recordName_;
};

}  // namespace

std::unique_ptr<ListingWriter> makeHtmlWriter(const ColumnListing& listing, PageLayout page, const MarkupForm& form) {
    // The head of the document is written during this call, so the listing's title, name and
    // columns must be complete by then.
    return std::make_unique<HtmlWriter>(listing, std::move(page), form);
}

std::unique_ptr<ListingWriter> makeXmlWriter(const ColumnListing& listing, PageLayout page, const MarkupForm& form) {
    return std::make_unique<XmlWriter>(listing, std::move(page), form);
}

}  // namespace tuvak::inline utilities
