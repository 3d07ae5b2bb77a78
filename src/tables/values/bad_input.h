#pragma once

#include <functional>
#include <string_view>

// Telling the user that a value is not fit for its field. None of this abandons the statement.

namespace tuvak::inline tables {

/// How the calling thread shows such a message.
struct InputErrorHandlers {
    /// In a message box, whatever `show` is.
    bool inBox = false;
    /// When empty, the message goes to a new line of the current text window.
    std::function<void(std::string_view text)> show;
};

/// Answers the handlers that were in force, to be put back.
InputErrorHandlers setInputErrorHandlers(InputErrorHandlers handlers);

void reportBadInput(std::string_view text);

}  // namespace tuvak::inline tables
