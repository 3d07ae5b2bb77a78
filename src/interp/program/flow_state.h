#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "interp/action.h"
#include "interp/context.h"
#include "interp/line_source.h"
#include "interp/program/program_files.h"
#include "interp/program/program_text.h"

namespace tuvak::inline interp {

/// Where the next line comes from. A copy is all that is needed to come back.
struct ProgramCursor {
    std::shared_ptr<ProgramText> text;  ///< Null at the prompt.
    std::size_t next = 0;
    std::shared_ptr<const ProgramCursor> outer;  ///< Where reading goes on when an included text has ended.

    std::size_t lastRead() const { return next ? next - 1 : 0; }
    /// The program itself, around all inclusions.
    const ProgramCursor& outermost() const { return outer ? outer->outermost() : *this; }
    /// The innermost text that has a name, for messages.
    const ProgramCursor& named() const { return outer && text->name().empty() ? outer->named() : *this; }
    int lineNumber() const { return text ? text->firstLineNumber() + static_cast<int>(next) - 1 : 0; }
};

/// A call that has not yet returned, with what its return puts back.
struct CallToCompile;

struct CallFrame {
    enum class Kind {
        Program,    ///< @name
        Gosub,      ///< Shares the variables of its caller.
        Procedure,  ///< .call
        Function,   ///< In an expression, which waits in an outer run loop.
        Action,     ///< A statement run for a menu, a button or a field, which waits likewise.
    };

    Kind kind;
    ProgramCursor cursor;
    StatementLine line;
    Keyword keyword;
    std::size_t loopCount;
    int blockDepth;
    int variableLevel;
    std::string errorHandler;
    /// A call whose lines are to be compiled when it ends (compiled_calls.h).
    std::shared_ptr<CallToCompile> toCompile = nullptr;
};

/// A statement run from its kept forms alone: its text, and how much of it the statement line would have read.
struct UnloadedStatement {
    std::string_view text;
    std::size_t scanned = 0;
};

/// An open `.do` or `.rep`.
struct Loop {
    ProgramCursor body;
    std::string head;  ///< The line of its condition, before substitution.
    PreparedForms* forms;
    std::size_t conditionStart;
    int blockDepth;
    bool repeatsLine;  ///< `.rep`: the body is the rest of the line.
    /// Tells this loop from every other opened by any thread: the top loop is still the one that was there while its
    /// stamp stays. Loops are pushed and popped, never changed in place.
    std::uint64_t stamp = 0;
};

/// A stamp that no loop has had before.
[[nodiscard]] std::uint64_t newLoopStamp();

struct Macro {
    std::vector<std::string> parameters;
    std::shared_ptr<ProgramText> body;
};

struct Library {
    int handle;
    std::shared_ptr<ProgramText> text;
};

/// A program and the values of its p0 to p9.
struct ProgramCall {
    std::shared_ptr<ProgramText> text;
    std::vector<std::string> arguments;
};

/// What a run builds up and its end throws away.
struct RunData {
    ProgramCursor cursor;
    std::vector<CallFrame> frames;
    std::vector<Loop> loops;
    int blockDepth = 0;  ///< Entered `.begin` blocks of the running program.
    std::vector<Library> libraries;
    int lastLibraryHandle = 0;

    /// The label of `.onerr`, or kMarkErrorOnly; it serves for one error.
    std::string errorHandler;
    /// The subroutine that `exit name` wants called when the window is closed or the time is up.
    std::string closeHandler;
    bool statementsAreTimed = false;  ///< `end n`: each may take so long, waiting included.

    DefinedNames definedNames;
    std::unordered_map<std::string, Macro> macros;
    bool inclusionAllowed = false;

    /// What follows the end of the running program: `.chain` names a program, `.exit` a label of the caller.
    std::optional<ProgramCall> successor;
    std::string labelInCaller;
    std::optional<Value> functionResult;
    std::optional<int> dialogResult;
    /// What a nested run loop could not do itself and has left to the one around it.
    std::optional<Action> handedUp;
    /// The running program is "RM", which gives way to the first program that it calls.
    bool restarted = false;
};

inline constexpr std::string_view kMarkErrorOnly = "#";

/// The programs that one thread runs. It attaches itself to the context while it lives.
struct FlowState : RunData {
    explicit FlowState(InterpreterContext& context);
    ~FlowState();
    FlowState(const FlowState&) = delete;
    FlowState& operator=(const FlowState&) = delete;

    Keyword keyword;  ///< Of the running statement.
    /// The program line that the statement line was loaded from; valid only while their forms are the same.
    ProgramLine* loadedLine = nullptr;
    /// The statement that is being run without having been made the statement line; an error report shows this one.
    const UnloadedStatement* unloaded = nullptr;
    /// A line that the reader has put together, or that was typed.
    ProgramLine madeLine;
    /// Without a display the prompt is shown and a typed line echoed, as if standard input were a terminal.
    bool promptWithoutTerminal = false;
    /// An unhandled error of a program ends the process, without waiting for a key; taken over by inner flows.
    bool endsOnError = false;
    ProgramFiles files;
    std::unique_ptr<LineSource> source;

private:
    InterpreterContext& context_;
    FlowState* outer_;
};

}  // namespace tuvak::inline interp
