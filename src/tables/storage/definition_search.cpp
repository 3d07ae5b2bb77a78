/*
 * Finds the definition behind a table specification and turns it into a Layout that is ready to
 * open. loadTableDefinition parses the text and drives a DefinitionFinder, which either reads an
 * inline definition or tries structure variables, containers, XML, data files and definition files
 * until one of them gives a result or an error. The result waits in one of three members: a
 * definition, an ODBC layout or the lines of a chain of linked tables. finish must come last: it
 * picks the data file, adapts the definition to it, then names and completes it. When the source
 * found describes an index, the search runs a second time for the table under it.
 */
#include "tables/storage/definition_search.h"

#include <algorithm>

#include "interp/dialogue.h"
#include "interp/line_source.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/directory.h"
#include "runtime/files/file_errors.h"
#include "runtime/path_parts.h"
#include "runtime/settings.h"
#include "tables/format/dbf_definition.h"
#include "tables/format/rdf_text.h"
#include "tables/format/stored_definition.h"
#include "tables/query/index/index_builder.h"
#include "tables/storage/dbf_table.h"
#include "tables/storage/inline_definition.h"
#include "tables/storage/own_table.h"
#include "tables/storage/structure_variable.h"
#include "tables/storage/table_sources.h"

namespace tuvak::inline tables {
namespace {

// The data file of last resort, for an inline definition that names neither a table nor a file.
constexpr std::string_view kNullTable = "null.rda";

[[nodiscard]] bool hasExtension(std::string_view name, std::string_view extension) {
    return equalsNoCase(pathSplitName(name).extension, extension);
}

[[nodiscard]] bool isAtPrompt() {
    const auto levels = runningProgram().callLevels();
    return !levels.empty() && levels.back().line == 0;
}

/// Nothing, silently, for a file that has no table header.
std::optional<RelationDefinition> definitionInFile(TableFile& file) {
    // A dBase file is recognised by its extension alone, while any other file must show a table
    // header.
    if (hasExtension(file.name(), "dbf")) return readDbfDefinition(file);
    if (!hasTableHeader(file) || file.size() < TableHeader::kUpdateBytes) return std::nullopt;
    const auto header = readTableFileHeader(file);
    if (!header) return std::nullopt;
    // Such a table is open to every program, but not to somebody who types statements.
    if (header->cipher >= TableCipher::OpenToAll && isAtPrompt()) {
        file.fail(Error::WrongFileKind);
        return std::nullopt;
    }
    auto definition = readStoredDefinition(file, *header);
    // finish may replace this code page by one given with the table's name.
    if (definition) setDefinitionCodePage(*definition, header->codePage);
    return definition;
}

/// The stored definition of a table in a container of definitions. Nothing when it has none of that name.
std::optional<std::string> findInContainer(std::string_view container, std::string_view tableName) {
    // An eight-byte head, of which only the count is used, is followed by entries of 16 bytes:
    // name, offset and length. The third entry thus starts at 8 + 2 * 16 = 40. A table name of
    // more than eight characters never matches.
    constexpr std::size_t kNameBytes = 8;

    const auto bytes = readWholeFile(container);
    // Nothing comes back both for an unreadable container and for an unknown name; the callers
    // tell the two apart by aborted().
    if (!bytes) {
        if (!aborted()) reportFileErrorByName(container, Error::CannotOpenFile);
        return std::nullopt;
    }
    ByteReader reader(*bytes);
    const std::uint32_t count = reader.u32();
    reader.skip(sizeof count);
    // The check of the reader ends the loop when the count promises more entries than the file
    // holds.
    for (std::uint32_t i = 0; i < count && reader.ok(); ++i) {
        const std::string_view name = trimRight(reader.bytes(kNameBytes));
        const std::uint32_t offset = reader.u32();
        const std::uint32_t length = reader.u32();
        if (reader.ok() && equalsNoCase(name, tableName)) return std::string(reader.seek(offset).bytes(length));
    }
    return std::nullopt;
}

/// The current directory, then those of the program search path; each ready to stand before a name.
std::vector<std::string> searchedDirectories() {
    std::vector<std::string> directories{""};
    // A path of "C:\APP;D:\DATA\" gives "", "C:\APP\" and "D:\DATA\". Empty parts are dropped,
    // since they would only repeat the current directory.
    for (TextCursor path(settings().paths.programSearchPath); !path.atEnd(); path.accept(';')) {
        const std::string directory(path.takeUntil(";"));
        if (!directory.empty()) directories.push_back(directory.ends_with('\\') ? directory : directory + '\\');
    }
    return directories;
}

/// Tries the sources of one table's definition in turn. Each `try` answers whether the search is over, which an error
/// brings about too.
class DefinitionFinder {
public:
    explicit DefinitionFinder(const DefinitionSearch& search) : search_(search) {}

