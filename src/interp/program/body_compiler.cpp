#include "interp/program/body_compiler.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include "interp/program/blocks.h"
#include "interp/program/body_compiler_parts.h"
#include "interp/program/braces.h"
#include "interp/program/line_syntax.h"
#include "interp/program/program_reader.h"
#include "interp/program/run_loop.h"
#include "interp/registries.h"
#include "interp/syntax/nodes.h"
#include "interp/syntax/prepared_form.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "screen/attention.h"

namespace tuvak::inline interp {
namespace {

using body_compiler_parts::BodyCompiler;
using body_compiler_parts::isStatement;

constexpr Keyword kIf = keywordNamed(".if");
constexpr Keyword kIfNot = keywordNamed(".ifnot");
constexpr Keyword kIfTrue = keywordNamed(".ift");
constexpr Keyword kIfFalse = keywordNamed(".iff");
constexpr Keyword kIfDefined = keywordNamed(".ifdf");
constexpr Keyword kIfUndefined = keywordNamed(".ifndf");
constexpr Keyword kIfNoThreads = keywordNamed(".ifnth");
constexpr Keyword kIncrement = keywordNamed(".inc");
constexpr Keyword kDecrement = keywordNamed(".dec");
constexpr Keyword kBegin = keywordNamed(".begin");
constexpr Keyword kElse = keywordNamed(".else");
constexpr Keyword kEnd = keywordNamed(".end");
constexpr Keyword kGoto = keywordNamed(".goto");
constexpr Keyword kContinue = keywordNamed(".continue");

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

/// The test turned round: true where it was false.
void invert(TestSteps& steps) {
    if (steps.other && steps.other->flag) {
        steps.other->flagTruths ^= OtherTest::kFlagYes | OtherTest::kFlagNo | OtherTest::kFlagUnset;
    } else if (steps.apart) {
        steps.inverted = !steps.inverted;
    } else {
        steps.truths ^= 0b111;
    }
}

/// "x=x+y" stores what "x+=y" does, and is run as that update, which counts in the shortest way.
void takeAsUpdate(ActionSteps& steps) {
    using Code = NumberStep::Code;
    const std::vector<NumberStep>& chain = steps.value.steps;
    if (steps.code != ActionSteps::Code::Assign || steps.field() || steps.targets.size() != 1 || steps.value.lone ||
        steps.value.hasPlaces() || chain.size() != 2 || chain[0].code != Code::Start ||
        chain[0].operand != steps.targets.front() || chain[1].code != Code::Add) {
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

/// Behind the parenthesis that closes the condition of a line that has not run yet, where the text alone tells it:
/// no substitution, no quote and no brace inside it.
[[nodiscard]] std::optional<std::size_t> conditionEndOfText(std::string_view text, std::size_t arguments) {
    std::size_t at = text.find_first_not_of(" \t", arguments);
    if (at == std::string_view::npos || text[at] != '(') return std::nullopt;
    for (int depth = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '\'' || c == '"' || c == '{' || c == '}' || isQuote(static_cast<unsigned char>(c)))
            return std::nullopt;
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) return at + 1;
    }
    return std::nullopt;
}

/// A line as a keyword statement that stands alone on it, but for blanks.
[[nodiscard]] bool isBare(const ProgramLine& line, Keyword keyword) {
    return isStatement(line, keyword) && onlyBlanksFrom(line.text, line.arguments);
}

}  // namespace

namespace body_compiler_parts {

/// The lines from `from` up to `to`, within so many blocks; false where blocks cannot be compiled.
bool BodyCompiler::compileRange(std::size_t from, std::size_t to, int depth) {
    for (std::size_t index = from; index < to; ++index) {
        ProgramLine* source = branch_ ? &(*branch_)[index - branchHead_] : &text_[index];
        // A line with a comment behind its statement runs as the reader keeps it, without the comment.
        const bool joined = !branch_ && withoutComment(*source);
        ProgramLine& line = joined ? *source->joined : *source;
        const std::size_t emitted = body_.origins.size();
        if (line.kind == ProgramLine::Kind::Ignored || isRemark(line)) continue;
        if (withBlocks_ && mayOpenOrCloseBlock(line) && !(branch_ && opensNoBlock(line))) {
            const std::optional<std::size_t> behind = compileBlock(line, index, to, depth);
            if (!behind) return false;
            index = *behind - 1;
        } else if (!compileLineElse(line, index, depth) && !compileBraces(line, index, depth) &&
                   !compileJoined(line, index, depth)) {
            compileOneLine(line, index, depth);
        }
        if (!joined) continue;
        body_.joinsComments = true;
        for (std::size_t at = emitted; at < body_.origins.size(); ++at) {
            if (body_.origins[at].index == index) body_.origins[at].joined = true;
        }
    }
    return true;
}

/// Whether the line is one whose comments the reader strips, kept without them, as it is under the usual rules.
bool BodyCompiler::withoutComment(const ProgramLine& line) const {
    return line.kind == ProgramLine::Kind::Preprocessed && line.joined && line.joinedCount == 1 && !language_.comment &&
           !language_.textComment;
}

/// A line that is a step of its own, or none.
void BodyCompiler::compileOneLine(ProgramLine& line, std::size_t index, int depth) {
    if (!branch_ && (inlineRoutine(line, index, depth) || inlineCall(line, index, depth))) return;
    CompiledLoop::Origin origin{.index = index, .depth = depth};
    // The steps of a function note the count of its arguments in $strlen before the line reads anything, so a line
    // that reads a system variable calls it in the ordinary way.
    if (!branch_ && routines_ && line.text.find('$') == std::string::npos) {
        compileWithFunction(line, origin);
    } else {
        body_.lines.push_back(compileLine(line, origin));
    }
    if (!branch_ && (isStatement(line, kCall) || isStatement(line, kGosub)))
        origin.special = CompiledLoop::Origin::Special::Call;
    // An assignment in a branch that has not run yet has no forms: once it has, the body is compiled again.
    if (origin.ordinary && !line.forms.first() && line.kind == ProgramLine::Kind::Statement &&
        !isStatementGroup(line.keyword.group)) {
        origin.refreshes = mayRefresh_;
    }
    if (continuesLoop(line, body_.lines.back())) {
        // The steps go on at the head. Where they cannot tell the condition, the ordinary run takes the line up.
        body_.lines.back().acts = false;
        origin.refreshes = false;
        origin.ordinary = true;
        continueSteps_.push_back(body_.lines.size() - 1);
    }
    body_.origins.push_back(origin);
}

/// Makes each ".continue" go on at the head, behind the last line.
void BodyCompiler::finish() {
    for (const std::size_t at : continueSteps_) {
        body_.lines[at].advance = static_cast<std::uint32_t>(body_.lines.size() - at);
    }
}

/// The statements of a line from `start` on, as the line repeats them: assignments, `.inc` and `.dec` joined by
/// ";", the last of which may be a one-line condition, or such a condition alone. Each is a step, and the
/// ordinary run takes the line up from the statement whose steps cannot run. False where the rest holds anything
/// else.
bool BodyCompiler::compileRest(ProgramLine& line, std::size_t index, std::size_t start) {
    if (line.kind != ProgramLine::Kind::Statement) return false;
    std::size_t rest = std::string_view::npos;
    const std::vector<JoinedPart> parts = joinedAssignments(line.forms, line.text, start, &rest, true);
    if (parts.empty() && rest == std::string_view::npos) return false;
    for (const JoinedPart& part : parts) {
        StepLine step;
        lowerJoined(*part.form, step);
        emit(step, CompiledLoop::Origin{.index = index, .ordinary = true, .resumeAt = part.start});
    }
    if (rest == std::string_view::npos) return true;
    // The condition that ends the line, with ".else" or braces or neither; the ordinary run takes the line up
    // from it where its steps cannot run.
    const std::size_t first = body_.lines.size();
    if (compileLineElse(line, index, 0, rest) || compileBraces(line, index, 0, rest)) {
        // What would take the whole line up takes it up from the condition; a branch keeps its own place.
        for (std::size_t at = first; at < body_.origins.size(); ++at) {
            if (body_.origins[at].resumeAt == std::string_view::npos) body_.origins[at].resumeAt = rest;
        }
        return true;
    }
    CompiledLoop::Origin lastOrigin{.index = index, .ordinary = true, .resumeAt = rest};
    std::optional<StepLine> last = lastCondition(line, rest, lastOrigin);
    if (!last && ifBranches_) last = furtherCondition(line, rest, lastOrigin);
    if (!last) return false;
    emit(*last, lastOrigin);
    return true;
}

/// A condition of any kind that the steps test, at `from`, whose statement is the rest of the line.
std::optional<StepLine> BodyCompiler::lastCondition(const ProgramLine& line, std::size_t from,
                                                    CompiledLoop::Origin& origin) {
    std::optional<ConditionHead> head = conditionAt(line, from);
    if (!head) return std::nullopt;
    const std::string_view text = line.text;
    const std::size_t statement = text.find_first_not_of(" \t", head->end);
    if (statement == std::string_view::npos || text[statement] == '{') return std::nullopt;
    for (std::size_t at = statement; at < text.size(); ++at) {
        if (startsWithNoCase(text.substr(at), kElseWord)) return std::nullopt;
    }
    StepLine step{.conditional = true, .conditionKnown = head->known};
    if (head->known) step.condition = std::move(head->test);
    origin.refreshes = !head->known && head->refreshes;
    lowerBranch(line.forms, text, statement, step, origin);
    return step;
}

/// Whether the keyword is that of a condition that the steps may test.
bool BodyCompiler::isPlainCondition(Keyword keyword) const {
    return (keyword == kIf && ifBranches_) || (keyword == kIfNot && ifNots_) ||
           (flagTests_ && (keyword == kIfTrue || keyword == kIfFalse)) ||
           (definedTests_ && (keyword == kIfDefined || keyword == kIfUndefined));
}

bool BodyCompiler::isConditionLine(const ProgramLine& line) {
    return line.kind == ProgramLine::Kind::Statement && line.keywordKnown;
}

/// The condition of the statement `keyword`, whose arguments begin at `arguments` of `text`, from the forms kept
/// for that text. Nothing where the statement is no plain condition, or its form is not kept or no longer holds.
std::optional<BodyCompiler::ConditionHead> BodyCompiler::conditionHead(const PreparedForms& forms,
                                                                       std::string_view text, Keyword keyword,
                                                                       std::size_t arguments) {
    if (!isPlainCondition(keyword)) return std::nullopt;
    ConditionHead head;
    if (keyword == kIf || keyword == kIfNot) {
        const PreparedForm* condition = findSelfContainedForm(&forms, arguments, Grammar::Condition, variables_);
        if (!condition) condition = formWithFunction(forms, arguments, Grammar::Condition);
        if (!condition) return std::nullopt;
        head.end = condition->end;
        head.plainIf = keyword == kIf;
        head.known = lowerTest(*condition, builder_, variables_, head.test);
    } else {
        // The name of a flag, or of any variable, read as the statement reads it.
        const bool flags = keyword == kIfTrue || keyword == kIfFalse;
        const std::size_t start = text.find_first_not_of(" \t", arguments);
        const PreparedForm* form = start == std::string_view::npos
                                       ? nullptr
                                       : findPreparedForm(&forms, start, flags ? Grammar::Place : Grammar::Name);
        if (!form || !form->isValid(variables_) || !lasts(*form, variables_)) return std::nullopt;
        const auto& place = static_cast<const Place&>(*form->root);
        if (!place.symbol || !place.isPlainName()) return std::nullopt;
        head.end = form->end;
        head.known = flags ? lowerFlagTest(*place.symbol, head.test) : lowerDefinedTest(*place.symbol, head.test);
    }
    if (head.known && keyword != kIf && keyword != kIfTrue && keyword != kIfDefined) invert(head.test);
    return head;
}

std::optional<BodyCompiler::ConditionHead> BodyCompiler::conditionHead(const ProgramLine& line) {
    if (!isConditionLine(line)) return std::nullopt;
    return conditionHead(line.forms, line.text, line.keyword, line.arguments);
}

/// The condition of the statement at `from` of the line, as conditionHead() finds that of the line.
std::optional<BodyCompiler::ConditionHead> BodyCompiler::conditionAt(const ProgramLine& line, std::size_t from) {
    const std::string_view text = line.text;
    const KeywordMatch match = matchKeyword(text.substr(from));
    if (!match) return std::nullopt;
    const std::size_t arguments = text.find_first_not_of(" \t", from + match.end);
    if (arguments == std::string_view::npos) return std::nullopt;
    return conditionHead(line.forms, text, match.keyword, arguments);
}

/// A flag that reading the name finds where it lies, "y" true and "n" false; the line tells any other state, as
/// an error.
bool BodyCompiler::lowerFlagTest(Symbol& symbol, TestSteps& test) {
    const Variable* variable = variables_.findVariable(symbol);
    if (!variable || variable != symbol.innermost || variable->kind != VariableKind::Flag || variable->computed)
        return false;
    test = {.other = OtherTest{.flag = &variable->flag,
                               .flagTruths = OtherTest::kFlagYes,
                               .flagKnown = OtherTest::kFlagYes | OtherTest::kFlagNo},
            .apart = true};
    return true;
}

/// Whether the name has a value. While the variables keep their shape, the same variable of the same kind answers,
/// so only a flag's state is looked at.
bool BodyCompiler::lowerDefinedTest(Symbol& symbol, TestSteps& test) {
    const Variable* variable = variables_.findVariable(symbol);
    if (!variable || variable != symbol.innermost || variable->computed) return false;
    if (variable->kind == VariableKind::Flag) {
        test = {.other = OtherTest{.flag = &variable->flag,
                                   .flagTruths = OtherTest::kFlagYes | OtherTest::kFlagNo,
                                   .flagKnown = OtherTest::kFlagYes | OtherTest::kFlagNo | OtherTest::kFlagUnset},
                .apart = true};
    } else {
        // Zero equals zero.
        const NumericValue* zero = builder_.constant(NumericValue(0, 0));
        test = TestSteps::ofLones(zero, zero, 0b010);
    }
    return true;
}

/// The condition of a one-line condition without ".else", as the run before has found it; its statement begins
/// at the position of the line's branch words.
std::optional<BodyCompiler::ConditionHead> BodyCompiler::oneLineHead(ProgramLine& line) {
    std::optional<ConditionHead> head = isNoThreadsTest(line) ? noThreadsHead(line) : conditionHead(line);
    const std::optional<ProgramLine::BranchWords>& words = line.branchWords;
    if (!head || !words || words->elseFirst || words->ifFirst || words->otherwise != std::string::npos ||
        !onlyBlanksBetween(line.text, head->end, words->position)) {
        return std::nullopt;
    }
    return head;
}

bool BodyCompiler::isNoThreadsTest(const ProgramLine& line) const {
    return noThreadTests_ && isConditionLine(line) && line.keyword == kIfNoThreads;
}

/// ".ifnth", whose condition is that of ".if" and holds only while no script of threads is being written, which
/// the steps ask at each test. It is taken only on one line without ".else": while a script is written, the
/// whole line is passed over.
std::optional<BodyCompiler::ConditionHead> BodyCompiler::noThreadsHead(const ProgramLine& line) {
    if (!ifBranches_) return std::nullopt;
    std::optional<ConditionHead> head = conditionHead(line.forms, line.text, kIf, line.arguments);
    if (!head) return std::nullopt;
    head->plainIf = false;
    if (head->known) {
        TestSteps joined{.apart = true, .partKinds = TestSteps::kGuardedByThreads};
        joined.parts.resize(2);
        joined.parts[0].test = {.other = OtherTest{.whileNoThreads = true, .scriptInUse = runHooks().threadScriptInUse},
                                .apart = true};
        joined.parts[1].test = std::move(head->test);
        head->test = std::move(joined);
    }
    return head;
}

/// A line as runWithoutLoading would run it. Where the steps know nothing of it, the line runs from its kept
/// forms, or failing that, in the ordinary way.
StepLine BodyCompiler::compileLine(ProgramLine& line, CompiledLoop::Origin& origin) {
    StepLine compiled;
    // The reader has work to do for it: a directive, an inclusion, or the first part of a continued line.
    if (line.kind == ProgramLine::Kind::Preprocessed) {
        origin.ordinary = true;
        return compiled;
    }
    if (PreparedForm* form = line.forms.loneAssignment()) {
        builder_.allowLoads();
        if (form->isValid(variables_)) compiled.actionKnown = lowerAction(*form, builder_, variables_, compiled.action);
        std::vector<FieldLoad> loads = builder_.takeLoads();
        // The run loop reads and stores the fields, where an error names the line.
        if (compiled.actionKnown) compiled.action.loads = std::move(loads);
        if (compiled.action.touchesFields()) {
            origin.special = CompiledLoop::Origin::Special::Fields;
            compiled.actionKnown = false;
        }
        return compiled;
    }
    origin.ordinary = true;
    if (line.kind == ProgramLine::Kind::Statement && line.keywordKnown && !isStatementGroup(line.keyword.group)) {
        if (PreparedForm* form = formWithFunction(line.forms, line.start, Grammar::Assignment);
            form && form->opensLine && onlyBlanksFrom(line.text, form->end)) {
            compiled.actionKnown = lowerAction(*form, builder_, variables_, compiled.action);
            if (compiled.action.touchesFields()) compiled = {};
            return compiled;
        }
    }
    if (line.kind == ProgramLine::Kind::Statement && line.keywordKnown &&
        (line.keyword == kIncrement || line.keyword == kDecrement)) {
        lowerBranch(line.forms, line.text, line.start, compiled, origin);
        return compiled;
    }
    std::optional<ConditionHead> head = oneLineHead(line);
    if (!head) return compiled;
    // The ordinary run takes up any other condition than ".if" as it stands, where the steps cannot run it.
    origin.ordinary = !head->plainIf;
    compiled.conditional = true;
    compiled.conditionKnown = head->known;
    compiled.condition = std::move(head->test);
    lowerBranch(line.forms, line.text, line.branchWords->position, compiled, origin);
    return compiled;
}

/// The kept form of an assignment, or of the argument of ".inc" or ".dec", that stands at `start` of the text
/// that `forms` were kept for, calls nothing and reaches the end of the text; null otherwise. `known` tells
/// whether any form of it is kept.
PreparedForm* BodyCompiler::keptAction(const PreparedForms& forms, std::string_view text, std::size_t start,
                                       bool& known) {
    known = findPreparedForm(&forms, start, Grammar::Assignment) != nullptr;
    if (PreparedForm* form = findSelfContainedForm(&forms, start, Grammar::Assignment, variables_))
        return onlyBlanksFrom(text, form->end) ? form : nullptr;
    const KeywordMatch match = known || !increments_ ? KeywordMatch{} : matchKeyword(text.substr(start));
    if (match.keyword != kIncrement && match.keyword != kDecrement) return nullptr;
    const Grammar grammar = match.keyword == kIncrement ? Grammar::Increment : Grammar::Decrement;
    const std::size_t arguments = text.find_first_not_of(" \t", start + match.end);
    known = findPreparedForm(&forms, arguments, grammar) != nullptr;
    PreparedForm* form = findSelfContainedForm(&forms, arguments, grammar, variables_);
    return form && onlyBlanksFrom(text, form->end) ? form : nullptr;
}

/// The kept form of the argument of `.inc` or `.dec` at `start` of the text, where it calls nothing; null
/// otherwise. What stands behind it is the caller's to look at.
PreparedForm* BodyCompiler::keptUpdate(const PreparedForms& forms, std::string_view text, std::size_t start) {
    if (!increments_) return nullptr;
    const KeywordMatch match = matchKeyword(text.substr(start));
    if (match.keyword != kIncrement && match.keyword != kDecrement) return nullptr;
    const Grammar grammar = match.keyword == kIncrement ? Grammar::Increment : Grammar::Decrement;
    const std::size_t arguments = text.find_first_not_of(" \t", start + match.end);
    return arguments == std::string_view::npos ? nullptr
                                               : findSelfContainedForm(&forms, arguments, grammar, variables_);
}

/// ".continue" alone, or as the statement of a one-line condition, which the steps run where `step` came from.
bool BodyCompiler::continuesLoop(const ProgramLine& line, const StepLine& step) const {
    if (!continues_ || line.kind != ProgramLine::Kind::Statement || !line.keywordKnown) return false;
    if (line.keyword == kContinue) return !step.conditional && onlyBlanksFrom(line.text, line.arguments);
    if (!step.conditional || step.actionKnown || !isPlainCondition(line.keyword) || !line.branchWords) return false;
    const std::string_view branch = std::string_view(line.text).substr(line.branchWords->position);
    const KeywordMatch match = matchKeyword(branch);
    return match.keyword == kContinue && onlyBlanksFrom(branch, match.end) &&
           branch.find('\'') == std::string_view::npos;
}

/// A line that does nothing: a remark behind "!".
bool BodyCompiler::isRemark(const ProgramLine& line) {
    const std::string_view text = std::string_view(line.text).substr(line.start);
    return line.kind == ProgramLine::Kind::Statement && line.keywordKnown && !isStatementGroup(line.keyword.group) &&
           text.starts_with('!') && !text.starts_with("!.") && !text.starts_with("!'");
}

/// Where the ordinary run may enter or leave a block, or cannot be told from the kept line.
bool BodyCompiler::mayOpenOrCloseBlock(const ProgramLine& line) const {
    if (line.kind == ProgramLine::Kind::Preprocessed) return true;
    if (line.kind != ProgramLine::Kind::Statement) return false;
    if (!line.keywordKnown) return true;
    if (isOneOf(line.keyword, {".begin", ".else", ".end"})) return true;
    // Braces, and a condition that may take a block with it.
    const char first = line.start < line.text.size() ? line.text[line.start] : '\0';
    return first == '{' || first == '}' || line.keyword == kIf ||
           isOneOf(line.keyword, {".ifnot", ".ift", ".iff", ".ifdf", ".ifndf"});
}

/// Whether the statement behind a condition that ends at `end` keeps to its line: no block word, no further
/// condition (which may take a block with it), and braces only where they close on the line.
bool BodyCompiler::takesNoBlock(std::string_view text, std::size_t end) {
    const std::size_t statement = text.find_first_not_of(" \t", end);
    if (statement == std::string_view::npos) return false;
    if (text[statement] == '{') return oneLineBraces(text, statement).has_value();
    const std::string_view rest = text.substr(statement);
    const KeywordMatch match = matchKeyword(rest);
    return !startsWithNoCase(rest, ".if") && !(match && isOneOf(match.keyword, {".begin", ".else", ".end"}));
}

/// The step that opens a block: its test passes over the steps of the branch where the condition does not hold.
StepLine BodyCompiler::blockTest(const std::optional<ConditionHead>& condition) {
    StepLine test{.conditional = true, .acts = false};
    test.conditionKnown = condition && condition->known;
    if (test.conditionKnown) test.condition = condition->test;
    return test;
}

void BodyCompiler::emit(const StepLine& step, const CompiledLoop::Origin& origin) {
    body_.lines.push_back(step);
    body_.origins.push_back(origin);
}

/// ".if(condition)" alone, ".begin" alone on the next statement line, and the lines of the block up to its ".end",
/// with an ".else" alone between: the index behind the ".end". Nothing where it is anything else, or an `.if` of
/// a one-line form, which is compiled here as such.
std::optional<std::size_t> BodyCompiler::compileBlock(ProgramLine& head, std::size_t index, std::size_t to, int depth) {
    if (!isConditionLine(head) || !isPlainCondition(head.keyword)) return std::nullopt;
    const std::optional<ConditionHead> condition = conditionHead(head);
    // An ".if" that has not run yet opens a block or braces over lines all the same: its test is left to the
    // ordinary run, and the body is compiled again once it has run.
    const std::optional<std::size_t> conditionEnd = condition ? std::optional(condition->end)
                                                    : head.keyword == kIf
                                                        ? conditionEndOfText(head.text, head.arguments)
                                                        : std::nullopt;
    if (!conditionEnd) return std::nullopt;
    if (condition && compileBraces(head, index, depth)) return index + 1;
    if (const std::optional<BracedLines> braced = bracedLines(head, *conditionEnd, index, to))
        return compileBracedLines(head, condition, index, *braced, depth);
    if (!condition) {
        if (!onlyBlanksFrom(head.text, *conditionEnd)) {
            // A one-line form that has not run yet: the ordinary run takes it, and the body is compiled again
            // once it has run.
            if (!takesNoBlock(head.text, *conditionEnd)) return std::nullopt;
            compileOneLine(head, index, depth);
            body_.origins.back().refreshes = mayRefresh_;
            return index + 1;
        }
    } else if (!onlyBlanksFrom(head.text, condition->end)) {
        // A one-line form, whose branch is no block word and takes no block with it.
        if (!head.branchWords || head.branchWords->ifFirst) return std::nullopt;
        if (!compileLineElse(head, index, depth) && !oneLineHead(head)) return std::nullopt;
        if (body_.origins.empty() || body_.origins.back().index != index) compileOneLine(head, index, depth);
        return index + 1;
    }
    std::size_t begin = index + 1;
    while (begin < to && text_[begin].kind == ProgramLine::Kind::Ignored) ++begin;
    if (begin >= to || !isBare(text_[begin], kBegin)) return std::nullopt;
    std::optional<std::size_t> otherwise;
    std::optional<std::size_t> end;
    int nested = 0;
    for (std::size_t at = begin + 1; at < to && !end; ++at) {
        const ProgramLine& line = text_[at];
        if (line.quoted || line.kind == ProgramLine::Kind::Ignored) continue;
        if (line.kind == ProgramLine::Kind::Preprocessed ||
            (line.kind == ProgramLine::Kind::Statement && !line.keywordKnown)) {
            return std::nullopt;
        }
        if (line.keyword == kBegin) ++nested;
        if (line.keyword == kEnd && nested-- == 0) end = at;
        if (line.keyword == kElse && nested == 0 && !otherwise) otherwise = at;
    }
    if (!end || !isBare(text_[*end], kEnd) || (otherwise && !isBare(text_[*otherwise], kElse))) return std::nullopt;

    const std::size_t opening = body_.lines.size();
    emit(blockTest(condition),
         {.index = index, .refreshes = !condition && mayRefresh_, .ordinary = true, .depth = depth});
    if (!compileRange(begin + 1, otherwise.value_or(*end), depth + 1)) return std::nullopt;
    // Where the condition does not hold, the steps go on behind the branch, or behind its end.
    std::size_t passed = body_.lines.size();
    if (otherwise) {
        const std::size_t jump = body_.lines.size();
        emit({.acts = false}, {.index = *otherwise, .ordinary = true, .depth = depth + 1});
        passed = body_.lines.size();
        if (!compileRange(*otherwise + 1, *end, depth + 1)) return std::nullopt;
        body_.lines[jump].advance = static_cast<std::uint32_t>(body_.lines.size() - jump);
    }
    body_.lines[opening].advanceIfFalse = static_cast<std::uint32_t>(passed - opening);
    return *end + 1;
}

/// An assignment, lowered where it is kept, calls nothing and stores no field; else left to the ordinary run.
void BodyCompiler::lowerBranch(const PreparedForms& forms, std::string_view text, std::size_t start, StepLine& step,
                               CompiledLoop::Origin& origin) {
    bool known = false;
    PreparedForm* form = keptAction(forms, text, start, known);
    if (!form) {
        origin.refreshes = mayRefresh_ && !known;
        return;
    }
    step.actionKnown = lowerAction(*form, builder_, variables_, step.action);
    if (step.action.touchesFields()) {
        step.actionKnown = false;
        step.action = {};
    }
}

/// ".if(condition) statement .else statement", as two steps: the first, where its condition holds, runs its
/// statement and passes over the second. Behind ".else" may stand further conditions with their statements, each
/// a step that passes over the rest, with or without a last ".else". Any condition of the steps may stand for
/// ".if". The ordinary run takes up the line from its start, where one of them cannot run.
bool BodyCompiler::compileLineElse(ProgramLine& line, std::size_t index, int depth, std::size_t from) {
    const bool whole = from == std::string_view::npos;
    if (!isConditionLine(line) || line.text.find('{', whole ? 0 : from) != std::string::npos) return false;
    std::optional<ConditionHead> head = whole ? conditionHead(line) : conditionAt(line, from);
    if (!head) return false;
    const std::string_view text = line.text;
    const std::size_t first = body_.lines.size();
    const auto giveUp = [&] {
        body_.lines.resize(first);
        body_.origins.resize(first);
        return false;
    };
    std::vector<std::size_t> chosen;
    for (;;) {
        const std::size_t statement = text.find_first_not_of(" \t", head->end);
        if (statement == std::string_view::npos) return giveUp();
        const ProgramLine::BranchWords words = branchWordsAt(text.substr(statement), statement);
        if (words.elseFirst || words.ifFirst ||
            (words.condition != std::string::npos && words.condition < words.otherwise)) {
            return giveUp();
        }
        StepLine step{.conditional = true, .conditionKnown = head->known};
        if (head->known) step.condition = std::move(head->test);
        CompiledLoop::Origin origin{
            .index = index, .refreshes = !head->known && head->refreshes, .ordinary = true, .depth = depth};
        if (words.otherwise == std::string::npos) {
            // The last condition, whose statement is the rest of the line.
            if (chosen.empty()) return giveUp();
            lowerBranch(line.forms, text, statement, step, origin);
            emit(step, origin);
            break;
        }
        // Its statement is cut from the line in front of ".else", and keeps its own forms.
        const auto branch = std::ranges::find(line.branches, statement, &ProgramLine::Branch::start);
        if (branch != line.branches.end()) {
            lowerBranch(branch->forms, branch->text, 0, step, origin);
        } else {
            origin.refreshes = mayRefresh_;
        }
        chosen.push_back(body_.lines.size());
        emit(step, origin);
        const std::size_t elseStatement = text.find_first_not_of(" \t", statement + words.otherwise + kElseWordLength);
        if (elseStatement == std::string_view::npos) return giveUp();
        if (words.condition == std::string::npos || statement + words.condition != elseStatement) {
            StepLine otherwise;
            CompiledLoop::Origin second{.index = index, .ordinary = true, .depth = depth};
            lowerBranch(line.forms, text, elseStatement, otherwise, second);
            emit(otherwise, second);
            break;
        }
        head = furtherHead(line, elseStatement);
        if (!head) return giveUp();
    }
    for (const std::size_t at : chosen) body_.lines[at].advance = static_cast<std::uint32_t>(body_.lines.size() - at);
    return true;
}

/// The condition of the statement behind ".else" at `start`. One that has not run yet, of ".if" or ".ifnot", is
/// told by its text, with its test left to the ordinary run.
std::optional<BodyCompiler::ConditionHead> BodyCompiler::furtherHead(const ProgramLine& line, std::size_t start) {
    const std::string_view text = line.text;
    const KeywordMatch match = matchKeyword(text.substr(start));
    if (!match || !isPlainCondition(match.keyword)) return std::nullopt;
    const std::size_t arguments = start + match.end;
    if (std::optional<ConditionHead> head = conditionHead(line.forms, text, match.keyword, arguments)) return head;
    if (match.keyword != kIf && match.keyword != kIfNot) return std::nullopt;
    const std::optional<std::size_t> end = conditionEndOfText(text, arguments);
    if (!end || findPreparedForm(&line.forms, arguments, Grammar::Condition)) return std::nullopt;
    return ConditionHead{.end = *end, .refreshes = mayRefresh_};
}

/// The ".if(condition) statement" behind ".else" at `start`, with no ".else" of its own; nothing if not so.
std::optional<StepLine> BodyCompiler::furtherCondition(const ProgramLine& line, std::size_t start,
                                                       CompiledLoop::Origin& origin) {
    const std::string_view text = line.text;
    const KeywordMatch match = matchKeyword(text.substr(start));
    if (match.keyword != kIf) return std::nullopt;
    const std::size_t arguments = start + match.end;
    const std::optional<std::size_t> end = conditionEndOfText(text, arguments);
    if (!end) return std::nullopt;
    for (std::size_t at = *end; at < text.size(); ++at) {
        if (startsWithNoCase(text.substr(at), kElseWord)) return std::nullopt;
    }
    const std::size_t statement = text.find_first_not_of(" \t", *end);
    if (statement == std::string_view::npos) return std::nullopt;
    StepLine step{.conditional = true};
    PreparedForm* condition = findSelfContainedForm(&line.forms, arguments, Grammar::Condition, variables_);
    if (condition && onlyBlanksBetween(text, *end, condition->end)) {
        step.conditionKnown = lowerTest(*condition, builder_, variables_, step.condition);
    } else {
        origin.refreshes = mayRefresh_ && !condition;
    }
    lowerBranch(line.forms, line.text, statement, step, origin);
    return step;
}

void BodyCompiler::lowerJoined(const PreparedForm& form, StepLine& step) {
    step.actionKnown = lowerAction(form, builder_, variables_, step.action);
    if (step.action.touchesFields()) {
        step.actionKnown = false;
        step.action = {};
    }
}

/// Assignments joined by ";" right behind each of them in `text` from `start` on, with their forms, and with
/// `withUpdates` `.inc` and `.dec` among them; where the text holds anything else, those up to it, and `rest` is
/// where it begins.
std::vector<BodyCompiler::JoinedPart> BodyCompiler::joinedAssignments(const PreparedForms& forms, std::string_view text,
                                                                      std::size_t start, std::size_t* rest,
                                                                      bool withUpdates) {
    std::vector<JoinedPart> parts;
    if (rest) *rest = std::string_view::npos;
    while (start < text.size()) {
        PreparedForm* form = findSelfContainedForm(&forms, start, Grammar::Assignment, variables_);
        if (!form && withUpdates) form = keptUpdate(forms, text, start);
        if (!form) {
            if (rest) *rest = start;
            return rest ? parts : std::vector<JoinedPart>{};
        }
        parts.push_back({form, start});
        const std::size_t end = form->end;
        if (onlyBlanksFrom(text, end)) break;
        std::size_t next = 0;
        if (end < text.size() && text[end] == ';' && end > start && !isBlank(text[end - 1])) {
            next = end + 1;
        } else if (end > start + 1 && text[end - 1] == ';' && !isBlank(text[end - 2])) {
            next = end;
        } else {
            return {};
        }
        start = text.find_first_not_of(" \t", next);
        if (start == std::string_view::npos) break;
    }
    return parts;
}

/// Assignments joined by ";" right behind each of them, each a step; the ordinary run takes the line up from the
/// statement whose steps cannot run.
bool BodyCompiler::compileJoined(ProgramLine& line, std::size_t index, int depth) {
    if (line.kind != ProgramLine::Kind::Statement || line.forms.loneAssignment()) return false;
    std::size_t rest = std::string_view::npos;
    const std::vector<JoinedPart> parts = joinedAssignments(line.forms, line.text, line.start, &rest);
    // The last may be a one-line condition.
    std::optional<StepLine> last;
    CompiledLoop::Origin lastOrigin{.index = index, .ordinary = true, .depth = depth, .resumeAt = rest};
    if (rest != std::string_view::npos) {
        if (!ifBranches_ || parts.empty()) return false;
        last = furtherCondition(line, rest, lastOrigin);
        if (!last) return false;
    }
    if (parts.size() + (last ? 1 : 0) < 2) return false;
    for (const JoinedPart& part : parts) {
        StepLine step;
        CompiledLoop::Origin origin{.index = index, .ordinary = true, .depth = depth};
        if (part.start != line.start) origin.resumeAt = part.start;
        lowerJoined(*part.form, step);
        emit(step, origin);
    }
    if (last) emit(*last, lastOrigin);
    return true;
}

}  // namespace body_compiler_parts

namespace {

/// Whether the steps only go on elsewhere from the line, as from ".else" and the end of a branch.
[[nodiscard]] bool onlyGoesOn(const StepLine& line) {
    return !line.conditional && !line.actionKnown && !line.acts && !line.action.text() && line.advance > 0;
}

/// A count of lines on from `from`, taken past the lines that only go on elsewhere, which the steps then need not
/// visit: they stop at none of them.
[[nodiscard]] std::uint32_t pastJumps(std::span<const StepLine> lines, std::size_t from, std::uint32_t advance) {
    std::size_t at = from + advance;
    for (std::size_t jumps = 0; at < lines.size() && onlyGoesOn(lines[at]) && jumps < lines.size(); ++jumps) {
        at += lines[at].advance;
    }
    return static_cast<std::uint32_t>(at - from);
}

}  // namespace

std::unique_ptr<CompiledLoop> compileBody(InterpreterContext& context, const BodySource& source,
                                          const PlainStatements& plain, bool mayRefresh, bool withBlocks) {
    Variables& variables = context.variables;
    auto body = std::make_unique<CompiledLoop>();
    body->text = &source.text;
    body->first = source.first;
    body->end = source.end;
    body->headForms = source.headForms;
    body->conditionStart = source.conditionStart;
    body->shape = variables.shape();
    body->switchesSeen = settingsChanges();
    body->switches = syntaxSwitches();
    body->numbers = StepSettings::of(context.settings());
    body->serial = lastSerial.fetch_add(1, std::memory_order_relaxed) + 1;
    body->blocks = withBlocks;

    StepBuilder builder(variables, body->numbers, context.settings().language, body->constants);
    if (source.repeatsAlways) {
        // Zero equals zero.
        const NumericValue* zero = builder.constant(NumericValue(0, 0));
        body->condition = TestSteps::ofLones(zero, zero, 0b010);
    } else {
        const PreparedForm* head =
            findSelfContainedForm(source.headForms, source.conditionStart, Grammar::Condition, variables);
        if (!head || !lowerTest(*head, builder, variables, body->condition)) return nullptr;
    }
    // Behind a ".continue" the ordinary run reads on to the end of the loop, which must have nothing to do for it.
    bool continues = source.continues;
    for (std::size_t at = source.first; continues && at < source.end; ++at) {
        continues = source.text[at].kind != ProgramLine::Kind::Preprocessed;
    }
    BodyCompiler compiler(source.text, context.flow->cursor, builder, variables, *body, plain, continues, mayRefresh,
                          withBlocks, context.settings().language, source.inlinesRoutines ? &context : nullptr,
                          source.inlinesNestedCalls ? &context : nullptr);
    if (source.restStart != std::string_view::npos) {
        if (!compiler.compileRest(source.text[source.first], source.first, source.restStart)) return nullptr;
    } else if (!compiler.compileRange(source.first, source.end, 0)) {
        return withBlocks ? compileBody(context, source, plain, mayRefresh, false) : nullptr;
    }
    compiler.finish();
    for (StepLine& line : body->lines) {
        if (line.action.text()) line.actionKnown = line.acts = false;
    }
    for (std::size_t at = 0; at < body->lines.size(); ++at) {
        StepLine& line = body->lines[at];
        line.advance = pastJumps(body->lines, at, line.advance);
        if (line.conditional) line.advanceIfFalse = pastJumps(body->lines, at, line.advanceIfFalse);
    }
    return body;
}

}  // namespace tuvak::inline interp
