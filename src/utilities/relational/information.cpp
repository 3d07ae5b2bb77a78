// Looking through the records of a relation.

#include "print/print_block.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "screen/attention.h"
#include "screen/channels.h"
#include "screen/input.h"
#include "tables/query/fields/answer_cursor.h"
#include "tables/query/index/indexed_table.h"
#include "tables/query/links/linked_records.h"
#include "tables/query/table_info.h"
#include "utilities/relational/listing.h"
#include "utilities/relational/record_editing.h"
#include "utilities/relational/relational.h"
#include "utilities/relational/view.h"

namespace tuvak::inline utilities {
namespace {

constexpr Question kSubjectQuestion{"Relace? ",
                                    "<úplná specifikace relace>[+]                            + pouze počty řádků"};
constexpr Question kConditionQuestion{"Co? ",
                                      "<výběrový výraz>          : v ukončení výb. výrazu způsobí tisk obrazu řádku"};
constexpr int kEmptyRelationMessage = 61;
constexpr int kNotFoundMessage = 69;

/// What is looked into, and how its records are prepared and shown.
struct Subject {
    /// Without fields the whole record is shown.
    View view;
    // Starts the browser in counting mode: the matches are counted and only the total is shown.
    bool countsOnly = false;
    /// Of a virtual relation: around the test of each record.
    ItemProgram beforeTest;
    // Holds for the whole subject; the conditions asked for later narrow it further.
    ConditionList selection;
    ItemProgram afterTest;
    PrintBlock image;
    /// Of a view with a data file: the records, which no table holds.
    std::optional<std::vector<Record>> loaded;
};

std::optional<Subject> askPlainRelation(InterpreterContext& context) {
    std::unique_ptr<Layout> relation = askRelation(context, kSubjectQuestion);
    if (!relation) return std::nullopt;
    const bool countsOnly = relation->marks.plus;
    return Subject{.view = {.relation = std::move(relation)}, .countsOnly = countsOnly};
}

// The parts come in a fixed order, from typed answers or from the lines of a file alike. A missing
// part becomes an empty one, and the check for an abort at the end tells an omission from an
// error.
std::optional<Subject> readVirtualRelation(InterpreterContext& context) {
    Subject subject{.view = {.relation = askRelation(context, kRelationQuestion)}};
    if (!subject.view.relation) return std::nullopt;
    const FieldScope scope(*subject.view.relation);
    subject.beforeTest = askProgram(context, kOperationQuestion, scope).value_or(ItemProgram());
    subject.selection = askCondition(context, kSelectionQuestion, scope).value_or(ConditionList());
    subject.afterTest = askProgram(context, kOperationQuestion, scope).value_or(ItemProgram());
    const auto readImage = [&](ArgumentScanner& answer) { return scanPrintBlock(answer, scope); };
    subject.image = askAndRead(context, Question{"Tisk? ", "<tiskový blok>"}, readImage).value_or(PrintBlock());
    return context.aborted() ? std::nullopt : std::optional(std::move(subject));
}

/// Text behind the print block of a file is a print format, which completes the image.
[[nodiscard]] bool readClosingFormat(InterpreterContext& context, ArgumentScanner& text, Subject& subject) {
    // Nothing behind the print block is a success unless an error is pending.
    if (text.beginLine() == 0 || !AnswerCursor(text).skipToContent()) return !context.aborted();
    FormatContext formats;
    std::optional<PrintFormat> format = printFormatCommands(text, *subject.view.relation, formats);
    if (format) subject.image.push_back({std::move(*format)});
    return format.has_value();
}

std::optional<Subject> askVirtualRelation(InterpreterContext& context) {
    constexpr Question kQuestion{".Vir? ", "<jméno souboru virtuální relace>"};
    // A double quote in place of a name says that the parts follow as further answers.
    const bool given = askAndRead(context, kQuestion, [](ArgumentScanner& answer) {
        // The answer is consumed only when it holds the quote, so that the next question begins
        // with a new one.
        return answer.rest().find('"') != std::string_view::npos && !answer.takeRest().empty();
    });
    if (given) return readVirtualRelation(context);

    // The question has been shown already and is put again only to read the name. The silence
    // lasts to the end of the function, so the questions answered from the file stay off the
    // screen too.
    const ScopedValue silent(promptChannel(), channel::kNone);
    std::optional<UtilityFile> file = openUtilityFile(context, kQuestion, "vir");
    if (!file) return std::nullopt;
    FileLineSource lines(file->file);
    LineParameters source(lines);
    const ScopedValue scanner(context.arguments, ArgumentScanner());
    // The same reading function now takes its answers from the file. The sources are declared
    // before the scanner and so outlive it.
    context.arguments.setSource(&source);
    std::optional<Subject> subject = readVirtualRelation(context);
    return subject && readClosingFormat(context, context.arguments, *subject) ? std::move(subject) : std::nullopt;
}

std::optional<Subject> askView(InterpreterContext& context) {
    std::optional<UtilityFile> file =
        openUtilityFile(context, {".Rvs? ", "<jméno souboru struktury .RVS>[+] [<soubor dat>]"}, "rvs");
    std::optional<View> view = file ? readView(&file->file) : std::nullopt;
    if (!view) return std::nullopt;
    Subject subject{.view = std::move(*view), .countsOnly = file->marks.find('+') != std::string::npos};
    // Without a data file the records come from the relation's table, which is opened later.
    if (file->secondArgument.empty()) return subject;

    FileBlock data;
    if (!openOrReport(data, file->secondArgument)) return std::nullopt;
    subject.loaded.emplace();
    for (std::string line; readSourceLine(data, line) && !context.aborted();) {
        Record record = newJoinedRecord(*subject.view.relation);
        // Only a line whose values were read with the result 0 becomes a record; others are left
        // out.
        if (readFieldValues(subject.view, line, kValueSeparator, record) == 0)
            subject.loaded->push_back(std::move(record));
    }
    return subject;
}

/// How the look at one condition's records ends.
enum class Next : std::uint8_t { Condition, Relation, End };

// Steps through the records that meet one condition, showing or counting them. browse starts at
// the first match and loops: show displays it, readBrowseKey supplies a key, and obey turns that
// key into a call of find. The subject and the settings are held by reference and must outlive the
// browser.
class Browser {
public:
    Browser(const ScreenSettings& screen, Subject& subject)
        : screen_(screen),
          subject_(subject),
          relation_(*subject.view.relation),
          listing_(channel::kPrinter, "Informace z relace " + relation_.fileName) {}

