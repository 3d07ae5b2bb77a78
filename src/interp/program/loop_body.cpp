/*
 * Finds, checks and renews the compiled bodies of loops, each kept on a program line: the end line
 * of a `.do`, the line of a `.rep`, or the jump that leads back to a label. compiledLoop(),
 * compiledRepeat() and compiledJump() return the kept body if it still fits and otherwise go
 * through recompiled(), which limits the attempts by counters on that line. keptCompiledLoop()
 * merely looks and does not compile. While a body runs, holds() is the quick test of its validity,
 * and stepAt() and takeUpLine() translate between program lines and steps. A null result means
 * that the lines are to be run one by one.
 */
#include "interp/program/loop_body.h"

#include <algorithm>
#include <optional>

#include "interp/program/blocks.h"
#include "interp/program/body_compiler.h"
#include "interp/program/braces.h"
#include "interp/program/calls.h"
#include "interp/program/compiled_calls.h"
#include "interp/program/line_syntax.h"
#include "interp/program/program_reader.h"
#include "interp/program/run_loop.h"
#include "interp/syntax/prepared_form.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "screen/attention.h"

namespace tuvak::inline interp {
namespace {

constexpr Keyword kIf = keywordNamed(".if");
constexpr Keyword kGoto = keywordNamed(".goto");
/// A body that fails to compile this often is left to run line by line.
constexpr int kMaxCompileFailures = 4;
/// So often is a body compiled again for a branch that has run for the first time.
constexpr int kMaxRefreshes = 8;

[[nodiscard]] bool isBlank(char character) { return character == ' ' || character == '\t'; }

/// Whether only a label's name and blanks stand from `position` on.
[[nodiscard]] bool onlyLabelFrom(std::string_view text, std::size_t position) {
    const std::size_t name = text.find_first_not_of(" \t", position);
    if (name == std::string_view::npos) return false;
    // The name ends at a blank or at one of these signs, and what follows must be blank. " again
    // " passes, but "again(1)" does not, since the "(" stands where only blanks may.
    const std::size_t end = text.find_first_of(" \t;(,!", name);
    return end == std::string_view::npos || onlyBlanksFrom(text, end);
}

/// Compiled afresh, where `body` is not valid for what stands now, and counted on the line that keeps it.
CompiledLoop* recompiled(InterpreterContext& context, ProgramLine& keeper, const BodySource& source,
                         const PlainStatements& plain) {
    // Only the replacement of a stale body counts as a refresh; one that no longer fits for other
    // reasons is free. The eighth refresh brings the counter to 8, so that compilation is already
    // told that it may not ask for another.
    if (keeper.compiledLoop && keeper.compiledLoop->stale && keeper.loopRefreshes < kMaxRefreshes)
        ++keeper.loopRefreshes;
    // Failures add up over the life of the counter, and a success between them does not set it
    // back. After four, nothing is compiled for this line any more.
    if (keeper.loopCompileFailures >= kMaxCompileFailures) return nullptr;
    const bool mayRefresh = keeper.loopRefreshes < kMaxRefreshes;
    keeper.compiledLoop = compileBody(context, source, plain, mayRefresh, true);
    if (!keeper.compiledLoop) ++keeper.loopCompileFailures;
    // The line keeps ownership, so callers should rely on the pointer only until the line's body
    // is replaced.
    return keeper.compiledLoop.get();
}

/// Whether it was compiled from this loop, whatever has changed since.
[[nodiscard]] bool compiledFrom(const CompiledLoop& body, const Loop& loop, std::size_t endIndex) {
    // Text and forms are compared by address, not by content. The line range and the start of the
    // condition then tell apart loops within the same text.
    return body.text == loop.body.text.get() && body.first == loop.body.next && body.end == endIndex &&
           body.headForms == loop.forms && body.conditionStart == loop.conditionStart;
}

[[nodiscard]] bool compiledFor(const CompiledLoop& body, const Loop& loop, std::size_t endIndex,
                               const Variables& variables, const Settings& current) {
    // The plain comparisons come first and switchesHold() last, as it is the one that also records
    // the count of settings changes it has seen.
    return !body.stale && compiledFrom(body, loop, endIndex) && body.shape == variables.shape() &&
           body.switches == syntaxSwitches() && body.numbers == StepSettings::of(current) && body.switchesHold(current);
}

}  // namespace

bool onlyBlanksFrom(std::string_view text, std::size_t position) {
    // A position at or behind the end, npos included, counts as blank, so callers need not check
    // it.
    return position >= text.size() ||
           std::all_of(text.begin() + static_cast<std::ptrdiff_t>(position), text.end(), isBlank);
}

bool onlyBlanksBetween(std::string_view text, std::size_t start, std::size_t end) {
    // A reversed or overlong range is refused, not taken as empty: start 5 with end 3 gives false.
    return start <= end && end <= text.size() && onlyBlanksFrom(text.substr(0, end), start);
}

PreparedForm* keptOneLineCondition(ProgramLine& line, Variables& variables) {
    PreparedForm* condition = findSelfContainedForm(&line.forms, line.arguments, Grammar::Condition, variables);
    const std::optional<ProgramLine::BranchWords>& words = line.branchWords;
    // A null here sends the caller back to the ordinary way. A result promises that branchWords is
    // set, that no else and no second condition is involved, and that nothing but blanks lies
    // between the condition and its branch.
    if (!condition || !words || words->elseFirst || words->ifFirst || words->otherwise != std::string::npos ||
        !onlyBlanksBetween(line.text, condition->end, words->position)) {
        return nullptr;
    }
    return condition;
}

std::optional<std::size_t> CompiledLoop::stepAt(std::size_t index, std::size_t left) const {
    if (index < first || index > end) return std::nullopt;
    const std::size_t behind = left + 1;
    if (behind <= origins.size() && origins[left].index < index &&
        (behind == origins.size() || origins[behind].index >= index)) {
        return behind;
    }
    // Lines without steps between do nothing.
    const auto found = std::lower_bound(origins.begin(), origins.end(), index,
                                        [](const Origin& origin, std::size_t wanted) { return origin.index < wanted; });
    return static_cast<std::size_t>(found - origins.begin());
}

namespace {

/// takeUpLine() for a line of a branch in braces, apart, so that the lines of the loop's own text take it up in few
/// instructions.
[[gnu::noinline]] bool takeUpBranchLine(FlowState& flow, const CompiledLoop::Origin& origin, std::size_t& index) {
    ProgramCursor& cursor = flow.cursor;
    // As the branch's condition has left it: behind the closing brace, with the branch included, and so each of the
    // branches around it.
    if (origin.around) {
        // Outer branches have to be included before inner ones, because each inclusion starts from
        // the cursor that the one before has left. The position behind the brace is set first, as
        // reading goes on there when the branch ends.
        for (const CompiledLoop::Origin::Around& around : *origin.around) {
            cursor.next = around.behind;
            if (!includeText(flow, around.branch)) return false;
        }
    }
    cursor.next = origin.behind;
    if (!includeText(flow, origin.branch)) return false;
    // The index is changed only when all inclusions have succeeded. It then counts lines of the
    // branch's own text, no longer those of the loop.
    cursor.next = index = origin.branchLine;
    return true;
}

}  // namespace

bool takeUpLine(FlowState& flow, const CompiledLoop::Origin& origin, std::size_t& index) {
    if (origin.branch) [[unlikely]]
        return takeUpBranchLine(flow, origin, index);
    flow.cursor.next = index = origin.index;
    return true;
}

bool CompiledLoop::holds(const InterpreterContext& context) const {
    // Says nothing about which loop the body belongs to, so that must be settled beforehand with
    // compiledFrom(). The context must have a flow.
    if (attentionNeeded() || stale) return false;
    const Variables& variables = context.variables;
    if (variables.shape() != shape || variables.watcher || variables.assignsGlobals ||
        context.flow->statementsAreTimed || context.aborted()) {
        return false;
    }
    if (!routines.empty() && !routinesHold(context)) [[unlikely]]
        return false;
    // While the count of changes is the one last seen, no setting can differ and the comparison is
    // skipped. After a change, switchesHold() compares the values and, if they still fit, makes
    // the next test quick again.
    return settingsChanges() == switchesSeen || switchesHold(context.settings());
}

bool CompiledLoop::routinesHold(const InterpreterContext& context) const {
    // A `.gosub` or a `.call` that has no room fails before its lines run, and so does one that it makes.
    int within = 0;
    // The deepest nesting is what counts, not the sum, because the routines run one after another:
    // nestings of 1 and 2 ask for room for 2.
    for (const std::unique_ptr<InlinedRoutine>& inlined : routines)
        within = std::max(within, inlined->routine->nesting);
    if (!subroutineFits(*context.flow, within)) return false;
    return std::ranges::all_of(routines, [&](const std::unique_ptr<InlinedRoutine>& inlined) {
        return keptForInlining(context.variables, *inlined->routine);
    });
}

const InlinedRoutine& CompiledLoop::routineAt(std::size_t step) const {
    // The step must belong to one of the routines, for the search result is dereferenced at once.
    // A routine with first 10 and 3 steps covers steps 10 to 12.
    return **std::ranges::find_if(routines, [&](const std::unique_ptr<InlinedRoutine>& inlined) {
        return inlined->first <= step && step < inlined->first + inlined->steps;
    });
}

bool CompiledLoop::switchesHold(const Settings& current) const {
    // Counted before they are read: a change made meanwhile is looked at the next time.
    const std::uint64_t changes = settingsChanges();
    // A body that joins comments is good only while both comment settings are off. Tracing rules
    // out every body.
    if (current.run.trace || syntaxSwitches(current.language) != switches || !(StepSettings::of(current) == numbers) ||
        (joinsComments && (current.language.comment || current.language.textComment))) {
        return false;
    }
    // Recorded on success alone; after a mismatch the old count stays, and the next test compares
    // again.
    switchesSeen = changes;
    return true;
}

CompiledLoop* keptCompiledLoop(InterpreterContext& context, std::size_t endIndex) {
    FlowState& flow = *context.flow;
    const ProgramCursor& cursor = flow.cursor;
    // The cursor may stand anywhere from the first body line to the end line. Outside that range
    // the top loop is not the one being run here, and the body must not be used.
    if (flow.loops.empty() || !cursor.text || endIndex >= cursor.text->size() || cursor.next > endIndex) return nullptr;
    const Loop& loop = flow.loops.back();
    if (loop.repeatsLine || loop.body.text != cursor.text || cursor.next < loop.body.next) return nullptr;
    CompiledLoop* body = (*cursor.text)[endIndex].compiledLoop.get();
    // holds() looks at all the rest.
    if (!body || !compiledFrom(*body, loop, endIndex) || !body->holds(context)) return nullptr;
    return body;
}

CompiledLoop* compiledLoop(InterpreterContext& context, ProgramLine& endLine, std::size_t endIndex,
                           const PlainStatements& plain) {
    FlowState& flow = *context.flow;
    if (flow.loops.empty() || !flow.cursor.text) return nullptr;
    Loop& loop = flow.loops.back();
    CompiledLoop* body = endLine.compiledLoop.get();
    // The end line may still keep a body from other settings or another shape of the variables, so
    // its mere presence proves nothing.
    if (body && compiledFor(*body, loop, endIndex, context.variables, context.settings())) return body;
    const BodySource source{.text = *flow.cursor.text,
                            .first = loop.body.next,
                            .end = endIndex,
                            .headForms = loop.forms,
                            .conditionStart = loop.conditionStart,
                            .continues = plain.continues,
                            .inlinesRoutines = true};
    return recompiled(context, endLine, source, plain);
}

CompiledLoop* compiledRepeat(InterpreterContext& context, const PlainStatements& plain) {
    FlowState& flow = *context.flow;
    const ProgramCursor& cursor = flow.cursor;
    if (flow.loops.empty() || !cursor.text) return nullptr;
    const Loop& loop = flow.loops.back();
    // The cursor must still be where the loop's head left it, behind the single line that is both
    // head and body. The test for 0 protects the subtraction that follows.
    if (!loop.repeatsLine || loop.body.text != cursor.text || loop.body.next == 0 || cursor.next != loop.body.next)
        return nullptr;
    const std::size_t index = loop.body.next - 1;
    ProgramLine& line = (*cursor.text)[index];
    // Substitution may make another line of it in each round.
    if (line.loopCompileFailures >= kMaxCompileFailures || line.kind != ProgramLine::Kind::Statement ||
        &line.forms != loop.forms || line.text.find('\'') != std::string::npos) {
        return nullptr;
    }
    // The body starts at the first character behind the condition that is not blank. If the
    // condition is not self-contained, or nothing follows it, there is nothing to compile.
    const PreparedForm* head =
        findSelfContainedForm(loop.forms, loop.conditionStart, Grammar::Condition, context.variables);
    const std::size_t start = head ? line.text.find_first_not_of(" \t", head->end) : std::string::npos;
    if (start == std::string::npos) return nullptr;
    CompiledLoop* body = line.compiledLoop.get();
    // compiledFor() cannot serve here: it expects the body to start at loop.body.next, while a
    // `.rep` starts one line earlier, on its own line. With next at 12 the body covers index 11
    // and ends at 12.
    if (body && !body->stale && body->text == cursor.text.get() && body->first == index &&
        body->headForms == loop.forms && body->conditionStart == loop.conditionStart &&
        body->shape == context.variables.shape() && body->switches == syntaxSwitches() &&
        body->numbers == StepSettings::of(context.settings()) && body->switchesHold(context.settings())) {
        return body;
    }
    const BodySource source{.text = *cursor.text,
                            .first = index,
                            .end = index + 1,
                            .headForms = loop.forms,
                            .conditionStart = loop.conditionStart,
                            .restStart = start};
    return recompiled(context, line, source, plain);
}

// Treats a jump back to a label as a loop from `target` to the jump itself. Two forms qualify: a
// bare `.goto`, which repeats always, and a one-line `.if` whose whole branch is a `.goto`.
CompiledLoop* compiledJump(InterpreterContext& context, ProgramText& text, std::size_t jumpIndex, std::size_t target,
                           const PlainStatements& plain) {
    ProgramLine& jump = text[jumpIndex];
    // An apostrophe means substitution, which could turn the line into another statement or
    // another label each time.
    if (jump.kind != ProgramLine::Kind::Statement || !jump.keywordKnown || jump.text.find('\'') != std::string::npos) {
        return nullptr;
    }
    BodySource source{
        .text = text, .first = target, .end = jumpIndex, .headForms = &jump.forms, .inlinesRoutines = true};
    if (jump.keyword == kIf) {
        // ".if(condition) .goto label", and nothing behind the label.
        if (!keptOneLineCondition(jump, context.variables)) return nullptr;
        // For ".if(a<9) .goto again" the branch is ".goto again", and behind the keyword only the
        // label may follow. branchWords can be read unchecked, since the test above fails without
        // it.
        const std::string_view branch = std::string_view(jump.text).substr(jump.branchWords->position);
        const KeywordMatch match = matchKeyword(branch);
        if (match.keyword != kGoto || !onlyLabelFrom(branch, match.end)) return nullptr;
        source.conditionStart = jump.arguments;
    } else if (jump.keyword == kGoto && onlyLabelFrom(jump.text, jump.arguments)) {
        source.repeatsAlways = true;
    } else {
        return nullptr;
    }
    CompiledLoop* body = jump.compiledLoop.get();
    // The target is compared as well: a jump line keeps one body, and a body made for another
    // label would repeat the wrong lines.
    if (body && !body->stale && body->text == &text && body->first == target && body->end == jumpIndex &&
        body->headForms == &jump.forms && body->shape == context.variables.shape() &&
        body->switches == syntaxSwitches() && body->numbers == StepSettings::of(context.settings()) &&
        body->switchesHold(context.settings())) {
        return body;
    }
    return recompiled(context, jump, source, plain);
}

}  // namespace tuvak::inline interp
