#include <array>
#include <mutex>
#include <tuple>

#include "commands/network_statements.h"
#include "commands/process_state.h"
#include "commands/settings/settings_statements.h"
#include "interp/context.h"
#include "interp/scanner.h"

namespace tuvak::inline commands {
namespace {

constexpr std::size_t kNameLength = 20;
constexpr int kDefaultTimeoutMs = 5000;
constexpr int kMsPerSecond = 1000;
/// The state of a conversation that this host never starts.
constexpr int kNotStarted = 0;

}  // namespace

/// What a conversation would be started with. There is one for the process.
struct DdeNames {
    std::mutex lock;
    std::array<std::string, 3> server{"Host", "Input", "Smessage"};
    std::array<std::string, 3> client{"Control", "Output", "Command"};
    int timeoutMs = kDefaultTimeoutMs;
};

namespace {

DdeNames& ddeNames() { return commandsProcess().ddeNames.get(); }

/// Replaces the names given, in order, each cut to its length.
template <std::size_t Count>
bool readNames(InterpreterContext& context, std::array<std::string, 3>& into) {
    for (std::size_t index = 0; index < Count && statementRest(context); ++index) {
        const auto name = readWordArgument(context);
        if (!name) return false;
        const std::scoped_lock lock(ddeNames().lock);
        into[index] = name->substr(0, kNameLength);
    }
    return true;
}

/// Every step answers at once that nothing was started.
Action notStarted(InterpreterContext& context) {
    std::ignore = skipBalanced(context, ';');  // the rest is passed over, up to the end or a ";"
    context.variables.setNumber(SystemVariable::Filerr, kNotStarted);
    return Action::Continue;
}

template <bool Client, std::size_t Count>
Action startingWithNames(InterpreterContext& context) {
    if (!readNames<Count>(context, Client ? ddeNames().client : ddeNames().server)) return Action::Failed;
    return notStarted(context);
}

/// .cliddeitem item: the item of the conversation to come.
Action setItem(InterpreterContext& context) {
    const auto item = readWordArgument(context);
    if (!item) return Action::Failed;
    const std::scoped_lock lock(ddeNames().lock);
    ddeNames().client[2] = item->substr(0, kNameLength);
    return Action::Continue;
}

/// .setddetimeout seconds
Action setTimeout(InterpreterContext& context) {
    const auto seconds = evalInt32Argument(context);
    if (!seconds) return Action::Failed;
    const std::scoped_lock lock(ddeNames().lock);
    ddeNames().timeoutMs = *seconds * kMsPerSecond;
    return Action::Continue;
}

}  // namespace

void registerDdeStatements(StatementRegistry& statements) {
    statements.add(".cliddestart", startingWithNames<true, 3>);
    statements.add(".serddestart", startingWithNames<false, 2>);
    statements.add(".cliddeitem", setItem);
    statements.add(".setddetimeout", setTimeout);
    statements.add({".cliddetest", ".clidderead", ".cliddestop", ".cliddedata", ".cliddeexecute", ".cliddeexfile",
                    ".serddetest", ".serddewrite", ".serddestop", ".serddefile"},
                   notStarted);
}

}  // namespace tuvak::inline commands