    // Counts the records before any condition is applied.
    RecordNumber count() const { return subject_.loaded ? std::ssize(*subject_.loaded) : relation_.table->count(); }

    Next browse(const ConditionList& condition, bool prints) {
        condition_ = &condition;
        prints_ = prints;
        counts_ = subject_.countsOnly;
        waits_ = !counts_;
        // No match returns to the condition question, with a message unless an error is pending.
        if (!find(Step::First)) {
            if (!aborted()) tell(kNotFoundMessage);
            return Next::Condition;
        }
        for (ordinal_ = 1; !aborted();) {
            if (!counts_) show();
            // While counting or running on, no key is awaited and the loop behaves as if Down were
            // pressed.
            const KeyCode key = waits_ && !counts_ ? readBrowseKey() : key::kDown;
            if (key == 'P') return Next::Condition;
            if (key == 'R') return Next::Relation;
            if (key == 'C' || key == key::kEscape) return Next::End;
            if (!obey(key)) break;
        }
        // The total appears once, at the end. With three matches the ordinal starts at 1 and two
        // further finds raise it to 3; the failed one behind the last adds nothing.
        if (counts_ && !aborted()) showCounter();
        return Next::Condition;
    }

private:
    // Reduces the keys to the few that browse and obey know: "S" and Page Down become Down, Page
    // Up becomes Up. Letters count in either case. Left and Right are ignored, other keys beep.
    static KeyCode readBrowseKey() {
        for (;;) {
            const KeyCode key = toUpperCz(static_cast<int>(getKey()));
            if (key == 'S' || key == key::kPageDown) return key::kDown;
            if (key == key::kPageUp) return key::kUp;
            for (const KeyCode known : {key::kDown, key::kUp, key::kHome, key::kEnd, key::kEscape}) {
                if (key == known) return key;
            }
            // The range is tested before the cast, since a large key code cut down to a char could
            // pass for a letter.
            if (key > 0 && key < 'Z' &&
                std::string_view("QNTRPC").find(static_cast<char>(key)) != std::string_view::npos)
                return key;
            // An error while waiting acts as Escape, which ends the look.
            if (aborted()) return key::kEscape;
            if (key != key::kLeft && key != key::kRight) beep();
        }
    }

    /// False behind the last record.
    bool obey(KeyCode key) {
        if (key == key::kHome || key == key::kEnd) {
            find(key == key::kHome ? Step::First : Step::Last);
            // From the last match the ordinal is unknown, as the matches before it were not
            // counted; the counter then shows "****".
            ordinal_ = key == key::kHome ? 1 : 0;
        } else if (key == key::kUp) {
            const bool found = find(Step::Previous);
            // From 5 it goes to 4, while an unknown 0 stays 0. When nothing precedes, the first
            // match is found again and the ordinal is 1, known once more.
            ordinal_ = found ? std::max<RecordNumber>(ordinal_ - 1, 0) : 1;
            if (!found) find(Step::First);
        } else {
            // "Q" shows the remaining matches without waiting, "N" only counts them. Both also
            // step forward, like the other keys that get here.
            if (key == 'Q') waits_ = false;
            if (key == 'N' || key == 'T') counts_ = key == 'N';
            if (!find(Step::Next)) return false;
            if (ordinal_ != 0) ++ordinal_;
        }
        return true;
    }

