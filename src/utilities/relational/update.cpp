// Changing records in a dialogue at the terminal.

#include "interp/options.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/run_state.h"
#include "tables/query/condition/record_search.h"
#include "tables/query/links/linked_records.h"
#include "utilities/relational/record_editing.h"
#include "utilities/relational/relational.h"
#include "utilities/relational/view.h"

namespace tuvak::inline utilities {
namespace {

// The list is handed to Options in processFileUtility, which reads answers by it when the view
// name carries "!".
constexpr std::string_view kProcessCodes = "112233445566778899idnuzvjepr55";

enum class UpdateOption : OptionCode {
    // Neither changed nor newly entered records get the station mark.
    Unmarked = optionCode("pr"),
    // Without this the form keeps the values of the record entered before as a start for the next
    // one.
    NewRecord = optionCode("nu"),
    // Record entry ends after one append, and the dialogue goes back to asking for keys.
    OnlyOnce = optionCode("je"),
};

constexpr Question kChangesQuestion{"Jak? ", "<položka>=<hodnota> ...                ; konec   : i pro další věty"};
constexpr int kNotFoundMessage = 69;
constexpr int kBeforeMessage = 70;
constexpr int kAfterMessage = 71;
constexpr int kNoLongerMetMessage = 72;
/// A line of changes up to this length ends the list without a mark.
constexpr std::size_t kSelfEndingLength = 40;

struct ChangeList {
    WrittenValues values;
    /// It ended with ":".
    bool forFurtherRecords = false;
};

/// Reads lines of changes up to the one that ends the list.
std::optional<ChangeList> readChangeList(ArgumentScanner& answer, const FieldScope& scope) {
    ChangeList list;
    for (;;) {
        const std::string text(trim(answer.takeRest()));
        list.forFurtherRecords = text.ends_with(':');
        // The flag counts as 1 in the subtraction, so just the colon is cut off: "cena=5:" has 7
        // characters and the scanner gets 6. A ";" stays in the text that readChanges sees.
        ArgumentScanner line(std::string_view(text).substr(0, text.size() - list.forFurtherRecords));
        const std::optional<WrittenValues> values = readChanges(line, scope);
        // One bad line drops the whole list, including the lines read before it.
        if (!values) return std::nullopt;
        list.values.insert(list.values.end(), values->begin(), values->end());
        // A 40-character line without a mark closes the list, while one of 41 calls for another
        // line. A mark at the end closes a line of whatever length.
        if (list.forFurtherRecords || text.ends_with(';') || text.size() <= kSelfEndingLength) return list;
        if (answer.beginLine() == 0) return std::nullopt;
    }
}

/// Offers one record after another for the same or for new changes.
class RecordChanger {
public:
    RecordChanger(InterpreterContext& context, Layout& relation, bool marks)
        : context_(context), relation_(relation), mark_(*relation.definition), marks_(marks) {}

    /// The record is the table's current one. The answer is the last that was given to "Provést?".
    Confirmation offer(Record& record) {
        // The state as it was read serves twice: every round of changes starts from it, and
        // rewriteIfUnchanged gets it to compare with.
        Record before = record;
        for (;;) {
            tell(kBeforeMessage);
            // The assignment inside the call throws away what a refused round left in the record.
            showRecord(context_, relation_, record = before);
            // Changes that were ended with ":" are applied to this record without asking again.
            if (!repeats() && !askChanges()) return Confirmation::NoAndEnd;
            // An empty list without ":" passes over this record and leaves it as it is.
            if (changes_.values.empty() && !changes_.forFurtherRecords) return Confirmation::No;
            if (changes_.values.empty() || !storeWrittenValues(changes_.values, record)) {
                // Besides the values this clears the repeat flag. If the flag stayed set, the next
                // round would not ask, and the same refused changes would come round again without
                // end.
                changes_ = {};
                continue;
            }
            tell(kAfterMessage);
            showRecord(context_, relation_, record);
            const Confirmation answer = askConfirmation(context_, "Provést? ");
            // The mark must be in the record before the rewrite, so that it is stored together
            // with the changes.
            if (answer == Confirmation::Yes && marks_) mark_.setChanged(record);
            // When the rewrite fails, control falls through to reading the record again, and the
            // next round shows its fresh state. Repeating changes are then applied to that state.
            if (answer == Confirmation::Yes && rewriteIfUnchanged(*relation_.table, record, before)) return answer;
            if (context_.aborted() || answer == Confirmation::NoAndEnd) return Confirmation::NoAndEnd;
            // A "no" to repeating changes passes over this record and keeps them for the next one.
            // Without repetition the same record is offered again for new changes.
            if (answer == Confirmation::No && repeats()) return answer;
            // The held value of a memo goes with the changes that were not wanted.
            relation_.table->read(relation_.table->current(), before);
        }
    }

