#include "interp/program/compiled_calls.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <span>

#include "interp/program/blocks.h"
#include "interp/program/body_compiler.h"
#include "interp/program/calls.h"
#include "interp/program/loop_body.h"
#include "interp/program/program_reader.h"
#include "interp/program/run_loop.h"
#include "interp/registries.h"
#include "interp/syntax/prepared_form.h"
#include "screen/attention.h"

namespace tuvak::inline interp {
namespace {

constexpr Keyword kEndCall = keywordNamed(".end_call");
constexpr Keyword kReturn = keywordNamed(".return");
/// So often are the lines of one procedure compiled at most: for another caller, or for a branch run at last.
constexpr std::uint8_t kMostCompiles = 48;
/// The variables made by the lines that the steps can tell apart.
constexpr std::size_t kMostMade = 64;

using StatementRoutine = Action (*)(InterpreterContext&);

[[nodiscard]] bool isHandledBy(const StatementRegistry& statements, Keyword keyword, StatementRoutine routine) {
    const StatementHandler* handler = statements.find(keyword);
    const StatementRoutine* target = handler ? handler->target<StatementRoutine>() : nullptr;
    return target && *target == routine;
}

[[nodiscard]] PlainStatements plainStatements() {
    const StatementRegistry& statements = statementRegistry();
    return {.ifBranches = isHandledBy(statements, keywordNamed(".if"), &branchIf),
            .ifNots = isHandledBy(statements, keywordNamed(".ifnot"), &branchIfNot)};
}

/// Whether nothing is watched or traced, and the steps may run.
[[nodiscard]] bool stepsMayRun(const InterpreterContext& context) {
    const Variables& variables = context.variables;
    return !tracing(context) && !variables.watcher && !variables.assignsGlobals && !context.flow->statementsAreTimed &&
           !attentionNeeded() && !context.aborted();
}

/// The bits of the made variables whose values lie at these places.
class MadeBits {
public:
    explicit MadeBits(const std::vector<Variable*>& made) : made_(made) {}

