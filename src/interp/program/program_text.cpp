/*
 * Splits a program into lines that know their kind, keyword and offsets, and finds the label that
 * a jump means. Building a ProgramText makes its lines first; then one Survey pass over them fills
 * the label table, the scope numbers, the quoted marks and the first fault. findRunLabel() later
 * chooses among labels of one name by the scope of the jumping line and the names defined at that
 * moment. The line lookups at the end tell by address which text a set of kept forms belongs to.
 */
#include "interp/program/program_text.h"

#include <algorithm>

#include "interp/program/comments.h"
#include "interp/program/line_syntax.h"
#include "interp/scanner.h"
#include "runtime/letters.h"

namespace tuvak::inline interp {
namespace {

// Names that agree in their first 30 characters are one label. The table is filled and searched
// with names cut to this length, so both sides must keep using it.
constexpr std::size_t kSignificantLabelLength = 30;
constexpr Keyword kEndCall = keywordNamed(".end_call");

std::string labelKey(std::string_view name) { return std::string(name.substr(0, kSignificantLabelLength)); }

[[nodiscard]] bool needsPreprocessing(std::string_view text) {
    const std::string_view statement = withoutLeadingBlanks(text);
    return parseDirective(text) || statement.starts_with("##") || startsWithNoCase(statement, "/i,") ||
           text.ends_with(kContinuationMark) || text.find(kCommentOpening) != std::string_view::npos;
}

// The cast keeps letters above 127 from being negative and so passing for control characters.
[[nodiscard]] bool isIgnored(std::string_view statement) {
    return statement.empty() || static_cast<unsigned char>(statement[0]) < ' ' || statement.starts_with(".;") ||
           statement.starts_with("+++") || statement.starts_with("---") || statement.starts_with("#!");
}

/// Reads "(a, b, c)" into the label.
void readParameters(std::string_view list, Label& label) {
    // "(a, b)" has its ")" at 5, so the 4 characters "a, b" are read as two parameters. "()"
    // leaves an empty list, which is no fault.
    const std::size_t end = list.find(')');
    if (end == std::string_view::npos) {
        label.fault = Error::BadParameterList;
        return;
    }
    list = withoutLeadingBlanks(list.substr(1, end - 1));
    // The bound includes the size itself, so that "(a,)" yields a second, empty name and with it a
    // fault.
    for (std::size_t at = 0; !list.empty() && at <= list.size();) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        const std::string name = toLowerCz(withoutTrailingBlanks(withoutLeadingBlanks(list.substr(at, comma - at))));
        if (name.empty() || !startsIdentifier(static_cast<unsigned char>(name[0]))) {
            label.fault = Error::InvalidStatement;
        } else if (name.find_first_of(" \t;:=(") != std::string::npos) {
            label.fault = Error::BadParameterList;
        }
        label.parameters.push_back(name);
        at = comma + 1;
    }
}

}  // namespace

ProgramLine::ProgramLine(std::string lineText) : text(std::move(lineText)) {
    const std::optional<LabelHead> label = parseLabelHead(text);
    const std::string_view statement = label ? std::string_view(text).substr(label->end) : withoutLeadingBlanks(text);
    // The statement is the tail of the text: "   .end_do" has 10 characters and its statement 7,
    // so it starts at 3. Offsets, unlike views, stay right when the line is moved.
    start = static_cast<std::uint32_t>(text.size() - statement.size());

    const KeywordMatch match = matchKeyword(statement);
    keyword = match.keyword;
    arguments = start + static_cast<std::uint32_t>(match.end);
    // Only the first word matters: ".if('a' = 1)" has the known keyword ".if", while the quotes in
    // "a'b' = 1" may turn the word into another one.
    keywordKnown = statement.substr(0, statement.find_first_of(" (=;")).find('\'') == std::string_view::npos;

    // Tested before the preprocessing, so that a comment opening or continuation mark in such a
    // line has no effect.
    if (text.starts_with(".;")) {
        kind = Kind::Ignored;
    } else if (needsPreprocessing(text)) {
        kind = Kind::Preprocessed;
    } else if (label && label->subroutine) {
        kind = Kind::SubroutineHead;
    } else {
        kind = isIgnored(statement) ? Kind::Ignored : Kind::Statement;
    }
}

/// One pass over a text that finds its labels, its subroutines and its quoted blocks.
class ProgramText::Survey {
public:
    explicit Survey(ProgramText& text) : text_(text) {}

