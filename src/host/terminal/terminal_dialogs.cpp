/*
 * Lays out, draws and answers message boxes and menus held as a list of choices, in one of two
 * shapes: a row of buttons under text, or a framed column of items. `box` and `menu` build the
 * state, `take` moves the selection or ends the dialog, and `draw` paints the present state
 * without changing it. The layout is not stored: drawing and mouse hits both work it out from the
 * grid size, so both must be given the same size for a click to land on what is shown.
 */
#include "host/terminal/terminal_dialogs.h"

#include <algorithm>

#include "host/utf8.h"

namespace tuvak::host {
namespace {

constexpr std::uint32_t kBoxInk = 0x000000;
constexpr std::uint32_t kBoxPaper = 0xB4B4B4;
constexpr std::uint32_t kChosenInk = 0xFFFFFF;
constexpr std::uint32_t kChosenPaper = 0x0000B4;
constexpr std::uint32_t kGreyedInk = 0x5A5A5A;
constexpr int kButtonGap = 2;
/// The frame and a blank on each side.
constexpr int kBoxMargin = 2;

std::u32string wide(std::string_view text) {
    std::u32string result;
    while (!text.empty()) result += takeCharacter(text);
    return result;
}

// One character counts as one cell, here and wherever the layout measures text.
int widthOf(std::string_view text) { return static_cast<int>(wide(text).size()); }

/// Lines no wider than `width`, broken between words where they can be.
std::vector<std::u32string> wrapped(std::string_view text, int width) {
    // At least one character goes on a line, or the loop that cuts would not advance.
    const auto room = static_cast<std::size_t>(std::max(width, 1));
    std::vector<std::u32string> lines;
    while (true) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::u32string line = wide(text.substr(0, end));
        while (line.size() > room) {
            // The search begins at `room`, one past the last cell, since a space there needs no
            // cell of its own: "hello world" at width 5 becomes "hello" and "world". With no
            // space, or just a leading one, the word is cut at the full width.
            std::size_t cut = line.rfind(U' ', room);
            if (cut == std::u32string::npos || cut == 0) cut = room;
            lines.push_back(line.substr(0, cut));
            line.erase(0, line[cut] == U' ' ? cut + 1 : cut);
        }
        lines.push_back(line);
        // Empty text still yields one empty line, and a newline at the end yields one more.
        if (end == text.size()) return lines;
        text.remove_prefix(end + 1);
    }
}

class CellPainter {
public:
    CellPainter(std::vector<TextCell>& cells, TextGrid size) : cells_(cells), size_(size) {}

    void put(TextPoint at, char32_t character, std::uint32_t ink, std::uint32_t paper) {
        // Cells off the grid are dropped, so the other methods and `draw` need not clip their own
        // coordinates.
        if (at.row < 0 || at.column < 0 || at.row >= size_.rows || at.column >= size_.columns) return;
        cells_[static_cast<std::size_t>(at.row) * size_.columns + at.column] = {character, ink, paper};
    }

    void text(TextPoint at, std::u32string_view text, std::uint32_t ink, std::uint32_t paper) {
        for (const char32_t character : text) put({at.row, at.column++}, character, ink, paper);
    }

    void frame(TextPoint corner, int height, int width, std::u32string_view title) {
        const int bottom = corner.row + height - 1;
        const int right = corner.column + width - 1;
        for (int row = corner.row; row <= bottom; ++row) {
            for (int column = corner.column; column <= right; ++column) {
                const bool top = row == corner.row;
                const bool low = row == bottom;
                const bool side = column == corner.column || column == right;
                char32_t shape = U' ';
                if ((top || low) && side) {
                    shape = top ? (column == corner.column ? U'┌' : U'┐') : (column == corner.column ? U'└' : U'┘');
                } else if (top || low) {
                    shape = U'─';
                } else if (side) {
                    shape = U'│';
                }
                put({row, column}, shape, kBoxInk, kBoxPaper);
            }
        }
        if (title.empty()) return;
        // Leaves the corner and one line cell free at each end; a title of 6 in a width of 20
        // starts 7 cells in.
        const auto shown = title.substr(0, static_cast<std::size_t>(std::max(width - 4, 0)));
        text({corner.row, corner.column + (width - static_cast<int>(shown.size())) / 2}, shown, kBoxInk, kBoxPaper);
    }

private:
    std::vector<TextCell>& cells_;
    TextGrid size_;
};

}  // namespace

TerminalDialog TerminalDialog::box(const MessageBox& box) {
    TerminalDialog dialog;
    dialog.title_ = box.title;
    dialog.lines_ = {box.text};
    for (std::size_t index = 0; index < box.buttons.size(); ++index) {
        dialog.choices_.push_back({.label = parseMenuLabel(box.buttons[index]), .answer = static_cast<int>(index)});
    }
    // A box without buttons could not be answered, and the clamp below needs at least one choice.
    if (dialog.choices_.empty()) dialog.choices_.push_back({.label = parseMenuLabel("OK"), .answer = 0});
    dialog.selected_ = std::clamp(box.defaultButton, 0, static_cast<int>(dialog.choices_.size()) - 1);
    dialog.cancelAnswer_ = box.cancelButton;
    return dialog;
}

