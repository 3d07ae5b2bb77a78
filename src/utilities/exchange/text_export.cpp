/*
 * Writes the records of a relation to a text file. The options choose between separated columns
 * and a conditional print block, and independently between free lines and records of one fixed
 * length. After the questions, each selected record is turned into text and handed to ExportFile,
 * which gathers the pieces until a line or record is complete. finish must come last, because it
 * pads an unfinished record and closes the file.
 */
#include <algorithm>

#include "interp/options.h"
#include "print/print_block.h"
#include "print/text_print_file.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/file_errors.h"
#include "runtime/number_text.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "screen/channels.h"
#include "tables/values/value_text.h"
#include "utilities/exchange/delimited_text.h"
#include "utilities/exchange/exchange.h"
#include "utilities/relation_dialogue.h"

namespace tuvak::inline utilities {
namespace {

constexpr std::string_view kOptionCodes = "cseoapfvvm66dsff9900ti2233as55od";

enum class ExportOption : OptionCode {
    Columns = optionCode("cs"),        ///< columns parted by the separator; bit 1 asks for them
    Separator = optionCode("od"),      ///< from 2 the code of the separator
    TestChannel = optionCode("99"),    ///< shows the lines on the screen, or from 2 on that channel
    OnScreen = optionCode("ti"),       ///< shows the lines on the screen
    FixedWidth = optionCode("ff"),     ///< records of a length asked for
    FixedVariable = optionCode("fv"),  ///< records of a length asked for, too
    Delimited = optionCode("ds"),      ///< a line for each record, as a print block writes it
    TakesDeleted = optionCode("vm"),   ///< takes the deleted records too
};

constexpr Question kFileQuestion{"Do souboru? ", "<jméno souboru>"};
constexpr int kRecordLengthPrompt = 57;
constexpr Question kBlockQuestion{"Podmíněný tiskový blok? ", "<podmíněný tiskový blok>"};
constexpr Question kColumnsQuestion{"Položky? ", "<jména položek a \"nadpisy\">."};
constexpr std::string_view kRuler = "12345678911234567892123456789312345678941234567895123456789612345678971234567898";

/// The columns of a delimited file. Each is followed by the separator; a value or heading is quoted only where it must
/// be.
class Columns {
public:
    // The separator is fixed from the start, because headings are quoted and joined as soon as
    // they are added.
    explicit Columns(char separator) : separator_(separator) {}

    // Headings are kept as one finished line and are not tied to the items. A list that names
    // items but no headings therefore leaves the header empty.
    void addHeading(std::string_view heading) { header_.append(delimitedField(heading, separator_)) += separator_; }

    /// Numbers and texts take just the room they need, and dates have four digits of the year.
    void addItem(ItemDescriptor item) {
        constexpr int kDateWidth = 10;
        // Ten places hold day, month and a four-digit year with two separators; the letter code
        // added to them selects the form of the date. For other items 0 sets no width.
        item.display.widthCode = static_cast<std::int16_t>(item.holdsDate() ? kDateWidth + formatLetterCode('n') : 0);
        items_.push_back(std::move(item));
    }

    void addAllItems(const FieldScope& scope) {
        for (const ItemDescriptor& item : scope.items()) {
            // The comparison relies on the order of ItemType: Memo and the types behind it are
            // left out.
            if (item.type >= ItemType::Memo || item.name == kDeletionMarkName) continue;
            // A plain item passes once with index 0. An array of 3 starts at 1 and gives three
            // columns, headed name[1], name[2] and name[3].
            for (int index = item.arrayCount > 0 ? 1 : 0; index <= item.arrayCount; ++index) {
                addHeading(index == 0 ? item.name : item.name + '[' + std::to_string(index) + ']');
                addItem(itemElement(item, index));
            }
        }
    }

    /// Names and quoted headings, parted by commas and closed by a full stop, on as many lines as they take.
    bool readList(ArgumentScanner& list, const FieldScope& scope) {
        for (;;) {
            while (list.skipBlanks() == ArgumentScanner::kLineEnd && !list.atSourceEnd()) list.nextChar();
            // The first character decides: a quote opens a heading, anything else must be the name
            // of an item. A heading adds no value column and a name adds no heading.
            if (!(list.skipBlanks() == '"' ? readHeading(list) : readItem(list, scope))) return false;
            list.skipBlanks();
            const int next = list.nextChar();
            if (next == '.') return true;
            if (next != ',') return failWith(Error::BadFieldSeparator);
        }
    }

