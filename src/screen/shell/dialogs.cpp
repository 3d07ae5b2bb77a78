/*
 * Asks and informs the user in two ways: message boxes are handed to the host display, while
 * questions, cancel boxes and line prompts are drawn as framed one-line windows on the text
 * screen. The drawn ones remember the current text window, open their own, look for keys, and on
 * leaving close theirs and select the former one again. CancelBox spreads these steps over the
 * life of an object. When no window can be opened, the question counts as answered with no, the
 * cancel box stays undrawn and the prompt gives no text.
 */
#include "screen/dialogs.h"

#include <fmt/core.h>

#include <algorithm>
#include <vector>

#include "host/display.h"
#include "runtime/coded_text.h"
#include "runtime/letters.h"
#include "runtime/scoped.h"
#include "screen/cell_output.h"
#include "screen/console.h"
#include "screen/frames.h"
#include "screen/input.h"
#include "screen/input/polling.h"
#include "screen/line_editor.h"
#include "screen/text_metrics.h"
#include "screen/window_record.h"

namespace tuvak::inline screen {
namespace {

constexpr std::size_t kLongestTitle = 80;
constexpr std::size_t kLongestText = 4096;
// Both sides of the frame together, in cells. With the one row of text a box is therefore three
// cells high.
constexpr int kFrameCells = 2;

std::vector<BoxAnswer> answersOf(BoxButtons buttons) {
    using enum BoxAnswer;
    // A value outside the enum is drawn to the nearer end: below Ok it gives the single OK button,
    // above AbortRetryIgnore the three of that set. The order in each list is the order of the
    // buttons, and showMessageBox uses it again to find the answer.
    switch (std::clamp(buttons, BoxButtons::Ok, BoxButtons::AbortRetryIgnore)) {
        case BoxButtons::OkCancel: return {Ok, Cancel};
        case BoxButtons::RetryCancel: return {Retry, Cancel};
        case BoxButtons::YesNo: return {Yes, No};
        case BoxButtons::YesNoCancel: return {Yes, No, Cancel};
        case BoxButtons::AbortRetryIgnore: return {Abort, Retry, Ignore};
        default: return {Ok};
    }
}

const char* labelOf(BoxAnswer answer) {
    constexpr const char* kLabels[] = {"&OK", "&Storno", "&Přerušit", "&Znovu", "&Ignorovat", "&Ano", "&Ne"};
    // The index is the distance from BoxAnswer::Ok, so the labels must keep the order of that
    // enum.
    return kLabels[static_cast<int>(answer) - static_cast<int>(BoxAnswer::Ok)];
}

host::BoxIcon hostIcon(BoxIcon icon) {
    constexpr host::BoxIcon kIcons[] = {host::BoxIcon::Information, host::BoxIcon::Warning, host::BoxIcon::Question,
                                        host::BoxIcon::Stop};
    // The subtraction needs Information to have the value 1; the clamp before it keeps any other
    // number inside the table.
    return kIcons[static_cast<int>(std::clamp(icon, BoxIcon::Information, BoxIcon::Stop)) - 1];
}

std::string boxText(std::string_view text, std::size_t longest) {
    // The text is cut before it is converted and filtered. Carriage returns and zero characters
    // that are dropped below therefore still count towards the limit.
    std::string converted = toUtf8(text.substr(0, characterOffset(text, longest)));
    std::ranges::replace(converted, kMemoLineBreak, '\n');
    std::erase_if(converted, [](char c) { return c == '\r' || c == '\0'; });
    return converted;
}

/// Opens a framed window of one line in the middle of the screen.
[[nodiscard]] bool openOneLineWindow(std::string_view title, int textWidth) {
    const ScreenState& state = screenState();
    const Size screen = currentWindowRecord().screenSize;
    const unsigned flags = window_flag::kAllSides | window_flag::kSingleFrame | window_flag::kShadow;
    const int frame = kFrameCells * state.cell.width;
    // The wider of text and title decides, but the box stays a frame's width narrower than the
    // screen. With cells 8 wide and 16 high, a text of 200 pixels and a shorter title, the box is
    // 216 wide and 48 high; on a screen of 640 by 480 its corner lies at row 216, column 212.
    const int wanted = std::max(textWidth + frame, measureWindowTitle(flags, title, state.defaultFrameAttribute));
    const Size size{(1 + kFrameCells) * state.cell.height, std::min(wanted, screen.width - frame)};
    const Point corner{(screen.height - size.height) / 2, (screen.width - size.width) / 2};
    return showTextWindow({.area = Rect::at(corner, size),
                           .attribute = state.defaultAttribute,
                           .flags = flags,
                           .frameAttribute = state.defaultFrameAttribute,
                           .title = title});
}

// The result must be kept in a local variable, since its destructor does the work. closeWindow
// names no window, so it has to run before another one is selected.
auto closingOnExit(int previous) {
    return OnExit([previous] {
        closeWindow();
        selectTextWindow(previous);
    });
}

}  // namespace

BoxAnswer showMessageBox(std::string_view text, std::string_view title, BoxIcon icon, BoxButtons buttons,
                         int defaultButton) {
    const std::vector<BoxAnswer> answers = answersOf(buttons);
    const int count = static_cast<int>(answers.size());
    // The caller counts buttons from 1 and the host from 0. With three buttons, 3 becomes 2, while
    // 0 or 4 falls back to the first button.
    host::MessageBox box{.title = boxText(title, kLongestTitle),
                         .text = boxText(text, kLongestText),
                         .icon = hostIcon(icon),
                         .defaultButton = defaultButton >= 1 && defaultButton <= count ? defaultButton - 1 : 0};
    for (const BoxAnswer answer : answers) box.buttons.emplace_back(labelOf(answer));
    // A single button also serves as the cancel button, otherwise only a Cancel at the end does.
    // For YesNo and AbortRetryIgnore the field keeps its initial value.
    if (count == 1 || answers.back() == BoxAnswer::Cancel) box.cancelButton = count - 1;

    // Screen and console output still waiting is brought out first, so that the user sees what led
    // to the box while it is open.
    if (threadHasInput()) flushScreenUpdate();
    endConsoleLine();
    flushConsole();
    const int pressed = host::display().showMessageBox(box);
    // A box that the shutdown took away was not answered.
    throwIfShuttingDown();
    // The buttons were added in the order of answers, so the index pressed finds the answer
    // directly.
    return answers[pressed];
}

void showInfoBox(std::string_view title, std::string_view text) { showMessageBox(text, title); }

bool askYesNo(std::string_view title, std::string_view text) {
    const int previous = currentTextWindowIndex();
    const std::string padded = " " + std::string(text) + " ";
    if (!openOneLineWindow(title, measureText(padded, screenState().defaultAttribute).width)) return false;
    const auto close = closingOnExit(previous);
    const TextWindow& window = currentTextWindow();
    drawTextAt(window.home(), padded, window.style.text,
               {.layout = {.limit = window.edges.width()}, .keepCursor = true});
    consoleWriteMessage(std::string(title) + " " + std::string(text));
    const KeyCode answer = toLowerCz(getKey());
    // One key decides: a or y in either case means yes, and any other key, Enter included, means
    // no.
    return answer == 'a' || answer == 'y';
}

// The current window is noted in the initialiser, before the body opens the box and changes it.
CancelBox::CancelBox(std::string_view title, std::string_view text) : previous_(currentTextWindowIndex()) {
    const std::string padded = " " + std::string(text) + " ";
    open_ = openOneLineWindow(title, measureText(padded, screenState().defaultAttribute).width);
    if (!open_) return;
    const TextWindow& window = currentTextWindow();
    drawTextAt(window.home(), padded, window.style.text,
               {.layout = {.limit = window.edges.width()}, .keepCursor = true});
    // No wait for a key follows here, so the box is brought to the screen at once; the caller may
    // work for long before it polls.
    flushScreenUpdate();
}

CancelBox::~CancelBox() {
    if (!open_) return;
    closeWindow();
    selectTextWindow(previous_);
}

// Does not wait. Once a key is seen its event is taken out whichever key it was, so other keys
// typed meanwhile are lost to the program and do not hide a later Escape. It works even if the box
// could not be opened.
bool CancelBox::cancelled() {
    const KeyCode key = pollForKey();
    if (key == key::kNone) return false;
    std::ignore = takePendingEvent();
    return key == key::kEscape || key == key::kEnter;
}

std::optional<std::string> promptLine(std::string_view title, std::string_view initial, std::size_t maxLength,
                                      KeyCode firstKey) {
    const int previous = currentTextWindowIndex();
    // One column more than the longest text, but no more than the screen has: a length of 20 asks
    // for 21 columns. The window can turn out narrower still, so the visible width below is
    // measured from the window itself.
    const int columns = static_cast<int>(std::min<std::size_t>(maxLength + 1, screenState().textSize.width));
    if (!openOneLineWindow(title, columns * screenState().cell.width)) return std::nullopt;
    const auto close = closingOnExit(previous);
    const TextWindow& window = currentTextWindow();
    EditField field{.position = window.home(),
                    .visibleWidth = window.edges.width() / window.cell.width,
                    .maxLength = maxLength,
                    .firstKey = firstKey};
    std::string text(initial);
    do {
        // A negative result or the lack of a last key gives up and discards the text. A key other
        // than Enter that ends the editing starts it again on the text as it stands, and firstKey
        // is cleared so that it acts only in the first round.
        if (editLine(text, field) < 0 || inputState().lastKey == key::kNone) return std::nullopt;
        field.firstKey = key::kNone;
    } while (inputState().lastKey != key::kEnter);
    return text;
}

}  // namespace tuvak::inline screen