TerminalDialog TerminalDialog::menu(const Menu& menu, TextPoint at) {
    TerminalDialog dialog;
    dialog.vertical_ = true;
    dialog.at_ = at;
    for (const MenuItem& item : menu) {
        const bool usable = item.enabled && !item.greyed && item.children.empty() && !item.separator;
        dialog.choices_.push_back({.label = parseMenuLabel(item.text),
                                   .answer = item.command,
                                   .usable = usable,
                                   .separator = item.separator});
    }
    // From -1 a step of 1 tries item 0 first; if no item is usable the selection stays at -1.
    dialog.selected_ = -1;
    dialog.step(1);
    return dialog;
}

// Adds the brackets and blanks, 4 cells, and a gap to each label, then takes off the last gap:
// "OK" and "Cancel" need 6 + 2 + 10 = 18.
int TerminalDialog::buttonsWidth() const {
    int width = 0;
    for (const Choice& choice : choices_) width += widthOf(choice.label.text) + 4 + kButtonGap;
    return width - kButtonGap;
}

TerminalDialog::Layout TerminalDialog::layout(TextGrid size) const {
    Layout layout;
    if (vertical_) {
        int widest = 0;
        for (const Choice& choice : choices_) {
            const int shortcut = choice.label.shortcut.empty() ? 0 : widthOf(choice.label.shortcut) + kButtonGap;
            widest = std::max(widest, widthOf(choice.label.text) + shortcut);
        }
        layout.width = std::min(widest + 2 * kBoxMargin, size.columns);
        layout.height = std::min(static_cast<int>(choices_.size()) + 2, size.rows);
        const TextPoint wanted = at_.value_or(TextPoint{});
        // Moves the menu up or left until it fits: 7 rows asked for at row 22 of 24 start at row
        // 17.
        layout.corner = {std::clamp(wanted.row, 0, std::max(size.rows - layout.height, 0)),
                         std::clamp(wanted.column, 0, std::max(size.columns - layout.width, 0))};
        return layout;
    }
    const int room = std::max(size.columns - 2 * kBoxMargin - 2, 1);
    int widest = std::max(buttonsWidth(), widthOf(title_) + 2);
    for (const std::u32string& line : wrapped(lines_.front(), room))
        widest = std::max(widest, static_cast<int>(line.size()));
    layout.width = std::min(widest + 2 * kBoxMargin, size.columns);
    // Wrapped anew at the final width, which the title, the buttons or a narrow grid may have set,
    // and which `draw` uses as well.
    const int textRows = static_cast<int>(wrapped(lines_.front(), layout.width - 2 * kBoxMargin).size());
    // Two frame rows, a blank and the buttons: 3 lines of text give a height of 7.
    layout.height = std::min(textRows + 4, size.rows);
    layout.corner = {std::max((size.rows - layout.height) / 2, 0), std::max((size.columns - layout.width) / 2, 0)};
    return layout;
}

void TerminalDialog::draw(std::vector<TextCell>& cells, TextGrid size) const {
    const Layout place = layout(size);
    CellPainter painter(cells, size);
    painter.frame(place.corner, place.height, place.width, wide(title_));
    const auto colours = [this](int index) {
        const Choice& choice = choices_[static_cast<std::size_t>(index)];
        if (index == selected_) return std::pair{kChosenInk, kChosenPaper};
        return std::pair{choice.usable ? kBoxInk : kGreyedInk, kBoxPaper};
    };
    if (vertical_) {
        for (int index = 0; index < std::ssize(choices_) && index + 2 < place.height + 1; ++index) {
            const Choice& choice = choices_[static_cast<std::size_t>(index)];
            const int row = place.corner.row + 1 + index;
            if (choice.separator) {
                painter.put({row, place.corner.column}, U'├', kBoxInk, kBoxPaper);
                for (int column = 1; column + 1 < place.width; ++column)
                    painter.put({row, place.corner.column + column}, U'─', kBoxInk, kBoxPaper);
                painter.put({row, place.corner.column + place.width - 1}, U'┤', kBoxInk, kBoxPaper);
                continue;
            }
            const auto [ink, paper] = colours(index);
            std::u32string line(static_cast<std::size_t>(place.width - 2), U' ');
            const std::u32string text = wide(choice.label.text);
            const std::u32string shortcut = wide(choice.label.shortcut);
            // Cell 0 stays blank and the shortcut ends one cell before the right edge: in 18
            // cells, one of 6 starts at 11. It goes in last and covers the end of a label that is
            // too long.
            line.replace(1, std::min(text.size(), line.size() - 1), text.substr(0, line.size() - 1));
            if (shortcut.size() + 1 < line.size())
                line.replace(line.size() - 1 - shortcut.size(), shortcut.size(), shortcut);
            painter.text({row, place.corner.column + 1}, line, ink, paper);
        }
        return;
    }
    const std::vector<std::u32string> text = wrapped(lines_.front(), place.width - 2 * kBoxMargin);
    // Stops above the buttons' row; when the grid has cut the height, text may take the blank row
    // too.
    for (int index = 0; index < std::ssize(text) && index + 4 <= place.height; ++index) {
        painter.text({place.corner.row + 1 + index, place.corner.column + kBoxMargin}, text[index], kBoxInk, kBoxPaper);
    }
    // `choiceAt` repeats this placing and the step to the next button, so the two must change
    // together.
    int column = place.corner.column + (place.width - buttonsWidth()) / 2;
    const int row = place.corner.row + place.height - 2;
    for (int index = 0; index < std::ssize(choices_); ++index) {
        const auto [ink, paper] = colours(index);
        const std::u32string label = U"[ " + wide(choices_[static_cast<std::size_t>(index)].label.text) + U" ]";
        painter.text({row, column}, label, ink, paper);
        column += static_cast<int>(label.size()) + kButtonGap;
    }
}

