#include "utilities/exchange/record_transfer.h"

#include "runtime/error_report.h"
#include "tables/query/fields/field_transfer.h"

namespace tuvak::inline utilities {
namespace {

constexpr int kTargetPrompt = 124;

}  // namespace

std::unique_ptr<RecordTransfer> RecordTransfer::ask(InterpreterContext& context, const Layout& source,
                                                    const Options& options) {
    auto target = askRelation(context, kTargetPrompt, kTargetRelation);
    if (!target) {
        if (!aborted()) raiseRuntimeError(Error::NoSourceRelation);
        return nullptr;
    }
    const bool onSource = options.has("ov");
    const auto before =
        onSource || source.marks.plus ? askProgram(context, kSourceOperationQuestion, source) : ItemProgram();
    const auto selection = askCondition(context, kSelectionQuestion, source);
    const auto after =
        !onSource || options.has("oz") ? askProgram(context, kOperationQuestion, *target->definition) : ItemProgram();
    if (!before || !selection || !after) return nullptr;

    auto transfer = std::make_unique<RecordTransfer>(std::move(target));
    if (!transfer->writer_.open()) return nullptr;
    const RelationDefinition& definition = *transfer->target_->definition;
    const bool keepsTrailer =
        options.has("zu") && source.definition->trailer != TrailerKind::None && definition.trailer != TrailerKind::None;
    if (keepsTrailer) transfer->stamping_ = Stamping::Keep;
    auto items = buildChainTransferList(source, definition, {.withTrailer = keepsTrailer});
    if (!items) return nullptr;
    transfer->sourceOperation_ = *before;
    transfer->selection_ = *selection;
    transfer->targetOperation_ = *after;
    transfer->items_ = std::move(*items);
    return transfer;
}

bool RecordTransfer::offer(Record& source) {
    if (!runItemProgram(sourceOperation_, source)) return false;
    if (!evalRecordConditions(source, selection_)) return !aborted();
    record_ = target_->definition->newRecord();
    return applyFieldTransferList(record_, source, items_) && runItemProgram(targetOperation_, record_) &&
           writer_.append(record_, stamping_);
}

}  // namespace tuvak::inline utilities
