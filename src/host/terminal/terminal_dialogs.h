#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/display.h"
#include "host/menu_label.h"
#include "host/terminal/terminal_keys.h"
#include "host/terminal/terminal_screen.h"

/// Message boxes and pop-up menus drawn in the cells of a terminal, over the screen.
namespace tuvak::host {

class TerminalDialog {
public:
    /// A box of text with a row of buttons; its answer is the index of a button.
    static TerminalDialog box(const MessageBox& box);
    /// A column of menu items opened at a cell; its answer is the command of an item.
    static TerminalDialog menu(const Menu& menu, TextPoint at);

    /// Draws the dialog over cells laid out in rows of `size`.
    void draw(std::vector<TextCell>& cells, TextGrid size) const;

    /// Takes a key, a character or the mouse. True when the dialog has ended; `answer` then says how.
    [[nodiscard]] bool take(const TerminalInput& input, TextGrid size);
    [[nodiscard]] std::optional<int> answer() const { return answer_; }

private:
    struct Choice {
        MenuLabel label;
        int answer = 0;
        bool usable = true;
        bool separator = false;
    };
    struct Layout {
        TextPoint corner;
        int height = 0;
        int width = 0;
    };

    [[nodiscard]] Layout layout(TextGrid size) const;
    /// The choice whose place holds a cell, for the mouse.
    [[nodiscard]] std::optional<int> choiceAt(TextPoint cell, TextGrid size) const;
    [[nodiscard]] int buttonsWidth() const;
    void step(int by);
    [[nodiscard]] bool choose(int index);
    [[nodiscard]] bool cancel();

    bool vertical_ = false;
    std::string title_;
    std::vector<std::string> lines_;
    std::vector<Choice> choices_;
    int selected_ = 0;
    std::optional<int> cancelAnswer_;
    std::optional<TextPoint> at_;
    std::optional<int> answer_;
};

}  // namespace tuvak::host
