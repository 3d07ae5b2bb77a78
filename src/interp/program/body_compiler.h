#pragma once

// The compiler of a loop body: its lines, with their blocks, branches and joined statements, become the steps that its
// rounds run (loop_body.h keeps them on the lines and finds them again).

#include <cstddef>
#include <memory>
#include <string_view>

#include "interp/program/loop_body.h"

namespace tuvak::inline interp {

/// What a body is compiled from: its lines from `first` up to `end`, and the condition that repeats them, whose form
/// stands in `headForms` at `conditionStart`; without such forms the lines repeat until one of them leaves.
struct BodySource {
    ProgramText& text;
    std::size_t first;
    std::size_t end;
    PreparedForms* headForms;
    std::size_t conditionStart;
    bool repeatsAlways = false;
    /// A ".continue" among them is the plain one of this loop.
    bool continues = false;
    /// A `.gosub` alone on a line whose routine has compiled steps that hold here gets those steps in its place.
    bool inlinesRoutines = false;
    /// The lines of a procedure: a `.call` alone on a line whose procedure has compiled steps that hold wherever the
    /// steps of these lines reach it gets those steps in its place (compiled_calls.h).
    bool inlinesNestedCalls = false;
    /// Where the body is the rest of the line `first` from here on, as `.rep` repeats it; `end` is then behind it.
    std::size_t restStart = std::string_view::npos;
};

/// The steps of the body, or null where a line of it cannot be compiled. Without `withBlocks` the blocks are left to
/// the ordinary run; with `mayRefresh` a branch that has not run yet is compiled again once it has.
[[nodiscard]] std::unique_ptr<CompiledLoop> compileBody(InterpreterContext& context, const BodySource& source,
                                                        const PlainStatements& plain, bool mayRefresh, bool withBlocks);

}  // namespace tuvak::inline interp
