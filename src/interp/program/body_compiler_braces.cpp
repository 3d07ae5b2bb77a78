#include "interp/program/body_compiler_parts.h"

#include <algorithm>

#include "interp/program/braces.h"
#include "interp/program/line_syntax.h"
#include "runtime/letters.h"

namespace tuvak::inline interp::body_compiler_parts {

/// The line of the "}" that closes a branch opened on the line `first`; nothing where a line between may do more
/// than compute and store, or the brace has anything but blanks or " .else {" behind it. Between may stand
/// further branches in braces, over lines or on one line.
std::optional<std::size_t> BodyCompiler::bracedEnd(std::size_t first, std::size_t to) const {
    int depth = 0;
    for (std::size_t at = first + 1; at < to; ++at) {
        const ProgramLine& line = text_[at];
        if (line.kind == ProgramLine::Kind::Preprocessed || line.quoted || line.text.find(';') != std::string::npos) {
            return std::nullopt;
        }
        const std::string_view text = withoutLeadingBlanks(line.text);
        if (text.starts_with('}')) {
            if (depth == 0) return at;
            // The end of a further branch, and perhaps the start of its ".else {".
            if (onlyBlanksFrom(text, 1)) {
                --depth;
            } else if (!elseBrace(text.substr(1))) {
                return std::nullopt;
            }
            continue;
        }
        const auto opening = std::ranges::count(text, '{');
        const auto closing = std::ranges::count(text, '}');
        if (opening == closing + 1 && withoutTrailingBlanks(text).ends_with('{')) {
            ++depth;
        } else if (opening != closing || (opening > 0 && !oneLineBraces(line.text, line.text.find('{')))) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

/// Where ".else {" stands in the text with only blanks behind it: the position of its brace.
std::optional<std::size_t> BodyCompiler::elseBrace(std::string_view text) {
    const std::string_view rest = withoutLeadingBlanks(text);
    if (!startsWithNoCase(rest, kElseWord)) return std::nullopt;
    const std::size_t brace = text.find_first_not_of(" \t", text.size() - rest.size() + kElseWord.size());
    if (brace == std::string_view::npos || text[brace] != '{' || !onlyBlanksFrom(text, brace + 1)) return std::nullopt;
    return brace;
}

/// ".if(condition) {" with its branch on the lines below, up to a "}" alone on its line, and a branch behind
/// ".else {" on that line or the next one, or none: where the branches stand. They hold only assignments and
/// one-line conditions. Nothing where it is not so.
std::optional<BodyCompiler::BracedLines> BodyCompiler::bracedLines(const ProgramLine& head, std::size_t conditionEnd,
                                                                   std::size_t index, std::size_t to) const {
    const std::size_t open = head.text.find_first_not_of(" \t", conditionEnd);
    if (open == std::string::npos || head.text[open] != '{' || !onlyBlanksFrom(head.text, open + 1))
        return std::nullopt;
    const std::optional<std::size_t> closing = bracedEnd(index, to);
    if (!closing || *closing + 1 >= text_.size()) return std::nullopt;
    BracedLines found{.chosen = {index, open, *closing}};
    const std::string& closingText = text_[*closing].text;
    const std::size_t behindBrace = closingText.find('}') + 1;
    std::optional<std::size_t> otherwise;
    if (!onlyBlanksFrom(closingText, behindBrace)) {
        const std::optional<std::size_t> brace = elseBrace(std::string_view(closingText).substr(behindBrace));
        if (!brace) return std::nullopt;
        found.otherwise = {.first = *closing, .open = behindBrace + *brace};
    } else {
        // The reader of the branch looks for ".else" on the next line, which must not ask it to do more.
        const ProgramLine& next = text_[*closing + 1];
        if (next.kind == ProgramLine::Kind::Preprocessed) return std::nullopt;
        if (startsWithNoCase(withoutLeadingBlanks(next.text), kElseWord)) {
            const std::optional<std::size_t> brace = elseBrace(next.text);
            if (!brace) return std::nullopt;
            found.otherwise = {.first = *closing + 1, .open = *brace};
        }
    }
    if (found.otherwise) {
        const std::optional<std::size_t> end = bracedEnd(found.otherwise->first, to);
        if (!end || !onlyBlanksFrom(withoutLeadingBlanks(text_[*end].text), 1)) return std::nullopt;
        found.otherwise->closing = *end;
    }
    return found;
}

/// Whether a line of a branch over lines opens or closes no block. One that has not run yet is known by its text.
bool BodyCompiler::opensNoBlock(ProgramLine& line) {
    if (line.kind != ProgramLine::Kind::Statement) return true;
    if (!line.keywordKnown) {
        return line.text.find('\'') == std::string::npos && !matchKeyword(withoutLeadingBlanks(line.text));
    }
    return !mayOpenOrCloseBlock(line) || oneLineHead(line);
}

/// The text of a branch in braces over lines as the ordinary run reads it, kept with the condition's line.
std::shared_ptr<ProgramText> BodyCompiler::branchText(ProgramLine& head, const BracedLines::Branch& place, bool truth) {
    std::vector<std::string> lines{text_[place.first].text.substr(place.open + 1)};
    for (std::size_t at = place.first + 1; at < place.closing; ++at) lines.push_back(bracedLine(text_[at].text));
    const std::string& last = text_[place.closing].text;
    lines.push_back(last.substr(0, last.find('}')));
    ProgramCursor here = cursor_;
    here.next = place.first + 1;
    const ProgramCursor& named = here.named();
    return keptBracedText(head, truth, named.text ? named.text->name() : "", std::move(lines), named.lineNumber());
}

/// The lines of a branch in braces over lines, from the lines of its text.
bool BodyCompiler::compileBranch(const std::shared_ptr<ProgramText>& branch, const BracedLines::Branch& place,
                                 std::size_t behind, int depth) {
    const std::size_t from = body_.origins.size();
    const std::shared_ptr<ProgramText> around = std::exchange(branch_, branch);
    const std::size_t aroundHead = std::exchange(branchHead_, place.first);
    const bool compiled = compileRange(place.first + 1, place.closing, depth);
    branch_ = around;
    branchHead_ = aroundHead;
    for (std::size_t at = from; at < body_.origins.size(); ++at) {
        CompiledLoop::Origin& origin = body_.origins[at];
        if (origin.branch) {
            // A line of a branch within this one.
            if (!origin.around) origin.around = std::vector<CompiledLoop::Origin::Around>{};
            origin.around->insert(origin.around->begin(), {branch, behind});
            continue;
        }
        origin.branch = branch;
        origin.branchLine = origin.index - place.first;
        origin.behind = behind;
        // Only an assignment runs from its forms; a condition may leave its line for a statement, which the
        // ordinary run takes up within the branch.
        if (!(*branch)[origin.branchLine].forms.loneAssignment()) origin.ordinary = true;
    }
    return compiled;
}

/// The branches as the lines of a block with or without ".else": its test passes over the first where the
/// condition does not hold. Their lines are those of the texts that the ordinary run keeps with the condition's
/// line. The index behind the last brace.
std::optional<std::size_t> BodyCompiler::compileBracedLines(ProgramLine& head,
                                                            const std::optional<ConditionHead>& condition,
                                                            std::size_t index, const BracedLines& braced, int depth) {
    const std::shared_ptr<ProgramText> chosen = branchText(head, braced.chosen, true);
    const std::shared_ptr<ProgramText> otherwise =
        braced.otherwise ? branchText(head, *braced.otherwise, false) : nullptr;
    if (!chosen || (braced.otherwise && !otherwise)) return std::nullopt;

    const std::size_t opening = body_.lines.size();
    emit(blockTest(condition),
         {.index = index, .refreshes = !condition && mayRefresh_, .ordinary = true, .depth = depth});
    // Behind the closing brace in the text around the branches.
    const std::size_t behind = braced.behind() - (branch_ ? branchHead_ : 0);
    if (!compileBranch(chosen, braced.chosen, behind, depth)) return std::nullopt;
    std::size_t passed = body_.lines.size();
    if (otherwise) {
        const std::size_t jump = body_.lines.size();
        emit({.acts = false}, {.index = braced.otherwise->first, .ordinary = true, .depth = depth});
        passed = body_.lines.size();
        if (!compileBranch(otherwise, *braced.otherwise, behind, depth)) return std::nullopt;
        body_.lines[jump].advance = static_cast<std::uint32_t>(body_.lines.size() - jump);
    }
    body_.lines[opening].advanceIfFalse = static_cast<std::uint32_t>(passed - opening);
    return braced.behind();
}

/// ".if(condition) {statement}", with " .else {statement}" behind it or not, all on the line: as a branch behind
/// ".else", each statement from the forms that the ordinary run keeps for the text in its braces.
bool BodyCompiler::compileBraces(ProgramLine& line, std::size_t index, int depth, std::size_t from) {
    const std::optional<ConditionHead> condition =
        from == std::string_view::npos ? conditionHead(line) : conditionAt(line, from);
    if (!condition) return false;
    const std::size_t open = line.text.find_first_not_of(" \t", condition->end);
    const std::optional<OneLineBraces> braces =
        open == std::string::npos ? std::nullopt : oneLineBraces(line.text, open);
    if (!braces) return false;

    const auto wide = [&](const BracedText& place) {
        return joinedInBraces(line, place).size() > 1 || nestedBraces(line, place);
    };
    if (wide(braces->chosen) || (braces->otherwise && wide(*braces->otherwise))) {
        emitBracedChoice(line, condition, *braces, index, depth);
        return true;
    }
    StepLine chosen{.conditional = true, .advance = braces->otherwise ? 2U : 1U};
    chosen.conditionKnown = condition->known;
    if (condition->known) chosen.condition = condition->test;
    CompiledLoop::Origin first{.index = index, .ordinary = true, .depth = depth};
    lowerBraced(line, braces->chosen, chosen, first);
    emit(chosen, first);
    if (braces->otherwise) {
        StepLine otherwise;
        CompiledLoop::Origin second{.index = index, .ordinary = true, .depth = depth};
        lowerBraced(line, *braces->otherwise, otherwise, second);
        emit(otherwise, second);
    }
    return true;
}

/// A test that passes over the statements of the first branch, as a block does, and the second behind it. Each
/// branch may hold a further condition with braces of its own, to any depth; where a step of one cannot run, the
/// ordinary run takes the line up from its start, which only tests again what the steps have tested.
void BodyCompiler::emitBracedChoice(ProgramLine& line, const std::optional<ConditionHead>& condition,
                                    const OneLineBraces& braces, std::size_t index, int depth) {
    const std::size_t opening = body_.lines.size();
    emit(blockTest(condition), {.index = index, .ordinary = true, .depth = depth});
    emitBracedPart(line, braces.chosen, index, depth);
    std::size_t passed = body_.lines.size();
    if (braces.otherwise) {
        const std::size_t jump = body_.lines.size();
        emit({.acts = false}, {.index = index, .ordinary = true, .depth = depth});
        passed = body_.lines.size();
        emitBracedPart(line, *braces.otherwise, index, depth);
        body_.lines[jump].advance = static_cast<std::uint32_t>(body_.lines.size() - jump);
    }
    body_.lines[opening].advanceIfFalse = static_cast<std::uint32_t>(passed - opening);
}

void BodyCompiler::emitBracedPart(ProgramLine& line, const BracedText& place, std::size_t index, int depth) {
    if (const std::optional<NestedBraces> nested = nestedBraces(line, place)) {
        emitBracedChoice(line, nested->condition, nested->braces, index, depth);
    } else {
        emitBraced(line, place, index, depth);
    }
}

std::optional<BodyCompiler::NestedBraces> BodyCompiler::nestedBraces(const ProgramLine& line, const BracedText& place) {
    const std::string_view text = std::string_view(line.text).substr(place.start, place.length);
    const ProgramLine::Branch* branch = line.findBranch(place.start, text);
    const std::size_t statement = text.find_first_not_of(" \t");
    if (!branch || statement == std::string_view::npos) return std::nullopt;
    const KeywordMatch match = matchKeyword(text.substr(statement));
    if (!match || !isPlainCondition(match.keyword)) return std::nullopt;
    std::optional<ConditionHead> condition =
        conditionHead(branch->forms, branch->text, match.keyword, statement + match.end);
    if (!condition) return std::nullopt;
    const std::size_t open = text.find_first_not_of(" \t", condition->end);
    std::optional<OneLineBraces> braces = open == std::string_view::npos ? std::nullopt : oneLineBraces(text, open);
    if (!braces) return std::nullopt;
    braces->chosen.start += place.start;
    if (braces->otherwise) braces->otherwise->start += place.start;
    return NestedBraces{std::move(condition), *braces};
}

/// The assignments joined by ";" of a branch in braces on its line, as the ordinary run keeps them.
std::vector<BodyCompiler::JoinedPart> BodyCompiler::joinedInBraces(const ProgramLine& line, const BracedText& place) {
    const std::string_view text = std::string_view(line.text).substr(place.start, place.length);
    const ProgramLine::Branch* branch = line.findBranch(place.start, text);
    const std::size_t statement = text.find_first_not_of(" \t");
    if (!branch || statement == std::string_view::npos) return {};
    return joinedAssignments(branch->forms, branch->text, statement);
}

/// The statements of a branch in braces, each a step; the ordinary run takes the branch up from the one whose
/// steps cannot run.
void BodyCompiler::emitBraced(ProgramLine& line, const BracedText& place, std::size_t index, int depth) {
    const std::vector<JoinedPart> parts = joinedInBraces(line, place);
    if (parts.size() < 2) {
        StepLine step;
        CompiledLoop::Origin origin{.index = index, .ordinary = true, .depth = depth};
        lowerBraced(line, place, step, origin);
        emit(step, origin);
        return;
    }
    ProgramLine::Branch* branch =
        &line.keptBranch(place.start, std::string_view(line.text).substr(place.start, place.length));
    for (std::size_t at = 0; at < parts.size(); ++at) {
        StepLine step;
        CompiledLoop::Origin origin{.index = index, .ordinary = true, .depth = depth};
        if (at > 0) {
            origin.resumeAt = parts[at].start;
            origin.resumeBranch = branch;
        }
        lowerJoined(*parts[at].form, step);
        emit(step, origin);
    }
}

void BodyCompiler::lowerBraced(const ProgramLine& line, const BracedText& place, StepLine& step,
                               CompiledLoop::Origin& origin) {
    const std::string_view text = std::string_view(line.text).substr(place.start, place.length);
    const ProgramLine::Branch* branch = line.findBranch(place.start, text);
    const std::size_t statement = text.find_first_not_of(" \t");
    if (statement == std::string_view::npos) {
        // An empty branch does nothing.
        step.actionKnown = step.acts = false;
        return;
    }
    if (!branch) {
        origin.refreshes = mayRefresh_;
        return;
    }
    lowerBranch(branch->forms, branch->text, statement, step, origin);
}

}  // namespace tuvak::inline interp::body_compiler_parts
