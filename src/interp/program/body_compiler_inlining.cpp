#include "interp/program/body_compiler_parts.h"

#include "interp/program/calls.h"
#include "interp/program/compiled_calls.h"

namespace tuvak::inline interp::body_compiler_parts {

/// The steps of an inlined routine or procedure, behind those of the body so far, each standing for the line that
/// calls it.
void BodyCompiler::emitInlined(InlinedRoutine& inlined, const CompiledLoop& steps, std::size_t index, int depth) {
    inlined.first = body_.lines.size();
    for (std::size_t at = 0; at < steps.lines.size(); ++at) {
        emit(steps.lines[at], {.index = index,
                               .refreshes = steps.origins[at].refreshes,
                               .ordinary = true,
                               .special = CompiledLoop::Origin::Special::Routine,
                               .depth = depth});
    }
    body_.joinsComments |= steps.joinsComments;
}

/// The steps of the routine of a `.gosub` line, in its place, where they hold for this body.
bool BodyCompiler::inlineRoutine(const ProgramLine& line, std::size_t index, int depth) {
    if (!routines_ || !isStatement(line, kGosub)) return false;
    std::shared_ptr<CompiledCall> routine = routineToInline(*routines_, text_, line, body_);
    if (!routine) return false;
    const CompiledLoop& steps = *routine->body;
    auto& inlined = body_.routines.emplace_back(std::make_unique<InlinedRoutine>(
        InlinedRoutine{.label = steps.first - 1, .scanEnd = line.keptCall->end, .steps = steps.lines.size()}));
    inlined->routine = std::move(routine);
    emitInlined(*inlined, steps, index, depth);
    return true;
}

/// The steps of the procedure that a `.call` line calls, in its place, where they hold for this body: first those
/// that compute the values passed into the parameters and note their count in $strlen, which the line takes up
/// in the ordinary way where they cannot run, then those of its lines.
bool BodyCompiler::inlineCall(const ProgramLine& line, std::size_t index, int depth) {
    if ((!routines_ && !nestedCalls_) || !isStatement(line, kCall)) return false;
    std::optional<CallToInline> found = routines_ ? callToInline(*routines_, text_, line, body_, builder_)
                                                  : nestedCallToInline(*nestedCalls_, text_, line, body_, builder_);
    if (!found) return false;
    const CompiledCall& call = *found->call;
    const CompiledLoop& steps = *call.body;
    auto& inlined = body_.routines.emplace_back(
        std::make_unique<InlinedRoutine>(InlinedRoutine{.label = steps.first - 1,
                                                        .scanEnd = line.keptCall->end,
                                                        .steps = steps.lines.size(),
                                                        .procedure = line.keptCall->label,
                                                        .name = line.keptCall->name,
                                                        .madeOrder = std::move(found->madeOrder),
                                                        .madeBefore = std::move(found->madeBefore)}));
    inlined->routine = std::move(found->call);
    const CompiledLoop::Origin statement{.index = index, .ordinary = true, .depth = depth};
    std::vector<StepLine> passing;
    std::vector<CompiledLoop::Origin> origins;
    passValues(call, found->values, passing, origins, statement);
    for (std::size_t at = 0; at < passing.size(); ++at) emit(passing[at], origins[at]);
    emitInlined(*inlined, steps, index, depth);
    return true;
}

/// compileLine(), where the line may call one function of the program, whose steps then run in front of its own.
/// Where those cannot run, the line runs in the ordinary way and calls the function afresh, which their changes to
/// its own variables alone cannot tell.
void BodyCompiler::compileWithFunction(ProgramLine& line, CompiledLoop::Origin& origin) {
    std::vector<StepLine> before;
    std::vector<CompiledLoop::Origin> origins;
    std::unique_ptr<InlinedRoutine> inlined;
    const CallNode* called = nullptr;
    const NumericValue* value = nullptr;
    StepBuilder::FunctionLowering lowering = [&](std::string_view name,
                                                 const CallNode& arguments) -> const NumericValue* {
        // One call a line: the steps of a second would leave their value where the first left its own.
        if (inlined) return called == &arguments ? value : nullptr;
        std::optional<CallToInline> found = functionToInline(*routines_, text_, name, arguments, body_, builder_);
        if (!found) return nullptr;
        const CompiledCall& call = *found->call;
        const CompiledLoop::Origin statement{.index = origin.index, .ordinary = true, .depth = origin.depth};
        passValues(call, found->values, before, origins, statement);
        for (std::size_t at = 0; at < call.body->lines.size(); ++at) {
            before.push_back(call.body->lines[at]);
            origins.push_back(statement);
            origins.back().refreshes = call.body->origins[at].refreshes;
        }
        inlined = std::make_unique<InlinedRoutine>();
        inlined->routine = std::move(found->call);
        called = &arguments;
        value = call.resultPlace();
        return value;
    };
    CompiledLoop::Origin tried = origin;
    functionForms_ = true;
    functionFormTaken_ = false;
    builder_.allowFunctions(&lowering);
    StepLine compiled = compileLine(line, tried);
    builder_.allowFunctions(nullptr);
    functionForms_ = false;
    if (!functionFormTaken_) {
        origin = tried;
    } else if (inlined && (compiled.conditional ? compiled.conditionKnown : compiled.actionKnown)) {
        for (std::size_t at = 0; at < before.size(); ++at) emit(before[at], origins[at]);
        body_.joinsComments |= inlined->routine->body->joinsComments;
        body_.routines.push_back(std::move(inlined));
        origin = tried;
    } else {
        // A form that calls anything else runs in the ordinary way.
        compiled = compileLine(line, origin);
    }
    body_.lines.push_back(std::move(compiled));
}

/// The steps that compute the values passed to a call into its parameters, and note their count in $strlen.
void BodyCompiler::passValues(const CompiledCall& call, std::vector<std::optional<NumberSteps>>& values,
                              std::vector<StepLine>& steps, std::vector<CompiledLoop::Origin>& origins,
                              const CompiledLoop::Origin& origin) {
    for (std::size_t at = 0; at < values.size(); ++at) {
        if (!values[at]) continue;
        StepLine passing{.actionKnown = true};
        passing.action.value = std::move(*values[at]);
        passing.action.targets.push_back(&call.parameters[at]->number);
        steps.push_back(std::move(passing));
        origins.push_back(origin);
    }
    StepLine counted{.actionKnown = true};
    counted.action.value.lone = builder_.constant(NumericValue(static_cast<std::int64_t>(values.size()), 0));
    counted.action.targets.push_back(&variables_.system(SystemVariable::Strlen).number);
    steps.push_back(std::move(counted));
    origins.push_back(origin);
}

/// The kept form at `start` of the text that `forms` were kept for, which holds and calls functions, where calls of
/// one function of the program may be lowered; null otherwise.
PreparedForm* BodyCompiler::formWithFunction(const PreparedForms& forms, std::size_t start, Grammar grammar) {
    if (!functionForms_) return nullptr;
    PreparedForm* form = findPreparedForm(&forms, start, grammar);
    if (!form || form->callsNothing || !form->isValid(variables_)) return nullptr;
    functionFormTaken_ = true;
    return form;
}

}  // namespace tuvak::inline interp::body_compiler_parts
