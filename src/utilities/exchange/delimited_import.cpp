/*
 * Loads a delimited text into a relation whose structure it derives from the text itself. The
 * whole file is read into memory and split anew on each pass: the first finds the usual number of
 * columns, the second gathers headings and evidence of types, the third reports values that do not
 * suit a date column, and the last fills and offers the records. Each pass relies on what the
 * earlier ones left in the usual count, the header line and the columns, so their order is fixed.
 * Rejected lines and values also go to an error file if one is open.
 */
#include <fmt/core.h>

#include <algorithm>
#include <map>
#include <set>

#include "interp/line_source.h"
#include "interp/output_options.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/file_errors.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "screen/attention.h"
#include "screen/channels.h"
#include "tables/format/item_types.h"
#include "tables/values/field_access.h"
#include "utilities/exchange/delimited_text.h"
#include "utilities/exchange/exchange.h"
#include "utilities/exchange/record_transfer.h"
#include "utilities/exchange/value_recognition.h"

namespace tuvak::inline utilities {
namespace {

constexpr std::string_view kOptionCodes = "psodvudiremxaiprtvozovch";
constexpr Question kFileQuestion{"Soubor? ", "<jméno souboru>"};
// Columns beyond this number are neither studied nor loaded.
constexpr std::size_t kMostColumns = 2000;
constexpr int kMostReportedRuns = 1999;
constexpr int kMostDigits = 18;
constexpr int kLongestVariableText = 255;
constexpr int kLongestText = 2047;

/// What the values of one column have shown.
struct Column : ValueEvidence {
    std::string heading;
    /// Its place among the items of the source; none for a column that is left out.
    std::optional<std::size_t> item;

    // Numbers among the dates do not change the type, but a single text makes it a text column.
    bool holdsDates() const { return dates > 0 && texts == 0; }
    // Digits are added up from the column's widest whole and decimal parts: 12 and 4 make 16 and
    // fit, while 15 and 4 make 19, so that column is loaded as text.
    bool holdsNumbers() const {
        return dates == 0 && numbers > 0 && texts == 0 && wholeDigits + decimals <= kMostDigits;
    }
    // The date is read in the order that the column's evidence gives, so the answer is final only
    // after studyValues() has seen all lines. Nothing comes back for a field that is no date or
    // has no code in that order.
    std::optional<int> dateOf(std::string_view field) const {
        const auto date = recogniseDate(field);
        return date ? date->code(order()) : std::nullopt;
    }
};

class DelimitedImport {
public:
    // A separator option of 0 or 1 means the semicolon; a greater value is the character code
    // itself, so 9 gives a tab. The options and the error file are kept by reference and must
    // outlive this object.
    DelimitedImport(std::string text, const Options<ImportOption>& options, FileBlock& errorFile)
        : text_(std::move(text)),
          options_(options),
          separator_(options.value(ImportOption::Separator) > 1
                         ? static_cast<char>(options.value(ImportOption::Separator))
                         : ';'),
          errorFile_(errorFile) {}

    void run(InterpreterContext& context) {
        countColumns();
        studyValues();
        reportStrayValues();
        const Layout source{.definition = describeColumns()};
        const auto transfer = source.definition ? RecordTransfer::ask(context, source, options_) : nullptr;
        if (!transfer) return;
        // The callback below reads the line through this pointer, so it may run only while a
        // record is being offered.
        const DelimitedLines* current = nullptr;
        // The report shows the cell as the file has it, not as the source item came to hold it.
        transfer->readForeignCells([&](const ItemDescriptor& from, std::string_view) {
            const auto named = [&](const Column& column) {
                return column.item && source.definition->items[*column.item].name == from.name;
            };
            const auto column = static_cast<std::size_t>(std::ranges::find_if(columns_, named) - columns_.begin());
            // Values that reportStrayValues() has already shown are not reported a second time.
            if (column < current->fields().size() && !strays_.contains({current->number(), column}))
                reportCell(*current, column, current->fields()[column]);
        });
        Record record;
        forEachDataLine([&](const DelimitedLines& line) {
            current = &line;
            fillRecord(*source.definition, line, record);
            leaveToRunState(transfer->offer(record));
        });
        transfer->finish();
    }

private:
    bool hasHeader() const { return !options_.has(ImportOption::NoHeader); }

