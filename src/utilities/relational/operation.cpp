// Item programs over the records of a relation.

#include "interp/options.h"
#include "runtime/error_report.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"
#include "screen/attention.h"
#include "screen/progress.h"
#include "tables/query/expression/record_expression.h"
#include "tables/query/expression/registers.h"
#include "tables/query/index/indexed_table.h"
#include "tables/query/links/linked_records.h"
#include "tables/storage/open_table.h"
#include "utilities/relational/record_editing.h"
#include "utilities/relational/relational.h"

namespace tuvak::inline utilities {
namespace {

constexpr std::string_view kOptionCodes = "%%%%%%%%%%%%%%%%%%dczucszkntct";

enum class OperationOption : OptionCode {
    Unwritten = optionCode("zk"),
    InPlace = optionCode("nt"),
};

constexpr Question kOperatedQuestion{"Relace? ",
                                     "<specifikace virtuální relace>                      ? pouze kontrola syntaxe"};
constexpr int kRecordNumberSlot = 1;

// The copy is taken before the program starts, so `before` keeps the record as it was read. The
// frame shows the program both states, and changeRecord needs the old one afterwards to write the
// linked records.
[[nodiscard]] bool runOver(const ItemProgram& operation, Record& record, Record& before) {
    before = record;
    RecordFrame frame = RecordFrame::forWriting(record);
    frame.before = before;
    return runItemProgram(operation, frame);
}

/// The order is settled first, because a changed key moves its record within a tree.
std::vector<RecordNumber> orderOfTree(Table& table) {
    std::vector<RecordNumber> numbers;
    for (Record record; wasRead(table.step(Step::Next, record));) numbers.push_back(table.current());
    return numbers;
}

// Reads, changes and writes one record under its lock. False ends the loop of operateInPlace, so
// one record that cannot be locked, read, calculated or written stops the whole run.
[[nodiscard]] bool changeRecord(Layout& relation, RecordNumber number, const ItemProgram& operation, Record& record,
                                Record& before) {
    Table& table = *relation.table;
    // The lock comes before the read and lives until the return, so the record is read, changed
    // and written back within one lock.
    const TableLock lock(table, number);
    // Set before the program runs, so that it can use the number of its record.
    workRegisters().slots[kRecordNumberSlot] = number;
    // The order matters: nothing is read without the lock, and the linked records must be fetched
    // before the program can use their items.
    if (!lock || !wasRead(table.read(number, record)) || !fetchLinkedChain(relation, record) ||
        !runOver(operation, record, before)) {
        return false;
    }
    if (!hasWriteBackLinks(relation)) return table.rewrite(number, record);
    if (writeRecordWithLinks(relation, record, before, number, LinkedWrite::Rewrite) == LinkedWriteResult::Written)
        return true;
    // After an abort nothing more is reported; otherwise a failed write would end the run without
    // a message.
    if (!aborted()) handleRuntimeError(Error::RecordWriteFailed);
    return false;
}

void operateInPlace(Layout& relation, const ItemProgram& operation) {
    if (!openLayoutTable(relation, OpenMode::Update)) return;
    Table& table = *relation.table;
    const bool tree = asIndexed(table) && asIndexed(table)->isTree();
    // Only a tree needs the list; other tables are walked by number. With the order 7, 3, 5 the
    // loop reads just those records in that sequence, while a plain table of three records gives
    // 1, 2, 3.
    const std::vector<RecordNumber> order = tree ? orderOfTree(table) : std::vector<RecordNumber>();
    // Taken once before the loop, so records added during the run do not lengthen it.
    const RecordNumber count = tree ? std::ssize(order) : table.count();
    const OnExit clear([] { clearProgress(); });
    Record record;
    Record before;
    // The counter advances inside the showProgress call, so that call cannot be dropped without
    // moving the increment. An abort is noticed before the next record.
    for (RecordNumber done = 0; done < count && !aborted(); showProgress(++done, count)) {
        if (attentionNeeded()) serveAttention();
        if (!changeRecord(relation, tree ? order[done] : done + 1, operation, record, before)) break;
    }
    // Reached after a break too: records rewritten until then stay changed, and the table is still
    // finished.
    leaveToRunState(finishWrittenTable(table));
}

/// The old table stays as it is until the new one is whole.
void operateIntoCopy(Layout& relation, const ItemProgram& operation) {
    // Deleted records are read as well, so the program runs over them and they go into the copy.
    RelationReader reader(relation, DeletedRecords::Take);
    if (!reader.open()) return;
    // Kept in a local because createTable receives a pointer to it; a table without a header
    // passes null.
    const std::optional<TableHeader> header = reader.table().header();
    const TablePtr copy =
        createTable(relation.fileName, relation.definition, {.successorOf = header ? &*header : nullptr});
    if (!copy) return;
    for (Record before; reader.next();) {
        Record& record = reader.record();
        // Memo values are carried after the program has run and before the append, so that the
        // appended record is the one that carryMemoValues has dealt with.
        if (!runOver(operation, record, before) || !carryMemoValues(reader.table(), *copy, record) ||
            !copy->append(record, Stamping::Keep))
            break;
    }
    // The copy was created under the relation's own file name, so the old table is closed before
    // the new one is finished.
    reader.close();
    leaveToRunState(finishWrittenTable(*copy));
}

}  // namespace

void relationOperationUtility(InterpreterContext& context) {
    Options<OperationOption> options(kOptionCodes);
    if (context.settings().language.precedence && !parseOptions(context, options)) return;
    const std::unique_ptr<Layout> relation = askRelation(context, kOperatedQuestion);
    const auto operation = relation ? askProgram(context, kOperationQuestion, *relation) : std::nullopt;
    // Both questions have been answered by now, so the syntax of the relation and the program has
    // been checked although no record is touched.
    if (!operation || options.has(OperationOption::Unwritten) || relation->marks.question) return;

    const RelationDefinition& definition = *relation->definition;
    // Any one of these conditions rules out the copy. Write-back links do so because
    // operateIntoCopy appends to the one new table and never writes linked records.
    const bool inPlace = options.has(OperationOption::InPlace) || definition.trailer != TrailerKind::None ||
                         definition.kind == TableKind::Odbc || relation->index || hasWriteBackLinks(*relation);
    (inPlace ? operateInPlace : operateIntoCopy)(*relation, *operation);
}

void calculationUtility(InterpreterContext& context) {
    const std::unique_ptr<Layout> relation = openTableFromText("kalk");
    if (!relation) return;
    const TerminalDialogue terminal(context);
    // One record serves all rounds, so each program starts from the results of the last. It is
    // only shown here, never written to a table.
    Record record = newJoinedRecord(*relation);
    for (;;) {
        showRecord(context, *relation, record);
        const auto operation = askProgram(context, kOperationQuestion, *relation, {.singleLine = true});
        if (!operation || operation->empty()) return;
        // A failed program ends the dialogue unless mustAskAgain allows another try; the record
        // then keeps whatever the program had already stored.
        if (!runItemProgram(*operation, record) && !mustAskAgain()) return;
    }
}

}  // namespace tuvak::inline utilities
