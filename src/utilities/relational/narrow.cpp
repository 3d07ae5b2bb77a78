/*
 * Copies the records of one relation into several targets, each with its own condition, operation
 * and field layout. All questions come first, then the targets are opened, and only then is the
 * source read, either through a RelationReader or as a foreign file of bare bytes. Each record
 * passes the common operation and condition and is offered to the targets in turn; a false from
 * any of them ends the reading. At the end the targets are finished one by one.
 */
#include <algorithm>
#include <deque>

#include "interp/line_source.h"
#include "interp/options.h"
#include "runtime/error_report.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_operations.h"
#include "screen/attention.h"
#include "tables/query/fields/field_transfer.h"
#include "utilities/relation_dialogue.h"
#include "utilities/relational/relational.h"

namespace tuvak::inline utilities {
namespace {

constexpr std::string_view kOptionCodes = "11223344556677889910111213poov";

enum class NarrowOption : OptionCode {
    Operation = optionCode("ov"),
    Selection = optionCode("po"),
};

constexpr std::size_t kMostTargets = 199;
constexpr int kTargetPrompt = 119;
constexpr char kEndOfFileMark = 0x1A;

/// The file holds the bare bytes of the records: as lines behind a double quote, one after another behind "<".
[[nodiscard]] bool isForeign(const Layout& relation) { return relation.marks.keepsText || relation.marks.writeBack; }

/// The bytes of a record that a line holds: those of a text table without its own line end.
std::size_t lineBytes(const RelationDefinition& definition) {
    if (definition.kind != TableKind::FixedText) return definition.recordBytes;
    int end = 0;
    // Takes the furthest end, so the order of the items does not matter: items of 5 bytes at
    // offset 0 and 3 bytes at offset 5 give 8, whatever follows in the record.
    for (const ItemDescriptor& item : definition.items) end = std::max(end, item.offset + item.storageBytes());
    return end;
}

// One output relation, used in the order open, offer for each record, finish. Whether it is
// foreign decides between `foreign_` and `writer_` in all three.
class Target {
public:
    Target(std::unique_ptr<Layout> relation, ConditionList selection, ItemProgram operation)
        : relation_(std::move(relation)),
          selection_(std::move(selection)),
          operation_(std::move(operation)),
          writer_(*relation_) {}

    bool open(const Layout& source) {
        std::optional<FieldTransferList> transfer = buildChainTransferList(source, *relation_->definition);
        if (!transfer) return false;
        transfer_ = std::move(*transfer);
        sameLayout_ = sameFieldLayout(*source.definition, *relation_->definition);
        if (!isForeign(*relation_)) return writer_.open();
        if (foreign_.open(relation_->fileName)) return true;
        reportFileErrorByName(relation_->fileName, Error::CannotCreateFile);
        return false;
    }

    /// `table` is null for a foreign source.
    bool offer(const Record& source, Table* table) {
        // The condition is tested on the source record, before any transfer. A rejected record is
        // no failure, so the answer is false only after an abort.
        if (!evalRecordConditions(source, selection_)) return !aborted();
        if (sameLayout_) {
            record_ = source;
            // Copying the record does not bring its memo values along; they are carried over
            // separately when both sides have a table.
            if (table && relation_->table && !carryMemoValues(*table, writer_.table(), source)) return false;
        } else {
            record_ = relation_->definition->newRecord();
            if (!applyFieldTransferList(record_, source, transfer_)) return false;
        }
        if (!runItemProgram(operation_, record_)) return false;
        if (!isForeign(*relation_)) return writer_.append(record_);
        // Cuts off the line end that a text table counts in its records; for a relation kept as
        // lines it is written anew below.
        const std::string_view bytes = textOf(record_).substr(0, lineBytes(*relation_->definition));
        return files::write(foreign_.file(), bytes) &&
               (!relation_->marks.keepsText || files::write(foreign_.file(), "\r\n"));
    }

