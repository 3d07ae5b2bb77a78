#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/run_state.h"
#include "screen/channels.h"

// The questions of a utility. Its answers come through `context.arguments`, a line for each. When a person types them
// the questions are shown and a wrong answer is asked for again; otherwise they are read silently and a wrong one ends
// the utility.

namespace tuvak::inline interp {

struct InterpreterContext;

/// The channel on which this thread shows its questions; `channel::kNone` while the answers are not typed.
Channel& promptChannel();
[[nodiscard]] inline bool answersAreTyped() { return promptChannel().number != channel::kNone; }

/// A question and the help line that says what it expects, both in UTF-8.
struct Question {
    std::string_view text;
    std::string_view help;
};

inline constexpr Question kRelationQuestion{"Relace? ", "<úplná specifikace relace>"};

/// Show a question if the answers are typed.
void showQuestion(const Question& question);
/// `prompt` is a row of the prompt table, or the negated number of a catalogue text.
void showQuestion(int prompt);

/// Whether the answer just read was refused, and the person who typed it can try again; then its error is forgotten.
/// Besides the run loop, this is the one place where a utility's run state is cleared.
[[nodiscard]] bool mustAskAgain();

/// Ends the utility without a message, as an empty answer to its first question does.
inline void endDialogue() { runState().status = RunStatus::DialogueEnded; }

/// Shows the question and calls `read`, again and again while a typed answer is refused. Gives the last result of
/// `read`; `aborted()` tells whether the utility is to end.
template <typename Prompt, typename Read>
auto ask(const Prompt& question, Read read) {
    for (;;) {
        showQuestion(question);
        auto answer = read();
        if (!mustAskAgain()) return answer;
    }
}

/// The next answer as a whole, without the blanks around it; empty once the parameter lines have run out. Nothing when
/// the utility is to end.
[[nodiscard]] std::optional<std::string> readAnswerLine(InterpreterContext& context);

template <typename Prompt>
[[nodiscard]] std::optional<std::string> askLine(InterpreterContext& context, const Prompt& question) {
    if (aborted()) return std::nullopt;
    showQuestion(question);
    return readAnswerLine(context);
}

enum class Confirmation { Yes, No, NoAndEnd };

}  // namespace tuvak::inline interp
