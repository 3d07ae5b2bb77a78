// Functions that reach beyond their expression: variables by name, subroutines, keys, boxes and libraries.

#include <algorithm>
#include <charconv>
#include <vector>

#include "host/shared_library.h"
#include "interp/context.h"
#include "interp/flow.h"
#include "interp/functions/builtins.h"
#include "interp/functions/families.h"
#include "interp/thread_state.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/read_statistics.h"
#include "runtime/letters.h"
#include "runtime/process_state.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "screen/dialogs.h"
#include "screen/input.h"
#include "screen/main_window.h"

namespace tuvak::inline interp {
namespace {

const Variable* variableNamed(std::string_view name) {
    InterpreterContext* context = currentContext();
    return context ? context->variables.findVariable(toLowerCz(trim(name))) : nullptr;
}

/// atpn(name)
NumberResult numberOfVariable(FunctionCall& call) {
    const Variable* variable = variableNamed(fetchShortText(call));
    if (variable && variable->kind == VariableKind::Number) return variable->number;
    return whole(variable && variable->kind == VariableKind::Text && variable->text.starts_with('y') ? 1 : 0);
}

/// atps(name)
std::string textOfVariable(FunctionCall& call) {
    const std::string_view name = fetchShortText(call);
    const Variable* variable = variableNamed(name);
    if (!variable) reportUndefinedVariable(name);
    if (variable && variable->kind == VariableKind::Flag) return std::string(1, static_cast<char>(variable->flag));
    return variable && variable->kind == VariableKind::Text ? variable->text : std::string();
}

NumberResult runNested(std::string_view before, std::string_view name, std::string_view after) {
    InterpreterContext* context = currentContext();
    if (context && context->flow) {
        leaveToRunState(runWithSavedContext(*context, std::string(before).append(trim(name)).append(after)));
    } else {
        raiseRuntimeError(Error::UnknownStatement);
    }
    return whole(0);
}

/// "13", "$F1", or either behind a minus.
std::optional<KeyCode> keyOfItem(std::string_view item) {
    const int sign = item.starts_with('-') ? -1 : 1;
    if (sign < 0) item.remove_prefix(1);
    std::optional<KeyCode> code;
    if (item.starts_with('$')) {
        code = keyCodeOfName(item.substr(1));
    } else if (std::uint16_t number = 0; std::from_chars(item.begin(), item.end(), number).ec == std::errc()) {
        code = number;
    }
    return code ? std::optional(sign * *code) : std::nullopt;
}

/// hkey(list): these keys come before those of the keyboard. An item that is no key ends the list.
NumberResult queueKeys(FunctionCall& call) {
    std::vector<KeyCode> keys;
    for (std::string_view list = fetchShortText(call); !list.empty();) {
        const std::string_view item = list.substr(0, list.find(','));
        const auto code = keyOfItem(item);
        if (!code) break;
        keys.push_back(*code);
        list.remove_prefix(std::min(item.size() + 1, list.size()));
    }
    if (!call.aborted()) setPendingKeys(keys);
    return whole(0);
}

/// key(wait)
NumberResult readKey(FunctionCall& call) {
    const bool waits = fetchInt(call) != 0;
    if (call.aborted()) return std::nullopt;
    return whole(waits ? getKey() : pollForKey());
}

template <typename Choice>
Choice fetchChoice(FunctionCall& call, Choice last) {
    return static_cast<Choice>(std::clamp(fetchInt(call), 1, static_cast<int>(last)));
}

/// msg(text, title, icon, buttons, default button)
NumberResult messageBox(FunctionCall& call) {
    const std::string_view text = fetchShortText(call);
    const std::string_view title = fetchShortText(call);
    const BoxIcon icon = fetchChoice(call, BoxIcon::Stop);
    const BoxButtons buttons = fetchChoice(call, BoxButtons::AbortRetryIgnore);
    const int defaultButton = fetchInt(call);
    if (call.aborted()) return std::nullopt;
    return whole(static_cast<int>(showMessageBox(text, title, icon, buttons, defaultButton)));
}

/// col(foreground, background): the colours 0 to 15 as the three digits that programs write.
NumberResult colourCode(FunctionCall& call) {
    constexpr int kLastDark = 7;
    const std::int64_t foreground = fetchInt(call);
    const std::int64_t background = fetchInt(call);
    return whole((foreground > kLastDark ? foreground + 12 : foreground) * 10 +
                 (background > kLastDark ? background + 92 : background));
}

NumberResult chooseColour(FunctionCall& call) {
    const int colour = fetchInt(call);
    if (!call.aborted()) chosenColour() = static_cast<std::uint16_t>(colour);
    return whole(0);
}

/// nrd(0) clears the counters of reads from disk, nrd(1) gives the bytes, any other the reads.
NumberResult readCounter(FunctionCall& call) {
    const int which = fetchInt(call);
    ReadStatistics& statistics = readStatistics();
    if (which == 0 && !call.aborted()) {
        statistics.reads = 0;
        statistics.bytes = 0;
    }
    return whole(which == 1 ? statistics.bytes : statistics.reads);
}

/// dll(library, routine, parameter). The routine gets the parameter and leaves its answer, both in Windows-1250.
std::string callLibrary(FunctionCall& call) {
    using Routine = void(char* buffer, const std::uint16_t* colourTable);
    constexpr std::size_t kBufferSize = 4096;
    const std::string libraryName = toUtf8(trim(call.fetchTextOperand()));
    const std::string routineName = toUtf8(trim(call.fetchTextOperand()));
    std::string buffer = encodeTextCodePage(call.fetchTextOperand(), internalCodePage(), CodePage::Windows1250);
    if (call.aborted()) return {};

    const host::SharedLibrary library(libraryName);
    auto* routine = reinterpret_cast<Routine*>(library.find(routineName));
    if (!routine) {
        raiseRuntimeError(Error::LibraryCallFailed);
        return {};
    }
    updateMenuEnabling(MenuEnabling::ForbidClosing);
    const OnExit allowClosing([] { updateMenuEnabling(MenuEnabling::AllowClosing); });
    // The string's own terminator is the buffer's last byte.
    buffer.resize(kBufferSize - 1, '\0');
    routine(buffer.data(), call.settings().config.colourTable.data());
    return encodeTextCodePage(std::string_view(buffer).substr(0, buffer.find('\0')), CodePage::Windows1250,
                              internalCodePage());
}

}  // namespace

std::optional<std::uint16_t>& chosenColour() { return interpreterThread().chosenColour; }

void registerProgramFunctions() {
    registerFunction("atpn", numberOfVariable);
    registerFunction("atps", textOfVariable);
    registerFunction("call", [](FunctionCall& call) { return runNested(".call ", fetchShortText(call), "()"); });
    registerFunction("gsb", [](FunctionCall& call) { return runNested(".gosub ", fetchShortText(call), ""); });
    registerFunction("hkey", queueKeys);
    registerFunction("key", readKey);
    registerFunction("msg", messageBox);
    registerFunction("col", colourCode);
    registerFunction("brv", chooseColour);
    registerFunction("nrd", readCounter);
    registerFunction("dll", callLibrary);
}

}  // namespace tuvak::inline interp
