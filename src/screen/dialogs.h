#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "screen/keys.h"

namespace tuvak::inline screen {

// The numbers of these three are those that programs use.
enum class BoxIcon { Information = 1, Warning, Question, Stop };
enum class BoxButtons { Ok = 1, OkCancel, RetryCancel, YesNo, YesNoCancel, AbortRetryIgnore };
enum class BoxAnswer { Ok = 1, Cancel, Abort, Retry, Ignore, Yes, No };

/// Shows a box over the window and waits for a button. Character 18 breaks the line. `defaultButton` counts
/// from 1. Without a display the box goes to standard error and takes its default answer.
BoxAnswer showMessageBox(std::string_view text, std::string_view title, BoxIcon icon = BoxIcon::Information,
                         BoxButtons buttons = BoxButtons::Ok, int defaultButton = 1);

void showInfoBox(std::string_view title, std::string_view text);

/// Shows two texts in a framed text window and waits for a key: "a" and "y" say yes.
[[nodiscard]] bool askYesNo(std::string_view title, std::string_view text);

/// Asks for a line in a framed text window; nothing after Esc. A text given is replaced by what is typed first, kept by
/// an editing key; `firstKey` is such a key read already.
[[nodiscard]] std::optional<std::string> promptLine(std::string_view title, std::string_view initial,
                                                    std::size_t maxLength, KeyCode firstKey = key::kNone);

/// A framed line that stays on the screen while work goes on, such as a print. `cancelled` looks, without waiting,
/// whether Esc or Enter has been pressed since; it takes any key that it finds.
class CancelBox {
public:
    CancelBox(std::string_view title, std::string_view text);
    ~CancelBox();
    CancelBox(const CancelBox&) = delete;
    CancelBox& operator=(const CancelBox&) = delete;

    [[nodiscard]] bool cancelled();

private:
    int previous_;
    bool open_;
};

}  // namespace tuvak::inline screen
