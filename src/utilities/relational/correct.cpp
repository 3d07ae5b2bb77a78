/*
 * Corrects the records of a relation by the lines of a data file. The first line names the
 * relation; a later one gives key fields with their values and then the assignments. Corrector
 * parses such a line, builds a record with the wanted keys, searches the table for it and stores
 * the changes in what it finds, listing the result as the options ask. Without "zk" the table is
 * opened for reading only and nothing is written back.
 */
#include "interp/options.h"
#include "runtime/code_page.h"
#include "runtime/messages.h"
#include "runtime/run_state.h"
#include "screen/attention.h"
#include "screen/channels.h"
#include "tables/query/expression/literals.h"
#include "tables/query/links/linked_records.h"
#include "utilities/relational/listing.h"
#include "utilities/relational/record_editing.h"
#include "utilities/relational/relational.h"

namespace tuvak::inline utilities {
namespace {

constexpr std::string_view kOptionCodes = "112233445566778899uplphrzkpr55";

enum class CorrectOption : OptionCode {
    ListsOnScreen = optionCode("lp"),  ///< lists on the screen, not on the printer
    Unlisted = optionCode("pr"),       ///< lists nothing
    EveryMatch = optionCode("hr"),     ///< corrects every record that matches
    NoHeading = optionCode("up"),      ///< lists without a heading
    Writes = optionCode("zk"),         ///< writes the corrected records
};

constexpr int kBeforeMessage = 256;
constexpr int kAfterMessage = 257;

/// One line of the data file.
struct Correction {
    // Values are kept as the text that was written, and take the field's own form only when they
    // are stored in a record.
    WrittenValues keys;
    WrittenValues changes;
};

// The value is cut from the raw line, so a quoted one keeps its quotes and may contain separators.
// An unquoted one stops before a blank, comma or semicolon: "12,B=3" gives "12".
std::string readKeyValue(AnswerCursor& cursor) {
    cursor.skipBlanks();
    const std::string_view text = cursor.rest();
    const std::size_t start = cursor.position();
    if (cursor.atQuote()) {
        readQuotedText(cursor);
    } else {
        cursor.advance(text.find_first_of(" ,;"));
    }
    return std::string(text.substr(0, cursor.position() - start));
}

// A name followed by "=" starts the changes; before that, a name takes the text behind it as its
// key value. "A 5 B 7 C=9" gives the keys A 5 and B 7 and the change C=9.
std::optional<Correction> readCorrection(ArgumentScanner& line, const FieldScope& scope) {
    AnswerCursor cursor(line);
    Correction correction;
    for (;;) {
        cursor.advance(cursor.rest().find_first_not_of(" ,;"));
        const std::size_t start = cursor.position();
        const std::optional<ItemDescriptor> item = resolveUpdateTarget(line, scope);
        // Running out of names without an error is accepted: the correction then has no changes,
        // and perhaps no keys.
        if (!item) return aborted() ? std::nullopt : std::optional(correction);
        if (cursor.peek() == '=') {
            // Back to the start of the name, because readChanges parses the assignment with its
            // target.
            cursor.seek(start);
            break;
        }
        correction.keys.push_back({*item, readKeyValue(cursor)});
    }
    // Without a key the line would change whatever record came next.
    if (correction.keys.empty()) return rejectAnswer(Error::BadAnswer);
    std::optional<WrittenValues> changes = readChanges(line, scope);
    if (!changes) return std::nullopt;
    correction.changes = std::move(*changes);
    return correction;
}

class Corrector {
public:
    Corrector(const Options<CorrectOption>& options, Layout& relation, std::string title)
        : options_(options),
          relation_(relation),
          listing_(options.has(CorrectOption::ListsOnScreen) ? channel::kScreen : channel::kPrinter, std::move(title)) {
    }