    /// The changes hold for further records too.
    bool repeats() const { return changes_.forFurtherRecords; }
    // To be called before a new search, because repeating changes left over from the last one
    // would otherwise be applied to its first record unasked.
    void forgetChanges() { changes_ = {}; }

private:
    bool askChanges() {
        const auto read = [&](ArgumentScanner& answer) { return readChangeList(answer, *relation_.definition); };
        std::optional<ChangeList> list = askAndRead(context_, kChangesQuestion, read);
        // The held changes are replaced only by a list that was read to its end.
        if (list) changes_ = std::move(*list);
        return list.has_value();
    }

    InterpreterContext& context_;
    Layout& relation_;
    StationMark mark_;
    bool marks_;
    // Kept from one offer to the next, which is what lets a list ended with ":" serve further
    // records.
    ChangeList changes_;
};

/// With `goesOn` the search starts behind the current record, and every record that it finds is offered.
void updateMatching(RecordChanger& changer, Layout& relation, const ConditionList& condition, bool goesOn,
                    const TableSettings& tables) {
    Table& table = *relation.table;
    Record record;
    changer.forgetChanges();
    // Going on must not start the search anew, or the record handled last would be offered again.
    ReadStatus status = goesOn
                            ? seekNextSelected(table, condition, record, Direction::Forward, &relation)
                            : findNextMatchingRecord(table, condition, record, tables, Direction::Forward, &relation);
    for (; wasRead(status); status = seekNextSelected(table, condition, record, Direction::Forward, &relation)) {
        const Confirmation answer = changer.offer(record);
        // After a confirmed change the record holds the new values, so the same condition may now
        // fail. This is only reported; the change stays stored.
        if (answer == Confirmation::Yes && !evalRecordConditions(record, condition)) tell(kNoLongerMetMessage);
        // A new condition answered with plain changes ends after one record. Typing ":" as the
        // next condition then continues behind it and offers the remaining matches one by one.
        if (answer == Confirmation::NoAndEnd || (!changer.repeats() && !goesOn)) return;
    }
    // Reached when the search runs out, even if records were offered before. A read that failed in
    // some other way gives no message here.
    if (status == ReadStatus::End) tell(kNotFoundMessage);
}

/// Key-driven maintenance of a relation.
class Maintenance {
public:
    Maintenance(InterpreterContext& context, const Options<UpdateOption>& options, View& view)
        : context_(context),
          options_(options),
          view_(view),
          relation_(*view.relation),
          changer_(context, relation_, !options.has(UpdateOption::Unmarked)),
          entered_(newJoinedRecord(relation_)) {}

    // An empty answer leads to entering new records, ":" goes on with the keys given last from the
    // current position, and other text is read as new keys. The dialogue lasts until ";" or a
    // missing answer.
    void run() {
        std::string question;
        for (const ItemDescriptor& key : view_.fields) question += (question.empty() ? "" : ",") + toUtf8(key.name);
        question += ": ";
        for (;;) {
            const std::optional<std::string> answer =
                askLine(context_, Question{question, "<hodnoty klíčů>   ; konec   : další"});
            if (!answer || *answer == ";") return;
            if (answer->empty()) {
                enterRecords();
            } else if (*answer == ":" || readKeys(*answer)) {
                changeRecords(*answer == ":");
            }
        }
    }

private:
    bool readKeys(std::string_view answer) {
        wanted_ = newJoinedRecord(relation_);
        keys_ = {};
        const std::vector<std::string> values = splitValues(answer, ',');
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Values belong to fields by position, and an empty one leaves its field out of the
            // comparison. With the fields a, b, c the answer "5,,7" asks for a=5 and c=7.
            if (values[i].empty()) continue;
            // A value beyond the last field of the view is refused, but an empty one there was
            // already passed over.
            if (i >= view_.fields.size() || !storeWrittenValue({view_.fields[i], values[i]}, wanted_)) {
                writeErrorText(errorText(Error::BadAnswer));
                return false;
            }
            keys_.keys.push_back({.field = {.item = view_.fields[i]}});
        }
        return true;
    }

