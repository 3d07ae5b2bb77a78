// The questions of %opt, and its walk over the records.

#include <algorithm>
#include "forms/grid/grid_operations.h"
#include "tables/query/index/indexed_table.h"

#include "interp/options.h"
#include "interp/output_options.h"
#include "print/picture_records.h"
#include "print/print_format.h"
#include "print/step_mode.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "runtime/number_text.h"
#include "runtime/settings.h"
#include "screen/channels.h"
#include "tables/query/expression/registers.h"
#include "tables/query/fields/answer_cursor.h"
#include "tables/values/field_access.h"
#include "tables/values/value_text.h"
#include "utilities/relation_dialogue.h"
#include "utilities/reports/listing.h"
#include "utilities/reports/record_walk.h"
#include "utilities/reports/report_questions.h"
#include "utilities/reports/reports.h"

namespace tuvak::inline utilities {
namespace {

// Lists the records of a relation. listRelationUtility reads the options, asks for relation,
// program, keys, columns and titles, then loops: it asks a condition, builds a writer, walks the
// records and asks what comes next. The walk hands records to a Lister, which turns them into
// cells, keeps running sums per key group and passes rows to a ListingWriter, so the walk doesn't
// depend on the form of output. The column list and the layout live outside the loop, so a
// repeated listing reuses the answers already given. Lister and writer are made anew for each
// pass, and finish() must close both.
constexpr std::string_view kOptionCodes = "tbexmsaridtfsiuvsupttivmlppoopnsxmhthlet";
/// While `.fix_output` names a file: the same without the choice of a device.
constexpr std::string_view kFixedOutputCodes = "tbexmsarid66siuvsu1011vm131455nsxmhthlet";
// The digit pairs fill the places of codes that have no meaning after a listing, so "ti", "vm",
// "lp", "po" and "op" stand at places 11 to 15, just as in kOptionCodes.
constexpr std::string_view kClosingCodes = "11223344556677889910tivmlppoop";

enum class ListOption : OptionCode {
    Xml = optionCode("xm"),           ///< writes XML, in the form the value names
    Html = optionCode("ht"),          ///< writes HTML, in the form the value names
    Export = optionCode("ex"),        ///< writes plain lines for another program
    Unpaged = optionCode("ns"),       ///< pages of no length; 2 without paging
    MarksColumns = optionCode("tf"),  ///< marks the columns
    Separator = optionCode("tb"),     ///< parts the columns by tabs, or from 2 by that code
    NewCondition = optionCode("po"),  ///< asks for a new condition
    OnPrinter = optionCode("lp"),     ///< lists on the printer
    Again = optionCode("op"),         ///< lists again
    NoHeadings = optionCode("id"),    ///< asks for no headings
    OnScreen = optionCode("ti"),      ///< lists on the screen
    Width = optionCode("si"),         ///< asks for the width
    ProgramFirst = optionCode("uv"),  ///< runs the program before the condition
    TakesDeleted = optionCode("vm"),  ///< takes the deleted records too
    Programs = optionCode("ar"),      ///< asks for the programs around each line
    Sorted = optionCode("ms"),        ///< asks for the order
    TitleLines = optionCode("hl"),    ///< the lines of the title
    AtTerminal = optionCode("pt"),    ///< asks at the terminal what comes next
    Sums = optionCode("su"),          ///< prints the sums
    MarkedOnly = optionCode("et"),    ///< leaves out what the mark filter of the grid hides
};

constexpr Question kItemsQuestion{"Tisknout? ", "<seznam tiskových položek>      nebo <CR> - ukončení opt"};
constexpr Question kMoreItemsQuestion{"Tisknout nebo en? ",
                                      "<seznam tiskových položek>      <CR> nebo en - ukončení bloku zadání položek"};
constexpr Question kClosingQuestion{"OP. - opakuj, LP. - tiskárna, PO. - nové podmínky ",
                                    "<Zvolte režim nebo Enter - konec>"};
// Upper bound for the value of "hl": a value of 250 asks for 100 title lines, a value of 0 still
// asks for one.
constexpr int kMostTitleLines = 100;

// The items

ListingColumn columnOf(ItemDescriptor item) {
    // A negative width code is made positive only when it carries no modifier; with a modifier the
    // sign is left as it is.
    if (splitWidthCode(item.display.widthCode, static_cast<int>(item.type)).modifier == 0)
        item.display.widthCode = std::abs(item.display.widthCode);
    // The name is copied before the item is moved into the result, since the move may empty it.
    std::string heading = item.name;
    return {std::move(item), std::move(heading)};
}

/// name[:letter][:width][+]
std::optional<ListingColumn> readColumn(AnswerCursor& cursor, const FieldScope& scope) {
    // An item that starts with '[' is a slot without a name of its own. It is looked up under the
    // name "q", and name substitution is skipped.
    const bool isSlot = cursor.peek() == '[';
    const auto name = isSlot ? FieldName{.name = "q"} : replaceNameBySubstitution(cursor.arguments(), scope);
    auto item = name ? resolveQualifiedName(scope, *name) : std::nullopt;
    // Fields are tried first, registers only after them, so a field hides a register item of the
    // same name. An abort during the lookup must not go on to the second attempt.
    if (name && !item && !aborted()) item = readRegisterItem(cursor.arguments(), *name);
    // An abort leaves quietly; only a real failure to find the item is reported as a bad answer.
    if (!item) return aborted() ? std::nullopt : rejectAnswer(isSlot ? Error::BadSlotItem : Error::UnknownField);

    // An array named here is listed by its first element, index 1; an item that is no array takes
    // index 0.
    ListingColumn column = columnOf(itemElement(*item, item->arrayCount > 0 ? 1 : 0));
    if (cursor.accept(':')) {
        // The letter's code is taken before the cursor moves past it. The colon after the letter
        // may be left out, and so may the letter, hence "name:letter:width" and "name:width" both
        // pass through here.
        const int letterCode = formatLetterCode(cursor.peek());
        if (isLetter(cursor.peek())) cursor.advance();
        cursor.accept(':');
        // Without a count in the answer the column keeps the item's own width, freed of its old
        // modifier, because a new modifier is added below.
        const int own = splitWidthCode(column.item.display.widthCode, static_cast<int>(item->type)).width;
        // Width and letter code share one number. The width is held below half a modifier step so
        // that it doesn't run into the part that carries the letter.
        column.item.display.widthCode = static_cast<std::int16_t>(
            letterCode + std::min(cursor.readCount().value_or(own), kWidthModifierStep / 2 - 1));
    }
    // The '+' is consumed whatever the type is, so a text item followed by '+' is accepted but not
    // summed.
    column.summed = cursor.accept('+') && column.isNumeric();
    return column;
}

// What one answer yields: its columns, and whether the user closed the list with it.
struct ColumnLine {
    std::vector<ListingColumn> columns;
    bool endsList = false;
};

// Reads one answer into columns. A single bad item gives nullopt for the whole line, so the
// columns read before it are dropped too.
std::optional<ColumnLine> readColumnLine(ArgumentScanner& answer, const FieldScope& scope) {
    AnswerCursor cursor(answer);
    ColumnLine line;
    for (;;) {
        while (cursor.atOneOf(" ,")) cursor.advance();
        // "en" ends the list only as a whole word: the check of the character after it lets a
        // field such as "entry" still be read as a name.
        if (cursor.atLineEnd() || cursor.peek() == '.' || (cursor.at("en") && !isIdentChar(cursor.peek(2)))) break;
        // '=' stands for the whole relation, with arrays spread into their elements.
        if (cursor.accept('=')) {
            for (const ItemDescriptor& item : scope.items()) {
                // With arrayCount 3 the loop runs over 1, 2, 3; with arrayCount 0 it runs once
                // with index 0, the plain item.
                for (int i = std::min(item.arrayCount, 1); i <= item.arrayCount; ++i)
                    line.columns.push_back(columnOf(itemElement(item, i)));
            }
        } else if (auto column = readColumn(cursor, scope)) {
            line.columns.push_back(std::move(*column));
        } else {
            return std::nullopt;
        }
    }
    // Stopping before the end of the line means that '.' or "en" was met. "a,b" therefore leads to
    // another question, while "a,b." and an empty line end the list.
    line.endsList = !cursor.atLineEnd() || line.columns.empty();
    // The last column of an answer closes a printed line, so each answer with columns becomes one
    // line of the record.
    if (!line.columns.empty()) line.columns.back().endsLine = true;
    answer.takeRest();
    return line;
}

// Gathers answers until one ends the list or none can be had; what was read up to then is
// returned, possibly nothing, which the caller takes as the end of the utility.
std::vector<ListingColumn> askColumns(InterpreterContext& context, const FieldScope& scope) {
    std::vector<ListingColumn> columns;
    const auto read = [&](ArgumentScanner& answer) { return readColumnLine(answer, scope); };
    while (const auto line = askAndRead(context, columns.empty() ? kItemsQuestion : kMoreItemsQuestion, read)) {
        columns.insert(columns.end(), line->columns.begin(), line->columns.end());
        if (line->endsList) break;
    }
    return columns;
}

void askHeadings(InterpreterContext& context, std::vector<ListingColumn>& columns) {
    for (ListingColumn& column : columns) {
        // The name is held in the program's coded text, while the question is put together as
        // UTF-8.
        const std::string question = toUtf8(column.item.name) + "? ";
        const auto heading = askLine(context, Question{question, "<sloupcový nadpis položky>"});
        // An empty answer keeps the heading that columnOf set, the item's name.
        if (heading && !heading->empty()) column.heading = *heading;
    }
}

// The records

/// On the printer and the screen a picture item has its picture in the field's place, and so has a memo that holds
/// one; elsewhere a picture shows nothing.
std::string cellOf(const ListingColumn& column, const Record& record, bool printsPictures) {
    const ItemDescriptor& item = column.item;
    if (!printsPictures || !mayHoldPicture(item)) return formatFieldText(item, record);
    const std::string bytes = pictureBytesOf(item, record);
    const bool isMemo = item.type == ItemType::Memo || item.type == ItemType::DbfMemo;
    // A memo without a picture in it is shown as text; an item of another type goes on and gives
    // an empty cell if no reference can be made.
    if (isMemo && bytes.empty()) return formatFieldText(item, record);
    return pictureFieldReference(bytes, column.width()).value_or(std::string());
}

/// Hands records to a writer, with the sums of each group behind it and the total at the end.
class Lister {
public:
    // Keeps references to the listing, the keys and the writer, so all three must outlive it. The
    // sums have one level more than there are keys: with two keys, level 2 is the innermost group,
    // level 1 the outer one and level 0 the grand total.
    Lister(const ColumnListing& listing, const KeyList& keys, bool sumsOnly, bool printsPictures, ListingWriter& writer)
        : columns_(listing.columns),
          keys_(keys),
          sumsOnly_(sumsOnly),
          printsPictures_(printsPictures),
          writer_(writer),
          sums_(keys.size() + 1, std::vector<NumericValue>(columns_.size())) {}