    bool finish() { return isForeign(*relation_) ? foreign_.commit() : writer_.finish(); }

private:
    std::unique_ptr<Layout> relation_;
    ConditionList selection_;
    ItemProgram operation_;
    // Must stay behind `relation_`, from which the constructor builds it.
    RelationWriter writer_;
    WorkFile foreign_;
    FieldTransferList transfer_;
    bool sameLayout_ = false;
    Record record_;
};

bool askTargets(InterpreterContext& context, const Layout& source, std::deque<Target>& targets) {
    while (std::unique_ptr<Layout> relation = askRelation(context, kTargetPrompt, kTargetRelation)) {
        // The 199th target is still accepted; naming a 200th raises the error.
        if (targets.size() == kMostTargets) handleRuntimeError(Error::TooManyTargets);
        auto selection = askCondition(context, kSelectionQuestion, source);
        auto operation = askProgram(context, kOperationQuestion, *relation->definition);
        if (!selection || !operation) return false;
        targets.emplace_back(std::move(relation), std::move(*selection), std::move(*operation));
    }
    // No relation is returned both when the list is complete and when the user breaks off; only
    // the abort state tells them apart.
    return !context.aborted();
}

using RecordTaker = std::function<bool(Record&, Table*)>;

[[nodiscard]] bool readForeignRecord(FileBlock& file, bool asLine, std::string& bytes, std::size_t length) {
    if (asLine) return readSourceLine(file, bytes);
    bytes.resize(length);
    // Shrinks to the bytes really read, and a failed read counts as none. With a length of 10, a
    // file of 25 bytes gives blocks of 10, 10 and 5; the next one is empty and ends the loop.
    bytes.resize(files::read(file, bytes).value_or(0));
    // A last block that consists of the end-of-file mark alone is no record.
    return !bytes.empty() && bytes != std::string(1, kEndOfFileMark);
}

void readForeignFile(const Layout& source, const RecordTaker& take) {
    const bool asLines = source.marks.keepsText;
    FileBlock file;
    if (!(asLines ? files::openText(file, source.fileName) : files::openForReading(file, source.fileName))) {
        return reportFileErrorByName(source.fileName, Error::FileNotFound);
    }
    Record record;
    for (std::string bytes; readForeignRecord(file, asLines, bytes, lineBytes(*source.definition));) {
        if (attentionNeeded()) serveAttention();
        // Pads a short line or block with blanks and cuts a long one, so that the record has its
        // full length.
        bytes.resize(source.definition->recordBytes, ' ');
        record.assign(bytes.begin(), bytes.end());
        if (!take(record, nullptr)) return;
    }
}

void readSource(Layout& source, const RecordTaker& take) {
    if (isForeign(source)) return readForeignFile(source, take);
    RelationReader reader(source, DeletedRecords::Take);
    if (!reader.open()) return;
    while (reader.next() && take(reader.record(), &reader.table())) continue;
}

}  // namespace

void narrowRelationUtility(InterpreterContext& context) {
    Options<NarrowOption> options(kOptionCodes);
    // Refused options give no source either, so one test covers both cases.
    const auto source = parseOptions(context, options) ? askRelation(context, Question{"Zužovaná? ", ""}) : nullptr;
    if (!source) return;
    const auto operation =
        options.has(NarrowOption::Operation) ? askProgram(context, kSourceOperationQuestion, *source) : ItemProgram();
    const auto selection =
        options.has(NarrowOption::Selection) ? askCondition(context, kSelectionQuestion, *source) : ConditionList();
    // A deque leaves its elements in place as it grows, so a Target never has to be moved.
    std::deque<Target> targets;
    if (context.aborted() || !askTargets(context, *source, targets)) return;
    if (!std::ranges::all_of(targets, [&](Target& target) { return target.open(*source); })) return;

    // The operation changes the record in place, so the common condition and the targets all see
    // the changed values. A record that fails the condition returns true and reading goes on.
    readSource(*source, [&](Record& record, Table* table) {
        if (!runItemProgram(*operation, record)) return false;
        return !evalRecordConditions(record, *selection) ||
               std::ranges::all_of(targets, [&](Target& target) { return target.offer(record, table); });
    });
    // An abort or a failed finish leaves the remaining targets unfinished.
    for (Target& target : targets) {
        if (context.aborted() || !target.finish()) return;
    }
}

}  // namespace tuvak::inline utilities
