/*
 * Converts between program lines and positions, which count from 1 and use 0 for none. The
 * cursor's next is an index from 0 of the line to be read, so its value is also the position of
 * the line just read. Statements take positions here and later hand them to jumpTo.
 */
#include "commands/masks/mask_program.h"

#include <algorithm>

#include "interp/program/flow_state.h"

namespace tuvak::inline commands {
namespace {

/// A statement joined from continuation lines lies a few lines back.
constexpr std::size_t kLongestJoin = 256;

}  // namespace

ProgramPosition statementPosition(InterpreterContext& context) {
    return context.flow->loadedLine ? positionOf(context, *context.flow->loadedLine) : 0;
}

ProgramPosition positionOf(InterpreterContext& context, const ProgramLine& wanted) {
    ProgramCursor& cursor = context.flow->cursor;
    if (!cursor.text || cursor.next == 0) return 0;
    ProgramText& text = *cursor.text;
    const std::size_t lowest = cursor.next > kLongestJoin ? cursor.next - kLongestJoin : 0;
    // Starts at the line just read and compares addresses, not text. With next at 300 it checks
    // indexes 299 down to 44.
    for (std::size_t index = cursor.next; index-- > lowest;) {
        ProgramLine& line = text[index];
        if (&line == &wanted || line.joined.get() == &wanted) {
            return static_cast<ProgramPosition>(index + 1);
        }
    }
    return static_cast<ProgramPosition>(cursor.next);
}

ProgramPosition nextLinePosition(const InterpreterContext& context) {
    const ProgramCursor& cursor = context.flow->cursor;
    return cursor.text ? static_cast<ProgramPosition>(cursor.next + 1) : 0;
}

std::size_t programLineCount(const InterpreterContext& context) {
    const ProgramCursor& cursor = context.flow->cursor;
    return cursor.text ? cursor.text->size() : 0;
}

bool jumpTo(InterpreterContext& context, const Mask& mask, ProgramPosition position) {
    ProgramCursor& cursor = context.flow->cursor;
    if (position == 0 || !cursor.text || cursor.text != mask.text) return false;
    cursor.next = std::min<std::size_t>(position - 1, cursor.text->size());
    return true;
}

}  // namespace tuvak::inline commands