    void take(const Record& record) {
        // Groups must be closed before previous_ is replaced and before the new values are added;
        // otherwise their rows would show the new record's key and include its numbers. With two
        // keys and a change in the second, firstKey is 1 and only the innermost group ends.
        if (count_ > 0) endGroups(firstDifferingKey(previous_, record, keys_));
        ++count_;
        previous_ = record;
        Cells cells(columns_.size());
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            // With sums only, no cell text is made, but the values below are still added up.
            if (!sumsOnly_) cells[i] = cellOf(columns_[i], record, printsPictures_);
            if (!columns_[i].summed) continue;
            const NumericValue value = fetchFieldValue(columns_[i].item, record);
            // The value goes to every level at once, so an outer sum doesn't depend on when an
            // inner one is taken and reset.
            for (std::vector<NumericValue>& level : sums_) level[i] = number::add(level[i], value);
        }
        if (!sumsOnly_) writer_.writeRecord(cells);
    }

    void finish() {
        if (count_ > 0) endGroups(0);
        // The total has a depth one above the outermost subtotal: with two keys the subtotals have
        // depths 0 and 1, the total 2. It is left out when no record came or no column is summed.
        if (count_ > 0 && hasSums()) writer_.writeTotal(takeSums(0), static_cast<int>(keys_.size()));
        // Called even without records, so that the writer can complete its output.
        writer_.finish(count_);
    }

private:
    bool hasSums() const { return std::ranges::any_of(columns_, &ListingColumn::summed); }

