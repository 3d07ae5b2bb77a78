#pragma once

#include <memory>
#include <string>

#include "tables/storage/table.h"

namespace tuvak::inline tables {

class LayoutLink;

/// The marks at the end of a table's name.
struct TableMarks {
    bool relationFollows = false;  ///< "*" (only where a utility allows it): the relation is named on the next line
    bool optionsFollow = false;    ///< "!": the options of the open follow the name
    bool plus = false;             ///< "+"
    bool create = false;           ///< "#": make the file from the definition
    bool linked = false;           ///< ">": further tables follow
    bool writeBack = false;        ///< "<": a condition and an item program follow
    bool keepsText = false;        ///< a double quote: the rest of the line is kept with the layout
    bool question = false;         ///< "?"
    bool syntaxCheckOnly = false;  ///< "$" or "?": the statement only checks what it was given
    bool fromVariable = false;     ///< "=": the name is that of a data-file variable
};

/// The index through which a table was named.
struct IndexSource {
    std::string fileName;       ///< as given: "zak.ndx", "zak.x01"
    DefinitionPtr keyRelation;  ///< null for a tree, whose file holds no definition
};

/// One table as a statement names it: its definition, its file, and the tables linked behind it.
struct Layout {
    /// The fields that the user sees; through an index, those of the indexed table.
    DefinitionPtr definition;
    /// The data file, or the specification of an ODBC source.
    std::string fileName;
    std::string alias;
    TableMarks marks;
    std::optional<IndexSource> index;

    /// Null until `openLayoutTable`.
    TablePtr table;

    /// Where this table's record lies in the joined record of the chain, in bytes.
    int shift = 0;
    /// How this table's record is found for the record of its master; null for the first layout.
    std::shared_ptr<LayoutLink> link;
    std::unique_ptr<Layout> next;
};

/// Opens `layout.table`, through `openIndexedTable` when an index was named, and leaves in
/// `layout.definition` what the table goes by.
[[nodiscard]] bool openLayoutTable(Layout& layout, OpenMode mode);

/// Closes the tables of `first` and of all layouts behind it.
void releaseLayoutChain(Layout& first);

/// The indexed table in the order of `layout.index`. Built with the indexes, in tables/query.
TablePtr openIndexedTable(const Layout& layout, OpenMode mode);

}  // namespace tuvak::inline tables
