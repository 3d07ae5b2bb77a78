/*
 * Gives the interpreter a sum over one field of a table. A call fetches its three texts, opens the
 * table, reads the field and the condition in that table's scope, then makes one pass over the
 * selected records. An abort or a failure gives no value, and the system variables are set only
 * after a finished pass.
 */
#include "tables/query/table_functions.h"

#include "interp/context.h"
#include "interp/functions.h"
#include "runtime/coded_text.h"
#include "runtime/run_state.h"
#include "tables/query/condition/record_search.h"
#include "tables/query/links/table_chain.h"
#include "tables/values/field_access.h"

namespace tuvak::inline tables {
namespace {

struct Totals {
    // The members are set up in the order of their declaration, so sum has to stay first. When no
    // record is selected, all three remain zero with the field's decimals.
    explicit Totals(int decimals) : sum(0, decimals), smallest(sum), largest(sum) {}

    void add(const NumericValue& value) {
        sum = number::add(sum, value);
        // The first value replaces the starting zeros; without the count test, 5 and 3 would leave
        // a smallest value of 0.
        if (count == 0 || number::compare(value, smallest) < 0) smallest = value;
        if (count == 0 || number::compare(value, largest) > 0) largest = value;
        ++count;
    }

    NumericValue sum;
    NumericValue smallest;
    NumericValue largest;
    std::int64_t count = 0;
};

Totals totalField(Layout& layout, const ItemDescriptor& field, const ConditionList& condition) {
    Totals totals(field.decimals);
    Record record = newJoinedRecord(layout);
    Layout* chain = layout.next ? &layout : nullptr;
    layout.table->rewind();
    // An abort ends the loop with partial totals, so the caller tests for it again before it uses
    // them.
    while (!aborted() && wasRead(seekNextSelected(*layout.table, condition, record, Direction::Forward, chain))) {
        totals.add(fetchFieldValue(field, record));
    }
    return totals;
}

/// sum(table, field, condition). The count goes to $strlen, the smallest value to $poc1 and the largest to $poc2.
std::optional<NumericValue> sumOfField(FunctionCall& call) {
    const std::string_view tableName = trim(call.fetchTextOperand());
    ArgumentScanner fieldName(call.fetchTextOperand());
    ArgumentScanner conditionText(call.fetchTextOperand());
    if (aborted()) return std::nullopt;

    const std::unique_ptr<Layout> layout = openTableFromText(tableName);
    if (!layout || !openLayoutTable(*layout, OpenMode::Read)) return std::nullopt;
    const FieldScope scope(*layout);
    const auto field = readField(fieldName, scope);
    // Without a field the condition stays empty too, so one test covers both.
    const auto condition = field ? evalConditionClean(conditionText, scope) : std::nullopt;
    if (!condition) return std::nullopt;

    const Totals totals = totalField(*layout, *field, *condition);
    if (aborted()) return std::nullopt;
    if (InterpreterContext* context = currentContext()) {
        context->variables.setNumber(SystemVariable::Strlen, totals.count);
        context->variables.system(SystemVariable::Poc1).number = totals.smallest;
        context->variables.system(SystemVariable::Poc2).number = totals.largest;
    }
    return totals.sum;
}

}  // namespace

void registerTableFunctions() { registerFunction("sum", sumOfField); }

}  // namespace tuvak::inline tables
