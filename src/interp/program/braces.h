#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interp/action.h"
#include "interp/program/program_text.h"

namespace tuvak::inline interp {

struct InterpreterContext;

/// "{ ... }", and " .else { ... }" behind it, where both close on the line of the brace at `open` and nothing follows;
/// or " .else statement" behind it, the rest of the line.
[[nodiscard]] std::optional<OneLineBraces> oneLineBraces(std::string_view line, std::size_t open);

/// The text of a branch in braces over lines, which runs as an inclusion of its lines: the one kept with the line of
/// its condition where that holds the same lines, so that their forms stay parsed from one run to the next.
[[nodiscard]] std::shared_ptr<ProgramText> keptBracedText(ProgramLine& head, bool truth, const std::string& name,
                                                          std::vector<std::string> lines, int firstLineNumber);

/// A line of a branch over lines as the reader of the branch takes it.
[[nodiscard]] std::string bracedLine(std::string_view line);

/// Chooses between "{ ... }" and the " .else" part behind it. Either may span lines. The scan stands at the brace.
[[nodiscard]] Action selectBracedBranch(InterpreterContext& context, bool truth);

}  // namespace tuvak::inline interp