    const std::string& header() const { return header_; }

    // With ';' the values 5 and ab become "5;ab;". Leading blanks of a text are kept, while
    // numbers and dates lose the blanks on both sides.
    std::string lineOf(RecordView record) const {
        std::string line;
        for (const ItemDescriptor& item : items_) {
            const std::string text = formatFieldText(item, record);
            line.append(delimitedField(item.holdsText() ? trimRight(text) : trim(text), separator_)) += separator_;
        }
        return line;
    }

private:
    static bool failWith(Error error) {
        raiseRuntimeError(error);
        return false;
    }

    // Expects the scanner to stand on the opening quote.
    bool readHeading(ArgumentScanner& list) {
        const std::string_view rest = list.rest().substr(1);
        const std::size_t end = findOutsideTokens(rest, "\"");
        if (end == rest.npos) return failWith(Error::BadFieldSeparator);
        addHeading(rest.substr(0, end));
        // Skips the text and both quotes: for "Name" the closing quote is found at 4, so the
        // scanner moves on by 6 to the character behind it.
        list.seek(list.position() + end + 2);
        return true;
    }

    bool readItem(ArgumentScanner& list, const FieldScope& scope) {
        const auto name = replaceNameBySubstitution(list, scope);
        if (!name) return false;
        if (name->name.empty()) return failWith(Error::MissingSlash);
        // The name stands for a register only when a bracket follows; otherwise it is looked up
        // like other names.
        if (name->name == "q" && list.peekChar() == '[') {
            list.nextChar();
            addItem(registerItem(list.readIntInLine().value, 0, 0));
        } else if (const auto item = resolveQualifiedName(scope, *name)) {
            // No heading is added for an item named in the list; it has to be given there in
            // quotes.
            addItem(*item);
        } else if (scope.hasGroups()) {
            // In a scope with groups an unknown name is merely announced, and the list goes on
            // without that column.
            writeLineToChannel(channel::kScreen, "Pozor! polozka v RDF neexistuje! " + name->name);
        } else {
            failWith(Error::UnknownField);
        }
        return !aborted();
    }

    char separator_;
    std::string header_;
    std::vector<ItemDescriptor> items_;
};

/// Takes formatted text to the file, as lines or gathered into records of one length.
class ExportFile {
public:
    // A record length of 0 means free lines. The file settings are held by reference and must
    // outlive this object.
    ExportFile(std::size_t recordLength, int testChannel, const FileSettings& files)
        : recordLength_(recordLength), testChannel_(testChannel), files_(files) {}

    bool open(const std::string& name) { return files::openForAppend(file_, name); }

    // The test channel shows the line below a ruler in addition to writing it. The configured line
    // end follows fixed records too.
    void writeLine(std::string_view line) {
        if (testChannel_ != channel::kNone) {
            writeLineToChannel(testChannel_, kRuler);
            writeLineToChannel(testChannel_, line);
        }
        leaveToRunState(writeRecoded(file_, std::string(line) + files_.lineEnd, outputOptions().recoding));
    }

    // Collects text until something is complete. For free lines the end of a line decides; for
    // fixed records only the length does, and line breaks are ignored.
    void write(std::string_view text, LineBreak how) {
        pending_ += withoutAttributeCodes(text);
        // With a length of 80, pieces of 50 and 30 fill a record, which is written. Pieces of 50
        // and 40 are refused with "90 > 80", as a record is never split or cut.
        if (recordLength_ > 0 && pending_.size() > recordLength_) {
            return raiseRuntimeErrorInBox(Error::RecordTooShort,
                                          std::to_string(pending_.size()) + " > " + std::to_string(recordLength_));
        }
        if (recordLength_ > 0 ? pending_.size() < recordLength_ : how == LineBreak::Continued) return;
        writeLine(pending_);
        pending_.clear();
    }

