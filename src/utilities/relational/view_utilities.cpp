// Records to and from lines of text, and from the terminal, through a view.

#include <algorithm>

#include "interp/options.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/files/file_operations.h"
#include "runtime/letters.h"
#include "runtime/messages.h"
#include "runtime/number_text.h"
#include "runtime/path_parts.h"
#include "runtime/run_state.h"
#include "screen/attention.h"
#include "screen/channels.h"
#include "tables/storage/memo_store.h"
#include "tables/storage/open_table.h"
#include "tables/values/bad_input.h"
#include "tables/values/field_walker.h"
#include "utilities/relational/listing.h"
#include "utilities/relational/record_editing.h"
#include "utilities/relational/relational.h"
#include "utilities/relational/view.h"

namespace tuvak::inline utilities {
namespace {

constexpr std::string_view kLoadCodes = "1122334455667788odidlpnuzkprnt";
constexpr std::string_view kEntryCodes = "1122334455667788odid11nuozprnt";

// Loading looks at "lp", "nu", "od", "pr" and "zk", entry at the terminal at "nu", "pr" and "oz".
// Here "nu" carries the record on, while in update.cpp the same letters start it anew.
enum class ViewOption : OptionCode {
    ListsOnScreen = optionCode("lp"),  ///< lists on the screen, not on the printer
    KeepsRecord = optionCode("nu"),    ///< each record goes on from the one before
    Separator = optionCode("od"),      ///< from 3 the code of the separator
    Unlisted = optionCode("pr"),       ///< lists nothing, and marks no station
    Stores = optionCode("zk"),         ///< stores the records
    Unconfirmed = optionCode("oz"),    ///< writes each record without showing it or asking
};

constexpr int kPrintingMessage = 78;
constexpr int kCompletionMessage = 258;
constexpr int kConversationalMessage = 259;
/// From this value on, the option "od" is the code of the separator.
constexpr int kFirstSeparatorCode = 3;
constexpr int kErrorDigits = 3;
constexpr std::string_view kListedOnlyTable = "null.rda";

[[nodiscard]] bool isRdvName(std::string_view name) { return endsWithNoCase(name, "rdv"); }

/// Takes the marks off the end of an answer.
std::string takeMarks(std::string& answer, std::string_view marks) {
    // If the answer consists of marks alone, the search gives npos and adding 1 wraps to 0, so all
    // of it is taken. From "zbozi!+" with the marks "!+" the end is 5, and "zbozi" remains.
    const std::size_t end = answer.find_last_not_of(marks) + 1;
    std::string taken = answer.substr(end);
    answer.erase(end);
    return taken;
}

/// Opens the relation for adding records, and makes its file when there is none.
[[nodiscard]] bool openForAdding(Layout& relation, OpenMode mode) {
    const DataFileState state = probeDataFile(relation.fileName, *relation.definition);
    if (state == DataFileState::Absent) {
        // The new file is finished at once and then opened below like one that was there before,
        // so both cases end up in the mode asked for.
        const TablePtr created = createTable(relation.fileName, relation.definition);
        if (!created || !created->finish()) return false;
    }
    return state != DataFileState::Locked && openLayoutTable(relation, mode);
}

void writeRecords(View& view, const ConditionList& selection, ValueWidths widths, FileBlock& file) {
    const auto isMark = [](const ItemDescriptor& field) { return field.name == kDeletionMarkName; };
    // Without its mark a deleted record would come back alive.
    RelationReader reader(*view.relation,
                          std::ranges::any_of(view.fields, isMark) ? DeletedRecords::Take : DeletedRecords::Skip);
    if (!reader.open()) return;
    while (reader.next()) {
        if (!evalRecordConditions(reader.record(), selection)) continue;
        // A failed write ends the output, since later records would follow a gap.
        if (!files::writeText(file, formatViewLine(view, reader.record(), widths))) return;
    }
}

/// The view that a data file is read through: the one that its first lines name, or the one of its own name.
std::optional<View> viewOfData(UtilityFile& data) {
    // A file data.txt is read through data.rvs.
    if (!isRdvName(data.name)) return findView(withExtension(data.name, "rvs"), {});
    std::string name;
    std::string relation;
    // These reads move the file past its head, so Loader::load starts at the first record. The
    // head must therefore be read before loading.
    readSourceLine(data.file, name);
    name = trim(name);
    // A "*" behind the view's name says that the second line names the relation. Without it the
    // relation text stays empty and findView decides.
    if (!takeMarks(name, "*").empty()) readSourceLine(data.file, relation);
    return findView(name, trim(relation));
}

class Loader {
public:
    Loader(const Options<ViewOption>& options, View& view, std::string title)
        : options_(options),
          view_(view),
          relation_(*view.relation),
          record_(newJoinedRecord(relation_)),
          listing_(options.has(ViewOption::ListsOnScreen) ? channel::kScreen : channel::kPrinter, std::move(title)) {}

