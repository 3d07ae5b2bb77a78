#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "interp/action.h"

namespace tuvak::inline interp {

struct InterpreterContext;

/// Where the text of a branch stands in its line.
struct BracedText {
    std::size_t start = 0;
    std::size_t length = 0;
};

/// "{ ... }", and " .else { ... }" behind it, where both close on the line of the brace at `open` and nothing follows.
struct OneLineBraces {
    BracedText chosen;
    std::optional<BracedText> otherwise;
};
[[nodiscard]] std::optional<OneLineBraces> oneLineBraces(std::string_view line, std::size_t open);

/// Chooses between "{ ... }" and the " .else" part behind it. Either may span lines. The scan stands at the brace.
[[nodiscard]] Action selectBracedBranch(InterpreterContext& context, bool truth);

}  // namespace tuvak::inline interp
