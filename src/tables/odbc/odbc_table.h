#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/storage/layout.h"

namespace tuvak::inline tables {

/// The rows of a query as a table that is only read. Programs change the source through `execute`.
class OdbcTable : public Table {
public:
    /// Runs a statement on the table's connection and answers the number of rows that it changed or found. The rows
    /// of a query become the table's records; after any other statement the table is read anew.
    [[nodiscard]] virtual std::optional<std::int64_t> execute(std::string_view statement) = 0;

protected:
    using Table::Table;
};

/// Makes "{{...}}" a source of tables.
void registerOdbcTables();

enum class DataSourceChange { Add, Remove };

/// Changes the user's list of data sources. The attributes are "key=value", "DSN" among them. Answers what went wrong,
/// or nothing.
[[nodiscard]] std::optional<std::string> configureDataSource(DataSourceChange change, std::string_view driver,
                                                             const std::vector<std::string>& attributes);

}  // namespace tuvak::inline tables
