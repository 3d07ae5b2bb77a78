#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "interp/action.h"
#include "interp/keywords.h"

/// How the interpreter reaches the floors above it. Everything here is filled at start-up, before the first thread
/// that runs statements, and only read afterwards.
namespace tuvak::inline interp {

struct InterpreterContext;
class LineSource;
class ParameterSource;

/// Runs one statement. The scan position stands behind the keyword, and currentKeyword() tells which one it was.
using StatementHandler = std::function<Action(InterpreterContext&)>;

class StatementRegistry {
public:
    /// `keyword` is spelt as for keywordNamed(); the handler serves its synonyms too. A keyword has one handler.
    void add(std::string_view keyword, StatementHandler handler);
    void add(std::initializer_list<std::string_view> keywords, const StatementHandler& handler);

    /// Null when the statement has no handler; running it is then error 75.
    const StatementHandler* find(Keyword keyword) const {
        const std::uint16_t slot = slots_[static_cast<std::size_t>(keyword.group)][keyword.code];
        return slot == kNoHandler ? nullptr : &handlers_[slot - 1];
    }

    /// The texts of the statement keywords that nothing runs, utilities included, in the order of the keyword table.
    std::vector<std::string_view> keywordsWithoutHandler() const;

private:
    static constexpr std::uint16_t kNoHandler = 0;

    /// A table of small numbers for every keyword, and the handlers that there are, each at its number less one: the
    /// few hundred handlers do not take a page of their own for every keyword that could have one. The handlers are
    /// all added at the start, before anything is looked up, so what find() gave stays where it is.
    std::array<std::array<std::uint16_t, kKeywordCodeCount>, kKeywordGroupCount> slots_{};
    std::vector<StatementHandler> handlers_;
};

/// Runs one numbered utility. It reads its answers through the argument scanner and reports through the run state.
using UtilityHandler = std::function<void(InterpreterContext&)>;

/// Frames a utility statement of either form: chooses where the answers come from, runs the handler, sets the results.
/// `parameters` is the program for the "%" form and the terminal for the other.
using UtilityDispatcher = std::function<Action(InterpreterContext&, LineSource& parameters)>;

class UtilityRegistry {
public:
    static constexpr int kCount = 45;

    /// A utility's number is the code of its keyword less one.
    static constexpr int numberOf(Keyword keyword) { return keyword.code - 1; }

    /// `keyword` is the "%" form, such as "%tri".
    void add(std::string_view keyword, UtilityHandler handler);

    /// Null when the utility has no handler; running it is then error 68.
    const UtilityHandler* find(int number) const;

    UtilityDispatcher dispatcher;

    /// Runs a utility by its number inside the running statement, with its answers from `parameters`, in the frame
    /// of every utility. False when it failed; the run state then tells how.
    std::function<bool(InterpreterContext&, int number, ParameterSource& parameters)> runner;

private:
    std::array<UtilityHandler, kCount> handlers_;
};

/// What each subject puts back when a run ends, and at `_reset`: files closed, windows gone, switches as at start-up.
class ResetRegistry {
public:
    using Reset = std::function<void(InterpreterContext&)>;

    void add(Reset reset) { resets_.push_back(std::move(reset)); }

    /// For what must come to rest before anything else is taken away, such as threads.
    void addFirst(Reset reset) { resets_.insert(resets_.begin(), std::move(reset)); }

    /// Runs the resets in the order in which they were added.
    void run(InterpreterContext& context) const;

private:
    std::vector<Reset> resets_;
};

/// The places where the run loop hands over to a higher floor. An empty hook is left out. The break menu is
/// InputClient::breakHandler.
struct RunHooks {
    /// The debugger: told of each line before it runs, and of each call and jump, while tracing is on.
    std::function<void(InterpreterContext&, std::string_view text)> trace;

    /// The debugger again: a statement with this keyword is about to run, and may need the screen.
    std::function<void(Keyword)> beforeTracedStatement;

    /// Offered every text line (";text") before it is printed; answers true when a menu being built has taken it.
    std::function<bool(InterpreterContext&, std::string_view text)> collectText;

    /// A statement that is neither keyword nor assignment: a drive change, "mem" or an operating-system command.
    /// The scan position stands at its start. Without the hook it is error 75.
    StatementHandler command;

    /// Whether a script of threads is being written, from `.begin_thr` until its threads have been waited for.
    bool (*threadScriptInUse)() = nullptr;

    /// Called before a nested action runs. The function that it returns is called afterwards, and puts back what the
    /// interrupted statement had pending (a menu being built, the answers of a utility).
    std::vector<std::function<std::function<void()>(InterpreterContext&)>> suspendForAction;
};

StatementRegistry& statementRegistry();
UtilityRegistry& utilityRegistry();
ResetRegistry& resetRegistry();
RunHooks& runHooks();

/// Whether `.ifnth` passes its line over now, as a script of threads is being written.
[[nodiscard]] inline bool threadScriptInUse() {
    bool (*inUse)() = runHooks().threadScriptInUse;
    return inUse && inUse();
}

}  // namespace tuvak::inline interp