    void setName(TableName name) { name_ = std::move(name); }
    void search();
    bool readInline(TextCursor& text);
    std::optional<LoadedTable> finish(TextCursor& rest);

private:
    bool isOver() const { return definition_ || odbcLayout_ || !continuation_.empty() || aborted(); }
    void searchSources();
    void searchIndexedTable(IndexSource index, std::string tableName);
    bool tryVariable();
    bool tryXml();
    bool tryDataFile(const std::string& fileName);
    bool tryDefinitionFile(std::string fileName);
    bool takeDefinitionLines(std::vector<std::string> lines);
    bool takeStoredImage(std::string_view source, std::string_view bytes);
    bool tryNamedContainer();
    bool tryContainers();
    bool adaptToDataFile();

    // The search changes this name: a container's member or an indexed table takes the place of
    // what the statement gave.
    TableName name_;
    DefinitionSearch search_;
    std::optional<RelationDefinition> definition_;
    std::optional<IndexSource> index_;
    std::unique_ptr<Layout> odbcLayout_;
    std::vector<std::string> continuation_;
    // The file that the layout will point to. Sources may replace it, and a second argument in the
    // statement overrides them all.
    std::string dataFile_;
    // Set once a data file could be opened, even if it held no definition. It decides which error
    // ends a search without result.
    bool dataFileExists_ = false;
};

bool DefinitionFinder::tryVariable() {
    if (!name_.marks.fromVariable) return false;
    const StructureVariable* variable = findStructureVariable(name_.name);
    const Layout* layout = variable ? variable->layout() : nullptr;
    if (!layout) {
        raiseRuntimeError(Error::ReferencedStructureMissing);
        return true;
    }
    // This is a copy, so that adapting and completing it later leaves the variable's own
    // definition as it was.
    definition_ = *layout->definition;
    dataFile_ = layout->fileName;
    // Given a file of its own, the structure of an ODBC table makes an own table.
    if (definition_->kind == TableKind::Odbc && !name_.dataFile.empty()) {
        definition_->kind = TableKind::Own;
        definition_->odbcSource.reset();
    }
    return true;
}

bool DefinitionFinder::tryXml() {
    // A name ending in .xml ends the search here in every case. The data are expected beside it:
    // goods.xml goes with goods.rda.
    if (!hasExtension(name_.name, "xml")) return false;
    if (!tableSources().loadXmlDefinition) {
        raiseRuntimeError(Error::UnknownStatement);
    } else if (auto described = tableSources().loadXmlDefinition(name_.name)) {
        definition_ = std::move(described);
        dataFile_ = withExtension(name_.name, "rda");
    }
    return true;
}

bool DefinitionFinder::tryDataFile(const std::string& fileName) {
    // An .rdf holds a definition and no data, so it is not opened as a table. A file that cannot
    // be opened lets the search go on unless an error was raised.
    const auto file = hasExtension(fileName, "rdf") ? nullptr : TableFile::open(fileName, OpenMode::Read);
    if (!file) return aborted();
    dataFileExists_ = true;
    definition_ = definitionInFile(*file);
    // The name is kept only on success, so that a failed attempt does not disturb what a later
    // source relies on.
    if (definition_) dataFile_ = fileName;
    return isOver();
}

bool DefinitionFinder::takeStoredImage(std::string_view source, std::string_view bytes) {
    // An image that cannot be decoded also ends the search, because its error has been reported.
    definition_ = decodeStoredDefinition(viewOf(bytes));
    if (!definition_) reportFileErrorByName(source, Error::HeaderReadFailed);
    return true;
}

bool DefinitionFinder::takeDefinitionLines(std::vector<std::string> lines) {
    // The first line decides the form: an opening bracket begins an inline definition, a closing
    // ">" marks a chain of linked tables, and anything else is the name of the data file with the
    // definition in the lines below.
    const std::string_view first = trim(lines.front());
    if (first.starts_with('(') || first.starts_with('{')) {
        std::string joined;
        for (const std::string& line : lines) (joined += line) += '\r';
        TextCursor text(joined);
        if (!readInline(text)) return true;
        // A name behind the closing bracket gives the data file. Without one, the file chosen by
        // searchSources stays.
        std::string_view rest = trim(text.rest());
        const auto named = parseTableName(rest);
        if (named && !named->name.empty()) dataFile_ = named->name;
    } else if (first.ends_with('>')) {
        continuation_ = std::move(lines);
    } else {
        // The data lie beside a table that was named with its directory, unless the definition says where.
        PathParts file = pathSplitName(first);
        // For a table named D:\SHOP\goods, a first line of stock.rda leads to D:\SHOP\stock.rda.
        if (const PathParts table = pathSplitName(name_.name); file.drive.empty() && file.directory.empty()) {
            file.drive = table.drive;
            file.directory = table.directory;
        }
        dataFile_ = file.path();
        definition_ = readRdfFile(std::span(lines).subspan(1));
    }
    return true;
}

bool DefinitionFinder::tryDefinitionFile(std::string fileName) {
    // Each round follows one reference: a first line of "other!" sends the search on to other.rdf.
    // The names already met are kept, so that two files referring to each other end in an error
    // and not in an endless loop.
    for (std::vector<std::string> met;;) {
        FileBlock file;
        // A missing definition file is no error here; the remaining sources still get their turn.
        if (!findOnSearchPath(file, fileName)) return aborted();
        if (std::ranges::find(met, file.name()) != met.end()) {
            reportFileErrorByName(fileName, Error::FileNotFound);
            return true;
        }
        met.push_back(file.name());

        const auto bytes = files::readBytes(file, 0, file.end());
        if (!bytes) return true;
        if (isGroupedDefinitionImage(viewOf(*bytes))) return takeStoredImage(fileName, *bytes);

        std::vector<std::string> lines;
        for (std::string line; readSourceLine(file, line);) lines.push_back(line);
        // An empty file is passed over as if it were not there.
        if (lines.empty() || aborted()) return aborted();
        const std::string_view first = trim(lines.front());
        if (!first.ends_with('!')) return takeDefinitionLines(std::move(lines));
        fileName = withExtension(trim(first.substr(0, first.size() - 1)), "rdf");
    }
}

/// From here on the table goes by the member's name.
bool DefinitionFinder::tryNamedContainer() {
    if (name_.member.empty()) return false;
    // For all.xdf(goods) the container is all.xdf and the name becomes goods, from which the data
    // file and the default alias are then taken.
    const std::string container = std::exchange(name_.name, name_.member);
    dataFile_ = name_.name;
    if (const auto image = findInContainer(container, name_.member)) return takeStoredImage(container, *image);
    if (!aborted()) reportFileErrorByName(name_.member, Error::StructureNotFound);
    return true;
}

bool DefinitionFinder::tryContainers() {
    const PathParts parts = pathSplitName(name_.name);
    // A name with a drive or directory says where the table lies, so it is not looked for
    // elsewhere.
    if (!parts.drive.empty() || !parts.directory.empty()) return false;
    const auto directories = searchedDirectories();
    // All directories are tried for a .dbf before any container is read, so a .dbf in the last
    // directory wins over a container in the current one.
    for (const std::string& directory : directories) {
        if (tryDataFile(directory + parts.name + ".dbf")) return true;
    }
    for (const std::string& directory : directories) {
        for (const DirEntry& entry : findFiles(directory + "*.xdf")) {
            if (entry.isDirectory()) continue;
            const auto image = findInContainer(directory + entry.name, parts.name);
            if (image || aborted()) return aborted() || takeStoredImage(entry.name, *image);
        }
    }
    return false;
}

void DefinitionFinder::search() {
    if (parseTreeName(name_.name)) return searchIndexedTable({name_.name, nullptr}, withExtension(name_.name, "rda"));
    searchSources();
    // A plain table is done at this point. The definition of an index moves into the IndexSource,
    // and a second search finds that of its table.
    if (!definition_ || !definition_->isIndex || !completeDefinition(*definition_)) return;
    IndexSource index{dataFile_, std::make_shared<RelationDefinition>(std::move(*definition_))};
    if (auto tableName = indexedTableName(index)) searchIndexedTable(std::move(index), std::move(*tableName));
}

/// Behind the name of an index, a second argument names the table.
void DefinitionFinder::searchIndexedTable(IndexSource index, std::string tableName) {
    index_ = std::move(index);
    definition_.reset();
    // The second argument is used up here. Left in place, it would keep searchSources from trying
    // the data file first.
    name_.name = name_.dataFile.empty() ? std::move(tableName) : std::exchange(name_.dataFile, {});
    search_.dataFileFirst = true;
    searchSources();
}

void DefinitionFinder::searchSources() {
    const std::string ownFile = withDefaultExtension(name_.name, "rda");
    // With a second argument the name stands for the definition and the data lie elsewhere, so the
    // definition file is tried before the file of that name.
    const bool dataFirst = search_.dataFileFirst && name_.dataFile.empty();
    // goods.rda and goods.dbf may have a goods.rdf beside them; for a name like goods.txt none is
    // looked for.
    const bool mayHaveRdf =
        hasExtension(ownFile, "rda") || hasExtension(ownFile, "rdf") || hasExtension(ownFile, "dbf");
    dataFile_ = hasExtension(ownFile, "rdf") ? withExtension(ownFile, "rda") : ownFile;

    if (tryVariable() || tryNamedContainer() || tryXml() || (dataFirst && tryDataFile(ownFile))) return;
    if (mayHaveRdf && tryDefinitionFile(withExtension(ownFile, "rdf"))) {
        // The .rdf only describes the .dbf, so any data file that it names is overruled.
        if (hasExtension(ownFile, "dbf")) dataFile_ = ownFile;
        return;
    }
    if ((!dataFirst && tryDataFile(ownFile)) || tryContainers()) return;
    reportFileErrorByName(name_.name, dataFileExists_ ? Error::DefinitionNotFound : Error::FileNotFound);
}

bool DefinitionFinder::readInline(TextCursor& text) {
    // One "{" begins a text table and two begin an ODBC source.
    if (text.skipBlanksAndLineEnds() == '(') {
        definition_ = parseDefinitionText(text);
    } else if (text.peek(1) != '{') {
        definition_ = buildTextTableDefinition(text);
    } else if (tableSources().loadOdbcDefinition) {
        std::string_view rest = text.rest();
        odbcLayout_ = tableSources().loadOdbcDefinition(rest);
        // The cursor is set up anew on what is left of the text behind the ODBC source.
        text = TextCursor(rest);
    } else {
        raiseRuntimeError(Error::UnknownStatement);
    }
    // An ODBC source answers false even when it was found, since it yields a whole layout. The
    // callers then stop reading, and finish returns that layout.
    return definition_.has_value();
}

bool DefinitionFinder::adaptToDataFile() {
    if (definition_->kind == TableKind::Odbc) return true;
    dataFile_ = completeTableName(dataFile_, *definition_);
    if (hasExtension(dataFile_, "dbf")) adaptLayoutForDbf(*definition_);
    // Only an .rda other than the null table has to undo a dBase layout, and only that step can
    // fail.
    return !hasExtension(dataFile_, "rda") || isNullTableName(dataFile_) || revertDbfLayout(*definition_);
}

std::optional<LoadedTable> DefinitionFinder::finish(TextCursor& rest) {
    // An error outranks anything found before it, so a half-built result is never handed out.
    if (aborted()) return std::nullopt;
    if (odbcLayout_) return LoadedTable{std::move(odbcLayout_)};
    if (!continuation_.empty()) return LoadedTable{.continuation = std::move(continuation_)};
    if (!definition_) return std::nullopt;

    // The order of preference is the second argument, the file given by the source, the table's
    // own name, and last the null table.
    if (!name_.dataFile.empty()) dataFile_ = name_.dataFile;
    if (dataFile_.empty()) dataFile_ = name_.name.empty() ? kNullTable : name_.name;
    if (!adaptToDataFile()) return std::nullopt;
    if (name_.codePage) setDefinitionCodePage(*definition_, *name_.codePage);
    if (name_.marks.create && rest.skipBlanks() == '/' && !applyItemAliases(rest, *definition_)) return std::nullopt;
    // Without an alias, "goods stock.rda" is called stock, while plain "goods" stays goods even if
    // its definition file points to stock.rda.
    const std::string_view namedFile = name_.dataFile.empty() && !name_.name.empty() ? name_.name : dataFile_;
    definition_->name = name_.alias.empty() ? pathSplitName(namedFile).name.substr(0, kMaxAliasLength) : name_.alias;
    if (!completeDefinition(*definition_)) return std::nullopt;

    auto layout = std::make_unique<Layout>();
    // The alias has to be copied before the next line moves the definition away.
    layout->alias = definition_->name;
    layout->definition = std::make_shared<RelationDefinition>(std::move(*definition_));
    layout->fileName = dataFile_;
    layout->marks = name_.marks;
    layout->index = std::move(index_);
    return LoadedTable{std::move(layout)};
}

/// A text that names no table, as a lone ";" or quote does. A person who typed it has given up: the utility ends, as
/// at an empty answer, and is not asked again, which would read the same answer for ever. In a program's own lines it
/// is an error like any other.
std::nullopt_t reportMissingName() {
    if (answersAreTyped()) {
        endDialogue();
    } else {
        raiseRuntimeError(Error::MissingArgument);
    }
    return std::nullopt;
}

}  // namespace

std::optional<LoadedTable> loadTableDefinition(std::string_view& written, const DefinitionSearch& search) {
    TextCursor text(written);
    // The caller's text is advanced on every way out, also after an error.
    const OnExit advance([&] { written = text.rest(); });
    const bool isInline = text.skipBlanksAndLineEnds() == '(' || text.peek() == '{';

    DefinitionFinder finder(search);
    // This leaves for an ODBC source, which needs no name, and for a failed definition. After any
    // other inline definition the name, marks and data file are still read below.
    if (isInline && !finder.readInline(text)) return finder.finish(text);
    std::string_view rest = text.rest();
    auto name = parseTableName(rest);
    if (!name) return std::nullopt;
    text = TextCursor(rest);
    if (!isInline && name->name.empty() && name->dataFile.empty()) return reportMissingName();
    finder.setName(std::move(*name));
    if (!isInline) finder.search();
    return finder.finish(text);
}

DefinitionPtr loadStoredDefinition(std::string_view fileName) {
    const auto file = TableFile::open(fileName, OpenMode::Read);
    if (!file) {
        reportFileErrorByName(fileName, Error::FileNotFound);
        return nullptr;
    }
    auto definition = definitionInFile(*file);
    // definitionInFile can come back empty without an error, so one is raised here.
    if (!definition) file->fail(Error::WrongFileKind);
    if (!definition || !completeDefinition(*definition)) return nullptr;
    definition->name = pathSplitName(fileName).name.substr(0, kMaxAliasLength);
    return std::make_shared<RelationDefinition>(std::move(*definition));
}

}  // namespace tuvak::inline tables
