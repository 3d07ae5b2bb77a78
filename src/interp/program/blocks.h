#pragma once

#include "interp/program/flow_state.h"

/// Branches and loops. Each function is the work of one statement, and answers what the run loop does next.
namespace tuvak::inline interp {

/// Goes on in the branch that a condition has chosen: the rest of the line or its " .else " part, a block in braces, or
/// a block ".begin" ... ".else" ... ".end" on the following lines. The scan stands behind the condition.
[[nodiscard]] Action selectBranch(InterpreterContext& context, bool truth);

/// ".if": the condition at the scan position chooses the branch.
[[nodiscard]] Action branchIf(InterpreterContext& context);

/// ".ifnot": the branch is chosen where the condition does not hold.
[[nodiscard]] Action branchIfNot(InterpreterContext& context);

/// ".ift" and ".iff": the branch is chosen where the flag named at the scan position holds "y", or "n".
[[nodiscard]] Action branchIfFlag(InterpreterContext& context);
[[nodiscard]] Action branchIfNotFlag(InterpreterContext& context);

/// ".ifnth": as ".if", but the whole line is passed over while a script of threads is being written.
[[nodiscard]] Action branchIfNoThreads(InterpreterContext& context);

/// ".ifdf" and ".ifndf": the branch is chosen where the named variable has a value, or has none.
[[nodiscard]] Action branchIfDefined(InterpreterContext& context);
[[nodiscard]] Action branchIfUndefined(InterpreterContext& context);

/// ".else" at the end of a branch that ran, and ".end".
[[nodiscard]] Action skipElseBranch(InterpreterContext& context);
[[nodiscard]] Action closeBlock(InterpreterContext& context);

enum class LoopBody { FollowingLines, RestOfLine };

/// ".do" and ".rep". The scan stands at the condition.
[[nodiscard]] Action openLoop(InterpreterContext& context, LoopBody body);

/// Tests the condition of the innermost loop again, at the end of its body.
[[nodiscard]] Action repeatLoop(InterpreterContext& context);

[[nodiscard]] Action continueLoop(InterpreterContext& context);

/// What follows the condition of a one-line `.if` whose statement, `rest`, begins at `position` of its line.
[[nodiscard]] ProgramLine::BranchWords branchWordsAt(std::string_view rest, std::size_t position);

/// `.continue` as continueLoop() does it, but where the body of the loop ends in a line of the loop's own text that
/// is its end: the cursor is then left on that line, which runs next as it would at the end of any round.
[[nodiscard]] Action continueToLoopEnd(InterpreterContext& context);

/// Leaves the `count` innermost loops.
[[nodiscard]] Action breakLoops(InterpreterContext& context, int count);

}  // namespace tuvak::inline interp
