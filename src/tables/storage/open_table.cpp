/*
 * Chooses the kind of table for a name and a definition, and opens or creates it. `openTable` and
 * `createTable` share `openByKind`, which first settles the tables that need no file, then opens
 * the file and passes it to the matching kind; the result goes through `withMemoSlot` so that
 * outside items find their store. `openLayoutTable` does this for a table named in a statement and
 * updates the layout from the result.
 */
#include "tables/storage/open_table.h"

#include "interp/context.h"
#include "runtime/error_report.h"
#include "runtime/files/file_errors.h"
#include "runtime/letters.h"
#include "runtime/messages.h"
#include "runtime/number_text.h"
#include "runtime/path_parts.h"
#include "runtime/settings.h"
#include "screen/channels.h"
#include "tables/process_state.h"
#include "tables/storage/dbf_table.h"
#include "tables/storage/layout.h"
#include "tables/storage/memo_store.h"
#include "tables/storage/own_table.h"
#include "tables/storage/simple_tables.h"
#include "tables/storage/table_sources.h"

namespace tuvak::inline tables {
namespace {

Error openError(OpenMode mode) {
    if (mode == OpenMode::Create) return Error::CannotCreateFile;
    return mode == OpenMode::Read ? Error::FileNotFound : Error::CannotOpenForWriting;
}

// An existing file is judged by its header, a new one by the settings, except that trees and
// indexes never start in the old format.
[[nodiscard]] bool isOldFormat(TableFile& file, const RelationDefinition& definition, OpenMode mode) {
    if (mode != OpenMode::Create) return !hasTableHeader(file);
    return settings().tables.oldFormat && definition.treeLevels == 0 && !definition.isIndex;
}

TablePtr openByKind(std::string_view name, DefinitionPtr definition, OpenMode mode, const CreateOptions& options) {
    if (definition->kind == TableKind::Odbc) {
        // The ODBC opener is a hook that may be unset. It gets the name as given, since the
        // specification of a source takes no extension.
        if (tableSources().openOdbcTable) return tableSources().openOdbcTable(name, std::move(definition), mode);
        raiseRuntimeError(Error::UnknownStatement);
        return nullptr;
    }
    std::string fileName = completeTableName(name, *definition);
    // Tested before the open, so that creating the null table leaves no file on disk.
    if (isNullTableName(fileName)) return openNullTable(std::move(fileName), std::move(definition), mode);

    auto file = options.onlyIfAbsent ? TableFile::createUnlessPresent(fileName) : TableFile::open(fileName, mode);
    if (!file) {
        reportFileErrorByName(fileName, openError(mode));
        return nullptr;
    }
    if (definition->kind == TableKind::Dbf) return openDbfTable(std::move(file), std::move(definition), mode);
    if (definition->kind == TableKind::FixedText) return openTextTable(std::move(file), std::move(definition), mode);
    // `openOldFormatTable` is not given the options, so a table that succeeds another must not go
    // there and lose the header values it is to take over.
    if (!options.successorOf && isOldFormat(*file, *definition, mode)) {
        return openOldFormatTable(std::move(file), std::move(definition), mode);
    }
    if (mode == OpenMode::Create) return createOwnTable(std::move(file), std::move(definition), options);
    return openOwnTable(std::move(file), std::move(definition), mode);
}

TablePtr withMemoSlot(TablePtr table) {
    // Asks the table's own definition, which may be an adjusted copy. A slot in use stays with the
    // table that took it first.
    if (table && table->definition().memoSlot && !table->definition().memoSlot->store) table->bindMemoSlot();
    return table;
}

}  // namespace

TableSources& tableSources() { return tablesProcess().sources.get(); }

std::string completeTableName(std::string_view name, const RelationDefinition& definition) {
    return withDefaultExtension(name, definition.kind == TableKind::Dbf ? "dbf" : "rda");
}

bool isNullTableName(std::string_view name) { return equalsNoCase(pathSplitName(name).fileName(), "null.rda"); }

TablePtr openTable(std::string_view name, DefinitionPtr definition, OpenMode mode) {
    return withMemoSlot(openByKind(name, std::move(definition), mode, {}));
}

TablePtr createTable(std::string_view name, DefinitionPtr definition, const CreateOptions& options) {
    return withMemoSlot(openByKind(name, std::move(definition), OpenMode::Create, options));
}

DataFileState probeDataFile(std::string_view name, const RelationDefinition& definition) {
    const std::string fileName = completeTableName(name, definition);
    if (definition.kind == TableKind::Odbc || isNullTableName(fileName) || TableFile::open(fileName, OpenMode::Read)) {
        return DataFileState::Present;
    }
    // Has to follow the failed open directly, because it tells about the last file only.
    if (lastFileWasLocked()) {
        raiseRuntimeError(Error::TableLocked);
        return DataFileState::Locked;
    }
    // A file that is there but may not be read must not be taken for missing and replaced by an empty one.
    return fileExists(fileName) ? DataFileState::Present : DataFileState::Absent;
}

void showRecordCount(std::string_view name, RecordNumber count) {
    constexpr int kFileMessage = 110;
    constexpr int kCountMessage = 222;
    constexpr int kCountWidth = 10;
    constexpr RecordNumber kLowPart = 10'000;

    if (InterpreterContext* context = currentContext()) {
        Variables& variables = context->variables;
        variables.setFlag(SystemVariable::Eof, count == 0);
        // The count is split over two variables: 123456 gives 3456 here and 12 in `Poc2`.
        variables.setNumber(SystemVariable::Poc1, count % kLowPart);
        variables.setNumber(SystemVariable::Poc2, count / kLowPart);
        variables.setNumber(SystemVariable::Strlen, count);
    }
    std::string tail = msgText(kCountMessage);
    // The number goes where the message has its "x"; without one `find` gives `npos`, and the
    // smaller size puts it at the end.
    formatIntRight(count, tail, std::min(tail.find('x'), tail.size()), kCountWidth);
    writeLineToChannel(channel::kUnechoed, msgTextPadded(kFileMessage) + std::string(name) + tail);
}

bool openLayoutTable(Layout& layout, OpenMode mode) {
    // Let go before the new open, which may concern the same file; after any failure the layout
    // has no table.
    layout.table.reset();
    if (layout.index && mode == OpenMode::Create) {
        reportFileErrorByName(layout.index->fileName, Error::CannotCreateIndexTable);
        return false;
    }
    layout.table = layout.index ? openIndexedTable(layout, mode) : openTable(layout.fileName, layout.definition, mode);
    // The table may go by an adjusted copy of the definition, and items must be taken from that
    // one.
    if (layout.table) layout.definition = layout.table->sharedDefinition();
    return layout.table != nullptr;
}

void releaseLayoutChain(Layout& first) {
    for (Layout* layout = &first; layout; layout = layout->next.get()) layout->table.reset();
}

}  // namespace tuvak::inline tables