    /// Ends the groups of the keys from the last back to `firstKey`.
    void endGroups(std::size_t firstKey) {
        for (std::size_t keyCount = keys_.size(); keyCount > firstKey; --keyCount) {
            // With three keys and firstKey 1, keyCount 3 gives depth 0 and keyCount 2 gives depth
            // 1, after which the loop stops.
            const auto depth = static_cast<int>(keys_.size() - keyCount);
            // With sums only, the innermost group stands in for a record and is written even if no
            // column is summed. Outer groups remain subtotals.
            if (sumsOnly_ && depth == 0) {
                writer_.writeRecord(takeSums(keyCount));
            } else if (hasSums()) {
                writer_.writeSubtotal(takeSums(keyCount), depth);
            }
        }
    }

    /// The sums of the group that the first `keyCount` keys make, beside the values of those keys.
    Cells takeSums(std::size_t keyCount) {
        Cells cells(columns_.size());
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            const ItemDescriptor& item = columns_[i].item;
            const auto isThisField = [&](const KeyDescriptor& key) { return FieldPart{key.field.item}.sameAs({item}); };
            if (columns_[i].summed) {
                // Taking a sum also resets it, so the next group starts from zero. It may be taken
                // only once per group.
                cells[i] = formatItemValue(item, std::exchange(sums_[keyCount][i], {}));
            } else if (std::ranges::any_of(std::span(keys_.keys).first(keyCount), isThisField)) {
                // previous_ is still the last record of the ended group, so its key values are
                // those of the group. Columns that are neither summed nor such a key stay empty.
                cells[i] = formatFieldText(item, previous_);
            }
        }
        return cells;
    }

