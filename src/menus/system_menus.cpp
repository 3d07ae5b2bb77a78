/*
 * Handles a break, offers a list of lines, and gets a text either from a history or from a prompt.
 * Each menu here goes through showMenu, whose choice counts from 1, with 0 read as leaving. In the
 * history dialog the key that closed the menu decides what happens next: Enter accepts the entry,
 * while another key is carried into the prompt through inputState().pendingEvent. The break
 * handler either returns, so the run continues, or ends it by throwing Abort.
 */
#include "menus/system_menus.h"

#include <algorithm>

#include "menus/menu.h"
#include "menus/process_state.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "screen/button_bar.h"
#include "screen/channels.h"
#include "screen/dialogs.h"
#include "screen/input.h"
#include "screen/mouse.h"
#include "screen/text_window.h"

namespace tuvak::inline menus {
namespace {

constexpr int kLongestPrompt = 255;
constexpr int kPromptFrame = 3;
constexpr int kLineNumberWidth = 9;
constexpr KeyCode kAllFilesKey = 311;    ///< Alt with keypad "*"
constexpr KeyCode kLastSearchKey = 294;  ///< Alt+L
constexpr std::string_view kLastSearchText = "\x02";

/// The program's buttons rest meanwhile.
[[nodiscard]] bool userGoesOn() {
    // breakHandler returns at once while this flag is set, so another Ctrl+C inside this menu
    // can't open a second one.
    const ScopedValue shown(menusProcess().breakMenuIsShown, true);
    const ScopedValue status(runState().status, RunStatus::Running);
    const ScopedValue timeout(inputState().keyTimeout, 0);
    forgetButtonHover();
    const ScopedValue bars(buttonBars(), {});
    MenuTexts texts;
    texts.heading = "Ctrl C";
    texts.bottomText = "Esc - konec";
    texts.entries = {fromUtf8("Enter pokračovat")};
    MenuRequest request{.style = systemMenuStyle(), .colours = {.endKey = key::kEscape}};
    request.style.hotKeys = MenuStyle::HotKeys::FirstCharacter;
    return showMenu(request, texts).choice != 0;
}

struct HistoryTitles {
    const char* menu;
    const char* prompt;
};

HistoryTitles titlesOf(HistoryList list) {
    switch (list) {
        case HistoryList::Files: return {"SOUBOR", "SOUBOR"};
        case HistoryList::Lines: return {"NA ŘÁDEK", "NA ŘÁDEK"};
        case HistoryList::Directories: return {"ADRESÁŘ", "ADRESÁŘ"};
        case HistoryList::Memory: return {"PAMĚŤ", "Hledat:"};
        default: return {"HLEDAT", "HLEDAT"};
    }
}

MenuOutcome pickFromHistory(std::span<const HistoryEntry> entries, HistoryList list, std::size_t width) {
    MenuTexts texts;
    texts.heading = fromUtf8(titlesOf(list).menu);
    for (const HistoryEntry& entry : entries) {
        // Keeps the end of a text that is too long: with width 10, a text of 14 characters loses
        // its first 4. This shortens only the display, since searchDialog takes the full text from
        // the entry.
        texts.entries.push_back(entry.text.substr(entry.text.size() - std::min(entry.text.size(), width)));
    }
    MenuRequest request{.style = systemMenuStyle(), .delimiter = kNoMenuDelimiter};
    request.style.anyKeyEnds = true;
    request.style.endingEdges = {.left = true, .right = true};
    return showMenu(request, texts);
}

/// The key that left the menu starts the prompt: a character begins a new text, any other key edits the picked one.
void preparePrompt(std::string& text, HistoryList list, KeyCode code) {
    // "C:\DATA\A.TXT" becomes "C:\DATA\*.*". Without a backslash rfind gives npos, npos + 1 wraps
    // to 0, and just "*.*" remains.
    if (code == kAllFilesKey) text = text.substr(0, text.rfind('\\') + 1) + "*.*";
    if (code == kLastSearchKey && list == HistoryList::Searches) text = kLastSearchText;
    if (code >= key::kSpace && code < key::kExtended) text.clear();
    // A character is queued again so that the prompt receives it as its first input. An extended
    // key has done its work by now and is replaced by a cursor move.
    inputState().pendingEvent = code >= key::kExtended ? key::kLeft : code;
}

}  // namespace

void breakHandler(const RunSettings& run, KeyCode cause) {
    if (menusProcess().breakMenuIsShown || !run.breakAllowed || currentTextWindowIndex() == kMessageWindow) return;
    // Both key::kStop and the lack of a current window skip the question and go on to the abort.
    if (cause != key::kStop && currentTextWindowIndex() != kNoWindow && userGoesOn()) return;
    forgetButtonHover();
    // userGoesOn hides the bars only for its own duration, so they have to be cleared here for
    // good before the throw.
    buttonBars().clear();
    writeToChannel(channel::kMessage, {});
    setMouseCursor(pointer_shape::kArrow);
    throw Abort{cause == key::kStop ? RunStatus::Break : RunStatus::Aborted};
}

std::optional<std::size_t> chooseLine(std::span<const std::string> lines, std::size_t preselected) {
    MenuTexts texts;
    texts.entries.assign(lines.begin(), lines.end());
    const MenuOutcome outcome = showMenu({.style = systemMenuStyle(),
                                          .colours = {.endKey = key::kEscape},
                                          .preselected = static_cast<int>(preselected) + 1,
                                          .delimiter = kNoMenuDelimiter},
                                         texts);
    return outcome.choice > 0 ? std::optional<std::size_t>(outcome.choice - 1) : std::nullopt;
}

std::optional<int> searchDialog(std::string& text, HistoryList list) {
    const int width = std::min(screenState().textSize.width - kPromptFrame, kLongestPrompt);
    // Only a search text that isn't empty goes straight to the prompt. For the other lists the
    // incoming text is dropped, and an empty history leads to an empty prompt.
    if (list != HistoryList::Searches || text.empty()) {
        text.clear();
        if (const auto entries = historyFileRead(list); !entries.empty()) {
            const MenuOutcome outcome = pickFromHistory(entries, list, width - 2);
            if (outcome.choice == 0) return std::nullopt;
            text = entries[outcome.choice - 1].text;
            if (outcome.key == key::kEnter) return entries[outcome.choice - 1].value;
            preparePrompt(text, list, outcome.key);
        }
    }
    auto typed =
        promptLine(fromUtf8(titlesOf(list).prompt), text, list == HistoryList::Lines ? kLineNumberWidth : width);
    // By now text may already hold the picked entry or be cleared, so a caller can't count on its
    // old content after an empty result.
    if (!typed) return std::nullopt;
    text = std::move(*typed);
    return 0;
}

}  // namespace tuvak::inline menus
