/*
 * Chooses what runs after a condition and keeps track of open blocks and loops. The conditional
 * statements pass a truth value to `selectBranch`, which finds the branch in a block on the next
 * lines, in braces or in the rest of the line. The `Action` returned tells the caller how to go
 * on, while the cursor, block depth and loop stack in `FlowState` are moved to match. A loop is
 * pushed when its first condition holds and popped when a later one fails or a break leaves it.
 * Code that skips past an `.end` must lower the block depth itself, because that line will not
 * run.
 */
#include "interp/program/blocks.h"

#include <fmt/core.h>

#include <algorithm>

#include "interp/expressions.h"
#include "interp/program/braces.h"
#include "interp/program/line_syntax.h"
#include "interp/program/program_reader.h"
#include "interp/program/run_loop.h"
#include "interp/references.h"
#include "interp/registries.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "runtime/settings.h"

namespace tuvak::inline interp {
namespace {

constexpr Keyword kBegin = keywordNamed(".begin");
constexpr Keyword kElse = keywordNamed(".else");
constexpr Keyword kEnd = keywordNamed(".end");
constexpr Keyword kDo = keywordNamed(".do");
constexpr Keyword kEndDo = keywordNamed(".end_do");

// One stack holds the loops of the callers too, so they count towards this limit; a 51st open loop
// fails.
constexpr std::size_t kMaxLoopDepth = 50;
constexpr std::string_view kElseWord = " .else ";
// The largest value of its type, so a word that was not found compares as behind any that was.
constexpr std::size_t kNowhere = std::string_view::npos;

/// Where the lower-case dot word first stands in a text; `word` may begin with a blank.
std::size_t findDotWord(std::string_view text, std::string_view word) {
    // The search starts behind the leading blank, so `dot - lead` cannot fall below 0. In "a .else
    // b" the dot is at 2 and the answer is 1.
    const std::size_t lead = word.starts_with(' ') ? 1 : 0;
    for (std::size_t dot = text.find('.', lead); dot != kNowhere; dot = text.find('.', dot + 1)) {
        if (startsWithNoCase(text.substr(dot - lead), word)) return dot - lead;
    }
    return kNowhere;
}

/// Reads on to the line that ends the block or loop in which the cursor stands, and answers its keyword; none at the
/// end of the program.
Keyword searchForEnd(InterpreterContext& context, SkipGoal goal) {
    const Keyword opening = goal == SkipGoal::EndOfLoop ? kDo : kBegin;
    const Keyword closing = goal == SkipGoal::EndOfLoop ? kEndDo : kEnd;
    // Counts the inner openings: an inner `.begin` makes it 1, its `.end` brings it back to 0, and
    // the next `.end` is the one sought. An `.else` at a greater depth belongs to an inner block.
    int depth = 0;
    while (const ProgramLine* line = readProgramLine(context, ReadPurpose::Skip)) {
        if (line->quoted) continue;
        if (line->keyword == opening) ++depth;
        if (line->keyword == closing && depth-- == 0) return closing;
        if (line->keyword == kElse && depth == 0 && goal == SkipGoal::ElseOrEnd) return kElse;
    }
    return {};
}

/// searchForEnd, remembered for the next time where no directive or macro can change the answer.
Keyword skipTo(InterpreterContext& context, SkipGoal goal) {
    ProgramCursor& cursor = context.flow->cursor;
    if (!cursor.text || cursor.next == 0) return searchForEnd(context, goal);

    const std::size_t start = cursor.next;
    // The slot sits on the line just read, one for each goal, and holds the value of `next` behind
    // the ending line: for a `.begin` at index 4 with its `.end` at 9 it is 10. 0 means not known
    // yet.
    std::uint32_t& known = (*cursor.text)[start - 1].skipEnds[static_cast<std::size_t>(goal)];
    if (known) {
        cursor.next = known;
        return (*cursor.text)[known - 1].keyword;
    }
    // Keeps the text alive, since `known` refers into it and reading may move the cursor to
    // another one.
    const std::shared_ptr<ProgramText> text = cursor.text;
    const Keyword found = searchForEnd(context, goal);
    // The answer is worth keeping only if the search ended in the same text, further on, at a line
    // that itself carries the word found.
    bool certain = found && cursor.text == text && cursor.next > start && (*text)[cursor.next - 1].keyword == found;
    for (std::size_t index = start; certain && index < cursor.next; ++index) {
        const ProgramLine& line = (*text)[index];
        const char first = line.text[line.start];
        certain = line.kind != ProgramLine::Kind::Preprocessed || (first != '#' && first != '/');
    }
    if (certain) known = static_cast<std::uint32_t>(cursor.next);
    return found;
}

/// The next line that is not empty; null at the end of the program.
ProgramLine* nextStatementLine(InterpreterContext& context, ReadPurpose purpose) {
    ProgramLine* line = readProgramLine(context, purpose);
    while (line && line->kind == ProgramLine::Kind::Ignored) line = readProgramLine(context, purpose);
    return line;
}

[[nodiscard]] bool opensBraces(const ProgramLine& line) { return line.text[line.start] == '{'; }

[[nodiscard]] Action selectBlock(InterpreterContext& context, bool truth) {
    FlowState& flow = *context.flow;
    ProgramLine* line = nextStatementLine(context, ReadPurpose::Run);
    if (!line) return fail(Error::BeginExpected);
    loadLine(context, *line);
    if (opensBraces(*line)) return selectBracedBranch(context, truth);
    if (line->keyword != kBegin) return fail(Error::BeginExpected);

    ++flow.blockDepth;
    if (tracing(context)) traceLine(context, fmt::format("Vnoreni {:03}", flow.blockDepth));
    if (truth) {
        context.line.seek(line->arguments);
        return Action::Continue;
    }
    const Keyword found = skipTo(context, SkipGoal::ElseOrEnd);
    // A skip that stops at `.else` leaves the block open until its `.end` runs; one that has
    // passed the `.end` closes it here.
    if (found == kEnd) --flow.blockDepth;
    return found ? Action::NextLine : fail(Error::UnterminatedBlock);
}

/// Runs the first `length` characters of the rest of the line, and drops what follows them.
[[nodiscard]] Action runCutBranch(InterpreterContext& context, std::size_t length) {
    StatementLine& line = context.line;
    ProgramLine* source = context.flow->loadedLine;
    // Without a known place in the program line there is nothing to keep the branch under, so the
    // loaded text itself is cut.
    const std::optional<std::size_t> textStart = source ? source->textStartOf(line.preparedForms()) : std::nullopt;
    if (!textStart) {
        line.truncate(line.position() + length);
        return Action::RunRest;
    }
    ProgramLine::Branch& branch = source->keptBranch(*textStart + line.position(), line.rest().substr(0, length));
    line.load(branch.text, &branch.forms);
    return Action::RunRest;
}

ProgramLine::BranchWords findBranchWords(std::string_view rest, std::size_t position) {
    // The blank in front may have been consumed already, hence the test for ".else " without it.
    // The offsets found count from the start of `rest`, not of the line. A further condition is
    // looked for only when there is an `.else` to compare it with.
    ProgramLine::BranchWords words{.position = position,
                                   .elseFirst = startsWithNoCase(rest, kElseWord.substr(1)),
                                   .ifFirst = startsWithNoCase(rest, ".if"),
                                   .otherwise = findDotWord(rest, kElseWord)};
    if (words.otherwise != kNowhere) words.condition = findDotWord(rest, ".if");
    return words;
}

/// The words behind the scan position. A line that runs as the program has it keeps them for the next time.
ProgramLine::BranchWords branchWordsHere(InterpreterContext& context) {
    const StatementLine& line = context.line;
    ProgramLine* source = context.flow->loadedLine;
    // The words are kept only if the loaded text is the program line's own, which its forms show;
    // in any other text the offsets could differ.
    if (!source || !line.preparedForms() || line.preparedForms() != &source->forms) {
        return findBranchWords(line.rest(), line.position());
    }
    if (!source->branchWords || source->branchWords->position != line.position()) {
        source->branchWords = findBranchWords(line.rest(), line.position());
    }
    return *source->branchWords;
}

/// Runs the rest of the line up to its " .else ", unless that belongs to a further condition.
[[nodiscard]] Action runLineBranch(InterpreterContext& context, const ProgramLine::BranchWords& words) {
    if (words.elseFirst) return Action::NextLine;
    // With an `.if` in front of the `.else`, as in "x .if b y .else z", the whole rest runs, and
    // the inner condition then deals with the `.else`.
    if (words.otherwise == kNowhere || words.condition < words.otherwise) return Action::RunRest;
    return runCutBranch(context, words.otherwise);
}

[[nodiscard]] Action runLineBranch(InterpreterContext& context) {
    return runLineBranch(context, findBranchWords(context.line.rest(), context.line.position()));
}

/// A false condition in front of further ones fails them all, so a block that they lead to is passed over too.
[[nodiscard]] Action skipChainedBlock(InterpreterContext& context) {
    if (const std::string_view rest = withoutTrailingBlanks(context.line.rest()); rest.ends_with('{')) {
        context.line.seek(context.line.position() + rest.size() - 1);
        return selectBracedBranch(context, false);
    }
    FlowState& flow = *context.flow;
    if (!flow.cursor.text) return Action::NextLine;
    // Looking ahead moves the cursor, so it is put back below and `selectBlock` reads the same
    // line again.
    const ProgramCursor here = flow.cursor;
    const ProgramLine* next = nextStatementLine(context, ReadPurpose::Skip);
    const bool blockFollows = next && (next->keyword == kBegin || opensBraces(*next));
    flow.cursor = here;
    return blockFollows ? selectBlock(context, false) : Action::NextLine;
}

[[nodiscard]] Action skipLineBranch(InterpreterContext& context, const ProgramLine::BranchWords& words) {
    StatementLine& line = context.line;
    if (words.elseFirst) {
        // `kElseWord` has 7 characters, but here its leading blank is not in the rest, so 6 are
        // passed.
        line.seek(line.position() + kElseWord.size() - 1);
    } else if (words.otherwise != kNowhere) {
        line.seek(line.position() + words.otherwise + kElseWord.size());
    } else {
        const bool chained = words.ifFirst && !context.settings().language.version6;
        return chained ? skipChainedBlock(context) : Action::NextLine;
    }
    // The `.else` branch may hold another one: of "a .else b .else c" only b runs. Its words are
    // sought without being kept, so those of the condition's own position stay.
    return runLineBranch(context);
}

[[nodiscard]] Action skipLoopBody(InterpreterContext& context) {
    return skipTo(context, SkipGoal::EndOfLoop) ? Action::NextLine : fail(Error::UnterminatedLoop);
}

/// A jump out of a loop leaves it open. When its head is reached again, that old entry goes.
void dropAbandonedLoop(FlowState& flow, std::size_t conditionStart) {
    // Loops below this index belong to the callers and stay.
    const std::size_t base = flow.frames.empty() ? 0 : flow.frames.back().loopCount;
    for (std::size_t index = base; index < flow.loops.size(); ++index) {
        const Loop& loop = flow.loops[index];
        if (loop.body.text == flow.cursor.text && loop.body.next == flow.cursor.next &&
            loop.conditionStart == conditionStart) {
            // The loops opened inside the abandoned one go with it. Comparing the start of the
            // condition tells apart loops whose heads share a line.
            flow.loops.resize(index);
        }
    }
}

}  // namespace

ProgramLine::BranchWords branchWordsAt(std::string_view rest, std::size_t position) {
    return findBranchWords(rest, position);
}

// The text behind the condition decides: nothing means a block on the following lines, "{" a
// braced one, and other text a branch on the same line. An "=", or a "!" without a "." behind it,
// is refused as a missing connector.
Action selectBranch(InterpreterContext& context, bool truth) {
    const int next = context.line.skipBlanks();
    if (context.aborted()) return Action::Failed;
    if (next == 0) return selectBlock(context, truth);
    if (next == '{') return selectBracedBranch(context, truth);
    if (next == '=' || (next == '!' && context.line.peekAfter() != '.')) return fail(Error::ConnectorExpected);
    const ProgramLine::BranchWords words = branchWordsHere(context);
    return truth ? runLineBranch(context, words) : skipLineBranch(context, words);
}

Action branchIf(InterpreterContext& context) {
    const std::optional<bool> truth = evalCondition(context);
    return truth ? selectBranch(context, *truth) : Action::Failed;
}

Action branchIfNoThreads(InterpreterContext& context) {
    // While a thread script is in use the condition is not evaluated, and an `.else` on the same
    // line is passed over with it.
    return threadScriptInUse() ? Action::NextLine : branchIf(context);
}

Action branchIfNot(InterpreterContext& context) {
    if (context.line.skipBlanks() != '(') return fail(Error::IfNotWithoutParenthesis);
    const std::optional<bool> truth = evalCondition(context);
    // A condition that could not be evaluated has no value and fails; it must not be negated into
    // a true one.
    return truth ? selectBranch(context, !*truth) : Action::Failed;
}

namespace {

[[nodiscard]] Action branchOn(InterpreterContext& context, std::optional<bool> truth, bool wanted) {
    return truth ? selectBranch(context, *truth == wanted) : Action::Failed;
}

[[nodiscard]] std::optional<bool> testFlag(InterpreterContext& context) {
    const std::optional<VariableReference> reference = readVariableReference(context);
    return reference ? readFlag(context, *reference) : std::nullopt;
}

[[nodiscard]] std::optional<bool> testDefined(InterpreterContext& context) {
    // Only the name is read, not the value. Null means that no name could be read, which fails the
    // statement instead of counting as undefined.
    const Symbol* symbol = readVariableName(context);
    return symbol ? std::optional(context.variables.isDefined(symbol->name)) : std::nullopt;
}

}  // namespace

Action branchIfFlag(InterpreterContext& context) { return branchOn(context, testFlag(context), true); }
Action branchIfNotFlag(InterpreterContext& context) { return branchOn(context, testFlag(context), false); }
Action branchIfDefined(InterpreterContext& context) { return branchOn(context, testDefined(context), true); }
Action branchIfUndefined(InterpreterContext& context) { return branchOn(context, testDefined(context), false); }

Action skipElseBranch(InterpreterContext& context) {
    if (context.flow->blockDepth == 0) return fail(Error::MisplacedBlockWord);
    // The skip passes the `.end`, so the depth is lowered here and not by `closeBlock`.
    if (!skipTo(context, SkipGoal::End)) return fail(Error::UnterminatedElse);
    --context.flow->blockDepth;
    return Action::NextLine;
}

Action closeBlock(InterpreterContext& context) {
    if (context.flow->blockDepth == 0) return fail(Error::MisplacedBlockWord);
    --context.flow->blockDepth;
    return Action::Continue;
}

Action openLoop(InterpreterContext& context, LoopBody body) {
    FlowState& flow = *context.flow;
    StatementLine& line = context.line;
    const bool repeatsLine = body == LoopBody::RestOfLine;
    // Done before the depth check, so that a program that keeps jumping out of a loop and back to
    // its head does not fill the stack.
    dropAbandonedLoop(flow, line.position());
    if (flow.loops.size() == kMaxLoopDepth) return fail(Error::LoopsTooDeep);
    // Captured before the condition is scanned, while the line still stands at its start;
    // `repeatLoop` goes back to this position and to the cursor kept here.
    Loop loop{flow.cursor,     std::string(line.text()), line.preparedForms(),
              line.position(), flow.blockDepth,          repeatsLine,
              newLoopStamp()};

    const std::optional<bool> truth = evalCondition(context);
    if (!truth) return Action::Failed;
    if (const int next = line.peek(); !repeatsLine && next != 0 && next != ';') return fail(Error::BadLoopCondition);
    if (!*truth) return repeatsLine ? Action::NextLine : skipLoopBody(context);
    flow.loops.push_back(std::move(loop));
    return repeatsLine ? Action::RunRest : Action::Continue;
}

Action repeatLoop(InterpreterContext& context) {
    FlowState& flow = *context.flow;
    if (flow.loops.empty()) return fail(Error::OutsideLoop);
    const Loop& loop = flow.loops.back();
    // Copied, because evaluating the condition may change the loop stack, after which `loop` must
    // not be used.
    const bool repeatsLine = loop.repeatsLine;
    flow.blockDepth = loop.blockDepth;
    // The head comes from the loop and not from the line read last, so branch words and cut
    // branches must not be kept with that line.
    flow.loadedLine = nullptr;
    context.line.load(loop.head, loop.forms);
    context.line.seek(loop.conditionStart);
    if (tracing(context)) traceLine(context, loop.head);

    // The cursor moves first, so that an error in the condition names the line of the head.
    std::optional<ProgramCursor> elsewhere;
    // With a body from index 3 and an `.end_do` at 7, `next` goes from 8 to 3; a false condition
    // puts the 8 back.
    const std::size_t behindEnd = std::exchange(flow.cursor.next, loop.body.next);
    if (flow.cursor.text != loop.body.text) elsewhere = std::exchange(flow.cursor, loop.body);

    const std::optional<bool> truth = evalCondition(context);
    if (truth == true) return repeatsLine ? Action::RunRest : Action::Continue;
    if (!flow.loops.empty()) flow.loops.pop_back();
    if (!truth) return Action::Failed;
    if (elsewhere) flow.cursor = std::move(*elsewhere);
    // Set last, because the cursor kept in `elsewhere` had its `next` replaced before it was put
    // aside.
    flow.cursor.next = behindEnd;
    return Action::NextLine;
}

Action continueLoop(InterpreterContext& context) {
    if (context.flow->loops.empty()) return fail(Error::OutsideLoop);
    // The skip comes first, since `repeatLoop` takes the cursor it finds as the place to go on
    // from when the condition is false.
    if (!context.flow->loops.back().repeatsLine && skipLoopBody(context) == Action::Failed) return Action::Failed;
    return repeatLoop(context);
}

Action continueToLoopEnd(InterpreterContext& context) {
    FlowState& flow = *context.flow;
    if (flow.loops.empty() || flow.loops.back().repeatsLine || flow.cursor.text != flow.loops.back().body.text)
        return continueLoop(context);
    if (skipLoopBody(context) == Action::Failed) return Action::Failed;
    ProgramCursor& cursor = flow.cursor;
    // The cursor is behind the loop's end by now, so the fallback is `repeatLoop`; `continueLoop`
    // would skip a second time.
    if (cursor.text != flow.loops.back().body.text || cursor.next == 0) return repeatLoop(context);
    const ProgramLine& end = (*cursor.text)[cursor.next - 1];
    if (end.kind != ProgramLine::Kind::Statement || !end.keywordKnown || end.keyword != kEndDo)
        return repeatLoop(context);
    // Steps back onto the `.end_do`, from 8 to 7 for one at index 7, so that it is the next line
    // read.
    --cursor.next;
    return Action::NextLine;
}

Action breakLoops(InterpreterContext& context, int count) {
    FlowState& flow = *context.flow;
    if (flow.loops.empty() && count == 1) return fail(Error::OutsideLoop);
    if (count < 1 || static_cast<std::size_t>(count) > flow.loops.size()) return fail(Error::BadLevelNumber);
    // Works from the inside out: each skip ends behind one `.end_do`, in the body of the loop
    // around it, where the next skip starts. A loop that repeats its line has no such end to look
    // for.
    for (; count > 0; --count) {
        const bool repeatsLine = flow.loops.back().repeatsLine;
        flow.blockDepth = flow.loops.back().blockDepth;
        flow.loops.pop_back();
        if (!repeatsLine && skipLoopBody(context) == Action::Failed) return Action::Failed;
    }
    return Action::NextLine;
}

}  // namespace tuvak::inline interp
