/*
 * Runs the text attached to a dialog element and shows the chain of calls while a statement waits
 * for input. An action text either yields a number for the dialog or runs with the context saved
 * around it; the display of calls only reads the flow state.
 */
#include "interp/program/actions.h"

#include <fmt/core.h>

#include "interp/flow.h"
#include "interp/program/flow_state.h"
#include "interp/program/line_syntax.h"
#include "interp/scanner.h"
#include "runtime/code_page.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "screen/channels.h"
#include "screen/frames.h"
#include "screen/input.h"

namespace tuvak::inline interp {
namespace {

// The blank behind the word is part of the match, so a ".call" that ends the text does not count.
[[nodiscard]] bool callsSubroutine(std::string_view text) {
    const std::string lower = toLowerCz(text);
    return lower.find(".call ") != std::string::npos || lower.find(".gosub ") != std::string::npos;
}

void writePlace(const ProgramCursor& cursor, const StatementLine& line) {
    const ProgramCursor& named = cursor.named();
    if (!named.text) return;
    writeLineToChannel(unsilenced(channel::kUnechoed), fmt::format("{}:{:07}", named.text->name(), named.lineNumber()));
    writeLineToChannel(unsilenced(channel::kUnechoed), line.text());
}

}  // namespace

void callProgramAction(InterpreterContext& context, std::string_view text, ActionCalls calls) {
    if (const std::string_view result = withoutLeadingBlanks(text); result.starts_with('(')) {
        // The number is scanned from a line of its own, 3 from "3)", so that the interrupted
        // statement keeps its text and position.
        const ScopedValue interrupted(context.line, StatementLine(context));
        context.line.load(result.substr(1));
        context.flow->dialogResult = scanSignedInt(context);
    } else if (calls == ActionCalls::Allowed || !callsSubroutine(text)) {
        leaveToRunState(runWithSavedContext(context, text));
    }
}

void showCallNesting(InterpreterContext& context) {
    const std::string title = fromUtf8("Hierarchie zanoření");
    if (!showTextWindow({.area = textWindow(kBaseWindow).outer,
                         .attribute = screenState().defaultAttribute,
                         .frameAttribute = screenState().defaultFrameAttribute,
                         .title = title,
                         .bottomText = "Konec - stiskni cokoliv"})) {
        return;
    }
    const OnExit close(closeWindow);
    for (const CallFrame& frame : context.flow->frames) writePlace(frame.cursor, frame.line);
    // The running statement is not among the frames, so it is written separately, as the last one.
    writePlace(context.flow->cursor, context.line);
    getKeyRaw();
}

}  // namespace tuvak::inline interp
