#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tables/storage/layout.h"

namespace tuvak::inline tables {

/// A table's name as a statement gives it: `name[alias]marks(page) dataFile`.
struct TableName {
    std::string name;
    std::string member;  ///< of a container of definitions: `all.xdf(goods)`
    std::string alias;
    std::string dataFile;  ///< the second argument, or empty
    std::optional<int> codePage;
    TableMarks marks;
};

/// Reads a table name from the front of `text` and removes it there. Nothing after error 23 or 150.
[[nodiscard]] std::optional<TableName> parseTableName(std::string_view& text);

struct DefinitionSearch {
    /// Take the definition that the data file holds before looking for a ".rdf". A statement that is
    /// about to create the table anew turns it off; the data file is then tried last.
    bool dataFileFirst = true;
};

struct LoadedTable {
    /// Without an open table. Null when `continuation` is set.
    std::unique_ptr<Layout> layout;
    /// The definition file begins with a line that ends in ">": these are its lines, which specify a
    /// chain of linked tables.
    std::vector<std::string> continuation;
};

/// Reads a table specification (a name with its marks, an inline definition, an ODBC source) from the
/// front of `text`, removes it there, finds the definition and completes it. The lines of a
/// specification that takes several are joined by CR. Nothing after an error.
[[nodiscard]] std::optional<LoadedTable> loadTableDefinition(std::string_view& text,
                                                             const DefinitionSearch& search = {});

/// True while `text` holds an inline definition whose closing bracket is still to come.
[[nodiscard]] bool needsMoreLines(std::string_view text);

/// The definition stored in an own table or index file, or made from a dBase file's header.
DefinitionPtr loadStoredDefinition(std::string_view fileName);

}  // namespace tuvak::inline tables