    void takeLine(ArgumentScanner& line) {
        // Copied before parsing, which moves the scanner along the line.
        const std::string text(line.rest());
        const std::optional<Correction> correction = readCorrection(line, *relation_.definition);
        if (!correction || correction->keys.empty()) return;
        // The line itself is left out of the listing only when "pr" and "hr" are both given.
        if (!options_.has(CorrectOption::Unlisted) || !options_.has(CorrectOption::EveryMatch)) listing_.write(text);

        // The key texts go into a joined record, so the search compares field values and not
        // spellings.
        Record wanted = newJoinedRecord(relation_);
        if (!storeWrittenValues(correction->keys, wanted)) return;
        KeyList keys;
        for (const WrittenValue& key : correction->keys) keys.keys.push_back({.field = {.item = key.item}});
        if (correctMatching(keys, wanted, correction->changes) || aborted()) return;
        listing_.write("Nenalezen");
        // After a miss the next search begins at the first record.
        relation_.table->rewind();
    }

private:
    /// Without "hr" the search goes once round the table from where the last one stopped, up to the first match.
    bool correctMatching(const KeyList& keys, const Record& wanted, const WrittenValues& changes) {
        const bool everyMatch = options_.has(CorrectOption::EveryMatch);
        Table& table = *relation_.table;
        if (everyMatch) table.rewind();
        bool found = false;
        Record record;
        // Bounds the search to one round. With five records and the last match at 3, it reads 4
        // and 5, meets the end, goes on at 1 within the same pass, and stops after 3 at the
        // latest.
        for (RecordNumber left = table.count(); left > 0 && (everyMatch || !found) && !aborted(); --left) {
            if (attentionNeeded()) serveAttention();
            ReadStatus status = readRecordByKey(relation_, record);
            if (status == ReadStatus::End && !everyMatch) status = readRecordByKey(relation_, record, Step::First);
            if (!wasRead(status)) break;
            if (compareRecordKeys(record, wanted, keys) != 0) continue;
            found = true;
            correct(record, changes);
        }
        return found;
    }

    void correct(Record& record, const WrittenValues& changes) {
        const bool listed = !options_.has(CorrectOption::Unlisted);
        const bool headed = listed && !options_.has(CorrectOption::NoHeading);
        OutputLine line = listed ? listing_.line() : OutputLine();
        // Copied before the changes are stored; the rewrite needs the old state to compare with.
        Record before = record;
        // With a heading the record is listed before and after the change, with "up" only after
        // it.
        if (headed) {
            listing_.write(msgText(kBeforeMessage));
            listRecord(line, relation_, record);
        }
        // A value that cannot be stored ends the correction before the rewrite, so the table keeps
        // its record.
        if (!storeWrittenValues(changes, record)) return;
        if (headed) listing_.write(msgText(kAfterMessage));
        if (listed) {
            listRecord(line, relation_, record);
            listing_.write("");
            listing_.write("");
        }
        if (options_.has(CorrectOption::Writes) && !rewriteIfUnchanged(*relation_.table, record, before))
            rejectAnswer(Error::RecordWriteFailed);
    }

    // Held by reference, so the options and the relation must outlive the corrector.
    const Options<CorrectOption>& options_;
    Layout& relation_;
    Listing listing_;
};

}  // namespace

void correctByDataUtility(InterpreterContext& context) {
    std::optional<UtilityFile> data;
    do {
        data = openUtilityFile(context, {"Data? ", "<jméno souboru s edičními příkazy>"}, "");
    } while (mustAskAgain());
    Options<CorrectOption> options(kOptionCodes);
    if (!data || !parseOptions(context, options)) return;

    FileLineSource lines(data->file);
    LineParameters source(lines);
    const ScopedValue given(promptChannel(), channel::kNone);
    // The file's lines take the place of the answers for the rest of the function. The source is
    // declared earlier than this scanner, so it is destroyed after it.
    const ScopedValue scanner(context.arguments, ArgumentScanner());
    ArgumentScanner& line = context.arguments;
    line.beginLine(&source);
    const std::unique_ptr<Layout> relation = openTableWithOptions(line);
    const bool writes = options.has(CorrectOption::Writes);
    if (!relation || !openLayoutTable(*relation, writes ? OpenMode::Update : OpenMode::Read) ||
        relation->table->count() == 0)
        return;

    Corrector corrector(options, *relation, "Oprava dle " + data->name + " relace " + relation->fileName);
    // Taking the rest drops what parsing left of a line, including the one with the relation, so
    // that beginLine starts on a new one.
    for (line.takeRest(); line.beginLine() > 0 && !line.atSourceEnd() && !context.aborted(); line.takeRest())
        corrector.takeLine(line);
    if (writes) leaveToRunState(finishWrittenTable(*relation->table));
}

}  // namespace tuvak::inline utilities
