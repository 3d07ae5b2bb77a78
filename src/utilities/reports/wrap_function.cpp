/*
 * Registers the function "nak", which breaks a memo into lines of limited width and returns them
 * as one string. An OutputLine does the breaking and hands its lines to writeLineToMemory, which
 * puts the prefix and suffix round each.
 */
#include <algorithm>

#include "interp/functions.h"
#include "runtime/coded_text.h"
#include "tables/values/output_line.h"
#include "utilities/reports/reports.h"

namespace tuvak::inline utilities {
namespace {

struct LineFrame {
    std::string_view prefix;
    std::string_view suffix;
    std::size_t width;
};

/// With a suffix the text is padded or cut to the width, so that the suffixes stand one under another.
void writeLineToMemory(std::string& memory, std::string_view text, const LineFrame& frame) {
    while (isAttributeCodeAt(text, 0)) text.remove_prefix(kAttributeCodeSize);
    memory += frame.prefix;
    if (frame.suffix.empty()) {
        memory += text;
    } else {
        text = text.substr(0, characterOffset(text, frame.width));
        // The cut before this keeps the unsigned subtraction from going below zero. With a width
        // of 10, a text of 4 characters gets 6 blanks.
        memory.append(text).append(frame.width - characterCount(text), ' ').append(frame.suffix);
    }
    memory += "\r\n";
}

/// nak(memo, width, prefix, suffix)
std::string wrapped(FunctionCall& call) {
    constexpr int kWidest = 2047;
    const std::string_view memo = call.fetchTextOperand();
    const int width = std::clamp(number::toInt(call.fetchNumOperand()), 1, kWidest);
    // Braces evaluate their initialisers from left to right, so the prefix is fetched before the
    // suffix, as the call lists them.
    const LineFrame frame{call.fetchTextOperand(), call.fetchTextOperand(), static_cast<std::size_t>(width)};
    std::string memory;
    OutputLine line([&](std::string_view text, LineBreak) { writeLineToMemory(memory, trimRight(text), frame); },
                    {.limit = width, .repeatsColour = false});
    line.append(memo);
    line.flush();
    return memory;
}

}  // namespace

void registerWrapFunction() { registerFunction("nak", wrapped); }

}  // namespace tuvak::inline utilities