    void load(FileBlock& file) {
        // While lines are loaded, messages about bad input go into the listing. The handler refers
        // to this object, so it must not outlive the call.
        const InputErrorHandlers before =
            setInputErrorHandlers({.show = [&](std::string_view text) { listing_.write(text); }});
        // Puts the earlier handlers back on the early return after an abort as well.
        const OnExit restore([&] { setInputErrorHandlers(before); });
        // The first blank line ends the data, even if more lines follow.
        for (std::string line; readSourceLine(file, line) && !trim(line).empty();) {
            if (attentionNeeded()) serveAttention();
            // A lone ";" is passed over as a line without values. In a view of two fields it is a
            // real record with both values empty.
            if (trim(line) != ";" || view_.fields.size() == 2) take(line);
            if (aborted()) return;
        }
    }

private:
    void take(std::string_view line) {
        const bool kept =
            (options_.has(ViewOption::KeepsRecord) || view_.keepsRecord) && !relation_.definition->grouped;
        // A record that is carried on keeps the values for which the new line has none. Grouped
        // relations start from a new record for each line, whatever the options say.
        if (!kept) record_ = newJoinedRecord(relation_);
        if (relation_.table && relation_.table->memos()) relation_.table->memos()->forget();
        const int code = options_.value(ViewOption::Separator);
        // The program runs before the values are read, so the line can overwrite what it sets. If
        // it fails, the line is neither listed nor stored.
        if (!runItemProgram(view_.beforeLine, record_)) return;
        // With "od" at 9 the values are parted by tabs; below 3 the separator stays ";".
        const int refused = readFieldValues(
            view_, line, code >= kFirstSeparatorCode ? static_cast<char>(code) : kValueSeparator, record_);
        // Runs even when a value was refused, so the record listed below shows the state after it.
        if (!runItemProgram(view_.afterLine, record_)) return;

        if (refused != 0) listing_.write(intToDec(refused, -kErrorDigits) + ". chyba");
        // A refused record is listed in spite of "pr", so that its error number does not stand
        // alone.
        if (refused != 0 || !options_.has(ViewOption::Unlisted)) {
            OutputLine listed = listing_.line();
            listRecord(listed, relation_, record_);
        }
        // A record is stored only if its whole line was accepted. One that carries the deletion
        // mark may be listed but is not added.
        if (refused == 0 && !aborted() && options_.has(ViewOption::Stores) && !relation_.definition->isDeleted(record_))
            relation_.table->append(record_);
    }

