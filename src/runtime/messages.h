#pragma once

// The system's own prompts, help lines and messages, by number, in the internal code page.

#include <optional>
#include <string>
#include <string_view>

namespace tuvak::inline runtime {

/// One of our Czech texts as the user gets it: fromUtf8, and without accents in the Cyrillic mode.
std::string systemText(std::string_view utf8);

/// Catalogue text 1 to 285 without trailing blanks; empty for any other number.
std::string msgText(int number);
/// The same with its trailing blanks, for text that something follows.
std::string msgTextPadded(int number);

/// Help line 1 to 67, which says what a prompt expects.
std::string helpLineText(int number);

/// One question of a utility's dialogue.
struct Prompt {
    int text = 0;       ///< catalogue number, 0 for none
    int helpLine = 0;   ///< 0 for none
    int inputKind = 0;  ///< for the line editor; 0 stands for kPlainInputKind
};

/// Prompt 1 to 128; nothing for a number without a row.
[[nodiscard]] std::optional<Prompt> findPrompt(int number);

}  // namespace tuvak::inline runtime