    // A line without fields is never kept. Bit 1 of the option accepts lines of any other length;
    // without it the number of fields must be the usual one.
    bool isKept(const DelimitedLines& line) const {
        return !line.fields().empty() &&
               (line.fields().size() == usualCount_ || options_.value(ImportOption::RaggedLines) & 1);
    }

    // Each call starts a new splitter at the beginning of the text, so a line has the same number
    // in every pass. The header line and the recorded strays depend on that. An abort stops the
    // pass before the next line.
    template <typename Visit>
    void forEachLine(Visit visit) const {
        for (DelimitedLines line(text_, separator_); !aborted() && line.next();) {
            if (attentionNeeded()) serveAttention();
            visit(line);
        }
    }

    // The header is recognised by its number. As lines count from 1, a header line of 0 skips
    // nothing.
    template <typename Visit>
    void forEachDataLine(Visit visit) const {
        forEachLine([&](const DelimitedLines& line) {
            if (isKept(line) && line.number() != headerLine_) visit(line);
        });
    }

    void writeErrorLine(const std::string& report, const DelimitedLines& line) const {
        if (errorFile_.isOpen())
            leaveToRunState(files::writeText(errorFile_, report + "; " + std::string(line.source())));
    }

    /// Finds the usual number of columns, and reports the runs of lines that have another.
    void countColumns() {
        struct Run {
            int firstLine;
            std::size_t fields;
            int lines;
        };
        std::vector<Run> runs;
        std::map<std::size_t, int> linesByCount;
        forEachLine([&](const DelimitedLines& line) {
            const std::size_t count = line.fields().size();
            if (runs.empty() || runs.back().fields != count) runs.push_back({line.number(), count, 0});
            ++runs.back().lines;
            if (count > 0) ++linesByCount[count];
        });
        if (!linesByCount.empty()) {
            const auto mostFrequent =
                std::ranges::max_element(linesByCount, {}, [](auto entry) { return entry.second; });
            // With a blank as the separator the largest count wins, however rare. Otherwise the
            // most frequent one does, and a tie goes to the smaller count because the map is
            // sorted: four lines of 3 and four of 5 give 3.
            usualCount_ = separator_ == ' ' ? linesByCount.rbegin()->first : mostFrequent->first;
        }
        for (int reported = 0; const Run& run : runs) {
            // The counter is reached only for runs that are neither empty nor usual, so the limit
            // applies to reported runs alone.
            if (run.fields == 0 || run.fields == usualCount_ || ++reported > kMostReportedRuns) continue;
            report(fmt::format("Od řádku {:5} sloupců {:4} řádků {:5}", run.firstLine, run.fields, run.lines));
        }
        // The header is not counted as data; the lower bound keeps a text without any fields at 0
        // instead of -1.
        const int lines = std::max(0, linesByCount[usualCount_] - (hasHeader() ? 1 : 0));
        report(fmt::format("Nejčastější počet sloupců je {:4} v počtu {:5}", usualCount_, lines));
    }

    static void report(const std::string& utf8) { writeLineToChannel(channel::kScreen, fromUtf8(utf8)); }

    // Dates are tried before numbers, and whatever is neither counts as text. Any use of the
    // recognition option turns dates off, and its bit 1 turns numbers off as well. An empty field
    // is no evidence, so gaps do not spoil a numeric or date column.
    void study(Column& column, std::string_view field) const {
        if (field.empty()) return;
        column.longest = std::max(column.longest, static_cast<int>(field.size()));
        if (const auto date = options_.has(ImportOption::Recognition) ? std::nullopt : recogniseDate(field)) {
            column.noteDate(*date);
        } else if (const auto number =
                       options_.value(ImportOption::Recognition) & 1 ? std::nullopt : recogniseNumber(field)) {
            column.noteNumber(*number);
        } else {
            ++column.texts;
        }
    }

