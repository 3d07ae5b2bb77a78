#include <vector>

#include "commands/windows/window_statements.h"
#include "forms/panels/panel.h"
#include "interp/context.h"
#include "interp/expressions.h"
#include "interp/placement.h"
#include "interp/registries.h"
#include "runtime/run_state.h"

namespace tuvak::inline commands {
namespace {

/// Integers parted by commas, up to the first that another character ends.
std::optional<std::vector<int>> readIntegers(InterpreterContext& context) {
    std::vector<int> values;
    while (context.line.skipBlanks() != 0) {
        const auto value = evalIntExpression(context);
        if (!value) return std::nullopt;
        values.push_back(value->value);
        if (!context.line.accept(',')) break;
    }
    return values;
}

/// .bpl [!] [position letter] [row, column [, numerator, denominator]] [pitch], and the declaration up to .epl
[[nodiscard]] Action runPanelStatement(InterpreterContext& context) {
    PanelRequest request;
    request.keepsPicture = context.line.accept('!');
    context.line.skipBlanks();
    request.placement = operandPrefix(context);
    const auto values = readIntegers(context);
    if (!values) return Action::Failed;
    std::vector<int> rest = *values;
    if (context.line.skipBlanks() != 0) {
        const auto pitch = readIntegers(context);
        if (!pitch) return Action::Failed;
        rest.insert(rest.end(), pitch->begin(), pitch->end());
    }
    if (rest.size() == 1 || rest.size() == 3 || rest.size() >= 5) request.itemPitch = rest.back();
    if (rest.size() >= 4 && rest[2] > 0 && rest[3] > 0) {
        request.numerator = rest[2];
        request.denominator = rest[3];
    }
    if (rest.size() >= 2) {
        request.corner = {scaledTenths(rest[0], request.numerator, request.denominator),
                          scaledTenths(rest[1], request.numerator, request.denominator)};
    }
    const PanelEnd end = runPanel(context, request);
    if (context.aborted()) return Action::Failed;
    return end == PanelEnd::ProgramEnded ? Action::EndProgram : Action::NextLine;
}

}  // namespace

void registerPanelStatement(StatementRegistry& statements) { statements.add(".bpl", runPanelStatement); }

}  // namespace tuvak::inline commands
