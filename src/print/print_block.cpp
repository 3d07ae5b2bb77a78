/*
 * Turns one typed answer into a tree of print steps and later walks that tree for a record.
 * BlockCompiler reads by recursive descent: `steps` gathers a run and reports which word closed
 * it, `step` chooses between a format, a counting part and a selection, and `selection` comes back
 * to both for its two cases. These methods share the cursor and three depth counters, which decide
 * whether a line end closes the answer and where an ".else" belongs. Errors travel through
 * `aborted()`, so the loops ask it before going on.
 */
#include "print/print_block.h"

#include <algorithm>

#include "interp/dialogue.h"
#include "print/print_template.h"
#include "runtime/coded_text.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "tables/query/fields/answer_cursor.h"

namespace tuvak::inline print {
namespace {

// A ".se(" nested deeper than this is refused as a faulty line, which bounds the recursion of
// `step` and `selection`.
constexpr int kDeepestSelection = 100;
constexpr int kCorrectionPrompt = 94;

/// What ended a run of steps.
enum class Closer { Nothing, Else, End, EndPrint, Parenthesis };

class BlockCompiler {
public:
    BlockCompiler(ArgumentScanner& arguments, const FieldScope& scope, FormatContext& context)
        : cursor_(arguments), scope_(scope), context_(context) {}

    // Without an opening bracket or word the answer is the rest of this line. "$" or an empty line
    // gives an empty block, which is not the same as the nullopt of an error.
    std::optional<PrintBlock> compile() {
        PrintBlock block;
        cursor_.skipBlanks();
        if (cursor_.accept('(')) {
            expect(steps(block), Closer::Parenthesis);
        } else if (acceptAny({".begin_print", ".bpr"})) {
            expect(steps(block), Closer::EndPrint);
        } else if (!cursor_.accept('$')) {
            while (!aborted() && skipWithinLine()) step(block);
        }
        if (aborted()) return std::nullopt;
        cursor_.finishAnswer();
        return block;
    }

private:
    bool acceptAny(std::initializer_list<std::string_view> words) {
        return std::ranges::any_of(words, [&](std::string_view word) { return cursor_.accept(word); });
    }
    bool atAny(std::initializer_list<std::string_view> words) const {
        return std::ranges::any_of(words, [&](std::string_view word) { return cursor_.at(word); });
    }
    bool atCounting() const { return atAny({".co(", ".count(", ".pco(", ".bco", ".bpco", ".begin_count"}); }

    /// Steps over blanks and ";". False at the end of the line.
    bool skipWithinLine() {
        // `readTemplateLines` has already left the line, so what the cursor sees now belongs to
        // the next one and must not be read as a continuation.
        if (lineEndPassed_) return false;
        while (cursor_.atOneOf(" ;")) cursor_.advance();
        return !cursor_.atLineEnd();
    }

    /// The same over line ends. False when the answers have run out.
    bool skipOverLines() {
        lineEndPassed_ = false;
        while (!skipWithinLine()) {
            if (!cursor_.skipToContent()) return false;
        }
        return true;
    }

    /// The next line belongs to the block only between its brackets; otherwise it is the next answer.
    bool skipWithinBlock() { return brackets_ > 0 ? skipOverLines() : skipWithinLine(); }

    // A stray ".else" or ".end" has an error of its own; a wrong bracket or answers that ran out
    // give the general one. After an abort no second error is raised.
    static void expect(Closer found, Closer wanted) {
        if (found == wanted || aborted()) return;
        rejectAnswer(found == Closer::Else || found == Closer::End ? Error::MisplacedElse : Error::BadPrintBlockLine);
    }

    Closer steps(PrintBlock& block) {
        const ScopedValue inside(brackets_, brackets_ + 1);
        while (!aborted() && skipOverLines()) {
            if (cursor_.accept(')')) return Closer::Parenthesis;
            // Must come before ".end", with which this word begins.
            if (acceptAny({".end_print", ".epr"})) return Closer::EndPrint;
            if (cursor_.accept(".else")) return Closer::Else;
            if (cursor_.accept(".end")) return Closer::End;
            step(block);
        }
        return Closer::Nothing;
    }

    void step(PrintBlock& block) {
        if (atPrintFormat(cursor_.arguments())) {
            if (auto format = readFormat()) block.push_back({std::move(*format)});
        } else if (atCounting()) {
            if (auto program = compileItemProgram(cursor_.arguments(), scope_)) block.push_back({std::move(*program)});
        } else if (atAny({".se(", ".select("}) && selections_ < kDeepestSelection) {
            selection(block);
        } else {
            rejectAnswer(atAny({".else", ".end"}) ? Error::MisplacedElse : Error::BadPrintBlockLine);
        }
    }

    /// Who types a faulty format gives just that one again, and keeps the rest of the block.
    std::optional<PrintFormat> readFormat() {
        auto format = printFormatCommands(cursor_.arguments(), scope_, context_);
        while (!format && mustAskAgain()) {
            showQuestion(kCorrectionPrompt);
            if (cursor_.arguments().beginLine() > 0)
                format = printFormatCommands(cursor_.arguments(), scope_, context_);
        }
        if (!format) return std::nullopt;

        const std::vector<std::string> lines = readTemplateLines();
        if (lines.empty()) return format;
        if (auto placed = layOutByTemplate(std::move(*format), lines, context_.fieldMark)) return placed;
        const auto hasMark = [&](const std::string& line) { return line.find(context_.fieldMark) != line.npos; };
        // Lines with a field mark count as a template that does not fit its format; without one
        // they are lines that belong to no step.
        return rejectAnswer(std::ranges::any_of(lines, hasMark) ? Error::SelectionMarksDiffer
                                                                : Error::BadPrintBlockLine);
    }

