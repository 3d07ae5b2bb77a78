#pragma once

// The compiler of a loop body as its files share it: body_compiler.cpp compiles the lines, the blocks, the ".else"
// chains and the statements joined by ";", body_compiler_braces.cpp the branches in braces, and
// body_compiler_inlining.cpp puts the steps of routines, procedures and functions in the place of their calls.

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "interp/keywords.h"
#include "interp/prepared_forms.h"
#include "interp/program/compiled_calls.h"
#include "interp/program/flow_state.h"
#include "interp/program/loop_body.h"
#include "interp/program/program_text.h"
#include "interp/syntax/prepared_form.h"
#include "interp/syntax/prepared_form_steps.h"
#include "interp/variables.h"
#include "runtime/settings.h"

namespace tuvak::inline interp::body_compiler_parts {

constexpr Keyword kCall = keywordNamed(".call");
constexpr Keyword kGosub = keywordNamed(".gosub");

constexpr std::string_view kElseWord = ".else";

/// A line as a keyword statement.
[[nodiscard]] inline bool isStatement(const ProgramLine& line, Keyword keyword) {
    return line.kind == ProgramLine::Kind::Statement && line.keywordKnown && line.keyword == keyword;
}

/// The lines of a body as steps. Blocks, branches behind ".else" and statements joined by ";" become steps of their
/// own where the kept forms say all that the ordinary run would do; where a block word stands that is not compiled so,
/// the body is compiled again without blocks (`withBlocks`), and the ordinary run keeps track of them.
class BodyCompiler {
public:
    BodyCompiler(ProgramText& text, const ProgramCursor& cursor, StepBuilder& builder, Variables& variables,
                 CompiledLoop& body, const PlainStatements& plain, bool continues, bool mayRefresh, bool withBlocks,
                 const LanguageSettings& language, InterpreterContext* routines, InterpreterContext* nestedCalls)
        : text_(text),
          cursor_(cursor),
          builder_(builder),
          variables_(variables),
          body_(body),
          ifBranches_(plain.ifBranches),
          ifNots_(plain.ifNots),
          flagTests_(plain.flagTests),
          definedTests_(plain.definedTests),
          noThreadTests_(plain.noThreadTests),
          increments_(plain.increments),
          continues_(continues),
          mayRefresh_(mayRefresh),
          withBlocks_(withBlocks),
          language_(language),
          routines_(routines),
          nestedCalls_(nestedCalls) {}

    [[nodiscard]] bool compileRange(std::size_t from, std::size_t to, int depth);
    [[nodiscard]] bool withoutComment(const ProgramLine& line) const;
    void compileOneLine(ProgramLine& line, std::size_t index, int depth);
    bool inlineRoutine(const ProgramLine& line, std::size_t index, int depth);
    bool inlineCall(const ProgramLine& line, std::size_t index, int depth);
    void emitInlined(InlinedRoutine& inlined, const CompiledLoop& steps, std::size_t index, int depth);
    void compileWithFunction(ProgramLine& line, CompiledLoop::Origin& origin);
    void passValues(const CompiledCall& call, std::vector<std::optional<NumberSteps>>& values,
                    std::vector<StepLine>& steps, std::vector<CompiledLoop::Origin>& origins,
                    const CompiledLoop::Origin& origin);
    PreparedForm* formWithFunction(const PreparedForms& forms, std::size_t start, Grammar grammar);
    void finish();
    [[nodiscard]] bool compileRest(ProgramLine& line, std::size_t index, std::size_t start);
    std::optional<StepLine> lastCondition(const ProgramLine& line, std::size_t from, CompiledLoop::Origin& origin);

private:
    static constexpr std::size_t kElseWordLength = 7;  // " .else "

    /// What a condition statement tests, as far as the steps know it.
    struct ConditionHead {
        /// Behind the condition, where its statement, its braces or nothing follow.
        std::size_t end = 0;
        /// ".if", whose line the run loop runs from its kept forms where the steps cannot.
        bool plainIf = false;
        bool known = false;
        /// It has not run yet: the body is compiled again once it has.
        bool refreshes = false;
        TestSteps test;
    };

    [[nodiscard]] bool isPlainCondition(Keyword keyword) const;
    [[nodiscard]] static bool isConditionLine(const ProgramLine& line);
    std::optional<ConditionHead> conditionHead(const PreparedForms& forms, std::string_view text, Keyword keyword,
                                               std::size_t arguments);
    std::optional<ConditionHead> conditionHead(const ProgramLine& line);
    std::optional<ConditionHead> conditionAt(const ProgramLine& line, std::size_t from);
    bool lowerFlagTest(Symbol& symbol, TestSteps& test);
    bool lowerDefinedTest(Symbol& symbol, TestSteps& test);
    std::optional<ConditionHead> oneLineHead(ProgramLine& line);
    [[nodiscard]] bool isNoThreadsTest(const ProgramLine& line) const;
    std::optional<ConditionHead> noThreadsHead(const ProgramLine& line);
    StepLine compileLine(ProgramLine& line, CompiledLoop::Origin& origin);
    PreparedForm* keptAction(const PreparedForms& forms, std::string_view text, std::size_t start, bool& known);
    PreparedForm* keptUpdate(const PreparedForms& forms, std::string_view text, std::size_t start);