    [[nodiscard]] std::uint64_t of(const NumericValue* value) const {
        for (std::size_t index = 0; index < made_.size(); ++index) {
            if (&made_[index]->number == value) return std::uint64_t{1} << index;
        }
        return 0;
    }
    [[nodiscard]] std::uint64_t of(const NumberSteps& steps) const {
        std::uint64_t bits = steps.lone ? of(steps.lone) : 0;
        for (const NumberStep& step : steps.steps) bits |= step.operand ? of(step.operand) : 0;
        return bits;
    }
    [[nodiscard]] std::uint64_t of(const TestSteps& test) const {
        std::uint64_t bits = of(test.left) | of(test.right);
        for (const TestSteps::Part& part : test.parts) bits |= of(part.test);
        return bits;
    }

private:
    const std::vector<Variable*>& made_;
};

/// Whether a test of a flag or of texts, or a copy of a text, reads or writes a variable of the procedure's level. The
/// steps know those only as numbers, which is all that they make while the call has no level, so such lines are not
/// compiled for calls.
[[nodiscard]] bool touchesLevelOtherwise(const StepLine& line, const Variables& variables, int level) {
    const auto onLevel = [&](const Variable* variable) { return variable && variable->level == level; };
    const auto ofFlag = [&](const Flag* flag) {
        for (std::size_t index = 0; index < variables.countOf(level); ++index) {
            if (&variables.memberOf(level, index)->flag == flag) return true;
        }
        return false;
    };
    const auto inTest = [&](const auto& self, const TestSteps& test) -> bool {
        if (const OtherTest* other = test.other.get()) {
            if (other->flag ? ofFlag(other->flag)
                            : onLevel(other->texts.left.variable) || onLevel(other->texts.right.variable)) {
                return true;
            }
            if (std::ranges::any_of(other->call.texts,
                                    [&](const TextTest::Side& side) { return onLevel(side.variable); }))
                return true;
        }
        return std::ranges::any_of(test.parts, [&](const TestSteps::Part& part) { return self(self, part.test); });
    };
    if (line.conditional && inTest(inTest, line.condition)) return true;
    const TextCopy* copy = line.action.text();
    return copy && (onLevel(copy->source.variable) || onLevel(copy->target));
}

/// The line of the `.end_call` that ends the procedure whose head is at `head`, where no other head comes first.
[[nodiscard]] std::optional<std::size_t> endOfProcedure(ProgramText& text, std::size_t head) {
    for (std::size_t index = head + 1; index < text.size(); ++index) {
        const ProgramLine& line = text[index];
        if (line.kind == ProgramLine::Kind::SubroutineHead) return std::nullopt;
        if (line.kind == ProgramLine::Kind::Statement && !line.quoted && line.keywordKnown && line.keyword == kEndCall)
            return index;
    }
    return std::nullopt;
}

/// The line of the first `.return` behind the label at `head`, alone on its line, where no procedure starts first.
[[nodiscard]] std::optional<std::size_t> endOfRoutine(ProgramText& text, std::size_t head) {
    for (std::size_t index = head + 1; index < text.size(); ++index) {
        const ProgramLine& line = text[index];
        if (line.kind == ProgramLine::Kind::SubroutineHead) return std::nullopt;
        if (line.kind == ProgramLine::Kind::Statement && !line.quoted && line.keywordKnown && line.keyword == kReturn) {
            const std::string_view rest =
                std::string_view(line.text).substr(std::min<std::size_t>(line.arguments, line.text.size()));
            if (rest.find_first_not_of(" \t") != std::string_view::npos) return std::nullopt;
            return index;
        }
    }
    return std::nullopt;
}

/// Whether the steps can stop at the start of each of their lines, where the ordinary run takes up the line.
[[nodiscard]] bool stopsAtLines(const CompiledLoop& body) {
    return std::ranges::none_of(body.origins, [](const CompiledLoop::Origin& origin) {
        return origin.branch || origin.resumeAt != std::string_view::npos;
    });
}

/// The lines behind the label at `head` up to `end`, compiled to steps that stop at lines; null where they are not.
/// Those of a procedure (`nested`) take in the steps of the procedures that they call, where those hold.
[[nodiscard]] std::unique_ptr<CompiledLoop> compileLines(InterpreterContext& context, ProgramText& text,
                                                         std::size_t head, std::size_t end, bool nested = false) {
    const BodySource source{.text = text,
                            .first = head + 1,
                            .end = end,
                            .headForms = nullptr,
                            .conditionStart = 0,
                            .repeatsAlways = true,
                            .inlinesNestedCalls = nested};
    std::unique_ptr<CompiledLoop> body = compileBody(context, source, plainStatements(), true, true);
    if (body && !stopsAtLines(*body)) body.reset();
    return body;
}

[[nodiscard]] bool sameArguments(const std::vector<PassedArgument>& passed, const CallArguments& arguments) {
    if (passed.size() != arguments.size()) return false;
    for (std::size_t index = 0; index < passed.size(); ++index) {
        const CallArgument& argument = arguments[index];
        const PassedArgument& known = passed[index];
        if (argument.value ? !known.value || known.kind != argument.value->index()
                           : known.value || known.variable != argument.variable || known.level != argument.level) {
            return false;
        }
    }
    return true;
}

/// Whether the procedures inlined among the lines of a call still find what they were compiled for.
[[nodiscard]] bool nestedKept(const Variables& variables, const CompiledCall& call) {
    return std::ranges::all_of(call.body->routines, [&](const std::unique_ptr<InlinedRoutine>& inlined) {
        return !inlined->procedure || keptForInlining(variables, *inlined->routine);
    });
}

/// Whether the variables that the call will make, and those that it may make, are kept where the steps found them,
/// and an assignment would make those that the lines made rather than change a global variable.
[[nodiscard]] bool keptAsCompiled(const Variables& variables, const CompiledCall& call,
                                  const CallArguments& arguments) {
    for (std::size_t index = 0; index < call.parameters.size(); ++index) {
        if (index < arguments.size() && arguments[index].value &&
            !variables.isKept(*call.parameters[index], call.level))
            return false;
    }
    return std::ranges::all_of(call.made,
                               [&](const Variable* made) {
                                   const Variable* seen = made->symbol->innermost;
                                   return variables.isKept(*made, call.level) && !(seen && seen->global);
                               }) &&
           nestedKept(variables, call);
}

/// The steps of a call whose values lie where the steps read the parameters; not run where the calls that they make
/// within have no room.
[[nodiscard]] CallSteps runCompiledLines(InterpreterContext& context, CompiledCall& call, std::size_t passed) {
    if (call.nesting > 0 && !subroutineFits(*context.flow, call.nesting)) return {};
    CallSteps ran;
    ran.stepped = true;
    context.variables.setNumber(SystemVariable::Strlen, static_cast<std::int64_t>(passed));
    const CompiledLoop& body = *call.body;
    runStepsOnce(body.lines, call.reads, call.assigns, body.numbers, ran.once);
    ran.ended = ran.once.line == body.lines.size();
    return ran;
}

}  // namespace

std::vector<PassedArgument> passedArguments(const CallArguments& arguments) {
    std::vector<PassedArgument> passed;
    passed.reserve(arguments.size());
    for (const CallArgument& argument : arguments) {
        if (argument.value) {
            passed.push_back({.value = true, .kind = static_cast<std::uint8_t>(argument.value->index())});
        } else {
            passed.push_back({.variable = argument.variable, .level = argument.level});
        }
    }
    return passed;
}

namespace {

/// The compiled lines of the procedure, where they hold for a call made now, but for the arguments; those of a call in
/// an expression where `function`.
[[nodiscard]] CompiledCall* compiledCallNow(InterpreterContext& context, ProgramText& text, const Label& label,
                                            bool function = false) {
    const ProgramLine& head = text[label.line];
    CompiledCall* call = (function ? head.compiledRoutine : head.compiledCall).get();
    if (!call || call->stale) return nullptr;
    const Variables& variables = context.variables;
    if (call->callerShape != variables.shape() || call->level != variables.level() + 1 || !stepsMayRun(context))
        return nullptr;
    // The switches and the arithmetic, as they were when the lines were compiled.
    const CompiledLoop& body = *call->body;
    return settingsChanges() == body.switchesSeen || body.switchesHold(context.settings()) ? call : nullptr;
}

}  // namespace

CompiledCall* keptCompiledCall(InterpreterContext& context, ProgramText& text, const Label& label,
                               const CallArguments& arguments) {
    CompiledCall* call = compiledCallNow(context, text, label);
    return call && sameArguments(call->arguments, arguments) ? call : nullptr;
}

CompiledCall* keptCompiledFunction(InterpreterContext& context, ProgramText& text, const Label& label,
                                   const CallArguments& arguments) {
    CompiledCall* call = compiledCallNow(context, text, label, true);
    return call && sameArguments(call->arguments, arguments) ? call : nullptr;
}

CompiledCall* keptCompiledCall(InterpreterContext& context, ProgramText& text, const Label& label,
                               const std::vector<PassedArgument>& variables) {
    CompiledCall* call = compiledCallNow(context, text, label);
    return call && call->arguments == variables ? call : nullptr;
}

bool mayCompileCall(InterpreterContext& context, ProgramText& text, const Label& label, bool function) {
    const ProgramLine& head = text[label.line];
    return (function ? head.routineCompiles : head.callCompiles) < kMostCompiles && stepsMayRun(context) &&
           label.fault == Error::None;
}

CallSteps runCompiledCall(InterpreterContext& context, CompiledCall& call, const CallArguments& arguments) {
    if (!keptAsCompiled(context.variables, call, arguments)) return {};
    // The values passed lie where the steps read the parameters.
    for (std::size_t index = 0; index < arguments.size() && index < call.parameters.size(); ++index) {
        if (const std::optional<Value>& value = arguments[index].value) {
            if (const auto* number = std::get_if<NumericValue>(&*value)) call.parameters[index]->number = *number;
        }
    }
    return runCompiledLines(context, call, arguments.size());
}

CallSteps runCompiledCallOfVariables(InterpreterContext& context, CompiledCall& call) {
    return keptAsCompiled(context.variables, call, {}) ? runCompiledLines(context, call, call.arguments.size())
                                                       : CallSteps{};
}

namespace {

/// Where the steps of a call or a routine stopped before its end: the ordinary run takes up the line they stopped at.
/// A branch that has run for the first time is compiled at once; lines compiled without their blocks, for a branch
/// within that had not run yet, are compiled again now and then, ever more seldom. `note` adds what the request to
/// compile needs beside the lines.
template <typename Note>
void takeUpAt(FlowState& flow, CompiledCall& call, const CallSteps& ran, Note note) {
    const CompiledLoop& body = *call.body;
    if (ran.once.line >= body.lines.size()) {
        flow.cursor.next = call.endCall;
        return;
    }
    const CompiledLoop::Origin& origin = body.origins[ran.once.line];
    const bool refresh = origin.refreshes || (!body.blocks && std::has_single_bit(++call.leftEarly) &&
                                              std::ranges::any_of(body.origins, &CompiledLoop::Origin::refreshes));
    if (refresh && !call.stale) {
        call.stale = origin.refreshes;
        auto request = std::make_shared<CallToCompile>(
            CallToCompile{.text = flow.cursor.text.get(), .head = body.first - 1, .callerShape = call.callerShape});
        note(*request);
        flow.frames.back().toCompile = std::move(request);
    }
    flow.cursor.next = origin.index;
    if (body.blocks) flow.blockDepth += origin.depth;
}

void takeUpProcedure(InterpreterContext& context, CompiledCall& call, const CallSteps& ran, bool function) {
    if (!ran.stepped) return;
    Variables& variables = context.variables;
    FlowState& flow = *context.flow;
    for (std::size_t index = 0; index < ran.once.madeCount; ++index) {
        // keptAsCompiled() has found that each is made so.
        static_cast<void>(variables.makeKeptNumber(*call.made[ran.once.made[index]]));
    }
    takeUpAt(flow, call, ran, [&](CallToCompile& request) {
        request.parameterCount = call.parameters.size();
        request.arguments = call.arguments;
        request.function = function;
    });
    const CompiledLoop& body = *call.body;
    if (ran.once.line >= body.lines.size() ||
        body.origins[ran.once.line].special != CompiledLoop::Origin::Special::Routine) {
        return;
    }
    // A step of a procedure that the lines call, inlined among them: that call enters it from its line as well.
    const InlinedRoutine& inlined = body.routineAt(ran.once.line);
    const std::size_t index = body.origins[ran.once.line].index;
    flow.cursor.next = index + 1;
    static_cast<void>(takeUpInlinedCall(context, (*flow.cursor.text)[index], inlined, ran.once.line - inlined.first));
}

}  // namespace

void takeUpCall(InterpreterContext& context, CompiledCall& call, const CallSteps& ran) {
    takeUpProcedure(context, call, ran, false);
}

void takeUpFunction(InterpreterContext& context, CompiledCall& function, const CallSteps& ran) {
    takeUpProcedure(context, function, ran, true);
}

namespace {

/// For each line of the steps of a call: the variables that it made that the line reads, and those that it assigns.
void noteMadeBits(CompiledCall& call) {
    const MadeBits bits(call.made);
    call.reads.clear();
    call.assigns.clear();
    for (const StepLine& line : call.body->lines) {
        std::uint64_t reads = line.conditional ? bits.of(line.condition) : 0;
        std::uint64_t assigns = 0;
        if (line.actionKnown) {
            const ActionSteps& action = line.action;
            reads |= bits.of(action.value);
            for (const NumericValue* target : action.targets) {
                (action.code == ActionSteps::Code::Assign ? assigns : reads) |= bits.of(target);
            }
        }
        if (const TextCopy* copy = line.action.text(); copy && copy->part)
            reads |= bits.of(copy->part->from) | bits.of(copy->part->count);
        call.reads.push_back(reads);
        call.assigns.push_back(assigns);
    }
}

/// Whether every way through the lines of `call` (compiled at `level`, with the variables as they stand at its end)
/// comes to each procedure inlined among them with just the variables made that the level held when that procedure
/// was compiled: each made by a line that every way passes, and no other made before. The names in its steps then find
/// what they found there.
[[nodiscard]] bool callsHold(const CompiledCall& call) {
    const std::vector<StepLine>& lines = call.body->lines;
    for (const std::unique_ptr<InlinedRoutine>& inlined : call.body->routines) {
        if (!inlined->procedure) continue;
        const std::size_t count = inlined->routine->callerLevel.size();
        if (count < call.parameters.size() || count - call.parameters.size() > call.made.size()) return false;
        const std::size_t before = count - call.parameters.size();
        const std::uint64_t expected = before == kMostMade ? ~std::uint64_t{0} : (std::uint64_t{1} << before) - 1;
        std::uint64_t made = 0;
        std::size_t reach = 0;
        for (std::size_t index = 0; index < inlined->first && index < lines.size(); ++index) {
            const StepLine& step = lines[index];
            if (const std::uint64_t fresh = call.assigns[index] & ~made; fresh != 0) {
                if (reach > index || step.conditional) return false;
                made |= fresh;
            }
            reach = std::max({reach, index + step.advance, step.conditional ? index + step.advanceIfFalse : 0});
        }
        if (made != expected) return false;
    }
    return true;
}

/// The lines of the procedure whose call is ending, from its head to `end`, compiled for that call at its level, the
/// innermost; null where they cannot be.
std::shared_ptr<CompiledCall> compileCallTo(InterpreterContext& context, ProgramText& text,
                                            const CallToCompile& request, std::size_t end,
                                            const PreparedForm* returned = nullptr) {
    Variables& variables = context.variables;
    const int level = variables.level();
    const std::size_t count = variables.countOf(level);
    if (count < request.parameterCount || count - request.parameterCount > kMostMade) return nullptr;
    auto call = std::make_shared<CompiledCall>();
    call->endCall = end;
    call->callerShape = request.callerShape;
    call->level = level;
    call->arguments = request.arguments;
    for (std::size_t index = 0; index < count; ++index) {
        (index < request.parameterCount ? call->parameters : call->made).push_back(variables.memberOf(level, index));
    }
    if (level > 1) {
        for (std::size_t index = 0; index < variables.countOf(level - 1); ++index)
            call->callerLevel.push_back(variables.memberOf(level - 1, index));
    }
    call->body = compileLines(context, text, request.head, end, true);
    if (call->body && !call->body->routines.empty()) {
        noteMadeBits(*call);
        if (!callsHold(*call)) call->body = compileLines(context, text, request.head, end);
    }
    if (!call->body) return nullptr;
    for (const StepLine& line : call->body->lines) {
        if (touchesLevelOtherwise(line, variables, level)) return nullptr;
    }
    if (returned) {
        // The value of a function, as its `.return` computes it, in a last line of steps.
        CompiledLoop& body = *call->body;
        StepBuilder builder(variables, body.numbers, context.settings().language, body.constants);
        CallArguments passed;
        std::vector<std::optional<NumberSteps>> values;
        if (!static_cast<const CallNode&>(*returned->root).lowerArguments(builder, variables, passed, values) ||
            values.size() != 1 || !values.front()) {
            return nullptr;
        }
        StepLine computing{.actionKnown = true};
        computing.action.value = std::move(*values.front());
        computing.action.targets.push_back(&call->returned);
        body.lines.push_back(std::move(computing));
        body.origins.push_back({.index = end, .ordinary = true});
        call->returnsComputed = true;
    }

    noteMadeBits(*call);
    for (const std::unique_ptr<InlinedRoutine>& inlined : call->body->routines)
        call->nesting = std::max(call->nesting, inlined->routine->nesting + 1);
    return call;
}

/// The name in `.return(name)`, where that is all that the line holds from `arguments` on.
[[nodiscard]] std::optional<std::string_view> returnedName(std::string_view text, std::size_t arguments) {
    std::size_t at = text.find_first_not_of(" \t", std::min(arguments, text.size()));
    if (at == std::string_view::npos || text[at] != '(') return std::nullopt;
    const std::size_t name = ++at;
    while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_')) ++at;
    if (at == name || at == text.size() || text[at] != ')' || !onlyBlanksFrom(text, at + 1)) return std::nullopt;
    return text.substr(name, at - name);
}

}  // namespace

void compileEndingCall(InterpreterContext& context) {
    FlowState& flow = *context.flow;
    if (flow.frames.empty() || !flow.frames.back().toCompile) return;
    CallFrame& frame = flow.frames.back();
    const std::shared_ptr<CallToCompile> request = std::move(frame.toCompile);
    ProgramText* text = flow.cursor.text.get();
    if (frame.kind != CallFrame::Kind::Procedure || request->function || text != request->text ||
        !stepsMayRun(context) || context.variables.level() != frame.variableLevel + 1) {
        return;
    }
    ProgramLine& head = (*text)[request->head];
    const std::optional<std::size_t> end = endOfProcedure(*text, request->head);
    if (!end || flow.cursor.next != *end + 1 || head.callCompiles >= kMostCompiles) return;
    ++head.callCompiles;
    std::shared_ptr<CompiledCall> call = compileCallTo(context, *text, *request, *end);
    if (!call) return;
    if (head.compiledCall) call->leftEarly = head.compiledCall->leftEarly;
    head.compiledCall = std::move(call);
}

void compileReturningFunction(InterpreterContext& context) {
    FlowState& flow = *context.flow;
    if (flow.frames.empty() || !flow.frames.back().toCompile) return;
    CallFrame& frame = flow.frames.back();
    const std::shared_ptr<CallToCompile> request = std::move(frame.toCompile);
    ProgramText* text = flow.cursor.text.get();
    if (frame.kind != CallFrame::Kind::Function || !request->function || text != request->text ||
        !stepsMayRun(context) || context.variables.level() != frame.variableLevel + 1 ||
        flow.blockDepth != frame.blockDepth || flow.cursor.next == 0) {
        return;
    }
    // The `.return` of a name, alone on a line of the text itself, which no head or `.end_call` parts from the head.
    const std::size_t end = flow.cursor.next - 1;
    ProgramLine& line = (*text)[end];
    const std::optional<std::string_view> name = returnedName(line.text, line.arguments);
    if (flow.loadedLine != &line || line.kind != ProgramLine::Kind::Statement || !line.keywordKnown ||
        line.keyword != kReturn || end <= request->head) {
        return;
    }
    // Or of an expression that calls nothing, whose form the `.return` has kept.
    const PreparedForm* returned = nullptr;
    if (!name) {
        const std::size_t open =
            line.text.find_first_not_of(" \t", std::min<std::size_t>(line.arguments, line.text.size()));
        returned = open == std::string::npos ? nullptr : findPreparedForm(&line.forms, open, Grammar::Arguments);
        if (!returned || !static_cast<const CallNode&>(*returned->root).callsNothing ||
            !returned->isValid(context.variables) || returned->checkedShape != context.variables.shape() ||
            !onlyBlanksFrom(line.text, returned->end)) {
            return;
        }
    }
    for (std::size_t index = request->head + 1; index < end; ++index) {
        const ProgramLine& between = (*text)[index];
        if (between.kind == ProgramLine::Kind::SubroutineHead ||
            (between.kind == ProgramLine::Kind::Statement && between.keywordKnown && between.keyword == kEndCall)) {
            return;
        }
    }
    ProgramLine& head = (*text)[request->head];
    if (head.routineCompiles >= kMostCompiles) return;
    ++head.routineCompiles;
    std::shared_ptr<CompiledCall> function = compileCallTo(context, *text, *request, end, returned);
    if (!function) return;
    // What the name finds as the lines end: a variable that they make, or a parameter.
    const Variable* result = name ? context.variables.findVariable(*name) : nullptr;
    for (std::size_t index = 0; result && index < function->made.size(); ++index) {
        if (function->made[index] == result) function->resultMade = static_cast<int>(index);
    }
    for (std::size_t index = 0; result && index < function->parameters.size(); ++index) {
        if (function->parameters[index] == result) function->resultParameter = static_cast<int>(index);
    }
    if (head.compiledRoutine) function->leftEarly = head.compiledRoutine->leftEarly;
    head.compiledRoutine = std::move(function);
}

std::optional<NumericValue> functionValue(const CompiledCall& function, const CallSteps& ran,
                                          const CallArguments& arguments) {
    if (!ran.ended) return std::nullopt;
    if (function.returnsComputed) return function.returned;
    if (function.resultMade >= 0) {
        // Only where this call has made it: else the name finds what it finds outside.
        const auto made = std::span(ran.once.made).first(ran.once.madeCount);
        if (std::ranges::find(made, static_cast<std::uint8_t>(function.resultMade)) == made.end()) return std::nullopt;
        return function.made[static_cast<std::size_t>(function.resultMade)]->number;
    }
    const auto index = static_cast<std::size_t>(function.resultParameter);
    if (function.resultParameter < 0 || index >= arguments.size() || !arguments[index].value ||
        !std::holds_alternative<NumericValue>(*arguments[index].value)) {
        return std::nullopt;
    }
    return function.parameters[index]->number;
}

bool mayCompileRoutine(InterpreterContext& context, ProgramText& text, const Label& label) {
    return text[label.line].routineCompiles < kMostCompiles && stepsMayRun(context) && label.fault == Error::None &&
           !label.subroutine;
}

void compileReturningRoutine(InterpreterContext& context) {
    FlowState& flow = *context.flow;
    if (flow.frames.empty() || !flow.frames.back().toCompile) return;
    CallFrame& frame = flow.frames.back();
    const std::shared_ptr<CallToCompile> request = std::move(frame.toCompile);
    ProgramText* text = flow.cursor.text.get();
    if (frame.kind != CallFrame::Kind::Gosub || !request->routine || text != request->text || !stepsMayRun(context) ||
        context.variables.shape() != request->callerShape || context.variables.level() != frame.variableLevel ||
        flow.blockDepth != request->blockDepth) {
        return;
    }
    // A label alone on its line, so that the lines begin with the next.
    ProgramLine& head = (*text)[request->head];
    const std::optional<std::size_t> end = endOfRoutine(*text, request->head);
    if (!end || head.kind != ProgramLine::Kind::Ignored || flow.cursor.next != *end + 1 ||
        head.routineCompiles >= kMostCompiles) {
        return;
    }
    ++head.routineCompiles;
    auto routine = std::make_shared<CompiledCall>();
    routine->endCall = *end;
    routine->callerShape = request->callerShape;
    routine->level = frame.variableLevel;
    routine->body = compileLines(context, *text, request->head, *end);
    if (!routine->body) return;
    routine->reads.assign(routine->body->lines.size(), 0);
    routine->assigns.assign(routine->body->lines.size(), 0);
    if (head.compiledRoutine) routine->leftEarly = head.compiledRoutine->leftEarly;
    head.compiledRoutine = std::move(routine);
}

CompiledCall* keptCompiledRoutine(InterpreterContext& context, ProgramText& text, const Label& label) {
    CompiledCall* routine = label.subroutine ? nullptr : text[label.line].compiledRoutine.get();
    if (!routine || routine->stale || routine->callerShape != context.variables.shape() ||
        routine->level != context.variables.level() || !stepsMayRun(context)) {
        return nullptr;
    }
    const CompiledLoop& body = *routine->body;
    return settingsChanges() == body.switchesSeen || body.switchesHold(context.settings()) ? routine : nullptr;
}

std::shared_ptr<CompiledCall> routineToInline(const InterpreterContext& context, ProgramText& text,
                                              const ProgramLine& line, const CompiledLoop& body) {
    const KeptCall* kept = line.keptCall.get();
    if (!kept || !kept->gosub || !kept->wholeLine || kept->text != &text) return nullptr;
    const std::shared_ptr<CompiledCall>& routine = text[kept->label->line].compiledRoutine;
    if (!routine || routine->stale || routine->callerShape != body.shape ||
        routine->level != context.variables.level()) {
        return nullptr;
    }
    const CompiledLoop& steps = *routine->body;
    if (steps.switches != body.switches || !(steps.numbers == body.numbers)) return nullptr;
    return routine->endCall < body.first || steps.first > body.end ? routine : nullptr;
}

bool keptForInlining(const Variables& variables, const CompiledCall& call) {
    for (std::size_t index = 0; index < call.parameters.size() && index < call.arguments.size(); ++index) {
        if (call.arguments[index].value && !variables.isKept(*call.parameters[index], call.level)) return false;
    }
    return std::ranges::all_of(call.made,
                               [&](const Variable* made) {
                                   const Variable* seen = made->symbol->innermost;
                                   return variables.isKept(*made, call.level) && !(seen && seen->global);
                               }) &&
           nestedKept(variables, call);
}

namespace {

/// Which variables the lines of the call have made in front of each, into `inlined`: those made where every way through
/// the lines passes. False where a line reads one that may not be made yet, or makes one where not every way passes.
bool makesInOrder(const CompiledCall& call, CallToInline& inlined) {
    const std::vector<StepLine>& lines = call.body->lines;
    std::uint64_t made = 0;
    std::size_t reach = 0;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const StepLine& step = lines[index];
        inlined.madeBefore.push_back(static_cast<std::uint8_t>(inlined.madeOrder.size()));
        if ((call.reads[index] & ~made) != 0) return false;
        if (const std::uint64_t fresh = call.assigns[index] & ~made; fresh != 0) {
            if (reach > index || step.conditional) return false;
            for (std::uint64_t bits = fresh; bits != 0; bits &= bits - 1) {
                inlined.madeOrder.push_back(static_cast<std::uint8_t>(std::countr_zero(bits)));
            }
            made |= fresh;
        }
        reach = std::max({reach, index + step.advance, step.conditional ? index + step.advanceIfFalse : 0});
    }
    return true;
}

/// The call of a kept `.call` line to be inlined in `body`, where its compiled lines suit the body's switches and
/// numbers and lie outside it, and the arguments of the line bind as the lines were compiled for.
std::optional<CallToInline> inlinedInBody(const ProgramLine& line, const KeptCall& kept,
                                          const std::shared_ptr<CompiledCall>& call, const CompiledLoop& body,
                                          StepBuilder& builder, Variables& variables) {
    const CompiledLoop& steps = *call->body;
    if (steps.switches != body.switches || !(steps.numbers == body.numbers) ||
        !(call->endCall < body.first || steps.first > body.end)) {
        return std::nullopt;
    }
    CallToInline inlined{.call = call};
    if (kept.values == std::string_view::npos) {
        if (kept.arguments != call->arguments) return std::nullopt;
        inlined.values.resize(kept.arguments.size());
    } else {
        const PreparedForm* form = findPreparedForm(&line.forms, kept.values, Grammar::Arguments);
        CallArguments passed;
        if (!form || !form->isValid(variables) || form->checkedShape != variables.shape() ||
            !static_cast<const CallNode&>(*form->root).lowerArguments(builder, variables, passed, inlined.values) ||
            passedArguments(passed) != call->arguments) {
            return std::nullopt;
        }
    }
    return makesInOrder(*call, inlined) ? std::optional(std::move(inlined)) : std::nullopt;
}

}  // namespace

