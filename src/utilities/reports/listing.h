#pragma once

// A listing of %opt and the forms in which it is written.

#include <memory>
#include <string>
#include <vector>

#include "print/paged_output.h"
#include "runtime/code_page.h"
#include "tables/query/keys/key_list.h"

namespace tuvak::inline utilities {

struct ListingColumn {
    ItemDescriptor item;
    std::string heading;
    bool summed = false;
    bool endsLine = false;  ///< a record may take several lines

    [[nodiscard]] bool isNumeric() const { return !item.holdsText(); }
    int width() const;
};

struct ColumnListing {
    std::vector<ListingColumn> columns;
    std::vector<std::string> title;
    std::string relationName;
};

/// A text for each column.
using Cells = std::vector<std::string>;

class ListingWriter {
public:
    virtual ~ListingWriter() = default;

    virtual void writeRecord(const Cells& cells) = 0;
    /// `depth` is 0 for the innermost level.
    virtual void writeSubtotal(const Cells& cells, int depth) = 0;
    virtual void writeTotal(const Cells& cells, int depth) { writeSubtotal(cells, depth); }
    virtual void finish(std::int64_t recordCount) = 0;
};

struct TextForm {
    char separator = ' ';
    /// For another program to read: values are not padded, and the count is left out.
    bool isExport = false;
    /// Each heading begins with the switch that tells a device the kind of its column.
    bool marksColumns = false;
};

struct MarkupForm {
    CodePage page = CodePage::Windows1250;
    int titleLevel = 1;         ///< HTML
    bool hasWrapper = false;    ///< XML: inside an element "xml", to be embedded in a page
    bool hasDataTypes = false;  ///< XML
};

/// The listing must outlive its writer.
std::unique_ptr<ListingWriter> makeTextWriter(const ColumnListing& listing, PageLayout page, const TextForm& form);
std::unique_ptr<ListingWriter> makeHtmlWriter(const ColumnListing& listing, PageLayout page, const MarkupForm& form);
std::unique_ptr<ListingWriter> makeXmlWriter(const ColumnListing& listing, PageLayout page, const MarkupForm& form);

}  // namespace tuvak::inline utilities