    void studyValues() {
        columns_.resize(std::min(usualCount_, kMostColumns));
        forEachLine([&](const DelimitedLines& line) {
            if (!isKept(line)) {
                if (!line.fields().empty()) writeErrorLine(fmt::format("{:4}", line.number()), line);
                return;
            }
            if (hasHeader() && headerLine_ == 0) headerLine_ = line.number();
            // Under the ragged option a line may be shorter or longer than the columns; its
            // surplus fields are ignored.
            for (std::size_t index = 0; index < std::min(columns_.size(), line.fields().size()); ++index) {
                if (line.number() == headerLine_) {
                    columns_[index].heading = line.fields()[index];
                } else {
                    study(columns_[index], line.fields()[index]);
                }
            }
        });
    }

    /// Reports what is no date in a column that holds dates.
    void reportStrayValues() {
        if (std::ranges::none_of(columns_, &Column::dates)) return;
        forEachDataLine([&](const DelimitedLines& line) {
            for (std::size_t index = 0; index < std::min(columns_.size(), line.fields().size()); ++index) {
                const std::string& field = line.fields()[index];
                // The test is for any dates at all, so the strays of a column that its texts turn
                // into a text column are reported too.
                if (columns_[index].dates == 0 || field.empty() || columns_[index].dateOf(field)) continue;
                reportCell(line, index, field);
                strays_.insert({line.number(), index});
            }
        });
    }

    /// Tells of a value that its column or its item cannot take.
    void reportCell(const DelimitedLines& line, std::size_t index, std::string_view field) const {
        // Only the message is converted from UTF-8; the field is already in the internal code page
        // and is appended as it is.
        const std::string text =
            fromUtf8(fmt::format("Řádek {:5} sloupec {:3} hodnota=", line.number(), index + 1)) + std::string(field);
        writeLineToChannel(channel::kScreen, text);
        writeErrorLine(text, line);
    }

    /// The heading made into a name, or "s" and the column's number when that is empty or taken.
    std::string itemName(const RelationDefinition& definition, std::size_t index) const {
        std::string name = encodeTextCodePage(columns_[index].heading, internalCodePage(), CodePage::Ascii);
        // The name is cut before it is compared with earlier items, so two headings that differ
        // only beyond the width count as taken.
        name.resize(std::min<std::size_t>(name.size(), definition.nameWidth));
        for (char& character : name) {
            character = toLowerCz(character);
            // A digit may not come first: "2 Kusy" becomes "__kusy" if the width allows.
            const bool digit = character >= '0' && character <= '9' && &character != name.data();
            if (!digit && (character < 'a' || character > 'z')) character = '_';
        }
        if (!name.empty() && name != kDeletionMarkName && !definition.findItem(name)) return name;
        // A no-header option of 2 or more sets the number of digits, at most 9. Otherwise there
        // are three, or four above 999 columns: the seventh column is "s007", or "s00007" with the
        // option at 5.
        const int digits = options_.value(ImportOption::NoHeader) >= 2
                               ? std::min(options_.value(ImportOption::NoHeader), 9)
                           : columns_.size() > 999 ? 4
                                                   : 3;
        return fmt::format("s{:0{}}", index + 1, digits);
    }

    ItemSpecification specify(const Column& column) const {
        constexpr int kDateWidth = 10;
        if (column.holdsDates()) return {.code = "nd", .length = kDateWidth};
        if (column.holdsNumbers()) {
            // At least one whole digit is reserved: no whole digits and 2 decimals give length 3,
            // while 5 and 2 give 7.
            return {
                .code = "dd", .length = std::max(1, column.wholeDigits) + column.decimals, .decimals = column.decimals};
        }
        const bool variable =
            column.longest <= kLongestVariableText && !(options_.value(ImportOption::Recognition) & 2);
        // Up to 255 bytes the text is "rv", unless bit 2 of the recognition option asks for "re".
        // A longest value of 300 gives "re" of 300, one of 5000 is limited to 2047, and an empty
        // column that is kept gets length 1.
        return {.code = variable ? "rv" : "re", .length = std::clamp(column.longest, 1, kLongestText)};
    }

