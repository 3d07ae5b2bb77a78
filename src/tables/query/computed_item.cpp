/*
 * Turns the formulas of computed items into expression trees and runs them against a record.
 * Compiling goes in passes over the definition, since a formula can be completed only after those
 * it uses. Evaluation needs a compiled formula and gives an empty value without one. Nested
 * evaluations share a depth counter of the thread, which stops items that reach themselves at run
 * time.
 */
#include "tables/query/computed_item.h"

#include "runtime/error_report.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "tables/query/expression/expression_parser.h"
#include "tables/thread_state.h"

namespace tuvak::inline tables {
namespace {

enum class Compiled : std::uint8_t { Done, Waiting, Failed };

Compiled compileItem(ItemDescriptor& item, const RelationDefinition& definition) {
    ArgumentScanner text(item.formula.text);
    const FieldScope scope(definition);
    ExpressionParser parser(text, scope);
    ExpressionPtr expression = item.holdsText() ? parser.textList() : parser.arithmetic();
    if (!expression) return Compiled::Failed;
    AnswerCursor cursor(text);
    if (cursor.skipBlanks() != ';' && !cursor.atLineEnd()) {
        rejectAnswer(cursor.peek() == ')' ? Error::UnbalancedParentheses : Error::BadExpression);
        return Compiled::Failed;
    }
    // The expression is dropped here, because it would keep a copy of an item that has no formula
    // yet; a later pass parses the text afresh.
    if (parser.sawUncompiledItem()) return Compiled::Waiting;
    item.formula.compiled = std::move(expression);
    return Compiled::Done;
}

/// Through a data-file variable or a function an item can reach its own value, which compiling cannot see.
constexpr int kDeepestEvaluation = 200;
int& evaluationDepth() { return tablesThread().evaluationDepth; }

// An abort stops nested evaluations only; the outermost one does not ask. Depths 0 to 199 may
// evaluate, and at 200 the error is raised.
[[nodiscard]] bool mayEvaluate(const ItemDescriptor& item) {
    if (!item.formula.compiled || (evaluationDepth() > 0 && aborted())) return false;
    if (evaluationDepth() < kDeepestEvaluation) return true;
    raiseRuntimeError(Error::ExpressionTooDeep);
    return false;
}

}  // namespace

bool compileComputedItems(RelationDefinition& definition) {
    std::vector<ItemDescriptor*> waiting;
    for (ItemDescriptor& item : definition.items) {
        item.formula.compiled = nullptr;
        if (item.type == ItemType::Computed) waiting.push_back(&item);
    }
    // An item keeps copies of those that it uses, so it is compiled again until they are complete.
    while (!waiting.empty()) {
        std::vector<ItemDescriptor*> still;
        for (ItemDescriptor* item : waiting) {
            const Compiled result = compileItem(*item, definition);
            if (result == Compiled::Failed) return false;
            if (result == Compiled::Waiting) still.push_back(item);
        }
        // A pass that completes nothing would repeat for ever: two items that use each other both
        // stay waiting. Otherwise the list shrinks each time, so the loop ends.
        if (still.size() == waiting.size()) {
            rejectAnswer(Error::BadExpression);
            return false;
        }
        waiting = std::move(still);
    }
    return true;
}

NumericValue evalComputedNumber(const ItemDescriptor& item, RecordView record) {
    if (!mayEvaluate(item)) return NumericValue();
    const ScopedValue deeper(evaluationDepth(), evaluationDepth() + 1);
    const int decimals = valueDecimals(item);
    const NumericValue value = runCompiledExpr(*item.formula.compiled, record, decimals);
    // Text and date-time values pass unchanged, as decimal places apply to plain numbers only.
    return item.holdsText() || value.isDateTime() ? value : number::withDecimals(value, decimals);
}

std::string evalComputedText(const ItemDescriptor& item, RecordView record) {
    if (!mayEvaluate(item)) return {};
    const ScopedValue deeper(evaluationDepth(), evaluationDepth() + 1);
    RecordFrame frame(record);
    return item.formula.compiled->text(frame);
}

}  // namespace tuvak::inline tables
