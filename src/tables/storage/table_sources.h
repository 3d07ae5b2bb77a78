#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "tables/storage/layout.h"

namespace tuvak::inline tables {

/// Sources of definitions and records that are built above the plain files. Filled once at start-up;
/// asking for one that is empty is error 75.
struct TableSources {
    /// Reads "{{...}}" from the front of the text; the layout's definition is of `TableKind::Odbc`.
    std::function<std::unique_ptr<Layout>(std::string_view& text)> loadOdbcDefinition;
    std::function<TablePtr(std::string_view source, DefinitionPtr, OpenMode)> openOdbcTable;
    /// The grouped definition that describes an XML file; nothing after an error. Handed over whole, since that of a
    /// document of many names is large.
    std::function<std::optional<RelationDefinition>(std::string_view fileName)> loadXmlDefinition;
};

TableSources& tableSources();

}  // namespace tuvak::inline tables
