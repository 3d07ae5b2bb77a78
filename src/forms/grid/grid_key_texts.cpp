/*
 * Keeps the five key texts of the grid, one slot for each GridKeyText value. The statements store
 * their argument through keepingText() in slots that belong to the thread, gridKeyTexts() gives
 * the same slots out for reading, and the handler added to the reset registry empties them, so
 * that each text can be given again.
 */
#include "forms/grid/grid_key_texts.h"

#include "interp/action.h"
#include "interp/context.h"
#include "interp/registries.h"
#include "interp/scanner.h"

namespace tuvak::inline forms {
namespace {

/// The longest text that one statement keeps.
constexpr std::size_t kLongestKeyText = 4095;

std::array<std::optional<std::string>, 5>& keyTexts() {
    thread_local std::array<std::optional<std::string>, 5> texts;
    return texts;
}

StatementHandler keepingText(GridKeyText which) {
    return [which](InterpreterContext& context) {
        auto& slot = keyTexts()[static_cast<std::size_t>(which)];
        // Tested before the argument is read; a slot that holds an empty text counts as filled
        // too.
        if (slot) return fail(Error::RepeatedClause);
        const auto text = scanStringArg(context);
        if (!text) return Action::Failed;
        // A longer text is cut without an error: of 5000 bytes the first 4095 stay.
        slot = text->text.substr(0, kLongestKeyText);
        return Action::NextLine;
    };
}

}  // namespace

const std::array<std::optional<std::string>, 5>& gridKeyTexts() { return keyTexts(); }

void registerGridKeyTextStatements(StatementRegistry& statements) {
    statements.add(".grdmenset", keepingText(GridKeyText::Menu));
    statements.add(".grdaltset", keepingText(GridKeyText::Alt));
    statements.add(".grdctrlset", keepingText(GridKeyText::Control));
    statements.add(".grdnoneset", keepingText(GridKeyText::Plain));
    statements.add(".grdshiftset", keepingText(GridKeyText::Shift));
    resetRegistry().add([](InterpreterContext&) { keyTexts() = {}; });
}

}  // namespace tuvak::inline forms