    DefinitionPtr describeColumns() {
        auto definition = std::make_shared<RelationDefinition>();
        definition->codePage = static_cast<int>(internalCodePage());
        // The width must be set before the first name is made, since itemName() cuts to it.
        if (options_.value(ImportOption::NameWidth) > 1)
            definition->nameWidth = std::min(options_.value(ImportOption::NameWidth), kGroupedNameWidth);
        for (std::size_t index = 0; index < columns_.size() && !aborted(); ++index) {
            // A column left out here has no item, and fillRecord() passes over it.
            if (columns_[index].longest == 0 && !options_.has(ImportOption::KeepsEmptyColumns)) continue;
            const std::string name = itemName(*definition, index);
            ItemSpecification specification = specify(columns_[index]);
            specification.name = name;
            // The place is noted before the item is compiled, while the size is still the index of
            // the item to come.
            columns_[index].item = definition->items.size();
            leaveToRunState(compileItemType(*definition, specification));
        }
        return !aborted() && layoutRecordItems(*definition) && completeDefinition(*definition) ? definition : nullptr;
    }

    // The record starts afresh for each line, so items that a short line does not reach keep their
    // initial values instead of those of the line before.
    void fillRecord(const RelationDefinition& definition, const DelimitedLines& line, Record& record) const {
        record = definition.newRecord();
        for (std::size_t index = 0; index < std::min(columns_.size(), line.fields().size()); ++index) {
            const Column& column = columns_[index];
            if (!column.item) continue;
            const ItemDescriptor& item = definition.items[*column.item];
            const std::string& field = line.fields()[index];
            if (column.holdsDates()) {
                // An empty field or a stray is stored as the date 0.
                leaveToRunState(storeFieldValue(item, number::fromInt(column.dateOf(field).value_or(0)), record));
            } else if (!column.holdsNumbers()) {
                leaveToRunState(storeFieldText(item, field, record));
            } else if (const auto number = recogniseNumber(field)) {
                const auto value = number->value();
                if (!value || !storeFieldValue(item, *value, record)) raiseRuntimeError(Error::BadNumber);
            }
        }
    }

    // The splitters hold views into this text, so it must not change during a pass.
    std::string text_;
    const Options<ImportOption>& options_;
    char separator_;
    FileBlock& errorFile_;
    std::size_t usualCount_ = 0;
    int headerLine_ = 0;
    std::vector<Column> columns_;
    /// The line and column of each value that was reported as no date, so that the load does not report it again.
    std::set<std::pair<int, std::size_t>> strays_;
};

std::optional<std::string> readDelimitedFile(const std::string& name) {
    FileBlock file;
    if (!files::openText(file, name)) {
        reportFileErrorByName(name, Error::FileNotFound);
        return std::nullopt;
    }
    auto bytes = files::readBytes(file, file.textStart(), file.end() - file.textStart());
    if (!bytes) return std::nullopt;
    // A byte-order mark knows better than the option.
    if (const Recoding& recoding = outputOptions().recoding; file.encoding() == TextEncoding::Bytes) {
        file.setEncoding(recoding.sourceEncoding());
        if (file.encoding() == TextEncoding::Bytes && recoding.converts())
            return encodeTextCodePage(*bytes, recoding.from, recoding.to);
    }
    return decodeSourceBytes(std::move(*bytes), file);
}

}  // namespace

void importDelimitedText(InterpreterContext& context) {
    Options<ImportOption> options(kOptionCodes);
    const auto name = parseOptions(context, options) ? askLine(context, kFileQuestion) : std::nullopt;
    if (!name || name->empty()) return;
    auto text = readDelimitedFile(*name);
    FileBlock errorFile;
    // The error file is created only after the text has been read, so an unreadable source does
    // not leave one behind.
    if (!text || (options.has(ImportOption::ErrorFile) && !files::create(errorFile, *name + "chb"))) return;
    DelimitedImport(std::move(*text), options, errorFile).run(context);
    if (errorFile.isOpen()) leaveToRunState(closeDataFile(errorFile));
}

}  // namespace tuvak::inline utilities
