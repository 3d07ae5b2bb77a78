/*
 * Runs a compiled program against one record by walking its statements in order and recursing into
 * guarded bodies and loops. Every statement hands back an outcome, and anything but Done ends the
 * list it stands in, so a break or an abort climbs out through the nested lists. The public
 * functions turn the final outcome into a plain yes or no.
 */
#include "tables/query/expression/item_program.h"

#include "runtime/number_text.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "screen/attention.h"
#include "tables/query/expression/item_statement.h"
#include "tables/query/expression/trace.h"

namespace tuvak::inline tables {
namespace {

// Break and Continue pass through guards up to repeat(): Break ends the loop, Continue only the
// current round.
enum class Outcome : std::uint8_t { Done, Break, Continue, Stopped };

Outcome run(const ItemProgram& program, RecordFrame& frame);

void assign(const ItemStatement& statement, RecordFrame& frame) {
    const Place& target = *statement.target;
    if (statement.kind == ItemStatement::Kind::AssignText) {
        const std::string text = statement.value->text(frame);
        if (!aborted()) target.storeText(frame, text);
    } else {
        const ScopedValue decimals(frame.decimals, target.decimals());
        // Cleared first and then announced before the value is computed, because a function in the
        // value may fill the target array through the frame.
        const ScopedValue array(frame.targetArray, nullptr);
        target.announce(frame);
        const NumericValue value = statement.value->number(frame);
        if (!aborted()) target.storeNumber(frame, value);
    }
    if (tracingRecords() && !aborted()) traceRecordStep(statement.source + " -> " + target.text(frame));
}

Outcome repeat(const ItemProgram& body, RecordFrame& frame) {
    for (;;) {
        // The loop has no condition of its own, so this is where a round that never breaks can
        // still be interrupted.
        if (attentionNeeded()) serveAttention();
        const Outcome outcome = aborted() ? Outcome::Stopped : run(body, frame);
        if (outcome == Outcome::Stopped) return outcome;
        if (outcome == Outcome::Break) return Outcome::Done;
    }
}

Outcome run(const ItemStatement& statement, RecordFrame& frame) {
    switch (statement.kind) {
        case ItemStatement::Kind::Guard:
            return run(evalRecordConditions(frame, statement.condition) ? statement.body : statement.otherwise, frame);
        case ItemStatement::Kind::Loop: return repeat(statement.body, frame);
        case ItemStatement::Kind::Break: return Outcome::Break;
        case ItemStatement::Kind::Continue: return Outcome::Continue;
        default: assign(statement, frame); return Outcome::Done;
    }
}

Outcome run(const ItemProgram& program, RecordFrame& frame) {
    for (const auto& statement : program.statements) {
        if (aborted()) break;
        if (const Outcome outcome = run(*statement, frame); outcome != Outcome::Done) return outcome;
    }
    // The last statement may have aborted after the check at the top of the loop.
    return aborted() ? Outcome::Stopped : Outcome::Done;
}

}  // namespace

bool runItemProgram(const ItemProgram& program, RecordFrame& frame) { return run(program, frame) != Outcome::Stopped; }

bool runItemProgram(const ItemProgram& program, Record& record) {
    RecordFrame frame = RecordFrame::forWriting(record);
    return runItemProgram(program, frame);
}

}  // namespace tuvak::inline tables