std::optional<CallToInline> callToInline(InterpreterContext& context, ProgramText& text, const ProgramLine& line,
                                         const CompiledLoop& body, StepBuilder& builder) {
    const KeptCall* kept = line.keptCall.get();
    if (!kept || kept->gosub || !kept->wholeLine || kept->text != &text || kept->shape != body.shape ||
        kept->label->fault != Error::None) {
        return std::nullopt;
    }
    Variables& variables = context.variables;
    const std::shared_ptr<CompiledCall>& call = text[kept->label->line].compiledCall;
    if (!call || call->stale || call->callerShape != body.shape || call->level != variables.level() + 1 ||
        !keptForInlining(variables, *call)) {
        return std::nullopt;
    }
    return inlinedInBody(line, *kept, call, body, builder, variables);
}

std::optional<CallToInline> nestedCallToInline(InterpreterContext& context, ProgramText& text, const ProgramLine& line,
                                               const CompiledLoop& body, StepBuilder& builder) {
    const KeptCall* kept = line.keptCall.get();
    if (!kept || kept->gosub || !kept->wholeLine || kept->text != &text || kept->label->fault != Error::None)
        return std::nullopt;
    Variables& variables = context.variables;
    const int level = variables.level();
    const std::shared_ptr<CompiledCall>& call = text[kept->label->line].compiledCall;
    if (!call || call->stale || call->level != level + 1 || call->callerLevel.empty() ||
        call->callerLevel.size() > variables.countOf(level) || !keptForInlining(variables, *call)) {
        return std::nullopt;
    }
    for (std::size_t index = 0; index < call->callerLevel.size(); ++index) {
        if (call->callerLevel[index] != variables.memberOf(level, index)) return std::nullopt;
    }
    return inlinedInBody(line, *kept, call, body, builder, variables);
}

