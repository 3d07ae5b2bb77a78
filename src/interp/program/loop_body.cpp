#include "interp/program/loop_body.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include "interp/program/run_loop.h"
#include "interp/syntax/prepared_form.h"
#include "runtime/run_state.h"
#include "screen/attention.h"

namespace tuvak::inline interp {
namespace {

constexpr Keyword kIf = keywordNamed(".if");
/// A body that fails to compile this often is left to run line by line.
constexpr int kMaxCompileFailures = 4;
/// So often is a body compiled again for a branch that has run for the first time.
constexpr int kMaxRefreshes = 8;

std::atomic<std::uint64_t> lastSerial{0};

[[nodiscard]] bool isBlank(char character) { return character == ' ' || character == '\t'; }

/// The assumptions of a valid form hold for as long as the shape of the variables stays: isValid() has then noted it.
[[nodiscard]] bool lasts(const PreparedForm& form, const Variables& variables) {
    return form.checkedShape == variables.shape();
}

[[nodiscard]] bool lowerTest(const PreparedForm& form, StepBuilder& builder, const Variables& variables,
                             TestSteps& steps) {
    if (lasts(form, variables) && static_cast<const TestNode&>(*form.root).lower(builder, steps)) return true;
    steps = {};
    return false;
}

/// "x=x+y" stores what "x+=y" does, and is run as that update, which counts in the shortest way.
void takeAsUpdate(ActionSteps& steps) {
    using Code = NumberStep::Code;
    const std::vector<NumberStep>& chain = steps.value.steps;
    if (steps.code != ActionSteps::Code::Assign || steps.field || steps.targets.size() != 1 || steps.value.lone ||
        chain.size() != 2 || chain[0].code != Code::Start || chain[0].operand != steps.targets.front() ||
        chain[1].code != Code::Add) {
        return;
    }
    steps.code = ActionSteps::Code::Update;
    steps.operation = Operator::Add;
    steps.value.lone = chain[1].operand;
    steps.value.steps.clear();
    steps.counts = true;
}

[[nodiscard]] bool lowerAction(const PreparedForm& form, StepBuilder& builder, const Variables& variables,
                               ActionSteps& steps) {
    if (lasts(form, variables) && static_cast<const ActionNode&>(*form.root).lower(builder, steps)) {
        takeAsUpdate(steps);
        return true;
    }
    steps = {};
    return false;
}

/// A line as runWithoutLoading would run it. Where the steps know nothing of it, the line runs from its kept forms, or
/// failing that, in the ordinary way.
StepLine compileLine(ProgramLine& line, StepBuilder& builder, Variables& variables, bool ifBranches,
                     CompiledLoop::Origin& origin, bool mayRefresh) {
    StepLine compiled;
    // The reader has work to do for it: a directive, an inclusion, or the first part of a continued line.
    if (line.kind == ProgramLine::Kind::Preprocessed) {
        origin.ordinary = true;
        return compiled;
    }
    if (PreparedForm* form = line.forms.loneAssignment()) {
        builder.allowLoads();
        if (form->isValid(variables)) compiled.actionKnown = lowerAction(*form, builder, variables, compiled.action);
        std::vector<FieldLoad> loads = builder.takeLoads();
        // The run loop reads and stores the fields, where an error names the line.
        if (compiled.actionKnown) compiled.action.loads = std::move(loads);
        origin.touchesFields = compiled.action.touchesFields();
        if (origin.touchesFields) compiled.actionKnown = false;
        return compiled;
    }
    origin.ordinary = true;
    if (!ifBranches || !line.keywordKnown || line.kind != ProgramLine::Kind::Statement || line.keyword != kIf)
        return compiled;
    const PreparedForm* condition = keptOneLineCondition(line, variables);
    if (!condition) return compiled;
    origin.ordinary = false;
    compiled.conditional = true;
    compiled.conditionKnown = lowerTest(*condition, builder, variables, compiled.condition);
    const std::size_t branchStart = line.branchWords->position;
    if (PreparedForm* branch = findSelfContainedForm(&line.forms, branchStart, Grammar::Assignment, variables);
        branch && onlyBlanksFrom(line.text, branch->end)) {
        compiled.actionKnown = lowerAction(*branch, builder, variables, compiled.action);
        if (compiled.action.field) {
            compiled.actionKnown = false;
            compiled.action = {};
        }
    } else {
        origin.refreshes = mayRefresh && !findPreparedForm(&line.forms, branchStart, Grammar::Assignment);
    }
    return compiled;
}

std::unique_ptr<CompiledLoop> compile(InterpreterContext& context, ProgramText& text, const Loop& loop,
                                      std::size_t endIndex, bool ifBranches, bool mayRefresh) {
    Variables& variables = context.variables;
    auto body = std::make_unique<CompiledLoop>();
    body->text = &text;
    body->first = loop.body.next;
    body->end = endIndex;
    body->headForms = loop.forms;
    body->conditionStart = loop.conditionStart;
    body->shape = variables.shape();
    body->switchesSeen = settingsChanges();
    body->switches = syntaxSwitches();
    body->numbers = StepSettings::current();
    body->serial = lastSerial.fetch_add(1, std::memory_order_relaxed) + 1;

    StepBuilder builder(variables, body->numbers, body->constants);
    const PreparedForm* head = findSelfContainedForm(loop.forms, loop.conditionStart, Grammar::Condition, variables);
    if (!head || !lowerTest(*head, builder, variables, body->condition)) return nullptr;
    for (std::size_t index = loop.body.next; index < endIndex; ++index) {
        ProgramLine& line = text[index];
        if (line.kind == ProgramLine::Kind::Ignored) continue;
        CompiledLoop::Origin origin{.index = index};
        body->lines.push_back(compileLine(line, builder, variables, ifBranches, origin, mayRefresh));
        body->origins.push_back(origin);
    }
    return body;
}

/// Whether it was compiled from this loop, whatever has changed since.
[[nodiscard]] bool compiledFrom(const CompiledLoop& body, const Loop& loop, std::size_t endIndex) {
    return body.text == loop.body.text.get() && body.first == loop.body.next && body.end == endIndex &&
           body.headForms == loop.forms && body.conditionStart == loop.conditionStart;
}

[[nodiscard]] bool compiledFor(const CompiledLoop& body, const Loop& loop, std::size_t endIndex,
                               const Variables& variables) {
    return !body.stale && compiledFrom(body, loop, endIndex) && body.shape == variables.shape() &&
           body.switches == syntaxSwitches() && body.numbers == StepSettings::current();
}

}  // namespace

bool onlyBlanksFrom(std::string_view text, std::size_t position) {
    return position >= text.size() ||
           std::all_of(text.begin() + static_cast<std::ptrdiff_t>(position), text.end(), isBlank);
}

bool onlyBlanksBetween(std::string_view text, std::size_t start, std::size_t end) {
    return start <= end && end <= text.size() && onlyBlanksFrom(text.substr(0, end), start);
}

PreparedForm* keptOneLineCondition(ProgramLine& line, Variables& variables) {
    PreparedForm* condition = findSelfContainedForm(&line.forms, line.arguments, Grammar::Condition, variables);
    const std::optional<ProgramLine::BranchWords>& words = line.branchWords;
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

bool CompiledLoop::holds(const InterpreterContext& context) const {
    if (attentionNeeded() || stale) return false;
    const Variables& variables = context.variables;
    if (variables.shape() != shape || variables.watcher || variables.assignsGlobals ||
        context.flow->statementsAreTimed || aborted()) {
        return false;
    }
    return settingsChanges() == switchesSeen || switchesHold();
}

bool CompiledLoop::switchesHold() const {
    // Counted before they are read: a change made meanwhile is looked at the next time.
    const std::uint64_t changes = settingsChanges();
    const Settings& current = settings();
    if (current.run.trace || syntaxSwitches(current.language) != switches || !(StepSettings::of(current) == numbers))
        return false;
    switchesSeen = changes;
    return true;
}

CompiledLoop* keptCompiledLoop(InterpreterContext& context, std::size_t endIndex) {
    FlowState& flow = *context.flow;
    const ProgramCursor& cursor = flow.cursor;
    if (flow.loops.empty() || !cursor.text || endIndex >= cursor.text->size() || cursor.next > endIndex) return nullptr;
    const Loop& loop = flow.loops.back();
    if (loop.repeatsLine || loop.body.text != cursor.text || cursor.next < loop.body.next) return nullptr;
    CompiledLoop* body = (*cursor.text)[endIndex].compiledLoop.get();
    // holds() looks at all the rest.
    if (!body || !compiledFrom(*body, loop, endIndex) || !body->holds(context)) return nullptr;
    return body;
}

CompiledLoop* compiledLoop(InterpreterContext& context, ProgramLine& endLine, std::size_t endIndex, bool ifBranches) {
    FlowState& flow = *context.flow;
    if (flow.loops.empty() || !flow.cursor.text) return nullptr;
    const Loop& loop = flow.loops.back();
    CompiledLoop* body = endLine.compiledLoop.get();
    if (body && compiledFor(*body, loop, endIndex, context.variables)) return body;
    if (body && body->stale && endLine.loopRefreshes < kMaxRefreshes) ++endLine.loopRefreshes;
    if (endLine.loopCompileFailures >= kMaxCompileFailures) return nullptr;
    const bool mayRefresh = endLine.loopRefreshes < kMaxRefreshes;
    endLine.compiledLoop = compile(context, *flow.cursor.text, loop, endIndex, ifBranches, mayRefresh);
    if (!endLine.compiledLoop) ++endLine.loopCompileFailures;
    return endLine.compiledLoop.get();
}

}  // namespace tuvak::inline interp
