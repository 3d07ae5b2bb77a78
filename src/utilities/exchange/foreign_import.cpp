/*
 * Brings records from outside files, XML documents and other relations into a target relation.
 * Each import first settles its source, then lets RecordTransfer ask for the target, offers it the
 * records one by one and finishes it. The source description must be final before RecordTransfer
 * sees it, because the list of items to transfer is built from it. A refused offer ends the
 * reading, but finish is still called.
 */
#include "forms/grid/grid_operations.h"
#include "interp/line_source.h"
#include "interp/output_options.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/file_errors.h"
#include "runtime/letters.h"
#include "screen/attention.h"
#include "tables/format/dbf_definition.h"
#include "tables/query/index/indexed_table.h"
#include "utilities/exchange/exchange.h"
#include "utilities/exchange/record_transfer.h"
#include "utilities/exchange/xml_structure.h"

namespace tuvak::inline utilities {
namespace {

constexpr std::string_view kOptionCodes = "cszuetksntnubsdfsubzbvtztvozoveximmadi99ti";
constexpr int kForeignFilePrompt = 6;
constexpr Question kDefinitionQuestion{"Jméno RDF vzniklého z RSC? ", "<úplná specifikace relace>"};
constexpr Question kSourceQuestion{"Zužovaná? ", "<úplná specifikace relace>"};
constexpr char kEndOfFileMark = 0x1A;
constexpr char kDbfDeletionMark = '*';

/// Programs may leave the option line out: a first line that is no option list is the next answer.
[[nodiscard]] bool readOptionalOptions(InterpreterContext& context, Options<ImportOption>& options) {
    if (answersAreTyped()) return parseOptions(context, options);
    // The line is tried on a scanner and an option set of its own. If it proves to be no list, the
    // real options keep their defaults and the line is still there for the next question.
    context.arguments.beginLine();
    ArgumentScanner line(context.arguments.rest());
    Options<ImportOption> trial = options;
    const bool isList = trim(line.rest()).empty() || (parseOptionFlags(line, trial) && trim(line.rest()).empty());
    return isList ? parseOptions(context, options) : !context.aborted();
}

// Works on a copy of the definition and then swaps the pointer, so others that share the old
// definition do not see the change.
void setCodePage(Layout& description, int codePage) {
    auto definition = std::make_shared<RelationDefinition>(*description.definition);
    setDefinitionCodePage(*definition, codePage);
    description.definition = std::move(definition);
}

/// A document read against a grouped definition is a single record.
void importXmlFile(InterpreterContext& context, const std::string& name, const Layout& description,
                   const Options<ImportOption>& options) {
    // The structure is checked and the document read before any question about the target is
    // asked.
    if (!description.definition->grouped) return reportFileErrorByName(name, Error::BadRecordStructure);
    auto record = readXmlRecord(name, *description.definition);
    const auto transfer = record ? RecordTransfer::ask(context, description, options) : nullptr;
    if (!transfer) return;
    leaveToRunState(transfer->offer(*record));
    transfer->finish();
}

/// The bare records of a file that is no table of ours.
class ForeignRecords {
public:
    /// Lines for a definition named with a double quote behind it; else fixed records, behind a dBase header if any.
    bool open(const std::string& name, Layout& description) {
        // The mode and the record length come from the definition, so both are set before the file
        // is opened and before the header check compares lengths.
        asLines_ = description.marks.keepsText;
        recordBytes_ = description.definition->recordBytes;
        if (!(asLines_ ? files::openText(file_, name) : files::openForReading(file_, name))) {
            reportFileErrorByName(name, Error::FileNotFound);
            return false;
        }
        if (!asLines_ && endsWithNoCase(name, ".dbf") && !skipDbfHeader(description)) return false;
        if (const Recoding& recoding = outputOptions().recoding;
            recoding.converts() && file_.encoding() == TextEncoding::Bytes) {
            // A byte code page is entered in the description and left to the transfer; this comes
            // after the header was read, so the option wins over the code page found there.
            // Another encoding can be applied only to lines, while they are read.
            if (recoding.sourceEncoding() == TextEncoding::Bytes) {
                setCodePage(description, static_cast<int>(recoding.from));
            } else if (asLines_) {
                file_.setEncoding(recoding.sourceEncoding());
            }
        }
        return true;
    }