    const std::vector<ListingColumn>& columns_;
    const KeyList& keys_;
    bool sumsOnly_;
    bool printsPictures_;
    ListingWriter& writer_;
    /// By the number of keys that make the group, then by column.
    std::vector<std::vector<NumericValue>> sums_;
    // Holds a record only once count_ is above 0, hence the checks before the groups are ended.
    Record previous_;
    std::int64_t count_ = 0;
};

/// The hundreds of the option's value are the code page plus 1; the rest is its own.
MarkupForm markupFormOf(int value) {
    constexpr int kWrapperBit = 1;
    constexpr int kDataTypesBit = 4;
    // A value of 5 gives Windows-1250, title level 1, the wrapper and data types (4 + 1). A value
    // of 120 gives codePageOf(0) and title level 2, with neither bit set.
    const int own = value % 100;
    return {.page = value >= 100 ? codePageOf(value / 100 - 1) : CodePage::Windows1250,
            .titleLevel = std::max(own / 10, 1),
            .hasWrapper = (own & kWrapperBit) != 0,
            .hasDataTypes = (own & kDataTypesBit) != 0};
}

std::unique_ptr<ListingWriter> makeWriter(const ColumnListing& listing, const Options<ListOption>& options,
                                          PageLayout page) {
    // XML goes before HTML, and both before plain text, if several are chosen.
    if (options.has(ListOption::Xml))
        return makeXmlWriter(listing, std::move(page), markupFormOf(options.value(ListOption::Xml)));
    if (options.has(ListOption::Html))
        return makeHtmlWriter(listing, std::move(page), markupFormOf(options.value(ListOption::Html)));
    const bool isExport = options.has(ListOption::Export);
    if (isExport || options.has(ListOption::Unpaged)) page.length = 0;
    if (isExport || options.has(ListOption::Unpaged)) page.furniture = Furniture::None;
    if (isExport || options.value(ListOption::Unpaged) == 2) page.paging = Paging::Plain;
    if (options.has(ListOption::MarksColumns) && !isExport)
        return makeTextWriter(listing, std::move(page), {.marksColumns = true});
    // A value above 1 is itself the character code: 59 parts the columns by ';'. Otherwise an
    // export or the bare option gives a tab, and a plain listing a space.
    const char separator = options.value(ListOption::Separator) > 1
                               ? static_cast<char>(options.value(ListOption::Separator))
                           : isExport || options.has(ListOption::Separator) ? '\t'
                                                                            : ' ';
    return makeTextWriter(listing, std::move(page), {separator, isExport});
}

/// A file that the options named goes first.
[[nodiscard]] bool directOutputTo(std::string_view name) {
    OutputOptions& output = outputOptions();
    // This test relies on the options having been parsed already, since an open file is kept and
    // the given name is then not used.
    if (output.file.isOpen()) return true;
    output.destination = OutputDestination::FileOnly;
    return createOutputFile(output, name);
}

/// What the user wants after a listing.
enum class Next { End, Again, OnPrinter, NewCondition };

Next askWhatNext(InterpreterContext& context, bool atTerminal) {
    std::optional<TerminalAnswers> typed;
    // The object lives until the function returns, so it covers the question below.
    if (atTerminal && !context.aborted()) typed.emplace(context);
    Options<ListOption> answer(kClosingCodes);
    const auto line = askLine(context, kClosingQuestion);
    // No answer or one that can't be parsed ends the utility. If several codes are given, the new
    // condition wins over the printer, and the printer over a plain repeat.
    if (!line || !parseOptionText(*line, answer)) return Next::End;
    return answer.has(ListOption::NewCondition) ? Next::NewCondition
           : answer.has(ListOption::OnPrinter)  ? Next::OnPrinter
           : answer.has(ListOption::Again)      ? Next::Again
                                                : Next::End;
}

}  // namespace