    void run() {
        while (next_ < text_.size()) {
            const std::size_t first = next_;
            const std::string line = logicalLine();
            const int scopeBefore = scope_;
            examine(line, first);
            // The line of ".end_call" has set scope_ to 0 but still belongs to its subroutine,
            // hence the earlier scope. Continuation lines and quoted lines passed by examine() get
            // the same number.
            std::fill(text_.scopes_.begin() + first, text_.scopes_.begin() + next_, scope_ ? scope_ : scopeBefore);
        }
        if (scope_ != 0) noteFault(Error::MissingEndCall, headOfScope_);
    }

private:
    bool readLine(std::string& line) {
        if (next_ == text_.size()) return false;
        line = text_[next_++].text;
        return true;
    }

    std::string logicalLine() {
        const bool preprocessed = text_[next_].kind == ProgramLine::Kind::Preprocessed;
        std::string line;
        readLine(line);
        if (!preprocessed) return line;
        std::string more;
        // Comments go first, since one may hide the continuation mark, and again after each joined
        // line, which may bring its own. Stripping can itself read further lines. Only the copy
        // changes, not the stored text.
        while (stripLineComments(line, [this](std::string& next) { return readLine(next); }) &&
               line.ends_with(kContinuationMark) && readLine(more)) {
            line.replace(line.size() - kContinuationMark.size(), kContinuationMark.size(), more);
        }
        return line;
    }

    void examine(std::string_view line, std::size_t index) {
        if (const std::optional<Directive> directive = parseDirective(line)) return follow(*directive);
        if (const std::optional<LabelHead> head = parseLabelHead(line)) {
            addLabel(*head, line, index);
            line.remove_prefix(head->end);
        }
        const KeywordMatch match = matchKeyword(line);
        if (match.keyword == kEndCall) scope_ = 0;
        const RawBlock block = rawBlockAfter(match.keyword, line.substr(match.end));
        if (block == RawBlock::Data || block == RawBlock::Macro) passQuotedLines(block);
    }

    void follow(const Directive& directive) {
        using enum Directive::Kind;
        if (directive.opens()) {
            const bool testsName = directive.kind == IfDefined || directive.kind == IfNotDefined;
            // Under "#ifdef x" the guard is {x, true}, and "#else" turns it into {x, false}.
            // Labels copy the guards when they are added, so later changes do not reach them.
            guards_.push_back({testsName ? toLowerCz(directive.argument) : "", directive.kind == IfDefined});
        } else if (!guards_.empty() && directive.kind == Else) {
            guards_.back().defined = !guards_.back().defined;
        } else if (!guards_.empty()) {
            guards_.pop_back();
        }
    }

    void addLabel(const LabelHead& head, std::string_view line, std::size_t index) {
        if (head.subroutine) {
            // Numbers begin at 1 and are not reused, so 0 is left for lines outside subroutines.
            scope_ = ++scopeCount_;
            headOfScope_ = index;
        }
        Label label{
            .line = index, .scope = scope_, .alone = head.alone, .subroutine = head.subroutine, .guards = guards_};
        if (head.subroutine) {
            readParameters(line.substr(head.end), label);
            // The last line of the head, continuations included, so that the line behind it is the
            // first of the body.
            label.line = next_ - 1;
        }
        // It points into a vector that the insertion below may reallocate.
        text_.lastSubroutine_ = {};
        std::vector<Label>& namesakes = text_.labels_[labelKey(head.name)];
        const auto unconditional = [](const Label& other) {
            return other.alone && other.scope == 0 && other.guards.empty();
        };
        // Checked before the insertion, or the label would match itself. Labels in subroutines,
        // under directives or not alone may repeat; findRunLabel() then chooses.
        if (unconditional(label) && std::ranges::any_of(namesakes, unconditional)) {
            noteFault(Error::DuplicateLabel, index);
        }
        namesakes.push_back(std::move(label));
    }

    void passQuotedLines(RawBlock block) {
        std::size_t end = next_;
        while (end < text_.size() && !closesRawBlock(block, text_[end].text)) ++end;
        // Without a closing line nothing is quoted, and the lines are examined as usual.
        if (end == text_.size()) return;
        for (; next_ < end; ++next_) text_[next_].quoted = true;
    }

    void noteFault(Error error, std::size_t line) {
        if (!text_.fault_) text_.fault_ = Fault{error, line};
    }

    ProgramText& text_;
    std::size_t next_ = 0;
    int scope_ = 0;
    int scopeCount_ = 0;
    std::size_t headOfScope_ = 0;
    std::vector<Label::Guard> guards_;  ///< One with an empty name stands for "#if(", which cannot be foreseen.
};