    /// Between brackets: the lines under a format up to the next word of the block, but for empty ones at the end.
    std::vector<std::string> readTemplateLines() {
        std::vector<std::string> lines;
        // Whatever still stands on the format's own line is the next step, so a template can begin
        // only on the line below.
        if (brackets_ == 0 || skipWithinLine()) return lines;
        lineEndPassed_ = true;
        while (cursor_.nextLine() && !atBlockWord()) expandCodeTags(lines.emplace_back(cursor_.rest()));
        while (!lines.empty() && trim(lines.back()).empty()) lines.pop_back();
        return lines;
    }

    // A dot counts only with a letter behind it, so a template line may begin with ".5".
    bool atBlockWord() const {
        const std::string_view rest = cursor_.rest();
        const std::size_t start = rest.find_first_not_of(" \t;");
        const char first = cursor_.peek(start);
        return first == ')' || (first == '.' && isLetter(cursor_.peek(start + 1)));
    }

    void selection(PrintBlock& block) {
        const ScopedValue deeper(selections_, selections_ + 1);
        auto condition = evalSelectCondition(cursor_.arguments(), scope_);
        if (!condition) return;
        GuardedSteps guarded{.condition = std::move(*condition)};
        // The guarded step may stand on the following line, even outside brackets.
        skipOverLines();
        const bool hasThen = cursor_.accept(".then") && skipOverLines();
        // ".begin_count" also starts with ".begin", so counting parts are ruled out first.
        if (!atCounting() && cursor_.accept(".begin")) {
            group(guarded);
        } else {
            singleSteps(guarded, hasThen);
        }
        block.push_back({std::move(guarded)});
    }

    void group(GuardedSteps& guarded) {
        const ScopedValue inside(groups_, groups_ + 1);
        Closer closer = steps(guarded.whenMet);
        if (closer == Closer::Else) closer = steps(guarded.otherwise);
        expect(closer, Closer::End);
    }

    /// One step, or a counting part and a format; behind ".then" a further format is the one for the other case.
    void singleSteps(GuardedSteps& guarded, bool hasThen) {
        const bool counts = atCounting();
        step(guarded.whenMet);
        if (counts && !aborted() && skipWithinLine() && atPrintFormat(cursor_.arguments())) step(guarded.whenMet);
        if (aborted()) return;
        // On the same line ".else" goes to the innermost selection, even inside a group.
        if (skipWithinLine() && cursor_.accept(".else")) {
            skipOverLines();
            step(guarded.otherwise);
        } else if (!skipWithinBlock()) {
            return;
        } else if (hasThen && atPrintFormat(cursor_.arguments())) {
            step(guarded.otherwise);
        } else if (groups_ == 0 && cursor_.accept(".else")) {
            // Inside a group these words are left for `group`. Outside one, an ".else" on a later
            // line opens a run that needs its ".end".
            expect(steps(guarded.otherwise), Closer::End);
        } else if (groups_ == 0 && !cursor_.at(".end_")) {
            // A lone ".end" is optional here, but ".end_print" must stay for the enclosing
            // `steps`.
            cursor_.accept(".end");
        }
    }

    AnswerCursor cursor_;
    const FieldScope& scope_;
    FormatContext& context_;
    // Depth of `steps` calls, groups included; above 0 line ends are crossed.
    int brackets_ = 0;
    int groups_ = 0;
    int selections_ = 0;
    /// The search for template lines has already moved to the line of the next step.
    bool lineEndPassed_ = false;
};

}  // namespace

std::optional<PrintBlock> scanPrintBlock(ArgumentScanner& arguments, const FieldScope& scope, FormatContext& context) {
    return BlockCompiler(arguments, scope, context).compile();
}

// The context lives for this one block, so open tags and separators do not carry over to the next.
std::optional<PrintBlock> scanPrintBlock(ArgumentScanner& arguments, const FieldScope& scope) {
    FormatContext context;
    return scanPrintBlock(arguments, scope, context);
}

void walkFieldConditionList(OutputLine& line, const PrintBlock& block, Record& record) {
    for (const PrintStep& step : block) {
        if (aborted()) return;
        if (const auto* format = std::get_if<PrintFormat>(&step.action)) {
            forEachField(line, *format, record);
        } else if (const auto* program = std::get_if<ItemProgram>(&step.action)) {
            leaveToRunState(runItemProgram(*program, record));
        } else {
            const auto& guarded = std::get<GuardedSteps>(step.action);
            // Evaluated when the walk gets here, so it sees what earlier counting parts did to the
            // record.
            const bool met = evalRecordConditions(RecordView(record), guarded.condition);
            walkFieldConditionList(line, met ? guarded.whenMet : guarded.otherwise, record);
        }
    }
}

}  // namespace tuvak::inline print