    void changeRecords(bool goesOn) {
        // Without the rewind the scan continues where the last one stopped, which is what ":"
        // relies on.
        if (!goesOn) relation_.table->rewind();
        changer_.forgetChanges();
        bool found = false;
        for (Record record; wasRead(readRecordByKey(relation_, record));) {
            // The relation is read record by record and compared here, so records that do not
            // match are simply passed over.
            if (compareRecordKeys(record, wanted_, keys_) != 0) continue;
            found = true;
            if (changer_.offer(record) == Confirmation::NoAndEnd) return;
        }
        if (!found) tell(kNotFoundMessage);
    }

    void enterRecords() {
        // The form covers the enterable fields of the whole relation; the view's fields serve as
        // keys only.
        const std::vector<ItemDescriptor> fields = enterableFields(*relation_.definition);
        for (;;) {
            if (options_.has(UpdateOption::NewRecord)) entered_ = newJoinedRecord(relation_);
            if (!askRecord(context_, fields, entered_)) return;
            showRecord(context_, relation_, entered_);
            if (askConfirmation(context_, "Zapsat? ") == Confirmation::No) continue;
            if (!options_.has(UpdateOption::Unmarked)) StationMark(*relation_.definition).setNew(entered_);
            // The append stands before the test for "je", so that the one record is stored before
            // the loop is left.
            if (context_.aborted() || !relation_.table->append(entered_) || options_.has(UpdateOption::OnlyOnce))
                return;
        }
    }

    InterpreterContext& context_;
    const Options<UpdateOption>& options_;
    View& view_;
    // Must stay declared before changer_ and entered_, which are built from it, since members are
    // initialized in the order of declaration.
    Layout& relation_;
    RecordChanger changer_;
    KeyList keys_;
    Record wanted_;
    Record entered_;
};

}  // namespace

void updateRecordsUtility(InterpreterContext& context) {
    const std::unique_ptr<Layout> relation = askRelation(context, kRelationQuestion);
    if (!relation || !openLayoutTable(*relation, OpenMode::Update)) return;
    // A relation without a readable first record skips the dialogue but is still finished below.
    if (Record first; wasRead(readRecordByKey(*relation, first, Step::First))) {
        showRecord(context, *relation, first);
        const TerminalDialogue terminal(context);
        RecordChanger changer(context, *relation, false);
        ConditionList condition;
        while (const std::optional<ConditionList> asked = askCondition(context, kSelectionQuestion, *relation)) {
            // A ":" alone goes on with the condition before.
            const bool goesOn = !asked->test && asked->endedByColon;
            // With neither a condition nor a ":" the dialogue is over.
            if (!asked->test && !goesOn) break;
            if (!goesOn) condition = *asked;
            updateMatching(changer, *relation, condition, goesOn, context.settings().tables);
        }
    }
    leaveToRunState(finishWrittenTable(*relation->table));
}

void processFileUtility(InterpreterContext& context) {
    std::optional<UtilityFile> file =
        openUtilityFile(context, {".Rvs? ", "<jméno souboru struktury .RVS>[*][!]"}, "rvs");
    if (!file) return;
    std::unique_ptr<Layout> relation;
    // With "*" the relation asked for here takes the place of the one named in the view file, and
    // without an answer nothing is opened.
    if (file->marks.find('*') != std::string::npos && !(relation = askRelation(context, kDataFileQuestion))) return;
    Options<UpdateOption> options(kProcessCodes);
    if (file->marks.find('!') != std::string::npos && !parseOptions(context, options)) return;
    std::optional<View> view = readView(&file->file, std::move(relation));
    if (!view || !openLayoutTable(*view->relation, OpenMode::Update)) return;
    {
        // The block ends the terminal dialogue before the table is finished and its result goes to
        // the run state.
        const TerminalDialogue terminal(context);
        Maintenance(context, options, *view).run();
    }
    leaveToRunState(finishWrittenTable(*view->relation->table));
}

}  // namespace tuvak::inline utilities
