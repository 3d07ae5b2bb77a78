#pragma once

#include <cstddef>

#include "editor/gap_buffer.h"
#include "screen/attribute.h"

namespace tuvak::inline editor {

/// The colours of a program's text. A colour that is not set draws as plain text.
struct SyntaxColours {
    CellAttribute plain = 0;
    std::optional<CellAttribute> keyword;
    std::optional<CellAttribute> string;
    std::optional<CellAttribute> comment;
};

struct ColouredToken {
    std::size_t length = 0;  ///< with the blanks before it; 0 when the text there is no token of its own
    CellAttribute attribute = 0;
};

/// Classifies the token at a position: comments and text lines to their line's end, quoted texts, labels, and the
/// keywords that steer the flow of a program.
ColouredToken syntaxColourToken(const GapBuffer& text, std::size_t position, const SyntaxColours& colours);

}  // namespace tuvak::inline editor
