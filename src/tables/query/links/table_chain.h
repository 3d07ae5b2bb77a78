#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "tables/format/transfer_list.h"
#include "tables/query/keys/field_mapping.h"
#include "tables/storage/definition_search.h"

// A chain is a table with the tables linked behind it. Their records lie one behind another in one joined record, at
// `Layout::shift`; `FieldScope(first)` finds the fields of all of them.

namespace tuvak::inline tables {

struct ChainOptions {
    DefinitionSearch search;
    /// Links are neither read nor opened.
    bool mainTableOnly = false;
    /// The mark "#" makes an empty table from the definition.
    bool mayCreate = false;
    /// Asks for the key lists of a link; without it they are read from the following lines without a prompt.
    AskAnswer ask;
};

/// Reads the specification of a relation from the read position on, with the further lines that an inline definition
/// or the links (">") take, and loads the definitions. The linked tables are opened; the first is left to the caller
/// (`openLayoutTable`), who knows the mode. The position stays behind the specification. Null after an error, and null
/// without one for an empty answer.
std::unique_ptr<Layout> openTableWithOptions(ArgumentScanner& arguments, const ChainOptions& options = {});

/// The same for a specification in a text of its own.
std::unique_ptr<Layout> openTableFromText(std::string_view text, const ChainOptions& options = {});

/// Joins `second` behind the last layout of `first` and moves its records behind those of `first`.
void appendLayoutChain(Layout& first, std::unique_ptr<Layout> second);

/// The length of the joined record.
std::size_t joinedRecordBytes(const Layout& first);
/// A joined record with every table's part cleared.
Record newJoinedRecord(const Layout& first);

/// Pairs the fields of all tables of a chain with their namesakes in `target`; the first table that has a name wins.
[[nodiscard]] std::optional<FieldTransferList> buildChainTransferList(const Layout& first,
                                                                      const RelationDefinition& target,
                                                                      const TransferOptions& options = {});

}  // namespace tuvak::inline tables