    const Options<ViewOption>& options_;
    View& view_;
    Layout& relation_;
    Record record_;
    Listing listing_;
};

/// Answers the numbers of the records that were written.
std::vector<RecordNumber> enterRecords(InterpreterContext& context, const Options<ViewOption>& options, View& view) {
    const TerminalDialogue terminal(context);
    Layout& relation = *view.relation;
    const StationMark mark(*relation.definition);
    // The numbers stay in the order of appending. listEnteredRecords looks them up with a binary
    // search, which needs them sorted.
    std::vector<RecordNumber> written;
    for (Record record = newJoinedRecord(relation);;) {
        // With "nu" the values entered last stay in the form, including those of a record that was
        // not confirmed.
        if (!options.has(ViewOption::KeepsRecord)) record = newJoinedRecord(relation);
        if (!askRecord(context, view.fields, record)) return written;
        if (!options.has(ViewOption::Unconfirmed)) showRecord(context, relation, record);
        if (!options.has(ViewOption::Unconfirmed) && askConfirmation(context, "Zapsat? ") != Confirmation::Yes)
            continue;
        // Has to come before the append, so that the mark is stored with the record.
        if (!options.has(ViewOption::Unlisted)) mark.setChanged(record);
        const std::optional<RecordNumber> number = relation.table->append(record);
        // A failed append ends the entry, but the numbers gathered so far are still answered and
        // can be listed.
        if (!number) return written;
        written.push_back(*number);
    }
}

/// Lists the records just entered and those that still carry this station's mark, and takes the mark off.
void listEnteredRecords(InterpreterContext& context, Layout& relation, const std::vector<RecordNumber>& entered) {
    tell(kPrintingMessage);
    Listing listing(channel::kPrinter,
                    msgTextPadded(kCompletionMessage) + relation.fileName + msgText(kConversationalMessage));
    const StationMark mark(*relation.definition);
    Table& table = *relation.table;
    Record record;
    // The table is read from its first record, since marks left by earlier runs can be anywhere.
    // After an abort the records not yet reached keep their marks for a later listing.
    for (RecordNumber number = 1; !context.aborted() && wasRead(table.read(number, record)); ++number) {
        if (!mark.isOn(record) && !std::ranges::binary_search(entered, number)) continue;
        // Copied before the mark is cleared, for both the comparison and the rewrite below.
        Record before = record;
        mark.clear(record);
        OutputLine line = listing.line();
        forEachField(line, *relation.definition, record);
        listing.write("");
        // Records whose mark was already off need no rewrite.
        if (record != before) leaveToRunState(rewriteIfUnchanged(table, record, before));
    }
}

}  // namespace

void viewOutputUtility(InterpreterContext& context) {
    std::optional<std::string> name = askLine(
        context, Question{"Rvs? ", "<jméno soub. struktury .RVS>[!][+]      ! minimální formát  + výběrový výraz"});
    if (!name || name->empty()) return;
    const std::string marks = takeMarks(*name, "!+");
    const std::optional<std::string> source = askLine(context, Question{"Ze souboru? ", kDataFileQuestion.help});
    // A missing or empty source ends the utility, because here the relation is not taken from the
    // view file.
    std::optional<View> view = source && !source->empty() ? findView(*name, *source) : std::nullopt;
    if (!view) return;

    std::optional<ConditionList> selection = ConditionList();
    if (marks.find('+') != std::string::npos) {
        OutputLine names(channelOutput(promptChannel().number),
                         windowLineStyle(promptChannel().number, context.settings().screen));
        // The names are a help for someone typing a condition, so they are left out when the
        // answers come from elsewhere.
        if (answersAreTyped()) printLayoutNames(names, *view->relation->definition);
        selection = askCondition(context, kSelectionQuestion, *view->relation);
    }
    const auto target = askLine(context, Question{"Do souboru? ", "<jméno výstupního souboru s příponou>"});
    WorkFile output;
    if (!target || target->empty() || !output.openText(copyPathFolded(*target))) return;
    // An .rdv file begins with the two lines that viewOfData expects: for the view zbozi and the
    // source sklad these are "zbozi*" and "sklad". They must be written ahead of the records.
    if (isRdvName(*target) &&
        !(files::writeText(output.file(), *name + '*') && files::writeText(output.file(), *source)))
        return;
    const bool displayed = std::ranges::count(marks, '!') % 2 == 1;
    writeRecords(*view, *selection, displayed ? ValueWidths::Displayed : ValueWidths::Minimal, output.file());
    // After an abort the output is not committed.
    if (!context.aborted() && !output.commit()) return;
}

void loadRdvUtility(InterpreterContext& context) {
    std::optional<UtilityFile> data;
    do {
        data = openUtilityFile(context, {"Data? ", "<jméno souboru s daty pro VSD>"}, "rdv");
    } while (mustAskAgain());
    Options<ViewOption> options(kLoadCodes);
    // The options are asked for before the view is looked up, and without data neither step is
    // taken.
    std::optional<View> view = data && parseOptions(context, options) ? viewOfData(*data) : std::nullopt;
    if (!view) return;
    Layout& relation = *view->relation;
    const bool stores = options.has(ViewOption::Stores);
    // Records that are only listed still hold their memo values until they are listed, in a table of nothing.
    if (stores ? !openForAdding(relation, OpenMode::Exclusive)
               : !(relation.table = openTable(kListedOnlyTable, relation.definition, OpenMode::Read))) {
        return;
    }
    Loader(options, *view, msgTextPadded(kCompletionMessage) + relation.fileName + " daty z " + data->name)
        .load(data->file);
    // The table opened just for listing has had nothing added to it, so there is no result to pass
    // on.
    if (stores) leaveToRunState(finishWrittenTable(*relation.table));
}

void writeThroughViewUtility(InterpreterContext& context) {
    const auto answer = askLine(context, Question{"Rvs? ", "<jméno souboru struktury .RVS>[ <specifikace relace>]"});
    if (!answer || answer->size() < 2) return;
    // A specification in brackets may hold blanks and is taken whole as the name. Otherwise the
    // first blank parts the two: "zbozi sklad" gives the view zbozi and the relation sklad.
    const std::size_t blank = answer->starts_with('(') ? answer->size() : std::min(answer->find(' '), answer->size());
    std::string name = answer->substr(0, blank);
    std::optional<std::string> relation(trim(std::string_view(*answer).substr(blank)));
    // A "*" behind the name asks for the relation and replaces one typed in the same answer. If
    // that question gets no answer, the utility ends.
    if (!takeMarks(name, "*").empty()) relation = askLine(context, kDataFileQuestion);
    std::optional<View> view = relation ? findView(name, *relation) : std::nullopt;
    Options<ViewOption> options(kEntryCodes);
    // The relation is opened last, because this may create its file, which should not happen
    // before the view and the options are accepted.
    if (!view || !parseOptions(context, options) || !openForAdding(*view->relation, OpenMode::Update)) return;

    const std::vector<RecordNumber> entered = enterRecords(context, options, *view);
    // With "pr" no marks were set on the new records, and the listing that would take them off is
    // left out as well.
    if (!options.has(ViewOption::Unlisted) && !context.aborted()) listEnteredRecords(context, *view->relation, entered);
    // The table is finished after the listing, which still reads it and rewrites records to clear
    // their marks.
    leaveToRunState(finishWrittenTable(*view->relation->table));
}

}  // namespace tuvak::inline utilities