std::optional<int> TerminalDialog::choiceAt(TextPoint cell, TextGrid size) const {
    const Layout place = layout(size);
    if (vertical_) {
        const int index = cell.row - place.corner.row - 1;
        const bool inside = cell.column > place.corner.column && cell.column < place.corner.column + place.width - 1;
        if (!inside || index < 0 || index >= std::ssize(choices_)) return std::nullopt;
        return index;
    }
    if (cell.row != place.corner.row + place.height - 2) return std::nullopt;
    int column = place.corner.column + (place.width - buttonsWidth()) / 2;
    for (int index = 0; index < std::ssize(choices_); ++index) {
        const int width = widthOf(choices_[static_cast<std::size_t>(index)].label.text) + 4;
        if (cell.column >= column && cell.column < column + width) return index;
        column += width + kButtonGap;
    }
    return std::nullopt;
}

void TerminalDialog::step(int by) {
    const int count = static_cast<int>(choices_.size());
    for (int tried = 0; tried < count; ++tried) {
        // The second remainder brings a negative one back into range: a step of -1 from 0 of 3
        // choices gives 2. From a valid selection the last try is that choice itself, which stays
        // if it alone is usable.
        selected_ = ((selected_ + by) % count + count) % count;
        if (choices_[static_cast<std::size_t>(selected_)].usable) return;
    }
    selected_ = -1;
}

// Refuses an index of -1, separators and greyed items, and the dialog stays open; the answer is
// set on success alone.
bool TerminalDialog::choose(int index) {
    if (index < 0 || index >= std::ssize(choices_) || !choices_[static_cast<std::size_t>(index)].usable) return false;
    answer_ = choices_[static_cast<std::size_t>(index)].answer;
    return true;
}

// A menu can be left at any time and then has no answer; a box needs a cancel button, or it stays
// open.
bool TerminalDialog::cancel() {
    if (!vertical_ && !cancelAnswer_) return false;
    answer_ = cancelAnswer_;
    return true;
}

bool TerminalDialog::take(const TerminalInput& input, TextGrid size) {
    if (const auto* character = std::get_if<char32_t>(&input)) {
        if (*character == U' ' && !vertical_) return choose(selected_);
        const char32_t folded = foldAccessKey(*character);
        for (int index = 0; index < std::ssize(choices_); ++index) {
            // The first choice with the key decides, even if it is not usable.
            if (choices_[static_cast<std::size_t>(index)].label.accessKey == folded) return choose(index);
        }
        return false;
    }
    if (const auto* mouse = std::get_if<TerminalMouse>(&input)) {
        // Acts on a report with no button held, which is the release of a click; in a menu a
        // release off the items cancels.
        if (mouse->left || mouse->right || mouse->middle) return false;
        const auto index = choiceAt({mouse->row, mouse->column}, size);
        if (index) return choose(*index);
        return vertical_ && cancel();
    }
    const auto* key = std::get_if<KeyEvent>(&input);
    if (!key) return false;
    const bool back = key->key == Key::Tab && key->modifiers.shift;
    switch (key->key) {
        case Key::Enter: return choose(selected_);
        case Key::Escape: return cancel();
        case Key::Up:
        case Key::Left: step(-1); return false;
        case Key::Down:
        case Key::Right: step(1); return false;
        case Key::Tab: step(back ? -1 : 1); return false;
        default: return false;
    }
}

}  // namespace tuvak::host
