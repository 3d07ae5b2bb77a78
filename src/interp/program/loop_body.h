#pragma once

// A loop body is compiled once into steps (prepared_form_steps.h), which then run round after round without the lines
// being fetched or their forms checked one by one. What the steps cannot do, a line does from its kept forms or in the
// ordinary way; behind such a line the round goes on from the steps if what they assume still holds, and where the
// checks of a round fail the loop goes on line by line.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "interp/program/flow_state.h"
#include "interp/syntax/prepared_form_steps.h"

namespace tuvak::inline interp {

class PreparedForm;
struct CompiledCall;
struct Label;

/// The steps of a routine that a `.gosub` line of the body runs, or of a procedure that a `.call` line calls, copied
/// into the body in the place of that line. Where one of them cannot run, the `.gosub` or the `.call` makes its frame
/// and the ordinary run takes the lines up at that step's line.
struct InlinedRoutine {
    std::shared_ptr<CompiledCall> routine;  ///< Which holds the constants that the steps read.
    std::size_t label = 0;                  ///< The line of its label.
    std::size_t scanEnd = 0;                ///< Where the line is scanned to.
    std::size_t first = 0;                  ///< The first of them among the body's.
    std::size_t steps = 0;                  ///< How many there are.
    /// Of a procedure: its label and name, and the variables that its lines make, in the order of making, with how
    /// many of them are made before each of its steps. Steps in front of its own compute the values passed.
    const Label* procedure = nullptr;
    std::string name;
    std::vector<std::uint8_t> madeOrder;
    std::vector<std::uint8_t> madeBefore;
};

[[nodiscard]] bool onlyBlanksFrom(std::string_view text, std::size_t position);
/// Whether only blanks stand between the two places.
[[nodiscard]] bool onlyBlanksBetween(std::string_view text, std::size_t start, std::size_t end);

/// The kept condition of ".if(condition) statement" without ".else", as the run before has found it; the statement
/// begins at the position of the line's branch words. Null if the line is not such a one.
[[nodiscard]] PreparedForm* keptOneLineCondition(ProgramLine& line, Variables& variables);

/// Which statements are registered as the plain ones, whose work compiled steps may do.
struct PlainStatements {
    bool ifBranches = false;     ///< `.if`
    bool ifNots = false;         ///< `.ifnot`
    bool continues = false;      ///< `.continue`
    bool flagTests = false;      ///< `.ift` and `.iff`
    bool definedTests = false;   ///< `.ifdf` and `.ifndf`
    bool increments = false;     ///< `.inc` and `.dec`
    bool noThreadTests = false;  ///< `.ifnth`
};

struct CompiledLoop {
    /// Where a line of steps comes from.
    struct Origin {
        std::size_t index = 0;  ///< In the text.
        /// The branch had no kept form: the ordinary run keeps one, and the body is compiled again to use it.
        bool refreshes = false;
        /// Its kept forms do not say all that it does, so it runs in the ordinary way, loaded.
        bool ordinary = false;
        /// What the run loop does for it itself, where the steps stop at it.
        enum class Special : std::uint8_t {
            None,
            Fields,  ///< An assignment that reads or stores fields, which the run loop does around the steps.
            Call,    ///< A `.call` or `.gosub` alone on its line, which may run from what it has kept (calls.h).
            Routine  ///< A step of a routine or a procedure inlined, one of `routines`.
        };
        Special special = Special::None;
        /// It is the line that the reader keeps without the comment behind its statement.
        bool joined = false;
        /// The `.begin` blocks around it within the body, which the ordinary run has entered when it runs the line.
        int depth = 0;
        /// A statement behind ";" in its line, or in the branch in braces `resumeBranch` of the line: the rest of
        /// the line or branch from here runs in the ordinary way.
        std::size_t resumeAt = std::string_view::npos;
        ProgramLine::Branch* resumeBranch = nullptr;
        /// A line of a branch in braces over lines, compiled from the text of the branch (braces.h). The ordinary run
        /// takes it up in that text, as its line `branchLine`, and goes on behind the closing brace, at `behind`.
        std::shared_ptr<ProgramText> branch;
        std::size_t branchLine = 0;
        std::size_t behind = 0;
        /// The branches over lines around that one, the outermost first: each is taken up in the one before it (the
        /// first in the text of the loop), behind its closing brace in that text. Few lines lie in nested branches.
        struct Around {
            std::shared_ptr<ProgramText> branch;
            std::size_t behind = 0;
        };
        Rare<std::vector<Around>> around;
    };

    /// What it was compiled from: the text, its lines from `first` to the end of the loop at `end`, and the head.
    const ProgramText* text = nullptr;
    std::size_t first = 0;
    std::size_t end = 0;
    const PreparedForms* headForms = nullptr;
    std::size_t conditionStart = 0;
    /// What the steps assume.
    std::uint64_t shape = 0;
    unsigned switches = 0;
    StepSettings numbers;

