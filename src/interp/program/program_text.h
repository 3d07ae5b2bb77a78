#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <forward_list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "interp/keywords.h"
#include "interp/prepared_forms.h"
#include "runtime/error.h"

namespace tuvak::inline interp {

struct CompiledLoop;
struct CompiledCall;
struct KeptCall;
class ProgramText;

/// The names of `.define`, in lower case.
using DefinedNames = std::set<std::string, std::less<>>;

/// What a search for the end of a block or loop is looking for.
enum class SkipGoal : std::uint8_t { ElseOrEnd, End, EndOfLoop };
inline constexpr std::size_t kSkipGoalCount = 3;

/// One line of a program, with what has been learnt about it. Nothing here can change what the line does.
/// Where the text of a branch stands in its line.
struct BracedText {
    std::size_t start = 0;
    std::size_t length = 0;
};

/// "{ ... }", and " .else { ... }" or " .else statement" behind it, all on the line of the first brace.
struct OneLineBraces {
    BracedText chosen;
    std::optional<BracedText> otherwise;
};

/// What a search of a text for its braces on one line found at the brace `open`, kept with the text.
struct FoundBraces {
    std::size_t open = 0;
    std::optional<OneLineBraces> braces;
};

struct ProgramLine {
    enum class Kind : std::uint8_t {
        Statement,       ///< Runs from `start` on.
        Ignored,         ///< Empty, a comment, or a label alone.
        SubroutineHead,  ///< Only a call may enter it.
        Preprocessed,    ///< The reader has work to do first: a directive, an inclusion, a comment or a continuation.
    };

    /// A branch of a one-line condition, cut out of the line so that its expressions can stay parsed.
    struct Branch {
        std::size_t start;
        std::string text;
        PreparedForms forms;
        std::optional<FoundBraces> braces;
    };

    /// What follows a one-line condition: where " .else " and a further ".if" stand, as offsets from `position`.
    struct BranchWords {
        std::size_t position = 0;
        bool elseFirst = false;  ///< The rest begins with ".else".
        bool ifFirst = false;    ///< The rest begins with ".if".
        std::size_t otherwise = std::string::npos;
        std::size_t condition = std::string::npos;
    };

    ProgramLine() = default;
    explicit ProgramLine(std::string lineText);

    /// The branch of this text that begins at `start`, kept from now on if it is new.
    Branch& keptBranch(std::size_t start, std::string_view branchText);
    /// The same if it has been kept; else null.
    [[nodiscard]] const Branch* findBranch(std::size_t start, std::string_view branchText) const;
    /// Where the text whose kept forms are `keptForms` begins in this line: 0 for the line's own, the start of a
    /// branch for one of its branches, none for forms kept elsewhere. A branch of a branch is kept with the line too.
    [[nodiscard]] std::optional<std::size_t> textStartOf(const PreparedForms* keptForms) const;
    /// The braces found last in the text whose kept forms are `keptForms` (the line's own or a branch's).
    [[nodiscard]] std::optional<FoundBraces>* foundBracesOf(const PreparedForms* keptForms);