    // Delivers the next live record at exactly the length of the definition, or false at the end.
    bool next(Record& record) {
        do {
            if (attentionNeeded()) serveAttention();
            // In lines and dBase files a leading end mark closes the data. In plain fixed records
            // that byte may be data, so there it counts only when it stands alone.
            if (!readBytes() || (bytes_.starts_with(kEndOfFileMark) && (asLines_ || isDbf_ || bytes_.size() == 1))) {
                return false;
            }
        } while (isDbf_ && bytes_.starts_with(kDbfDeletionMark));
        // With a record length of 80, a line of 75 characters gets 5 blanks and one of 90 loses
        // its last 10.
        bytes_.resize(recordBytes_, ' ');
        record.assign(bytes_.begin(), bytes_.end());
        return true;
    }

private:
    // Fixed records are read into a full-sized buffer, which is then cut to what arrived. A short
    // last record is thus kept, and a failed read looks like the end of the file.
    bool readBytes() {
        if (asLines_) return readSourceLine(file_, bytes_);
        bytes_.resize(recordBytes_);
        bytes_.resize(files::read(file_, bytes_).value_or(0));
        return !bytes_.empty();
    }

    /// The header also knows the code page of the texts, which a written definition does not.
    bool skipDbfHeader(Layout& description) {
        const auto head = decodeDbfHeader(files::readBytes(file_, 0, DbfHeader::kBytes).value_or(""));
        const auto own =
            head ? importDbfDefinition(files::readBytes(file_, 0, head->headerBytes).value_or("")) : std::nullopt;
        // The record lengths must agree, or the fixed steps through the file would drift away from
        // the record starts. When the head could not be decoded, own is empty too, so head is not
        // touched.
        if (!own || head->recordBytes != recordBytes_) {
            reportFileError(file_, Error::BadRecordStructure);
            return false;
        }
        setCodePage(description, own->codePage);
        // The first record follows the header directly.
        file_.setPosition(head->headerBytes);
        isDbf_ = true;
        return true;
    }

    FileBlock file_;
    std::size_t recordBytes_ = 0;
    bool asLines_ = false;
    bool isDbf_ = false;
    std::string bytes_;
};

}  // namespace

void importForeignFile(InterpreterContext& context) {
    Options<ImportOption> options(kOptionCodes);
    const auto name = readOptionalOptions(context, options) ? askLine(context, kForeignFilePrompt) : std::nullopt;
    if (!name || name->empty()) return;
    const auto description =
        askRelation(context, kDefinitionQuestion, {.search = {.dataFileFirst = false}, .mainTableOnly = true});
    if (description && endsWithNoCase(*name, ".xml")) return importXmlFile(context, *name, *description, options);
    ForeignRecords records;
    // Opening may change the code page of the description, so it has to come before
    // RecordTransfer::ask.
    if (!description || !records.open(*name, *description)) return;
    const auto transfer = RecordTransfer::ask(context, *description, options);
    if (!transfer) return;
    // The loop ends at the end of the file or at the first record that cannot be written.
    for (Record record; records.next(record) && transfer->offer(record);) continue;
    transfer->finish();
}

void transferRelation(InterpreterContext& context) {
    Options<ImportOption> options(kOptionCodes);
    const auto source = readOptionalOptions(context, options) ? askRelation(context, kSourceQuestion) : nullptr;
    if (!source) return;
    RelationReader reader(*source);
    const auto transfer = reader.open() ? RecordTransfer::ask(context, *source, options) : nullptr;
    if (!transfer) return;
    // With "et" the records that the grid's mark filter hides stay behind.
    const GridState* grid = options.has(ImportOption::MarkedOnly) ? currentGrid() : nullptr;
    while (reader.next()) {
        // Without the option grid is null and no record is left out here.
        if (grid && isMarkedRecord(*grid, currentRecordNumber(reader.table()))) continue;
        if (!transfer->offer(reader.record())) break;
    }
    // The source is closed before the target is completed.
    reader.close();
    transfer->finish();
}

}  // namespace tuvak::inline utilities