    // Loaded records are numbered from 1. A step beyond either end fails and changes neither the
    // position nor the record: from 3 of 3, Next would be 4.
    bool move(Step step) {
        if (!subject_.loaded) return wasRead(readRecordByKey(relation_, record_, step));
        const RecordNumber to = step == Step::First  ? 1
                                : step == Step::Last ? count()
                                                     : position_ + (step == Step::Next ? 1 : -1);
        if (to < 1 || to > count()) return false;
        // The position is kept from 1, the vector is indexed from 0.
        record_ = (*subject_.loaded)[(position_ = to) - 1];
        return true;
    }

    // Makes the given step once and then goes on in its direction until a record matches: after
    // First and Next forwards, after Last and Previous backwards. The first program runs before
    // the tests, so they see the values it sets; the second runs on a match alone. A program that
    // fails ends the search as if nothing were found.
    bool find(Step first) {
        const Step further = first == Step::First || first == Step::Next ? Step::Next : Step::Previous;
        for (Step step = first; move(step) && runItemProgram(subject_.beforeTest, record_); step = further) {
            if (attentionNeeded()) serveAttention();
            // The subject's own selection and the condition just asked for must both hold.
            if (!evalRecordConditions(record_, subject_.selection) || !evalRecordConditions(record_, *condition_))
                continue;
            number_ = subject_.loaded ? position_ : currentRecordNumber(*relation_.table);
            return runItemProgram(subject_.afterTest, record_);
        }
        return false;
    }

    void showCounter() const {
        writeLineToChannel(unsilenced(channel::kScreen), ordinal_ == 0 ? "****" : counterLine(ordinal_, number_));
    }

    void writeImage(OutputLine line) {
        if (subject_.image.empty()) return listRecord(line, relation_, record_, subject_.view.fields);
        // The print block gets a copy, because show may write the same record again to the
        // printer.
        Record scratch = record_;
        walkFieldConditionList(line, subject_.image, scratch);
        line.flush();
    }

    void show() {
        showCounter();
        recordInfoLine(*relation_.definition, record_);
        writeImage(OutputLine(channelOutput(channel::kScreen), windowLineStyle(channel::kScreen, screen_)));
        // The printer gets the image only when the condition ended with ":".
        if (!prints_) return;
        writeImage(listing_.line());
        listing_.write("");
    }

    const ScreenSettings& screen_;
    Subject& subject_;
    Layout& relation_;
    Listing listing_;
    const ConditionList* condition_ = nullptr;
    bool prints_ = false;
    bool counts_ = false;
    bool waits_ = true;
    Record record_;
    RecordNumber position_ = 0;
    RecordNumber number_ = 0;
    /// Among the records found; 0 when that is not known.
    RecordNumber ordinal_ = 0;
};

Next lookInto(InterpreterContext& context, Subject& subject) {
    Layout& relation = *subject.view.relation;
    // Loaded records need no table, so none is opened for them.
    if (!subject.loaded && !openLayoutTable(relation, OpenMode::Read)) return Next::End;
    // One browser serves the successive conditions, so what they print shares a single listing.
    Browser browser(context.settings().screen, subject);
    if (browser.count() == 0) {
        tell(kEmptyRelationMessage);
        return Next::End;
    }
    ConditionList condition;
    for (;;) {
        // Set inside the reading function, as an answer without a test may also be a lone ":",
        // which must not end the loop.
        bool empty = false;
        const auto asked = askAndRead(context, kConditionQuestion, [&](ArgumentScanner& answer) {
            empty = trim(answer.rest()).empty();
            if (!empty && !answersAreTyped()) writeLineToChannel(channel::kScreen, answer.rest());
            return evalConditionClean(answer, relation);
        });
        if (!asked || empty) return Next::End;
        // A ":" alone runs the condition before again.
        if (asked->test || !asked->endedByColon) condition = *asked;
        if (const Next next = browser.browse(condition, asked->endedByColon); next != Next::Condition) return next;
    }
}

}  // namespace

void relationInfoUtility(InterpreterContext& context, InfoSource source) {
    // The three functions share one signature, so the loop below works the same for every kind of
    // source.
    const auto askSubject = source == InfoSource::View              ? askView
                            : source == InfoSource::VirtualRelation ? askVirtualRelation
                                                                    : askPlainRelation;
    for (;;) {
        std::optional<Subject> subject = askSubject(context);
        // "R" leads back to the question for a relation only when the answers are typed; otherwise
        // the utility ends there.
        const bool again = subject && lookInto(context, *subject) == Next::Relation && answersAreTyped();
        if (!again && !mustAskAgain()) return;
    }
}

}  // namespace tuvak::inline utilities
