/*
 * Runs the statements that read, search, write, compare and lock the records of a data file. A
 * handler gets its table from `onTable`, reads a record number or a condition from the line, and
 * works on the record area of the variable. Reads and searches end in `finishRead`, writes in
 * `finishWrite`, and both report through system variables rather than by stopping the program. The
 * stored copy, refreshed after a successful read or write in update mode, is what `_test` and
 * `_lock` compare against. `recordWaits` links a rewind of a keyed table to the read or search
 * that follows.
 */
#include "commands/data_files/data_file_statements.h"
#include "commands/data_files/table_argument.h"
#include "interp/expressions.h"
#include "interp/flow.h"
#include "interp/parameter_sources.h"
#include "interp/scanner.h"
#include "interp/substitution.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/file_errors.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "tables/query/condition/record_search.h"
#include "tables/query/fields/field_transfer.h"
#include "tables/query/index/indexed_table.h"
#include "tables/query/links/linked_records.h"
#include "tables/query/links/table_chain.h"
#include "tables/storage/memo_store.h"

namespace tuvak::inline commands {
namespace {

// Memo values held for the old contents are dropped with the record, because `testForChange`
// counts held ones as a change.
void clearRecord(const TableArgument& argument) {
    argument.record() = newJoinedRecord(*argument.file.layout);
    if (MemoStore* memos = argument.table().memos()) memos->forget();
}

// Must run after the record area is complete, linked fields included, or a later comparison would
// report changes that nobody made.
void keepStoredCopy(const TableArgument& argument) {
    if (argument.file.mode == OpenMode::Update) argument.data.storedCopy() = argument.record();
}

/// As `Variables::setNumber`, for the numbers that nearly every record statement sets.
void setResult(Variables& variables, SystemVariable which, std::int64_t value) {
    variables.system(which).number = NumericValue(value);
}

// Strlen and Exstat differ just for an indexed view: Strlen then takes the result of
// `currentRecordNumber`, while Exstat keeps the table's own `current()`. Both are set after a
// failure too, so a program has to look at Eof first.
void setPositionResults(Variables& variables, Table& table, bool succeeded) {
    const RecordNumber current = table.current();
    variables.setFlag(SystemVariable::Eof, !succeeded);
    setResult(variables, SystemVariable::Strlen, table.isIndexedView() ? currentRecordNumber(table) : current);
    setResult(variables, SystemVariable::Exstat, current);
}

/// What follows every attempt to read a record: its linked records, its second copy and the results.
[[nodiscard]] Action finishRead(InterpreterContext& context, const TableArgument& argument, ReadStatus status) {
    // Linked records are fetched before the stored copy is taken, so the copy includes them. An
    // error while fetching is left in the run state and does not change the outcome of the read
    // itself.
    if (wasRead(status) && argument.file.hasLinks())
        leaveToRunState(fetchLinkedChain(*argument.file.layout, argument.record()));
    if (wasRead(status)) {
        keepStoredCopy(argument);
    } else {
        clearRecord(argument);
    }
    setPositionResults(context.variables, argument.table(), wasRead(status));
    return Action::Continue;
}

// ---- Reading

/// A keyed table also fetches the record at that end.
ReadStatus rewindTable(const TableArgument& argument) {
    // Without a key this merely moves the position, and Live means that nothing went wrong, not
    // that a record was read. With a key the record at that end is already in the record area, and
    // `recordWaits` makes the next `readByKeyStep` hand it out instead of stepping past it.
    const Direction direction = argument.prefixes.direction();
    argument.table().rewind(direction);
    if (!argument.file.keyed) return ReadStatus::Live;
    const ReadStatus status =
        argument.table().step(direction == Direction::Forward ? Step::First : Step::Last, argument.record());
    argument.file.recordWaits = wasRead(status);
    return status;
}

[[nodiscard]] Action rewindStatement(InterpreterContext& context, const TableArgument& argument) {
    // A list of found records has no position to rewind, and a file being created has no records
    // to return to, so both pass without effect.
    if (argument.file.foundRecords || argument.file.mode == OpenMode::Create) return Action::Continue;
    const ReadStatus status = rewindTable(argument);
    return argument.file.keyed ? finishRead(context, argument, status) : Action::Continue;
}

// Requires that `foundRecords` is set. With 7 and 3 in the list, two reads give records 7 and 3,
// the third gives End and drops the list, and a fourth reads the table in the ordinary way. A
// number leaves the list even when reading its record fails.
ReadStatus readFoundRecord(const TableArgument& argument) {
    auto& numbers = argument.file.foundRecords;
    if (numbers->empty()) {
        numbers.reset();
        return ReadStatus::End;
    }
    const RecordNumber number = numbers->front();
    numbers->pop_front();
    return argument.table().read(number, argument.record());
}

/// In a keyed table the number is a direction: -1 back, 0 the first, 1 on, 2 the last.
ReadStatus readByKeyStep(const TableArgument& argument, RecordNumber number) {
    constexpr std::array kSteps{Step::Previous, Step::First, Step::Next, Step::Last};
    // Adding 1 turns the number into an index: -1 becomes 0 for Previous and 2 becomes 3 for Last.
    // A 3 would give 4, the size of the array, and is refused. The test comes before the waiting
    // record is used up, so a wrong number leaves that record waiting.
    if (number < -1 || number + 1 >= std::ssize(kSteps)) {
        failTable(argument, Error::RecordNotWritten);
        return ReadStatus::Failed;
    }
    // The waiting record is handed out whichever direction was asked for, and the flag is cleared
    // so that it counts once.
    if (std::exchange(argument.file.recordWaits, false)) return ReadStatus::Live;
    return argument.table().step(kSteps[number + 1], argument.record());
}

/// The number may come from a station that has only just added the record.
ReadStatus readByNumber(Table& table, RecordNumber number, Record& record) {
    // If the table was taken to hold 10 records and another station has added number 11, the first
    // read gives End, the fresh count gives 11 and the second read finds the record. A number
    // beyond the fresh count stays at End.
    const ReadStatus status = table.read(number, record);
    return status == ReadStatus::End && number <= table.countAfresh() ? table.read(number, record) : status;
}

// The order of the tests sets the precedence: a list of found records comes before everything, a
// key before plain numbers, and a minus before a plus. Without a sign, 0 means the next record in
// read mode; in other modes it is refused, since there a record has to be named.
ReadStatus readAsAsked(InterpreterContext& context, const TableArgument& argument, RecordNumber number) {
    const Prefixes& prefixes = argument.prefixes;
    Table& table = argument.table();
    if (argument.file.foundRecords) return readFoundRecord(argument);
    // A doubled sign starts again from the end that the direction gives. In a keyed table the
    // rewind has then fetched the record, which `readByKeyStep` returns as the waiting one. When
    // the rewind reads nothing and no error was raised, the table has no record to give, hence
    // End.
    if (prefixes.doubled && !wasRead(rewindTable(argument)))
        return context.aborted() ? ReadStatus::Failed : ReadStatus::End;
    if (argument.file.keyed) return readByKeyStep(argument, prefixes.minus ? -1 : prefixes.plus ? 1 : number);
    if (number > 0) return readByNumber(table, number, argument.record());
    if (number < 0 || prefixes.minus) return table.step(Step::Previous, argument.record());
    if (prefixes.plus || argument.file.mode == OpenMode::Read) return table.step(Step::Next, argument.record());
    failTable(argument, Error::RecordNumberRequired);
    return ReadStatus::Failed;
}

[[nodiscard]] Action readRecord(InterpreterContext& context, const TableArgument& argument) {
    // Behind a sign no number is read from the line, and 0 takes its place so that `readAsAsked`
    // goes by the sign.
    const bool steps = argument.prefixes.minus || argument.prefixes.plus;
    const auto number = steps ? 0 : readRecordNumber(context, argument);
    if (!number) return Action::Failed;
    if (argument.file.mode == OpenMode::Create) return failTable(argument, Error::BadOffsetTable);

    const ReadStatus status = readAsAsked(context, argument, *number);
    // Filerr tells a failed read from a plain end of the file, as Eof is set for both. In other
    // modes it keeps its earlier value here.
    if (argument.file.mode == OpenMode::Read && !context.aborted()) {
        setResult(context.variables, SystemVariable::Filerr,
                  status == ReadStatus::Failed ? errorNumber(Error::BadCheckWord) : 0);
    }
    return finishRead(context, argument, status);
}

/// _findrec table n: the record of that number in the table's file, also when it is read through an index.
[[nodiscard]] Action findRecordByNumber(InterpreterContext& context, const TableArgument& argument) {
    const auto number = readRecordNumber(context, argument);
    if (!number) return Action::Failed;
    // Without this, the next keyed read would take the record found here for one that a rewind
    // left waiting, and would return it a second time.
    argument.file.recordWaits = false;
    IndexedTable* index = asIndexed(argument.table());
    return finishRead(context, argument,
                      index ? index->locateKeyInTable(*number, argument.record())
                            : argument.table().read(*number, argument.record()));
}

// Fetches again what the record in memory links to. The position, the stored copy and the result
// variables stay as they are.
[[nodiscard]] Action refreshLinks(InterpreterContext&, const TableArgument& argument) {
    return continueIf(fetchLinkedChain(*argument.file.layout, argument.record()));
}

// ---- Conditions

/// A condition such as "id == 'k'" or "id >= 'k' && id <= 'k'" of a shape that was compiled before, and whose numbers
/// come from forms of plain variables, read without a scan: the forms are substituted as the scan would do it, and the
/// shape takes the numbers. Null for any other; the scan then goes on from where this left the line.
std::shared_ptr<const ConditionList> readKeptCondition(InterpreterContext& context, const TableArgument& argument) {
    // For "id >= 'a' && id <= 'b'" with 5 in `a`, the first round finds "id >= " plain and puts in
    // the 5. The second quote keeps the rest from being plain, so the next round checks "5 && id
    // <= " before it substitutes `b`. A ninth form gives up, and substitutions already made stay
    // in the line for the full scan.
    StatementLine& line = context.line;
    std::size_t checked = line.position();  // the text from here on is yet to be found plain
    std::size_t form = line.text().find('\'', checked);
    if (!argument.file.conditions || form == std::string_view::npos) return nullptr;
    // Nothing in the condition, the values included, is what the scan to the end of the statement would treat apart.
    constexpr int kMostForms = 8;
    for (int forms = 0;; ++forms) {
        if (forms == kMostForms || !StatementLine::isPlain(line.text().substr(checked, form - checked)) ||
            !substitutePlainForm(context, form)) {
            return nullptr;
        }
        // Most conditions hold one form, and the rest is plain then.
        if (StatementLine::isPlain(line.text().substr(form))) break;
        // The value is plain text to the scan, which must pass it unchanged, unless values are substituted again.
        checked = form;
        // Searching behind the substituted text keeps a quote inside a value from being taken for
        // the start of another form.
        form = line.text().find('\'', std::max(form, line.substitutedEnd()));
        if (form == std::string_view::npos) return nullptr;
    }
    auto condition =
        argument.file.conditions->compileKept(trim(line.rest()), *argument.file.layout, context.settings().language);
    // The line moves on only after success; otherwise `readCondition` still needs the text from
    // the present position.
    if (condition) line.seekToEnd();
    return condition;
}

/// The rest of the statement, and further lines while a parenthesis is open. Null after an error.
std::shared_ptr<const ConditionList> readCondition(InterpreterContext& context, const TableArgument& argument) {
    StatementLine& line = context.line;
    line.accept(',');
    if (auto condition = readKeptCondition(context, argument)) return condition;
    // A null from the kept path can mean an unknown shape or an error during substitution. Only
    // the first may go on to the full scan.
    if (context.aborted()) return nullptr;
    line.prescanToSemicolon();
    const std::size_t start = line.position();
    if (StatementLine::reachesLineEnd(line.rest())) {
        line.seekToEnd();
    } else {
        leaveToRunState(skipBalanced(context, ';'));
        if (context.aborted()) return nullptr;
    }
    // The scanner gets the statement's own text first and draws on the following program lines
    // through `followingLines` when it needs more.
    ArgumentScanner arguments(trim(line.since(start)));
    ProgramParameters followingLines(context, programSource(context));
    arguments.setSource(&followingLines);
    auto& conditions = argument.file.conditions;
    // The shapes belong to the file and are created by its first condition. That one therefore
    // always takes the full scan, and later ones of the same shape can be served by
    // `readKeptCondition`.
    if (!conditions) conditions = std::make_unique<ConditionShapes>();
    return conditions->compile(arguments, *argument.file.layout, context.settings().language);
}

/// Where a search starts: behind the current record, or at the first record of the table in its direction.
enum class SearchStart : std::uint8_t { Current, First };

// Without a usable condition this returns before `finishRead`, so the record area and the position
// stay untouched.
ReadStatus runSearch(InterpreterContext& context, const TableArgument& argument, SearchStart start) {
    DataFile& file = argument.file;
    if (file.mode == OpenMode::Create) failTable(argument, Error::BadOffsetTable);
    const auto condition = context.aborted() ? nullptr : readCondition(context, argument);
    if (!condition) return ReadStatus::Failed;
    const Direction direction = argument.prefixes.direction();
    // After a rewind of a keyed table the first record is already current, and a search that
    // starts behind the current record would miss it. Rewinding once more brings it into the
    // search. The exchange stands first so that the flag is cleared even when the sign is doubled.
    if (std::exchange(file.recordWaits, false) || argument.prefixes.doubled) file.table().rewind(direction);
    Layout* chain = file.hasLinks() ? file.layout.get() : nullptr;
    const ReadStatus status =
        start == SearchStart::Current
            ? seekNextSelectedInOrder(file.table(), *condition, argument.record(), direction, chain)
            : findNextMatchingRecord(file.table(), *condition, argument.record(), context.settings().tables, direction,
                                     chain);
    leaveToRunState(finishRead(context, argument, status));
    return status;
}

[[nodiscard]] Action findNext(InterpreterContext& context, const TableArgument& argument) {
    const bool found = wasRead(runSearch(context, argument, SearchStart::Current));
    // `finishRead` has already put a position into Strlen, so the 0 for a miss must be set after
    // the search.
    if (!found) context.variables.setNumber(SystemVariable::Strlen, 0);
    // Under `version6` a hit leaves the rest of the line, so what stands behind the statement runs
    // just when nothing was found.
    return found && context.settings().language.version6 ? Action::NextLine : Action::Continue;
}

[[nodiscard]] Action searchTable(InterpreterContext& context, const TableArgument& argument) {
    runSearch(context, argument, SearchStart::First);
    return Action::Continue;
}

// Evaluates the condition on the record in memory and neither reads the table nor moves its
// position. Exstat is 1 when the condition is met and 0 when it is not, the reverse of Eof.
[[nodiscard]] Action testCondition(InterpreterContext& context, const TableArgument& argument) {
    const auto condition = readCondition(context, argument);
    if (!condition) return Action::Failed;
    const bool met = evalRecordConditions(argument.record(), *condition);
    context.variables.setFlag(SystemVariable::Eof, !met);
    context.variables.setNumber(SystemVariable::Exstat, met);
    return Action::Continue;
}

// ---- Writing

[[nodiscard]] bool writeWithLinks(InterpreterContext& context, const TableArgument& argument, RecordNumber number,
                                  LinkedWrite kind) {
    // The stored copy goes along with the record, so the linked write has both the earlier and the
    // present contents at hand.
    const LinkedWriteResult result =
        writeRecordWithLinks(*argument.file.layout, argument.record(), argument.data.storedCopy(), number, kind);
    if (!context.aborted()) context.variables.setNumber(SystemVariable::Filerr, static_cast<int>(result));
    return result == LinkedWriteResult::Written;
}

// The stored copy follows only a successful write, so after a failure `_test` still sees the
// unsaved changes. The write also ends any claim of a waiting record.
[[nodiscard]] Action finishWrite(InterpreterContext& context, const TableArgument& argument, bool written) {
    if (written) keepStoredCopy(argument);
    argument.file.recordWaits = false;
    setPositionResults(context.variables, argument.table(), written);
    return Action::Continue;
}

Action writeRecord(InterpreterContext& context, const TableArgument& argument) {
    auto number = readRecordNumber(context, argument);
    if (!number) return Action::Failed;
    DataFile& file = argument.file;
    Table& table = file.table();
    if (file.mode == OpenMode::Read) return failTable(argument, Error::RecordNotWritten);

    // Through a tree any number but 0 means the current record; elsewhere one behind the last means a new one.
    const bool appends = file.mode == OpenMode::Create || *number == 0 ||
                         (!file.keyed && *number > table.count() && *number > table.countAfresh());
    // This must come after `appends` is worked out, because the 0 that asks for a new record is
    // lost here. In a plain table with a known count of 10, number 11 appends, unless the fresh
    // count is 11 by now; then record 11 is rewritten.
    if (file.keyed) number = table.current();
    // Catches negative numbers, and in a keyed table also a rewrite while there is no current
    // record.
    if (!appends && *number < 1) return failTable(argument, Error::RecordNotWritten);
    // Cleared before the write, so that a number left by an earlier statement is not taken for the
    // result of this one.
    if (file.layout->index) context.variables.setNumber(SystemVariable::Filerr, 0);

    if (file.hasLinks() && hasWriteBackLinks(*file.layout)) {
        const LinkedWrite kind = appends ? LinkedWrite::Append : LinkedWrite::Rewrite;
        return finishWrite(context, argument, writeWithLinks(context, argument, *number, kind));
    }
    return finishWrite(
        context, argument,
        appends ? table.append(argument.record()).has_value() : table.rewrite(*number, argument.record()));
}

[[nodiscard]] Action insertRecord(InterpreterContext& context, const TableArgument& argument) {
    const auto number = readRecordNumber(context, argument);
    if (!number) return Action::Failed;
    if (argument.file.mode == OpenMode::Read) return failTable(argument, Error::RecordNotWritten);
    if (hasWriteBackLinks(*argument.file.layout))
        return finishWrite(context, argument, writeWithLinks(context, argument, *number, LinkedWrite::Insert));
    // Through an index the index sees to its entries; through the plain table the trees beside it are moved along.
    Table& table = argument.table();
    const bool written = asIndexed(table) ? table.insert(*number, argument.record())
                                          : insertKeepingTrees(table, *number, argument.record());
    return finishWrite(context, argument, written);
}

// ---- The record area

[[nodiscard]] Action clearStatement(InterpreterContext&, const TableArgument& argument) {
    clearRecord(argument);
    return Action::Continue;
}

// `source` comes from `onTable`, the target from behind the comma. The target is used only once a
// transfer list was found, which also proves that it was read. Just the record areas take part;
// nothing is written to a file.
[[nodiscard]] Action moveRecord(InterpreterContext& context, const TableArgument& source) {
    context.line.accept(',');
    const auto target = readTableArgument(context);
    const FieldTransferList* list = target ? source.data.transferListTo(target->data) : nullptr;
    return continueIf(list && applyFieldTransferList(target->record(), source.record(), *list));
}

// A plus alone makes the present record the base for later comparisons and sets no variable.
// Otherwise Eof is set when the record differs from that base or any memo value is held.
[[nodiscard]] Action testForChange(InterpreterContext& context, const TableArgument& argument) {
    Record& copy = argument.data.storedCopy();
    if (argument.prefixes.plus && !argument.prefixes.minus) {
        copy = argument.record();
    } else {
        const MemoStore* memos = argument.table().memos();
        context.variables.setFlag(SystemVariable::Eof, recordsDiffer(argument.record(), copy, argument.definition()) ||
                                                           (memos && memos->holdsAny()));
    }
    return Action::Continue;
}

// ---- Locks

/// The values of $filerr after `_lock`.
enum class LockOutcome { Locked, Changed, Gone, Refused };

/// Reads the current record again, and takes it over when it is no longer what the variable last saw.
LockOutcome compareWithTable(const TableArgument& argument, bool refreshesRecord) {
    Table& table = argument.table();
    Record fresh = argument.data.storedCopy();
    {
        // The memo values in use are set aside for this read only, as it fetches a record for
        // comparison and not for the program.
        const MemoStore::SetAside heldValues(table.memos());
        if (table.current() < 1 || !wasRead(table.read(table.current(), fresh))) return LockOutcome::Gone;
    }
    if (!recordsDiffer(fresh, argument.data.storedCopy(), argument.definition())) return LockOutcome::Locked;
    // Without the plus sign, the program's own edits stay in the record area and only the stored
    // copy moves on.
    if (refreshesRecord) {
        clearRecord(argument);
        argument.record() = fresh;
    }
    // Because the copy takes the fresh state, a change is reported once. If the program saw 5 and
    // the table now holds 7, the first `_lock` gives Changed, and a second one finds both equal.
    argument.data.storedCopy() = std::move(fresh);
    return LockOutcome::Changed;
}

/// `suffix` is the sign behind the name: with either no lock is taken, and with "-" nothing is compared.
LockOutcome lockVariable(const TableArgument& argument, Prefixes prefixes, int suffix, LockOutcome soFar) {
    DataFile& file = argument.file;
    if (soFar == LockOutcome::Refused) return soFar;
    // The lock is taken before the comparison, so that no other station can change the record
    // between the two. After an earlier table has failed, no further locks are taken.
    if (soFar == LockOutcome::Locked && !prefixes.minus && suffix == 0) {
        const RecordNumber number = file.table().current();
        if (!file.table().lock(number, LockWait::Refuse)) return LockOutcome::Refused;
        file.lockedRecord = number;
    }
    // `std::max` relies on the order of the enumerators, from Locked as the lowest to Refused as
    // the highest, so a later table cannot improve the outcome.
    const LockOutcome outcome = suffix == '-' ? soFar : std::max(soFar, compareWithTable(argument, prefixes.plus));
    // `claimed` tells that the statement succeeded for this file, not that a lock is held: with a
    // minus or a suffix it is set without one.
    file.claimed = outcome == LockOutcome::Locked;
    if (!file.claimed) file.unlock();
    return outcome;
}

[[nodiscard]] Action lockRecords(InterpreterContext& context) {
    // Signs before the first name hold for the whole list, while a suffix behind a name holds for
    // that table alone.
    const Prefixes prefixes = readPrefixes(context);
    LockOutcome outcome = LockOutcome::Locked;
    int locked = 0;
    do {
        const auto argument = readTableArgument(context);
        if (!argument) return Action::Failed;
        if (argument->file.claimed) return fail(Error::TableHasLock);
        const int suffix = context.line.accept('-') ? '-' : context.line.accept('+') ? '+' : 0;
        outcome = lockVariable(*argument, prefixes, suffix, outcome);
        locked += outcome == LockOutcome::Locked;
    } while (!context.aborted() && context.line.accept(','));
    if (context.aborted()) return Action::Failed;

    // Strlen names the first table that failed, counted from 1. If the first of three is locked
    // and the second has changed, `locked` stops at 1 and the result is 2, whatever the third
    // does.
    context.variables.setNumber(SystemVariable::Strlen, outcome == LockOutcome::Locked ? 0 : locked + 1);
    context.variables.setNumber(SystemVariable::Filerr, static_cast<int>(outcome));
    context.variables.setFlag(SystemVariable::Eof, outcome != LockOutcome::Locked);
    return Action::Continue;
}

[[nodiscard]] Action unlockRecord(InterpreterContext&, const TableArgument& argument) {
    argument.file.unlock();
    return Action::Continue;
}

}  // namespace

void registerRecordStatements(StatementRegistry& statements) {
    // The second handler serves a variable that is a memory file instead of a table. Statements
    // registered without one accept data-file variables only.
    statements.add("_read", onTable(readRecord, readMemoryLine));
    statements.add("_rewind", onTable(rewindStatement, rewindMemoryFile));
    statements.add("_findrec", onTable(findRecordByNumber));
    statements.add("_refr", onTable(refreshLinks));
    statements.add("_find", onTable(findNext, findInMemoryFile));
    statements.add("_search", onTable(searchTable));
    statements.add("_cstat", onTable(testCondition));
    statements.add({"_write", "_writes"}, onTable(writeRecord));
    statements.add("_insert", onTable(insertRecord));
    statements.add("_null", onTable(clearStatement));
    statements.add("_move", onTable(moveRecord));
    statements.add("_test", onTable(testForChange));
    // Registered without `onTable`, since it reads a list of tables by itself.
    statements.add("_lock", lockRecords);
    statements.add("_unlock", onTable(unlockRecord));
}

}  // namespace tuvak::inline commands
