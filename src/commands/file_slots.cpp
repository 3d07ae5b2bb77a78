/*
 * Parses the slot number written in a statement and hands out, frees and closes the slots kept in
 * the process state. A number from readSlotNumber is meant for fileSlot, whose at() throws outside
 * 0 to 24. Closing a slot makes it available to the next "##".
 */
#include "commands/file_slots.h"

#include <algorithm>
#include <array>

#include "commands/process_state.h"
#include "interp/context.h"
#include "interp/expressions.h"
#include "runtime/error_report.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"

namespace tuvak::inline commands {

struct FileSlots {
    std::array<FileSlot, kFileSlotCount> slots;
};

namespace {

std::array<FileSlot, kFileSlotCount>& slots() { return commandsProcess().fileSlots.get().slots; }

// With every slot open the search ends at the end of the array and gives 25, which the range check
// in readSlotNumber turns into CannotOpenFile.
int firstFreeSlot() {
    const auto& all = slots();
    return static_cast<int>(std::ranges::find(all, false, [](const FileSlot& slot) { return slot.file.isOpen(); }) -
                            all.begin());
}

/// The expression ends at the first blank, for what follows may well begin with "/" or "-".
std::optional<int> evalSlotExpression(InterpreterContext& context) {
    StatementLine& line = context.line;
    line.skipBlanks();
    const std::size_t start = line.position();
    for (int depth = 0, c = line.peek(); c != 0; c = line.peek()) {
        // Separators count only outside parentheses: "(a + 1) /x" yields "(a + 1)", blanks
        // included.
        if (depth == 0 && (c == ' ' || c == ',' || c == ';' || c == '@' || isQuote(c))) break;
        depth += (c == '(') - (c == ')');
        line.nextChar();
    }
    const std::string expression(line.since(start));
    if (expression.size() == 1 && std::isdigit(static_cast<unsigned char>(expression[0]))) return expression[0] - '0';

    // The expression stands in for the statement line just while it is evaluated; readSlotNumber
    // then reads on behind it.
    const ScopedValue statement(line, StatementLine(context));
    line.load(expression);
    const std::optional<IntArgument> number = evalIntExpression(context);
    return number ? std::optional(number->value) : std::nullopt;
}

}  // namespace

FileSlot& fileSlot(int number) { return slots().at(number); }

std::optional<int> readSlotNumber(InterpreterContext& context) {
    StatementLine& line = context.line;
    const std::size_t start = line.position();
    if (!line.accept('#')) {
        line.seek(start);
        return context.aborted() ? std::nullopt : std::optional(0);
    }
    std::optional<int> number;
    if (line.accept('#')) {
        number = firstFreeSlot();
        context.variables.setNumber(SystemVariable::Filerr, *number);
    } else {
        number = evalSlotExpression(context);
    }
    if (line.peek() == ' ' || line.peek() == ',') line.nextChar();
    if (number && (*number < 0 || *number >= kFileSlotCount)) raiseRuntimeError(Error::CannotOpenFile);
    return context.aborted() ? std::nullopt : number;
}

bool closeFileSlot(FileSlot& slot) {
    const bool whole = closeDataFile(slot.file);
    // The whole slot is reset even when data were lost, so textOutput and readsAtEnd cannot carry
    // over to the next file.
    slot = {};
    return whole;
}

void closeAllFileSlots() {
    for (FileSlot& slot : slots()) leaveToRunState(closeFileSlot(slot));
}

}  // namespace tuvak::inline commands
