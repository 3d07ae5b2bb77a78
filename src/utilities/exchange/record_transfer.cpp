/*
 * Carries a source record over to the target relation. ask puts the questions in a fixed order,
 * opens the target and prepares the item list; offer then applies source operation, selection,
 * item transfer and target operation to each record. If foreign cells are to be recognised,
 * readForeignCells must be called between ask and the first offer, as it splits the item list in
 * two.
 */
#include "utilities/exchange/record_transfer.h"

#include <algorithm>

#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "tables/query/fields/field_transfer.h"
#include "tables/values/field_access.h"
#include "utilities/exchange/value_recognition.h"

namespace tuvak::inline utilities {
namespace {

constexpr int kTargetPrompt = 124;

/// A plain number or a date, which a text from another system may hold.
bool takesForeignCell(const ItemDescriptor& item) {
    // Arrays, texts, items kept outside the record and items with a list of values stay with the
    // ordinary transfer.
    if (item.arrayCount > 0 || item.holdsText() || item.isOutside() || item.values) return false;
    if (item.holdsDate()) return item.type != ItemType::Computed;
    switch (item.type) {
        case ItemType::Decimal:
        case ItemType::Integer:
        case ItemType::Binary:
        case ItemType::Digits:
        case ItemType::LongDecimal: return !item.isTimeOfDay();
        default: return false;
    }
}

std::optional<NumericValue> foreignValue(const ItemDescriptor& item, std::string_view cell) {
    if (item.holdsDate()) {
        const auto date = recogniseDate(cell);
        // The day is tried first, so 3 and 4 mean the 3rd of April. With 4 and 25 there is no 25th
        // month, and the second attempt reads the 25th of April.
        auto code = date ? date->code(ForeignDate::Order::DayFirst) : std::nullopt;
        if (date && !code) code = date->code(ForeignDate::Order::MonthFirst);
        return code ? std::optional(number::fromInt(*code)) : std::nullopt;
    }
    const auto number = recogniseNumber(cell);
    return number ? number->value() : std::nullopt;
}

}  // namespace

std::unique_ptr<RecordTransfer> RecordTransfer::ask(InterpreterContext& context, const Layout& source,
                                                    const Options<ImportOption>& options) {
    auto target = askRelation(context, kTargetPrompt, kTargetRelation);
    if (!target) {
        if (!context.aborted()) raiseRuntimeError(Error::NoSourceRelation);
        return nullptr;
    }
    const bool onSource = options.has(ImportOption::SourceOperation);
    // A question that is not asked yields an empty program, not an empty optional, so the check
    // below stops only on answers that failed.
    const auto before =
        onSource || source.marks.plus ? askProgram(context, kSourceOperationQuestion, source) : ItemProgram();
    const auto selection = askCondition(context, kSelectionQuestion, source);
    const auto after = !onSource || options.has(ImportOption::TargetOperation)
                           ? askProgram(context, kOperationQuestion, *target->definition)
                           : ItemProgram();
    if (!before || !selection || !after) return nullptr;

    auto transfer = std::make_unique<RecordTransfer>(std::move(target));
    // The target is opened only after all answers are in.
    if (!transfer->writer_.open()) return nullptr;
    // The pointer target was moved into the transfer, so the definition has to be reached through
    // it.
    const RelationDefinition& definition = *transfer->target_->definition;
    // Trailers are kept only if the option is given and both relations have one. Stamping then has
    // to be switched off as well, so that append keeps the copied trailer.
    const bool keepsTrailer = options.has(ImportOption::KeepsTrailers) &&
                              source.definition->trailer != TrailerKind::None &&
                              definition.trailer != TrailerKind::None;
    if (keepsTrailer) transfer->stamping_ = Stamping::Keep;
    auto items = buildChainTransferList(source, definition, {.withTrailer = keepsTrailer});
    if (!items) return nullptr;
    transfer->sourceOperation_ = *before;
    transfer->selection_ = *selection;
    transfer->targetOperation_ = *after;
    transfer->items_ = std::move(*items);
    return transfer;
}

void RecordTransfer::readForeignCells(CellReport report) {
    report_ = std::move(report);
    const auto foreign = [](const FieldTransferEntry& entry) {
        const ItemDescriptor& from = entry.source;
        const bool isCell = (from.holdsText() && !from.isOutside() && from.arrayCount == 0) || takesForeignCell(from);
        return isCell && takesForeignCell(entry.target);
    };
    // The same test copies the entries and removes them, so no item is transferred twice. A later
    // call would find nothing left to move and would just replace the report.
    std::ranges::copy_if(items_, std::back_inserter(foreignCells_), foreign);
    std::erase_if(items_, foreign);
}

// The source operation changes the caller's record in place and runs first, so the selection
// already judges the new values.
bool RecordTransfer::offer(Record& source) {
    if (!runItemProgram(sourceOperation_, source)) return false;
    // A record that is not selected counts as success, so that the caller goes on with the next
    // one.
    if (!evalRecordConditions(source, selection_)) return !aborted();
    record_ = target_->definition->newRecord();
    if (!applyFieldTransferList(record_, source, items_)) return false;
    for (const auto& [from, to] : foreignCells_) {
        const std::string cell(trim(fetchFieldText(from, source)));
        // A blank cell is no error: the item keeps what the new record holds.
        if (cell.empty()) continue;
        // Only texts need recognising; a source item that is itself a number or date hands over
        // its value.
        const auto value = from.holdsText() ? foreignValue(to, cell) : std::optional(fetchFieldValue(from, source));
        if (value && storeFieldValue(to, *value, record_)) continue;
        clearField(to, record_);
        report_(from, cell);
    }
    // The foreign cells are filled in by now, so the target operation can use them.
    return runItemProgram(targetOperation_, record_) && writer_.append(record_, stamping_);
}

}  // namespace tuvak::inline utilities
