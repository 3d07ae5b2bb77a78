#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interp/compiler/compiled_program.h"

namespace tuvak::inline interp {

struct InterpreterContext;

struct Compilation {
    /// Nothing after a fatal fault: a block without its end.
    std::optional<CompiledProgram> program;
    int errorCount = 0;
};

/// Translates the lines of a program, one compiled line for each. The directives of the preprocessor are settled now,
/// by the names and variables of `context`. Faults and warnings are written to the screen.
Compilation compileLines(InterpreterContext& context, std::vector<std::string> lines);

enum class CompiledForm {
    Ordinary,   ///< ".cmp"
    Scrambled,  ///< ".crt"
};

/// Compiles every source that matches `pattern` to a file whose name begins with `outputPrefix`. False when any of them
/// had a fault.
[[nodiscard]] bool compileSources(InterpreterContext& context, std::string_view pattern, std::string_view outputPrefix,
                                  CompiledForm form);

}  // namespace tuvak::inline interp
