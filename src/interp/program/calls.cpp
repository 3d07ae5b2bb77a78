/*
 * Resolves label names against the program texts being run and moves the flow cursor there for
 * jumps, gosubs, procedure calls, user functions and whole programs. A lookup yields a place or a
 * target, entering pushes a frame holding the caller's state, and the cursor then moves, so that
 * leaveFrame() can put back what was saved. Calls try compiled steps first: these may finish the
 * call without a frame, stop part way and be taken up in a real one, or not apply, in which case
 * the ordinary path runs. `.call` and `.gosub` lines also keep what their scan found, for use
 * while text, position and, for calls, variable shape still match. The order matters throughout,
 * because frames, cursor, statement line and variable levels are shared through the context.
 */
#include "interp/program/calls.h"

#include <fmt/core.h>

#include <algorithm>

#include "interp/flow.h"
#include "interp/program/compiled_calls.h"
#include "interp/program/loop_body.h"
#include "interp/program/program_reader.h"
#include "interp/program/run_loop.h"
#include "interp/syntax/prepared_form.h"
#include "runtime/code_page.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"
#include "runtime/scoped.h"

namespace tuvak::inline interp {
namespace {

// Compared with >=, so a program call is refused once callDepth() has reached 49.
constexpr int kMaxCallDepth = 49;
constexpr std::ptrdiff_t kMaxSubroutineDepth = 49;
// A program gets the parameters p0 to p9, however many arguments were passed.
constexpr std::size_t kProgramArgumentCount = 10;

// The cursor is a copy that shares ownership of the text, so the borrowed label stays usable after
// the flow's own cursor has moved on.
struct Target {
    ProgramCursor cursor;
    const Label* label;
};

/// A label found in the text that a cursor reads.
struct LabelPlace {
    // Borrowed from the flow, from one of its frames or from a cursor that includes them. It must
    // be turned into a Target before the cursor is assigned or a frame is pushed, as a push may
    // move the frames.
    const ProgramCursor* at;
    const Label* label;
};

/// Looks in the text being read, then in those that included it.
std::optional<LabelPlace> placeFrom(const FlowState& flow, const ProgramCursor& start, std::string_view name,
                                    LabelReach reach) {
    // The innermost text wins. Each text is searched from the line last read in it, so scope is
    // judged separately at every level of inclusion.
    for (const ProgramCursor* at = &start; at && at->text; at = at->outer.get()) {
        if (const Label* label = at->text->findRunLabel(name, at->lastRead(), reach, flow.definedNames)) {
            return LabelPlace{at, label};
        }
    }
    return std::nullopt;
}

// For a label at index 12 the cursor's next line is 13 for a subroutine and 12 for a plain label.
// The outer chain comes from the place where the label was found, so going to a label of an
// including text leaves the included one.
Target targetOf(const LabelPlace& place) {
    // A statement behind the colon runs; a subroutine's parameter list does not.
    const Label* label = place.label;
    return {{place.at->text, label->line + (label->subroutine ? 1 : 0), place.at->outer}, label};
}

std::optional<Target> findFrom(const FlowState& flow, const ProgramCursor& start, std::string_view name,
                               LabelReach reach) {
    const std::optional<LabelPlace> place = placeFrom(flow, start, name, reach);
    return place ? std::optional(targetOf(*place)) : std::nullopt;
}

/// The procedure of that name in the texts being run, as findSubroutine() finds it there; nothing if it lies in none.
std::optional<LabelPlace> subroutineInRun(const FlowState& flow, std::string_view name) {
    // After the current cursor come the frames from the newest to the oldest, so the nearest
    // caller's procedure hides one of the same name further out.
    std::optional<LabelPlace> place = placeFrom(flow, flow.cursor, name, LabelReach::Subroutines);
    for (auto frame = flow.frames.rbegin(); !place && frame != flow.frames.rend(); ++frame) {
        place = placeFrom(flow, frame->cursor, name, LabelReach::Subroutines);
    }
    return place;
}

std::optional<Target> findSubroutine(const FlowState& flow, std::string_view name) {
    std::optional<Target> target = findFrom(flow, flow.cursor, name, LabelReach::Subroutines);
    for (auto frame = flow.frames.rbegin(); !target && frame != flow.frames.rend(); ++frame) {
        target = findFrom(flow, frame->cursor, name, LabelReach::Subroutines);
    }
    // Libraries come last and in their stored order, so a procedure of a running text takes
    // precedence. The cursor here is a temporary: findFrom() copies what it needs into a Target,
    // where a LabelPlace would be left pointing at a destroyed object.
    for (auto library = flow.libraries.begin(); !target && library != flow.libraries.end(); ++library) {
        target = findFrom(flow, {.text = library->text}, name, LabelReach::Subroutines);
    }
    return target;
}

/// Whether the running program is in a call, and has not merely strayed into the lines of a subroutine.
[[nodiscard]] bool insideSubroutine(const FlowState& flow) {
    // Gosub and Action frames are skipped, and the first other frame from the top decides.
    // Procedure then Gosub counts as inside; Program then Gosub does not, and neither does an
    // empty stack.
    const auto call = std::find_if(flow.frames.rbegin(), flow.frames.rend(), [](const CallFrame& frame) {
        return frame.kind != CallFrame::Kind::Gosub && frame.kind != CallFrame::Kind::Action;
    });
    return call != flow.frames.rend() && call->kind != CallFrame::Kind::Program;
}

// The caller's cursor is overwritten here, so whatever has to return must have entered its frame
// before this.
[[nodiscard]] Action goTo(InterpreterContext& context, Target target, std::string_view name) {
    context.flow->cursor = std::move(target.cursor);
    if (tracing(context)) {
        // The trace needs the label's own line as the one last read. A plain label at index 12
        // leaves next at 12, so it is raised to 13 for the trace and then put back.
        const ScopedValue atLabel(context.flow->cursor.next, target.label->line + 1);
        traceLine(context, fmt::format(".{}:/LABEL", name));
    }
    return Action::NextLine;
}

// Frames of every kind but Program count, over the whole stack, so calling another program does
// not start the count again.
std::ptrdiff_t subroutineDepth(const FlowState& flow) {
    return std::ssize(flow.frames) - std::ranges::count(flow.frames, CallFrame::Kind::Program, &CallFrame::kind);
}

[[nodiscard]] bool enterSubroutineFrame(InterpreterContext& context, CallFrame::Kind kind) {
    if (!hasRoomForSubroutine(context)) return false;
    // The frame is not pushed yet, hence the added one: the number shown is the depth that the
    // call is about to have.
    if (tracing(context))
        traceLine(context, fromUtf8(fmt::format("Vnoření: {:03}", subroutineDepth(*context.flow) + 1)));
    enterFrame(context, kind);
    return true;
}

[[nodiscard]] Action enterSubroutine(InterpreterContext& context, CallFrame::Kind kind, Target target,
                                     std::string_view name, CallArguments arguments) {
    // A faulty label or a lack of room fails before any frame or variable level exists, so there
    // is nothing to undo.
    const Label& label = *target.label;
    if (label.fault != Error::None) return fail(label.fault);
    if (!enterSubroutineFrame(context, kind)) return Action::Failed;

    // The caller's handler was copied into the frame just pushed, and leaveFrame() restores it for
    // procedures and functions. Clearing it before the frame is entered would lose it.
    context.flow->errorHandler.clear();
    // The frame has recorded the caller's level by now, so leaving the frame closes this new one.
    context.variables.openLevel();
    // The count is taken before the resize and so tells what was passed, not what was declared.
    // With three arguments for two parameters it is 3 and the third is dropped; with one argument
    // it is 1 and the second parameter is bound to an empty argument.
    context.variables.setNumber(SystemVariable::Strlen, static_cast<std::int64_t>(arguments.size()));
    arguments.resize(label.parameters.size());
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        bindParameter(context.variables, label.parameters[i], std::move(arguments[i]));
    }
    return goTo(context, std::move(target), name);
}

}  // namespace