std::optional<CallToInline> functionToInline(InterpreterContext& context, ProgramText& text, std::string_view name,
                                             const CallNode& arguments, const CompiledLoop& body,
                                             StepBuilder& builder) {
    const Label* label = procedureOfText(*context.flow, text, name);
    if (!label || label->fault != Error::None) return std::nullopt;
    Variables& variables = context.variables;
    const std::shared_ptr<CompiledCall>& call = text[label->line].compiledRoutine;
    if (!call || call->stale || !call->resultPlace() || call->callerShape != body.shape ||
        call->level != variables.level() + 1 || !keptForInlining(variables, *call)) {
        return std::nullopt;
    }
    const CompiledLoop& steps = *call->body;
    if (steps.switches != body.switches || !(steps.numbers == body.numbers) ||
        !(call->endCall < body.first || steps.first > body.end)) {
        return std::nullopt;
    }
    CallToInline inlined{.call = call};
    CallArguments passed;
    if (!arguments.lowerArguments(builder, variables, passed, inlined.values) ||
        passedArguments(passed) != call->arguments || !makesInOrder(*call, inlined)) {
        return std::nullopt;
    }
    // Its steps change only its own variables, so that a line that cannot run them all may call it afresh, and they
    // leave its value in one that they make on every way through them.
    const auto own = [&](const NumericValue* target) {
        const auto of = [&](const Variable* variable) { return &variable->number == target; };
        if (target == &call->returned || std::ranges::any_of(call->made, of)) return true;
        for (std::size_t index = 0; index < call->parameters.size() && index < call->arguments.size(); ++index) {
            if (call->arguments[index].value && of(call->parameters[index])) return true;
        }
        return false;
    };
    for (const StepLine& step : steps.lines) {
        if (step.action.text() || (step.actionKnown && !std::ranges::all_of(step.action.targets, own)))
            return std::nullopt;
    }
    const auto result = static_cast<std::uint8_t>(call->resultMade);
    if (!call->returnsComputed && std::ranges::find(inlined.madeOrder, result) == inlined.madeOrder.end())
        return std::nullopt;
    return inlined;
}