    std::string text;
    Kind kind = Kind::Ignored;
    bool keywordKnown = false;  ///< No substitution can change `keyword`.
    bool quoted = false;        ///< Part of a data block or a macro's definition, so it opens and closes nothing.
    Keyword keyword;
    std::uint32_t start = 0;      ///< Of the statement, behind blanks and a label.
    std::uint32_t arguments = 0;  ///< Behind the keyword.
    /// For each goal, the line behind the one that a search from this line has found; 0 while unknown.
    std::array<std::uint32_t, kSkipGoalCount> skipEnds{};
    PreparedForms forms;
    std::forward_list<Branch> branches;
    /// Remembered for the last condition of the line that was run while the line stood unchanged.
    std::optional<BranchWords> branchWords;
    std::optional<FoundBraces> foundBraces;
    /// The line without its comments and with its continuations, and how many lines of the text it was made of.
    std::unique_ptr<ProgramLine> joined;
    std::uint32_t joinedCount = 0;
    /// At the end of a loop: the body of the loop, compiled (loop_body.h), and how often that has failed or been redone
    /// for a branch that had not run before.
    std::shared_ptr<CompiledLoop> compiledLoop;
    /// Of a condition with braces over lines: the texts of its branches, where they have run (braces.h).
    std::unique_ptr<std::array<std::shared_ptr<ProgramText>, 2>> bracedTexts;
    std::uint8_t loopCompileFailures = 0;
    std::uint8_t loopRefreshes = 0;
    /// At the head of a procedure: its lines, compiled (compiled_calls.h), and how often they have been.
    std::shared_ptr<CompiledCall> compiledCall;
    std::uint8_t callCompiles = 0;
    /// At a label that `.gosub` goes to: the lines to its `.return`, compiled in the same way, and how often; at the
    /// head of a procedure, which no `.gosub` runs so, its lines to the `.return` of a call of it in an expression.
    std::shared_ptr<CompiledCall> compiledRoutine;
    std::uint8_t routineCompiles = 0;
    /// Of a `.call` whose arguments are names, or of a `.gosub`: what it found, for as long as the variables keep their
    /// shape (calls.h).
    std::shared_ptr<KeptCall> keptCall;
};

struct Label {
    /// A label under "#ifdef" or "#ifndef" counts only while the name is, or is not, defined.
    struct Guard {
        std::string name;
        bool defined;
    };

    std::size_t line = 0;
    int scope = 0;  ///< 0 outside subroutines.
    bool alone = false;
    bool subroutine = false;
    std::vector<std::string> parameters;
    Error fault = Error::None;  ///< What is wrong with the parameter list.
    std::vector<Guard> guards;
};

/// How far a jump may look.
enum class LabelReach {
    Scope,        ///< .goto: the subroutine that the line lies in, or else all outside subroutines.
    ScopeAndTop,  ///< .gosub: also the labels outside subroutines.
    Subroutines,  ///< .call and functions.
};

/// A program file, an included file or a macro, read once and kept while it runs. It belongs to one thread.
class ProgramText {
public:
    struct Fault {
        Error error;
        std::size_t line;
    };

    /// A text without a name takes its place in messages from the line that included it.
    ProgramText(std::string name, std::vector<std::string> lines, int firstLineNumber = 1);

    const std::string& name() const { return name_; }
    std::size_t size() const { return size_; }
    ProgramLine& operator[](std::size_t index) { return lines_[index]; }
    int firstLineNumber() const { return firstLineNumber_; }

    /// A label defined twice, or a subroutine without its end: such a source is not started.
    const std::optional<Fault>& fault() const { return fault_; }

    /// The label that a jump from line `from` means, or null. `name` is in lower case.
    const Label* findRunLabel(std::string_view name, std::size_t from, LabelReach reach,
                              const DefinedNames& defined) const;

    bool compiled = false;
    /// The whole source in UTF-8, if its file is in Unicode: the lines then depend on the internal code page.
    std::shared_ptr<const std::string> unicodeSource;
    /// The same program in an earlier code page. Statements and loops under way still use its parsed forms.
    std::shared_ptr<ProgramText> predecessor;

private:
    class Survey;

    std::string name_;
    std::vector<ProgramLine> lines_;
    std::size_t size_;
    std::vector<int> scopes_;  ///< Of each line.
    int firstLineNumber_;
    /// Looked up by the names as they stand, without a copy.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    std::unordered_map<std::string, std::vector<Label>, NameHash, std::equal_to<>> labels_;
    /// The procedure that findRunLabel() found last, by its name alone.
    struct FoundSubroutine {
        std::string name;
        const Label* label = nullptr;
    };
    mutable FoundSubroutine lastSubroutine_;

public:
    /// Whether findRunLabel() finds the procedure of this name by its name alone, with no directive guarding it.
    [[nodiscard]] bool findsProcedureByName(std::string_view name) const;
    /// Whether no directive guards a label of this name, so that a line finds the same one each time.
    [[nodiscard]] bool labelsUnguarded(std::string_view name) const;

private:
    std::optional<Fault> fault_;
};

}  // namespace tuvak::inline interp