ProgramText::ProgramText(std::string name, std::vector<std::string> lines, int firstLineNumber)
    : name_(std::move(name)), size_(lines.size()), scopes_(lines.size()), firstLineNumber_(firstLineNumber) {
    lines_.reserve(lines.size());
    for (std::string& line : lines) lines_.emplace_back(std::move(line));
    Survey(*this).run();
}

// Answers from the last search only: false for an existing procedure until findRunLabel() has
// found it, and again once another has taken its place.
bool ProgramText::findsProcedureByName(std::string_view name) const {
    return lastSubroutine_.label && lastSubroutine_.name == name.substr(0, kSignificantLabelLength);
}

bool ProgramText::labelsUnguarded(std::string_view name) const {
    const auto namesakes = labels_.find(name.substr(0, kSignificantLabelLength));
    return namesakes != labels_.end() &&
           std::ranges::all_of(namesakes->second, [](const Label& label) { return label.guards.empty(); });
}

const Label* ProgramText::findRunLabel(std::string_view name, std::size_t from, LabelReach reach,
                                       const DefinedNames& defined) const {
    const std::string_view key = name.substr(0, kSignificantLabelLength);
    // A procedure is found by its name alone, where no directive guards it: the last one found is asked for again.
    const bool bySubroutineName = reach == LabelReach::Subroutines;
    // `defined` can be passed over here because only names without any guarded label are kept.
    if (bySubroutineName && lastSubroutine_.label && lastSubroutine_.name == key) return lastSubroutine_.label;
    const auto namesakes = labels_.find(key);
    if (namesakes == labels_.end()) return nullptr;
    const int scope = from < scopes_.size() ? scopes_[from] : 0;

    // Among the labels in reach, the lowest rank wins; among equals, the first.
    enum Rank { OwnAlone, OwnAhead, OwnBehind, Outside, Subroutine, OutOfReach };
    const auto rankOf = [&](const Label& label) {
        const auto holds = [&](const Label::Guard& guard) {
            return guard.name.empty() || defined.contains(guard.name) == guard.defined;
        };
        if (!std::ranges::all_of(label.guards, holds)) return OutOfReach;
        if (reach == LabelReach::Subroutines) return label.subroutine ? Subroutine : OutOfReach;
        if (label.scope == scope) return label.alone ? OwnAlone : label.line > from ? OwnAhead : OwnBehind;
        // From inside a subroutine, ".goto" sees nothing else; from outside, it goes on to the
        // heads of subroutines.
        if (scope != 0 && reach == LabelReach::Scope) return OutOfReach;
        return label.scope == 0 ? Outside : label.subroutine ? Subroutine : OutOfReach;
    };
    // An entry is made only together with its first label, so the list is not empty.
    const Label& best = *std::ranges::min_element(namesakes->second, {}, rankOf);
    const Label* found = rankOf(best) == OutOfReach ? nullptr : &best;
    if (bySubroutineName && found &&
        std::ranges::all_of(namesakes->second, [](const Label& label) { return label.guards.empty(); })) {
        lastSubroutine_ = {std::string(key), found};
    }
    return found;
}

ProgramLine::Branch& ProgramLine::keptBranch(std::size_t branchStart, std::string_view branchText) {
    for (Branch& branch : branches) {
        if (branch.start == branchStart && branch.text == branchText) return branch;
    }
    // Adding to a forward list moves no other branch, so pointers to their forms stay valid.
    return branches.emplace_front(Branch{branchStart, std::string(branchText), {}});
}

const ProgramLine::Branch* ProgramLine::findBranch(std::size_t branchStart, std::string_view branchText) const {
    for (const Branch& branch : branches) {
        if (branch.start == branchStart && branch.text == branchText) return &branch;
    }
    return nullptr;
}

std::optional<std::size_t> ProgramLine::textStartOf(const PreparedForms* keptForms) const {
    if (!keptForms) return std::nullopt;
    if (keptForms == &forms) return 0;
    for (const Branch& branch : branches) {
        if (keptForms == &branch.forms) return branch.start;
    }
    return std::nullopt;
}

// Null means that the forms belong to another line; an empty slot means that no search has been
// kept yet.
std::optional<FoundBraces>* ProgramLine::foundBracesOf(const PreparedForms* keptForms) {
    if (!keptForms) return nullptr;
    if (keptForms == &forms) return &foundBraces;
    for (Branch& branch : branches) {
        if (keptForms == &branch.forms) return &branch.braces;
    }
    return nullptr;
}

}  // namespace tuvak::inline interp