void takeUpInlinedRoutine(InterpreterContext& context, ProgramLine& line, const InlinedRoutine& inlined,
                          std::size_t step) {
    FlowState& flow = *context.flow;
    flow.keyword = line.keyword;
    loadLine(context, line);
    context.line.seek(inlined.scanEnd);
    enterFrame(context, CallFrame::Kind::Gosub);
    flow.cursor = ProgramCursor{flow.cursor.text, inlined.label, flow.cursor.outer};
    CallSteps ran{.stepped = true};
    ran.once.line = step;
    takeUpRoutine(context, *inlined.routine, ran);
}

CallSteps runCompiledRoutine(CompiledCall& routine) {
    CallSteps ran;
    ran.stepped = true;
    const CompiledLoop& body = *routine.body;
    runStepsOnce(body.lines, routine.reads, routine.assigns, body.numbers, ran.once);
    ran.ended = ran.once.line == body.lines.size();
    return ran;
}

void takeUpRoutine(InterpreterContext& context, CompiledCall& routine, const CallSteps& ran) {
    FlowState& flow = *context.flow;
    const int blockDepth = flow.blockDepth;
    takeUpAt(flow, routine, ran, [&](CallToCompile& request) {
        request.routine = true;
        request.blockDepth = blockDepth;
    });
}

}  // namespace tuvak::inline interp
