#include "interp/program/compiled_calls.h"

#include <algorithm>
#include <bit>
#include <span>

#include "interp/program/blocks.h"
#include "interp/program/body_compiler.h"
#include "interp/program/calls.h"
#include "interp/program/loop_body.h"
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
[[nodiscard]] std::unique_ptr<CompiledLoop> compileLines(InterpreterContext& context, ProgramText& text,
                                                         std::size_t head, std::size_t end) {
    const BodySource source{
        .text = text, .first = head + 1, .end = end, .headForms = nullptr, .conditionStart = 0, .repeatsAlways = true};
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

/// Whether the variables that the call will make, and those that it may make, are kept where the steps found them,
/// and an assignment would make those that the lines made rather than change a global variable.
[[nodiscard]] bool keptAsCompiled(const Variables& variables, const CompiledCall& call,
                                  const CallArguments& arguments) {
    for (std::size_t index = 0; index < call.parameters.size(); ++index) {
        if (index < arguments.size() && arguments[index].value &&
            !variables.isKept(*call.parameters[index], call.level))
            return false;
    }
    return std::ranges::all_of(call.made, [&](const Variable* made) {
        const Variable* seen = made->symbol->innermost;
        return variables.isKept(*made, call.level) && !(seen && seen->global);
    });
}

/// The steps of a call whose values lie where the steps read the parameters.
[[nodiscard]] CallSteps runCompiledLines(InterpreterContext& context, CompiledCall& call, std::size_t passed) {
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

/// The compiled lines of the procedure, where they hold for a call made now, but for the arguments.
[[nodiscard]] CompiledCall* compiledCallNow(InterpreterContext& context, ProgramText& text, const Label& label) {
    CompiledCall* call = text[label.line].compiledCall.get();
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

CompiledCall* keptCompiledCall(InterpreterContext& context, ProgramText& text, const Label& label,
                               const std::vector<PassedArgument>& variables) {
    CompiledCall* call = compiledCallNow(context, text, label);
    return call && call->arguments == variables ? call : nullptr;
}

bool mayCompileCall(InterpreterContext& context, ProgramText& text, const Label& label) {
    const ProgramLine& head = text[label.line];
    return head.callCompiles < kMostCompiles && stepsMayRun(context) && label.fault == Error::None;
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

}  // namespace

void takeUpCall(InterpreterContext& context, CompiledCall& call, const CallSteps& ran) {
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
    });
}

void compileEndingCall(InterpreterContext& context) {
    FlowState& flow = *context.flow;
    if (flow.frames.empty() || !flow.frames.back().toCompile) return;
    CallFrame& frame = flow.frames.back();
    const std::shared_ptr<CallToCompile> request = std::move(frame.toCompile);
    Variables& variables = context.variables;
    ProgramText* text = flow.cursor.text.get();
    if (frame.kind != CallFrame::Kind::Procedure || text != request->text || !stepsMayRun(context) ||
        variables.level() != frame.variableLevel + 1) {
        return;
    }
    ProgramLine& head = (*text)[request->head];
    const std::optional<std::size_t> end = endOfProcedure(*text, request->head);
    if (!end || flow.cursor.next != *end + 1 || head.callCompiles >= kMostCompiles) return;
    ++head.callCompiles;

    const int level = variables.level();
    const std::size_t count = variables.countOf(level);
    if (count < request->parameterCount || count - request->parameterCount > kMostMade) return;
    auto call = std::make_shared<CompiledCall>();
    call->endCall = *end;
    call->callerShape = request->callerShape;
    call->level = level;
    call->arguments = request->arguments;
    for (std::size_t index = 0; index < count; ++index) {
        (index < request->parameterCount ? call->parameters : call->made).push_back(variables.memberOf(level, index));
    }
    call->body = compileLines(context, *text, request->head, *end);
    if (!call->body) return;
    for (const StepLine& line : call->body->lines) {
        if (touchesLevelOtherwise(line, variables, level)) return;
    }

    const MadeBits bits(call->made);
    for (const StepLine& line : call->body->lines) {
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
        call->reads.push_back(reads);
        call->assigns.push_back(assigns);
    }
    if (head.compiledCall) call->leftEarly = head.compiledCall->leftEarly;
    head.compiledCall = std::move(call);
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
    CompiledCall* routine = text[label.line].compiledRoutine.get();
    if (!routine || routine->stale || routine->callerShape != context.variables.shape() ||
        routine->level != context.variables.level() || !stepsMayRun(context)) {
        return nullptr;
    }
    const CompiledLoop& body = *routine->body;
    return settingsChanges() == body.switchesSeen || body.switchesHold(context.settings()) ? routine : nullptr;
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