// Returns the name in lower case and leaves the line at the character that ended it. Nothing is
// returned once the run is aborted, so callers fail on the empty optional alone.
std::optional<std::string> scanLabelName(InterpreterContext& context) {
    StatementLine& line = context.line;
    // Letters and digits are taken at once; anything else is read character by character.
    int c = line.skipBlanks();
    const std::string_view rest = line.rest();
    const auto isPlain = [](char letter) {
        return (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z') ||
               (letter >= '0' && letter <= '9') || letter == '_';
    };
    // The length of the leading run of plain characters. For "Foo-1(" it is 3: "foo" is taken in
    // one piece, "-1" comes from the loop below, and the parenthesis stays unread.
    const std::size_t plain =
        static_cast<std::size_t>(std::find_if_not(rest.begin(), rest.end(), isPlain) - rest.begin());
    std::string name(rest.substr(0, plain));
    // The plain run holds ASCII letters only, so calling the Czech conversion for A to Z is
    // enough. The characters read singly below all pass through it.
    for (char& letter : name) letter = letter >= 'A' && letter <= 'Z' ? toLowerCz(letter) : letter;
    if (plain > 0) {
        line.seek(line.position() + plain);
        c = line.peek();
    }
    for (; c > ' ' && c != ';' && c != '(' && c != ',' && c != '!'; c = line.peek()) {
        name += toLowerCz(static_cast<char>(line.nextChar()));
    }
    if (name.empty()) raiseRuntimeError(Error::LabelExpected);
    return context.aborted() ? std::nullopt : std::optional(std::move(name));
}

// Labels at the top are tried only outside a procedure or function, so a jump from inside one
// cannot reach them and ends in LabelNotFound.
Action jumpToLabel(InterpreterContext& context, std::string_view name) {
    FlowState& flow = *context.flow;
    std::optional<Target> target = findFrom(flow, flow.cursor, name, LabelReach::Scope);
    if (!target && !insideSubroutine(flow)) target = findFrom(flow, flow.cursor, name, LabelReach::ScopeAndTop);
    if (!target) return fail(Error::LabelNotFound);
    // The loop entry is dropped only once a target is known, so a failed jump leaves the loops as
    // they were.
    if (lineRepeats(flow)) flow.loops.pop_back();
    return goTo(context, std::move(*target), name);
}

Action jumpStatement(InterpreterContext& context) {
    const std::optional<std::string> label = scanLabelName(context);
    return label ? jumpToLabel(context, *label) : Action::Failed;
}

// Unlike a jump, a gosub reaches the labels at the top even from inside a procedure. It opens no
// variable level and binds nothing, so its lines work on the caller's variables.
Action gosubToLabel(InterpreterContext& context, std::string_view name) {
    std::optional<Target> target = findFrom(*context.flow, context.flow->cursor, name, LabelReach::ScopeAndTop);
    if (!target) return fail(Error::LabelNotFound);
    if (!enterSubroutineFrame(context, CallFrame::Kind::Gosub)) return Action::Failed;
    // Its lines are compiled at its `.return`, for the next routine made in the same way.
    ProgramText* const text = target->cursor.text.get();
    // The flow's cursor still stands in the caller's text here, since goTo() has not run, so this
    // compares the caller's text with the target's. A routine found in an including text is not
    // noted for compiling.
    if (text == context.flow->cursor.text.get() && mayCompileRoutine(context, *text, *target->label)) {
        // The note goes on the frame that enterSubroutineFrame() has just pushed. The text pointer
        // does not own; the target's cursor, soon the flow's, holds the text.
        context.flow->frames.back().toCompile =
            std::make_shared<CallToCompile>(CallToCompile{.text = text,
                                                          .head = target->label->line,
                                                          .callerShape = context.variables.shape(),
                                                          .routine = true,
                                                          .blockDepth = context.flow->blockDepth});
    }
    return goTo(context, std::move(*target), name);
}

namespace {

/// A call of a procedure of the texts being run, whose steps may run the call before a target is made. Nothing where
/// they cannot, and the call is made in the ordinary way.
std::optional<Action> callByCompiledSteps(InterpreterContext& context, const LabelPlace& running, std::string_view name,
                                          CallArguments& arguments) {
    // An empty result leaves `arguments` as they were, so the caller can go on with them. It can
    // also mean that hasRoomForSubroutine() raised the depth error, which is why callers look at
    // aborted() before taking the ordinary way.
    CompiledCall* compiled = keptCompiledCall(context, *running.at->text, *running.label, arguments);
    if (!compiled || running.label->fault != Error::None || !hasRoomForSubroutine(context)) return std::nullopt;
    const CallSteps ran = runCompiledCall(context, *compiled, arguments);
    if (ran.ended) {
        // As the call would have returned.
        context.flow->loadedLine = nullptr;
        // The emptied vector goes back to the context so that the next call can reuse its storage.
        arguments.clear();
        context.spareArguments = std::move(arguments);
        return Action::Continue;
    }
    // The steps stopped before the end, so the call gets the frame and variable level it did
    // without so far. takeUpCall() needs these in place and therefore comes after a successful
    // entry.
    const Action entered =
        enterSubroutine(context, CallFrame::Kind::Procedure, targetOf(running), name, std::move(arguments));
    if (entered == Action::NextLine) takeUpCall(context, *compiled, ran);
    return entered;
}

/// The arguments that a call has kept, in the room that the last call has left.
CallArguments keptArguments(InterpreterContext& context, const KeptCall& kept) {
    // Taking the spare vector over avoids a new allocation for each repeated call; clear() makes
    // its state after earlier moves irrelevant.
    CallArguments arguments = std::move(context.spareArguments);
    arguments.clear();
    for (const PassedArgument& passed : kept.arguments) {
        arguments.push_back({.value = std::nullopt, .variable = passed.variable, .level = passed.level});
    }
    return arguments;
}

/// The call that a `.call` line has kept, where it still holds: the line is where it was scanned, in the same text,
/// and the variables have the shape under which its arguments were found.
std::optional<Action> callAsKept(InterpreterContext& context) {
    FlowState& flow = *context.flow;
    const ProgramLine* line = flow.loadedLine;
    if (!line || !line->keptCall) return std::nullopt;
    const KeptCall& kept = *line->keptCall;
    StatementLine& statement = context.line;
    // Any mismatch falls back to scanning the line. The shape matters because the kept arguments
    // name variables and levels directly, without looking them up again.
    if (kept.shape != context.variables.shape() || statement.position() != kept.start ||
        flow.cursor.text.get() != kept.text || statement.text() != line->text) {
        return std::nullopt;
    }
    CallArguments arguments;
    // npos means that all arguments are plain variables and can be passed from the kept list.
    // Otherwise the line is parsed again from `values`, since results may differ from run to run,
    // and only the scan of the name is saved.
    if (kept.values == std::string_view::npos) {
        arguments = keptArguments(context, kept);
        statement.seek(kept.end);
    } else {
        statement.seek(kept.values);
        std::optional<CallArguments> computed = parseCallArguments(context);
        if (!computed) return Action::Failed;
        arguments = std::move(*computed);
    }
    // keepCall() accepts only a procedure found through the running cursor itself, so the place
    // can be rebuilt without a search.
    const LabelPlace running{&flow.cursor, kept.label};
    if (std::optional<Action> done = callByCompiledSteps(context, running, kept.name, arguments)) return done;
    // No steps were run, but the depth error may have been raised on the way; without this check
    // the ordinary call would go on after it.
    if (context.aborted()) return Action::Failed;
    return callProcedure(context, kept.name, std::move(arguments));
}

/// Keeps what a `.call` line found, where its text cannot change, its arguments are variables or computed by a form
/// that calls nothing, and the procedure lies in the running text, found by its name alone. The arguments begin at
/// `values`.
void keepCall(InterpreterContext& context, std::size_t start, const std::string& name, const CallArguments& arguments,
              std::size_t values) {
    FlowState& flow = *context.flow;
    ProgramLine* line = flow.loadedLine;
    // What is kept hangs on the stored line, so the statement must really be that line, unchanged,
    // and not the line the flow makes up for itself.
    if (!line || line == &flow.madeLine || line->quoted || context.line.text() != line->text) return;
    const std::optional<LabelPlace> place = subroutineInRun(flow, name);
    // A procedure found through an including text or a caller's frame is not kept, because another
    // run of this line may have different texts around it.
    if (!place || place->at != &flow.cursor || !flow.cursor.text->findsProcedureByName(name)) return;
    auto kept = std::make_shared<KeptCall>(KeptCall{.text = flow.cursor.text.get(),
                                                    .label = place->label,
                                                    .name = name,
                                                    .start = start,
                                                    .end = context.line.position(),
                                                    .shape = context.variables.shape()});
    for (const CallArgument& argument : arguments) {
        // One computed argument is enough to have the whole list computed again at each call. An
        // argument with neither a value nor a variable means that nothing is kept.
        if (argument.value) {
            kept->values = values;
        } else if (!argument.variable) {
            return;
        }
        kept->arguments.push_back({.variable = argument.variable, .level = argument.level});
    }
    // The form must end where the scan ended, or seeking to `end` would land elsewhere. It must
    // call nothing because callOfValuesFromSteps() evaluates it before the line is loaded, when a
    // frame would save the wrong statement line. The list collected above is then dropped, as it
    // would hold stale values.
    if (kept->values != std::string_view::npos) {
        const PreparedForm* form = findPreparedForm(&line->forms, values, Grammar::Arguments);
        if (!form || !static_cast<const CallNode&>(*form->root).callsNothing || form->end != kept->end) return;
        kept->arguments.clear();
    }
    const std::string_view rest = std::string_view(line->text).substr(kept->end);
    // True only where the `.call` is the entire statement, with at most blanks and tabs behind it.
    // callFromSteps() depends on this, as it passes over the line without scanning it.
    kept->wholeLine = line->kind == ProgramLine::Kind::Statement && line->keywordKnown &&
                      line->keyword == keywordNamed(".call") && start == line->arguments &&
                      rest.find_first_not_of(" \t") == std::string_view::npos;
    line->keptCall = std::move(kept);
}

/// The routine that a `.gosub` line has kept, from its compiled steps where they hold: the frame is made only where
/// they stop before its `.return`. Nothing where they cannot run, and nothing has been done. The statement line is the
/// `.gosub` line, scanned to its end.
std::optional<Action> gosubByCompiledSteps(InterpreterContext& context, const KeptCall& kept,
                                           ProgramLine* toLoad = nullptr) {
    FlowState& flow = *context.flow;
    ProgramText& text = *flow.cursor.text;
    CompiledCall* routine = keptCompiledRoutine(context, text, *kept.label);
    // `toLoad` is given where the line has not been loaded as a statement. It stays unloaded on
    // this exit, so the caller can still run it in the ordinary way.
    if (!routine || !hasRoomForSubroutine(context)) return std::nullopt;
    const CallSteps ran = runCompiledRoutine(*routine);
    // The keyword is set even where the routine runs to its end, as running the statement itself
    // would have done.
    if (toLoad) flow.keyword = toLoad->keyword;
    if (ran.ended) {
        // As `.return` would have left the run.
        flow.loadedLine = nullptr;
        return Action::Continue;
    }
    // Only a stop part way needs the line, because enterFrame() copies it as the place to return
    // to. It must stand behind the `.gosub` before the frame is made.
    if (toLoad) {
        loadLine(context, *toLoad);
        context.line.seek(kept.end);
    }
    enterFrame(context, CallFrame::Kind::Gosub);
    // The label's own line is right without the added one of targetOf(), since keepGosub() refuses
    // subroutine labels.
    flow.cursor = ProgramCursor{flow.cursor.text, kept.label->line, flow.cursor.outer};
    takeUpRoutine(context, *routine, ran);
    return Action::NextLine;
}

/// The `.gosub` of the statement line from what it has kept, as callAsKept() takes a call.
std::optional<Action> gosubAsKept(InterpreterContext& context) {
    FlowState& flow = *context.flow;
    const ProgramLine* line = flow.loadedLine;
    if (!line || !line->keptCall || !line->keptCall->gosub) return std::nullopt;
    const KeptCall& kept = *line->keptCall;
    StatementLine& statement = context.line;
    // The variable shape is not compared as in callAsKept(), because a gosub passes no arguments.
    if (statement.position() != kept.start || flow.cursor.text.get() != kept.text || statement.text() != line->text)
        return std::nullopt;
    // The line is moved to the end of the statement first, since a frame made by either way below
    // saves it as it stands.
    statement.seek(kept.end);
    if (std::optional<Action> done = gosubByCompiledSteps(context, kept)) return done;
    return gosubToLabel(context, kept.name);
}

/// Keeps what a `.gosub` line found, as keepCall() does.
void keepGosub(InterpreterContext& context, std::size_t start, const std::string& name) {
    FlowState& flow = *context.flow;
    ProgramLine* line = flow.loadedLine;
    if (!line || line == &flow.madeLine || line->quoted || context.line.text() != line->text || !flow.cursor.text ||
        !flow.cursor.text->labelsUnguarded(name)) {
        return;
    }
    // Only the running text itself is searched, not those that included it, so the kept label
    // always belongs to the kept text.
    const Label* label =
        flow.cursor.text->findRunLabel(name, flow.cursor.lastRead(), LabelReach::ScopeAndTop, flow.definedNames);
    // The compiled way enters at the label's own line, which for a subroutine would be its head.
    if (!label || label->subroutine) return;
    const std::string_view rest = std::string_view(line->text).substr(context.line.position());
    line->keptCall = std::make_shared<KeptCall>(
        KeptCall{.text = flow.cursor.text.get(),
                 .label = label,
                 .name = name,
                 .start = start,
                 .end = context.line.position(),
                 .wholeLine = line->kind == ProgramLine::Kind::Statement && line->keywordKnown &&
                              line->keyword == keywordNamed(".gosub") && start == line->arguments &&
                              rest.find_first_not_of(" \t") == std::string_view::npos,
                 .gosub = true});
}

/// callFromSteps() for a call whose kept form computes its arguments, from the line as it stands, which it names in an
/// error. Where the steps of the procedure do not hold, the call is made from its line, scanned to its end, with the
/// arguments computed.
std::optional<Action> callOfValuesFromSteps(InterpreterContext& context, ProgramLine& line, const KeptCall& kept) {
    FlowState& flow = *context.flow;
    PreparedForm* form = findPreparedForm(&line.forms, kept.values, Grammar::Arguments);
    // Nothing has been evaluated yet, so the caller can still run the line in the ordinary way.
    // After the evaluation below that is no longer possible, and each exit completes or fails the
    // call.
    if (!form || !form->isValid(context.variables)) return std::nullopt;
    std::optional<CallArguments> arguments;
    {
        // Stands in for the statement line while the form runs, so that an error can name the
        // text. The block ends it before the real line is loaded.
        const UnloadedStatement unloaded{line.text, form->end};
        const ScopedValue scoped(flow.unloaded, &unloaded);
        const ScopedValue running(form->running, true);
        arguments = static_cast<const CallNode&>(*form->root).evaluate(context);
    }
    if (!arguments || context.aborted()) return Action::Failed;
    flow.keyword = line.keyword;
    const Label& label = *kept.label;
    // subroutineFits() only tests and raises nothing. A call that is too deep goes on to
    // callProcedure(), whose entry raises the error once the line is loaded.
    CompiledCall* compiled = label.fault == Error::None && subroutineFits(flow)
                                 ? keptCompiledCall(context, *flow.cursor.text, label, *arguments)
                                 : nullptr;
    const CallSteps ran = compiled ? runCompiledCall(context, *compiled, *arguments) : CallSteps{};
    if (ran.ended) {
        flow.loadedLine = nullptr;
        arguments->clear();
        context.spareArguments = std::move(*arguments);
        return Action::Continue;
    }
    loadLine(context, line);
    context.line.seek(kept.end);
    // The arguments already computed are handed over, so the values are not worked out a second
    // time.
    if (!ran.stepped) return callProcedure(context, kept.name, std::move(*arguments));
    const LabelPlace running{&flow.cursor, &label};
    const Action entered =
        enterSubroutine(context, CallFrame::Kind::Procedure, targetOf(running), kept.name, std::move(*arguments));
    if (entered == Action::NextLine) takeUpCall(context, *compiled, ran);
    return entered;
}

}  // namespace

// The search runs as a call's would, so a procedure of the same name in a nearer text gives null
// here, even if `text` has one too.
const Label* procedureOfText(const FlowState& flow, const ProgramText& text, std::string_view name) {
    const std::optional<LabelPlace> place = subroutineInRun(flow, name);
    return place && place->at->text.get() == &text && text.findsProcedureByName(name) ? place->label : nullptr;
}

Action gosubStatement(InterpreterContext& context) {
    if (std::optional<Action> kept = gosubAsKept(context)) return *kept;
    const std::size_t start = context.line.position();
    const std::optional<std::string> name = scanLabelName(context);
    if (!name) return Action::Failed;
    // Kept before the gosub is made, because that moves the cursor and the note needs the running
    // text and the end of the scan.
    keepGosub(context, start, *name);
    return gosubToLabel(context, *name);
}

Action callStatement(InterpreterContext& context) {
    if (std::optional<Action> kept = callAsKept(context)) return *kept;
    const std::size_t start = context.line.position();
    const std::optional<std::string> name = scanLabelName(context);
    if (!name) return Action::Failed;
    context.line.skipBlanks();
    // Taken behind the blanks, where the parsing of the arguments starts; keepCall() looks for
    // their prepared form at exactly this position.
    const std::size_t values = context.line.position();
    std::optional<CallArguments> arguments = parseCallArguments(context);
    if (!arguments) return Action::Failed;
    // This must come before the call, which moves the arguments away and changes the cursor.
    keepCall(context, start, *name, *arguments, values);
    return callProcedure(context, *name, std::move(*arguments));
}

// Runs a line that is a single kept `.call` or `.gosub` without loading it first. Nothing returned
// means that no step was run and the line can take the ordinary way.
std::optional<Action> callFromSteps(InterpreterContext& context, ProgramLine& line) {
    FlowState& flow = *context.flow;
    const KeptCall* kept = line.keptCall.get();
    if (kept && kept->gosub && kept->wholeLine && flow.cursor.text.get() == kept->text) {
        // The frame, where the steps stop early, keeps the line scanned to its end.
        return gosubByCompiledSteps(context, *kept, &line);
    }
    if (!kept || kept->gosub || !kept->wholeLine || kept->shape != context.variables.shape() ||
        flow.cursor.text.get() != kept->text)
        return std::nullopt;
    if (kept->values != std::string_view::npos) return callOfValuesFromSteps(context, line, *kept);
    ProgramText& text = *flow.cursor.text;
    const Label& label = *kept->label;
    CompiledCall* compiled = keptCompiledCall(context, text, label, kept->arguments);
    if (!compiled || label.fault != Error::None || !hasRoomForSubroutine(context)) return std::nullopt;
    const CallSteps ran = runCompiledCallOfVariables(context, *compiled);
    // Left before the keyword is touched, so the flow looks as if the steps had not been tried.
    if (!ran.stepped) return std::nullopt;
    flow.keyword = line.keyword;
    if (ran.ended) {
        flow.loadedLine = nullptr;
        return Action::Continue;
    }
    CallArguments arguments = keptArguments(context, *kept);
    // The call enters the procedure from its line, scanned to its end, as the statement would have left it.
    loadLine(context, line);
    context.line.seek(kept->end);
    const LabelPlace running{&flow.cursor, &label};
    const Action entered =
        enterSubroutine(context, CallFrame::Kind::Procedure, targetOf(running), kept->name, std::move(arguments));
    if (entered == Action::NextLine) takeUpCall(context, *compiled, ran);
    return entered;
}

// Gives an inlined procedure that stopped at `step` the frame, level and parameters that a real
// call would have, then continues from that step.
Action takeUpInlinedCall(InterpreterContext& context, ProgramLine& line, const InlinedRoutine& inlined,
                         std::size_t step) {
    FlowState& flow = *context.flow;
    CompiledCall& call = *inlined.routine;
    CallArguments arguments = std::move(context.spareArguments);
    arguments.clear();
    for (std::size_t index = 0; index < call.arguments.size(); ++index) {
        const PassedArgument& passed = call.arguments[index];
        // An argument passed by value is taken from the parameter's present number, which includes
        // what the inlined steps have done to it. A variable is passed by reference again.
        if (passed.value) {
            arguments.push_back({.value = call.parameters[index]->number});
        } else {
            arguments.push_back({.variable = passed.variable, .level = passed.level});
        }
    }
    flow.keyword = line.keyword;
    loadLine(context, line);
    // The frame keeps this position, so the caller resumes behind the call.
    context.line.seek(inlined.scanEnd);
    const LabelPlace running{&flow.cursor, inlined.procedure};
    const Action entered =
        enterSubroutine(context, CallFrame::Kind::Procedure, targetOf(running), inlined.name, std::move(arguments));
    if (entered != Action::NextLine) return entered;
    // Builds the result that running the steps up to here would have given. The variables made so
    // far are the first entries of `madeOrder`: if `madeBefore[step]` is 2, the first two are
    // copied.
    CallSteps ran{.stepped = true};
    ran.once.line = step;
    ran.once.madeCount = inlined.madeBefore[step];
    std::copy_n(inlined.madeOrder.begin(), ran.once.madeCount, ran.once.made.begin());
    takeUpCall(context, call, ran);
    return entered;
}

// With `program` given, that text alone is searched and compiled steps are not tried. Otherwise
// the running texts come first and then the libraries.
Action callProcedure(InterpreterContext& context, std::string_view name, CallArguments arguments,
                     const std::shared_ptr<ProgramText>& program) {
    const FlowState& flow = *context.flow;
    const std::optional<LabelPlace> running = program ? std::nullopt : subroutineInRun(flow, name);
    if (running) {
        if (std::optional<Action> done = callByCompiledSteps(context, *running, name, arguments)) return *done;
        if (context.aborted()) return Action::Failed;
    }
    std::optional<Target> target = running   ? std::optional(targetOf(*running))
                                   : program ? findFrom(flow, {.text = program}, name, LabelReach::Subroutines)
                                             : findSubroutine(flow, name);
    if (!target) {
        // Chooses the error: a plain label of that name exists but is no procedure, or there is no
        // such label at all.
        const bool plainLabel = findFrom(flow, flow.cursor, name, LabelReach::ScopeAndTop).has_value();
        return fail(plainLabel ? Error::SubroutineWithoutParameters : Error::LabelNotFound);
    }
    // Its lines are compiled when it ends, for the calls made in the same way after it.
    ProgramText* const text = target->cursor.text.get();
    const Label& label = *target->label;
    // Collected before the entry, which moves the arguments away and opens a level; `callerShape`
    // has to describe the variables as the caller sees them.
    std::shared_ptr<CallToCompile> toCompile;
    if (mayCompileCall(context, *text, label)) {
        toCompile = std::make_shared<CallToCompile>(CallToCompile{.text = text,
                                                                  .head = label.line,
                                                                  .parameterCount = label.parameters.size(),
                                                                  .callerShape = context.variables.shape(),
                                                                  .arguments = passedArguments(arguments)});
    }
    const Action entered =
        enterSubroutine(context, CallFrame::Kind::Procedure, std::move(*target), name, std::move(arguments));
    // Attached only after a successful entry, when the top frame is certain to be the one of this
    // call.
    if (entered == Action::NextLine && toCompile) context.flow->frames.back().toCompile = std::move(toCompile);
    return entered;
}

std::optional<Value> callUserFunction(InterpreterContext& context, std::string_view name, CallArguments arguments) {
    FlowState* flow = context.flow;
    // A function of the texts being run may run from its compiled lines, without a frame where they give its value.
    const std::optional<LabelPlace> running = flow ? subroutineInRun(*flow, name) : std::nullopt;
    std::optional<Target> target = running ? std::optional(targetOf(*running))
                                   : flow  ? findSubroutine(*flow, name)
                                           : std::nullopt;
    if (!target) {
        raiseRuntimeError(Error::FunctionNotFound);
        return std::nullopt;
    }
    CompiledCall* compiled = nullptr;
    CallSteps ran;
    std::shared_ptr<CallToCompile> toCompile;
    // A function that would be too deep skips the compiled way without an error here;
    // enterSubroutine() below raises it.
    if (running && running->label->fault == Error::None && subroutineFits(*flow)) {
        ProgramText& text = *running->at->text;
        compiled = keptCompiledFunction(context, text, *running->label, arguments);
        if (compiled) ran = runCompiledCall(context, *compiled, arguments);
        if (const std::optional<NumericValue> value =
                compiled ? functionValue(*compiled, ran, arguments) : std::nullopt) {
            arguments.clear();
            context.spareArguments = std::move(arguments);
            return Value(*value);
        }
        // A function whose steps have run is compiled already, so only one that has not stepped is
        // noted for compiling.
        if (!ran.stepped && mayCompileCall(context, text, *running->label, true)) {
            toCompile =
                std::make_shared<CallToCompile>(CallToCompile{.text = &text,
                                                              .head = running->label->line,
                                                              .parameterCount = running->label->parameters.size(),
                                                              .callerShape = context.variables.shape(),
                                                              .arguments = passedArguments(arguments),
                                                              .function = true});
        }
    }
    const Action first =
        enterSubroutine(context, CallFrame::Kind::Function, std::move(*target), name, std::move(arguments));
    if (first == Action::NextLine) {
        if (ran.stepped) {
            takeUpFunction(context, *compiled, ran);
        } else if (toCompile) {
            flow->frames.back().toCompile = std::move(toCompile);
        }
    }
    // A function must deliver its value within the expression, so its lines run here to the end,
    // while a procedure call just returns NextLine to its caller.
    if (first == Action::Failed || !runNested(context, first)) return std::nullopt;

    // Taking the result also empties it, so a later function that sets none cannot pick up this
    // one. Ending without a result raises UndefinedVariable.
    std::optional<Value> result = std::exchange(context.flow->functionResult, std::nullopt);
    if (!result) raiseRuntimeError(Error::UndefinedVariable);
    return result;
}

// Copies the state to return to, so it has to run before the cursor, block depth, error handler or
// variable level change. Loops are saved as a count only, as those begun inside lie above it.
void enterFrame(InterpreterContext& context, CallFrame::Kind kind) {
    FlowState& flow = *context.flow;
    flow.frames.push_back({kind, flow.cursor, context.line, flow.keyword, flow.loops.size(), flow.blockDepth,
                           context.variables.level(), flow.errorHandler});
}

void leaveFrame(InterpreterContext& context) {
    using enum CallFrame::Kind;
    FlowState& flow = *context.flow;
    CallFrame& frame = flow.frames.back();
    context.variables.closeLevelsAbove(frame.variableLevel);
    // Only ever shrinks: where the inner lines have ended a loop of the caller there are fewer
    // entries than at entry, and an unconditional resize would invent new ones.
    if (flow.loops.size() > frame.loopCount) flow.loops.resize(frame.loopCount);
    // A handler changed inside a Gosub or Action frame stays in force after it, since neither
    // branch here applies to those.
    if (frame.kind == Procedure || frame.kind == Function) flow.errorHandler = std::move(frame.errorHandler);
    if (frame.kind == Program) flow.errorHandler.clear();
    flow.cursor = std::move(frame.cursor);
    flow.keyword = frame.keyword;
    flow.blockDepth = frame.blockDepth;
    // The restored statement line is a copy, no longer tied to a stored program line, so nothing
    // kept with such a line may be used for it.
    flow.loadedLine = nullptr;
    context.line = std::move(frame.line);
    // `frame` refers to this last element, so everything must be moved out of it first.
    flow.frames.pop_back();
}

// `count` is how many frames stay. They are left one by one from the top, so each restores its own
// caller's state in turn.
void leaveFramesAbove(InterpreterContext& context, std::size_t count) {
    while (context.flow->frames.size() > count) leaveFrame(context);
}

std::shared_ptr<ProgramText> loadProgram(InterpreterContext& context, std::string_view name) {
    FlowState& flow = *context.flow;
    const std::shared_ptr<ProgramText>& running = flow.cursor.outermost().text;
    // The outermost text is the program itself, not an inclusion, and a compiled program looks for
    // compiled files first.
    const auto order = running && running->compiled ? ExtensionOrder::CompiledFirst : ExtensionOrder::SourceFirst;
    std::shared_ptr<ProgramText> text = flow.files.load(name, order);
    // A text that could not be loaded comes back as null with no error raised here; a compiled one
    // is returned without asking for a fault.
    if (!text || text->compiled || !text->fault()) return text;

    // The error is shown with the faulty line of the program that was to start.
    const auto [error, line] = *text->fault();
    // The cursor and statement line are swapped only for the report and come back on return. With
    // the fault at index 4, next is 5, so the faulty line counts as the one last read.
    const ScopedValue place(flow.cursor, {.text = text, .next = line + 1});
    const ScopedValue statement(context.line, StatementLine(context));
    context.line.load((*text)[line].text);
    raiseRuntimeError(error);
    return nullptr;
}

bool hasRoomForProgram(const InterpreterContext& context) {
    if (callDepth(context) >= kMaxCallDepth) raiseRuntimeError(Error::CallsTooDeep);
    return !context.aborted();
}

// With `within` at 0, a depth of 48 still fits; with 1 it does not, as 49 is not below the limit.
bool subroutineFits(const FlowState& flow, int within) { return subroutineDepth(flow) + within < kMaxSubroutineDepth; }

// The variant that raises the error. It also gives false where the run was already aborted, even
// if there is room.
bool hasRoomForSubroutine(const InterpreterContext& context) {
    if (!subroutineFits(*context.flow)) raiseRuntimeError(Error::SubroutinesTooDeep);
    return !context.aborted();
}

Action callProgram(InterpreterContext& context, ProgramCall call) {
    if (!hasRoomForProgram(context)) return Action::Failed;
    FlowState& flow = *context.flow;
    enterFrame(context, CallFrame::Kind::Program);
    // The new cursor has no outer text, so labels of the caller's inclusions are out of reach of
    // jumps in the called program.
    flow.cursor = {.text = std::move(call.text)};
    flow.blockDepth = 0;

    Variables& variables = context.variables;
    variables.openLevel();
    variables.setCurrentDirVariables(context.settings().files);
    variables.setNumber(SystemVariable::Strlen, 0);
    // Surplus arguments are dropped and absent ones become empty. With three passed, p0 to p2 hold
    // them and p3 to p9 are still defined.
    call.arguments.resize(kProgramArgumentCount);
    for (std::size_t i = 0; i < kProgramArgumentCount; ++i) {
        variables.defineParameter(fmt::format("p{}", i), std::move(call.arguments[i]));
    }
    return Action::NextLine;
}

std::optional<std::size_t> runningProgramFrame(const FlowState& flow) {
    // The test comes before the decrement, so index 0 is examined and an empty stack ends the loop
    // at once.
    for (std::size_t index = flow.frames.size(); index-- > 0;) {
        if (flow.frames[index].kind == CallFrame::Kind::Program) return index;
    }
    return std::nullopt;
}

Action returnFromProgram(InterpreterContext& context) {
    FlowState& flow = *context.flow;
    const std::optional<std::size_t> frame = runningProgramFrame(flow);
    // The index serves as the number of frames to keep, so the Program frame goes too. With
    // Program, Procedure and Gosub on the stack and index 0, all three are left.
    if (frame) leaveFramesAbove(context, *frame);
    // Taken out before the successor is looked at, so a label is not carried over into a later
    // return.
    const std::string label = std::exchange(flow.labelInCaller, {});
    // The finished program's frames are gone by now, so programs that replace one another do not
    // pile up call depth.
    if (std::optional<ProgramCall> successor = std::exchange(flow.successor, std::nullopt)) {
        return callProgram(context, std::move(*successor));
    }
    if (!frame || (!flow.cursor.text && flow.frames.empty())) return Action::EndRun;
    // The cursor is the caller's again, so the label is looked up in the caller's text and scope.
    return label.empty() ? Action::NextLine : jumpToLabel(context, label);
}

}  // namespace tuvak::inline interp