void listRelationUtility(InterpreterContext& context) {
    const std::string fixedOutput = context.settings().print.fixedOutput;
    Options<ListOption> options(fixedOutput.empty() ? kOptionCodes : kFixedOutputCodes, {ListOption::NoHeadings});
    if (!parseOptions(context, options) || (!fixedOutput.empty() && !directOutputTo(fixedOutput))) return;
    // Typed answers lead to the screen unless the printer or a width was asked for; "ti" leads
    // there in any case.
    const bool onScreen = options.has(ListOption::OnScreen) ||
                          (answersAreTyped() && !options.has(ListOption::OnPrinter) && !options.has(ListOption::Width));
    PageLayout page(options.has(ListOption::OnScreen) ? channel::kScreen : reportChannel(!onScreen));
    page.ruleCharacter = context.settings().numbers.lineChar;
    if (options.has(ListOption::Width)) page.width = askWidth(context, page.width);
    const std::unique_ptr<Layout> relation = askRelation(context, kRelationQuestion);
    if (!relation) return;
    const FieldScope scope(*relation);

    RecordSelection selection{.programFirst = options.has(ListOption::ProgramFirst)};
    if (options.has(ListOption::TakesDeleted)) selection.deleted = DeletedRecords::Take;
    KeyList keys;
    if (options.has(ListOption::Programs)) {
        selection.program =
            askProgram(context, Question{"Operace? ", "<podmíněný aritmetický blok>"}, scope).value_or(ItemProgram());
    }
    if (options.has(ListOption::Sorted))
        keys = askKeys(context, Question{"Součtovat dle? ", "<seznam klíčů>"}, scope).value_or(KeyList());
    ColumnListing listing{.columns = askColumns(context, scope)};
    if (listing.columns.empty()) return;
    if (!options.has(ListOption::NoHeadings)) askHeadings(context, listing.columns);
    for (ListingColumn& column : listing.columns) {
        // Cut after typed headings are in, and by characters rather than bytes, since one
        // character of coded text may take several bytes. The lower bound of 1 guards against a
        // page width of zero or less.
        column.heading.resize(characterOffset(column.heading, static_cast<std::size_t>(std::max(page.width, 1))));
    }
    // At least one title line is asked for, so title.front() exists; the XML writer names its
    // record elements by it.
    for (int line = std::clamp(options.value(ListOption::TitleLines), 1, kMostTitleLines); line > 0; --line) {
        listing.title.push_back(askLine(context, Question{"Záhlaví? ", "<hlavní nadpis>"}).value_or(""));
    }

    RelationReader reader(*relation, selection.deleted);
    // Starting with NewCondition makes the first pass ask for the condition; a plain repeat or one
    // on the printer keeps the last one.
    for (Next next = Next::NewCondition; next != Next::End;
         next = askWhatNext(context, options.has(ListOption::AtTerminal))) {
        if (next == Next::NewCondition) selection.conditions = {askSelectionCondition(context, scope)};
        // The layout outlives the pass, so later repeats stay on the printer.
        if (next == Next::OnPrinter) page.channelNumber = channel::kPrinter;
        if (!reader.open()) return;
        // Must be set before the writer is made, because the HTML writer puts the name into the
        // page while it is being constructed.
        listing.relationName = reader.table().name();
        const auto writer = makeWriter(listing, options, page);
        const bool printsPictures =
            (page.channelNumber == channel::kPrinter || page.channelNumber == channel::kScreen) &&
            !options.has(ListOption::Export) && !options.has(ListOption::Xml) && !options.has(ListOption::Html);
        Lister lister(listing, keys, options.has(ListOption::Sums), printsPictures, *writer);
        StepMode steps;
        // With "et" the records that the grid's mark filter hides are not listed.
        const GridState* grid = options.has(ListOption::MarkedOnly) ? currentGrid() : nullptr;
        // Returning false stops the walk at a key press. finish() below still runs, so a listing
        // cut short gets its sums and its closing lines.
        forEachSelected(reader, selection, [&](const Record& record) {
            if (!grid || !isMarkedRecord(*grid, currentRecordNumber(reader.table()))) lister.take(record);
            return !steps.stepModeKey();
        });
        lister.finish();
        // With a fixed output file there is a single pass and no closing question.
        if (!fixedOutput.empty()) return;
    }
}

}  // namespace tuvak::inline utilities