    /// A statement of a line or a branch whose statements are joined by ";".
    struct JoinedPart {
        PreparedForm* form;
        std::size_t start;
    };

    [[nodiscard]] bool continuesLoop(const ProgramLine& line, const StepLine& step) const;
    [[nodiscard]] static bool isRemark(const ProgramLine& line);
    [[nodiscard]] bool mayOpenOrCloseBlock(const ProgramLine& line) const;
    [[nodiscard]] static bool takesNoBlock(std::string_view text, std::size_t end);
    [[nodiscard]] static StepLine blockTest(const std::optional<ConditionHead>& condition);
    void emit(const StepLine& step, const CompiledLoop::Origin& origin);
    std::optional<std::size_t> compileBlock(ProgramLine& head, std::size_t index, std::size_t to, int depth);

    /// Where the branches in braces over lines stand: each from the line of its opening brace, at `open` in that line,
    /// to the line of its closing one.
    struct BracedLines {
        struct Branch {
            std::size_t first;
            std::size_t open;
            std::size_t closing;
        };
        Branch chosen;
        std::optional<Branch> otherwise;
        [[nodiscard]] std::size_t behind() const { return (otherwise ? otherwise->closing : chosen.closing) + 1; }
    };

    std::optional<std::size_t> bracedEnd(std::size_t first, std::size_t to) const;
    [[nodiscard]] static std::optional<std::size_t> elseBrace(std::string_view text);
    std::optional<BracedLines> bracedLines(const ProgramLine& head, std::size_t conditionEnd, std::size_t index,
                                           std::size_t to) const;
    [[nodiscard]] bool opensNoBlock(ProgramLine& line);
    std::shared_ptr<ProgramText> branchText(ProgramLine& head, const BracedLines::Branch& place, bool truth);
    bool compileBranch(const std::shared_ptr<ProgramText>& branch, const BracedLines::Branch& place, std::size_t behind,
                       int depth);
    std::optional<std::size_t> compileBracedLines(ProgramLine& head, const std::optional<ConditionHead>& condition,
                                                  std::size_t index, const BracedLines& braced, int depth);
    void lowerBranch(const PreparedForms& forms, std::string_view text, std::size_t start, StepLine& step,
                     CompiledLoop::Origin& origin);
    bool compileLineElse(ProgramLine& line, std::size_t index, int depth, std::size_t from = std::string_view::npos);
    std::optional<ConditionHead> furtherHead(const ProgramLine& line, std::size_t start);
    std::optional<StepLine> furtherCondition(const ProgramLine& line, std::size_t start, CompiledLoop::Origin& origin);
    bool compileBraces(ProgramLine& line, std::size_t index, int depth, std::size_t from = std::string_view::npos);
    void emitBracedChoice(ProgramLine& line, const std::optional<ConditionHead>& condition, const OneLineBraces& braces,
                          std::size_t index, int depth);
    void emitBracedPart(ProgramLine& line, const BracedText& place, std::size_t index, int depth);

    /// A branch in braces that holds a further condition with braces on the line and nothing else, from the forms
    /// that the ordinary run keeps for the branch; its braces as places in the whole line.
    struct NestedBraces {
        std::optional<ConditionHead> condition;
        OneLineBraces braces;
    };

    std::optional<NestedBraces> nestedBraces(const ProgramLine& line, const BracedText& place);
    std::vector<JoinedPart> joinedInBraces(const ProgramLine& line, const BracedText& place);
    void emitBraced(ProgramLine& line, const BracedText& place, std::size_t index, int depth);
    void lowerJoined(const PreparedForm& form, StepLine& step);
    std::vector<JoinedPart> joinedAssignments(const PreparedForms& forms, std::string_view text, std::size_t start,
                                              std::size_t* rest = nullptr, bool withUpdates = false);
    void lowerBraced(const ProgramLine& line, const BracedText& place, StepLine& step, CompiledLoop::Origin& origin);
    bool compileJoined(ProgramLine& line, std::size_t index, int depth);

    ProgramText& text_;
    const ProgramCursor& cursor_;
    /// While a branch in braces over lines is compiled: its text, and the index of its condition's line.
    std::shared_ptr<ProgramText> branch_;
    std::size_t branchHead_ = 0;
    StepBuilder& builder_;
    Variables& variables_;
    CompiledLoop& body_;
    const bool ifBranches_;
    /// ".ifnot" is the plain choice.
    const bool ifNots_;
    /// ".ift" and ".iff", ".ifdf" and ".ifndf" are the plain tests of a variable.
    const bool flagTests_;
    const bool definedTests_;
    const bool noThreadTests_;
    /// ".inc" and ".dec" are the plain updates.
    const bool increments_;
    /// ".continue" is the plain one, of this loop.
    const bool continues_;
    const bool mayRefresh_;
    const bool withBlocks_;
    const LanguageSettings& language_;
    /// Where routines are inlined: what their steps are looked up in.
    InterpreterContext* routines_;
    /// Where the lines are those of a procedure, and the procedures that they call are inlined.
    InterpreterContext* nestedCalls_;
    /// While a line is compiled that may call a function of the program, and whether a form that calls one was taken.
    bool functionForms_ = false;
    bool functionFormTaken_ = false;
    std::vector<std::size_t> continueSteps_;
};

}  // namespace tuvak::inline interp::body_compiler_parts