    std::deque<NumericValue> constants;
    std::vector<StepLine> lines;  ///< Without the empty ones.
    std::vector<Origin> origins;  ///< Of each of the lines.
    TestSteps condition;          ///< Of the head.
    /// The routines, procedures and functions whose steps lie among the lines; while there are any, the steps run only
    /// where a call has room.
    std::vector<std::unique_ptr<InlinedRoutine>> routines;
    /// The routine or procedure whose steps hold the step `step`.
    [[nodiscard]] const InlinedRoutine& routineAt(std::size_t step) const;
    /// Its `.begin` blocks are compiled, so a line that runs in the ordinary way needs the depth of its origin.
    bool blocks = false;
    /// Some of its lines are taken without their comments, as the reader keeps them under the usual rules.
    bool joinsComments = false;
    bool stale = false;
    /// Tells this body from one compiled later in its place, once a statement of the round may have done so.
    std::uint64_t serial = 0;
    /// settingsChanges() when the switches were last found to be those that the steps assume.
    mutable std::uint64_t switchesSeen = 0;

    /// Whether the steps may run a round now; else the lines run as they are.
    [[nodiscard]] bool holds(const InterpreterContext& context) const;
    /// The part of holds() that looks at what the routines and procedures inlined among the lines assume.
    [[nodiscard]] bool routinesHold(const InterpreterContext& context) const;
    /// The part of holds() that looks at the switches, once any has changed since they were last looked at.
    [[nodiscard]] bool switchesHold(const Settings& current) const;
    /// holds(), behind a line of the body that has run from its kept forms. Such a line only computes and stores (its
    /// functions compute from their operands), so of what holds() looks at it can change the shape alone, by making a
    /// variable, besides what the caller looks at itself: an error and a branch to compile again.
    [[nodiscard]] bool holdsBehindKeptLine(const Variables& variables) const {
        return !stale && variables.shape() == shape;
    }
    /// holds(), behind a statement of a round, where the caller has looked at the attention flag, at timed statements
    /// and at an abort itself.
    [[nodiscard]] bool holdsBehindStatement(const Variables& variables, const Settings& current) const {
        return !stale && variables.shape() == shape && !variables.watcher && !variables.assignsGlobals &&
               (settingsChanges() == switchesSeen || switchesHold(current));
    }
    /// The step from which a round goes on when the line `index` of the text is the next to run; the number of lines
    /// at the end of the loop, where the round ends. Most often it is the step behind `left`, the one that was left
    /// for the line that has run since, which is looked at first.
    [[nodiscard]] std::optional<std::size_t> stepAt(std::size_t index, std::size_t left) const;
};

/// Where the ordinary run takes up a line of a compiled body: the text of the loop, or the text of a branch in braces
/// that it includes. A line of that text (false after an error).
[[nodiscard]] bool takeUpLine(FlowState& flow, const CompiledLoop::Origin& origin, std::size_t& index);

/// The compiled body of the innermost loop, whose end is the line `endIndex` of the running text, where it has been
/// compiled for what stands now, may run, and holds the next line to run: it is not compiled here. Null otherwise.
[[nodiscard]] CompiledLoop* keptCompiledLoop(InterpreterContext& context, std::size_t endIndex);

/// Where the ordinary run takes up a line of a compiled body: the text of the loop, or the text of a branch in braces
/// that it includes. A line of that text (false after an error).
[[nodiscard]] bool takeUpLine(FlowState& flow, const CompiledLoop::Origin& origin, std::size_t& index);

/// The compiled body of the innermost loop, whose end is the line `endIndex` of the running text; compiled afresh when
/// what it assumes has changed. Null where the body cannot be compiled.
[[nodiscard]] CompiledLoop* compiledLoop(InterpreterContext& context, ProgramLine& endLine, std::size_t endIndex,
                                         const PlainStatements& plain);

/// The rest of the line that the innermost loop, a `.rep`, repeats, compiled as the body of that loop, where the
/// cursor stands behind the line and the line keeps the forms of its condition and of its statements. Compiled afresh
/// when what it assumes has changed; null where it cannot be.
[[nodiscard]] CompiledLoop* compiledRepeat(InterpreterContext& context, const PlainStatements& plain);

/// The lines from the label at `target` up to a jump back to it at `jumpIndex` of `text`, compiled as the body of a
/// loop whose head is the jump's condition: ".if(condition) .goto label", or ".goto label" alone, which always holds.
/// Compiled afresh when what it assumes has changed; null where it cannot be.
[[nodiscard]] CompiledLoop* compiledJump(InterpreterContext& context, ProgramText& text, std::size_t jumpIndex,
                                         std::size_t target, const PlainStatements& plain);

}  // namespace tuvak::inline interp