    void finish() {
        // In a fixed record, write leaves less than the full length pending unless it raised an
        // error, so 50 characters of 80 get 30 blanks and go out as a whole record. After an
        // overflow the pending text is longer than the record and the subtraction would wrap,
        // hence the check for an abort.
        if (!pending_.empty() && !aborted()) write(std::string(recordLength_ - pending_.size(), ' '), LineBreak::Ended);
        leaveToRunState(closeDataFile(file_));
    }

private:
    FileBlock file_;
    std::size_t recordLength_;
    int testChannel_;
    const FileSettings& files_;
    std::string pending_;
};

std::optional<std::size_t> askRecordLength(InterpreterContext& context) {
    return askAndRead(context, kRecordLengthPrompt, [](ArgumentScanner& answer) -> std::optional<std::size_t> {
        const int length = answer.readIntInLine().value;
        // The rest of the answer is passed over, so text behind the number does no harm.
        answer.seek(answer.text().size());
        if (length < 1) raiseRuntimeError(Error::BadNumber);
        return length < 1 ? std::nullopt : std::optional<std::size_t>(length);
    });
}

/// How the records become text: one of the two is given.
struct ExportFormat {
    std::optional<Columns> columns;
    std::optional<PrintBlock> block;
};

// Columns take precedence: with that option no print block is asked for, even if "ds" is given
// too.
ExportFormat askFormat(InterpreterContext& context, const Options<ExportOption>& options, const FieldScope& scope) {
    if (!options.has(ExportOption::Columns)) {
        return {.block = askAndRead(context, kBlockQuestion,
                                    [&](ArgumentScanner& answer) { return scanPrintBlock(answer, scope); })};
    }
    // An empty set of columns with the separator chosen: a value of 44 gives a comma, 0 or 1 the
    // semicolon.
    const Columns none(
        options.value(ExportOption::Separator) > 1 ? static_cast<char>(options.value(ExportOption::Separator)) : ';');
    Columns columns = none;
    // Bit 1 is tested, so the values 2 and 3 ask for a list, while 1 takes all columns.
    if (options.value(ExportOption::Columns) & 2) {
        askAndRead(context, kColumnsQuestion,
                   [&](ArgumentScanner& list) { return (columns = none).readList(list, scope); });
    } else {
        columns.addAllItems(scope);
    }
    return {.columns = std::move(columns)};
}

// A value from 2 on names the channel itself. With a smaller value, or with "ti", the lines go to
// the screen.
int testChannelOf(const Options<ExportOption>& options) {
    if (options.value(ExportOption::TestChannel) > 1) return options.value(ExportOption::TestChannel);
    return options.has(ExportOption::TestChannel) || options.has(ExportOption::OnScreen) ? channel::kScreen
                                                                                         : channel::kNone;
}

}  // namespace

void exportText(InterpreterContext& context) {
    Options<ExportOption> options(kOptionCodes);
    if (!parseOptions(context, options)) return;
    const bool fixed = options.has(ExportOption::FixedWidth) || options.has(ExportOption::FixedVariable);
    // A fixed length alone is enough to pass; the format is then a print block.
    if (!fixed && !options.has(ExportOption::Delimited) && !options.has(ExportOption::Columns))
        return raiseRuntimeError(Error::NoExportFormat);

    const auto name = askLine(context, kFileQuestion);
    if (!name || name->empty()) return;
    // Free lines get the length 0, which differs from the empty result of a failed question.
    const auto recordLength = fixed ? askRecordLength(context) : 0;
    const auto relation = askRelation(context, kRelationQuestion);
    if (!recordLength || !relation) return;
    RelationReader reader(*relation,
                          options.has(ExportOption::TakesDeleted) ? DeletedRecords::Take : DeletedRecords::Skip);
    if (!reader.open()) return;
    const auto operation = askProgram(context, kOperationQuestion, *relation);
    const auto selection = askCondition(context, kSelectionQuestion, *relation);
    const ExportFormat format = askFormat(context, options, *relation);
    ExportFile file(*recordLength, testChannelOf(options), context.settings().files);
    // The file is opened as the last condition, so a broken-off dialogue does not touch it.
    if (context.aborted() || !operation || !selection || !(format.columns || format.block) || !file.open(*name)) return;

    // The heading goes out directly as a line of its own and does not count towards a fixed
    // record.
    if (format.columns && !format.columns->header().empty()) file.writeLine(format.columns->header());
    OutputLine line([&](std::string_view text, LineBreak how) { file.write(text, how); });
    while (reader.next()) {
        Record& record = reader.record();
        // The selection sees the record as it was read, and the operation runs only on selected
        // records. When the operation fails, the record is not written.
        if (!evalRecordConditions(record, *selection) || !runItemProgram(*operation, record)) continue;
        if (format.columns) {
            file.write(format.columns->lineOf(record), LineBreak::Ended);
        } else {
            walkFieldConditionList(line, *format.block, record);
            // Hands over what the block has left in the line, so that it does not run into the
            // text of the next record.
            line.flush();
        }
    }
    file.finish();
}

}  // namespace tuvak::inline utilities
