#pragma once

#include <optional>
#include <string>
#include <vector>

#include "menus/menu.h"

/// The argument lists of the menu statements. Each reader takes the closing ")"; no value means that an error was
/// raised.
namespace tuvak::inline interp {
struct InterpreterContext;
}

namespace tuvak::inline commands {

struct MenuDefinition {
    MenuRequest request;
    MenuTexts texts;
    bool browsed = false;  ///< `.grdmen(`: rows of fields under column titles
    /// `.grdtxt(`: the rows are shown when the menu is asked for, without waiting for a key; asked for again by its
    /// number, it is browsed.
    bool shownOnly = false;
    /// A numbered menu is kept in its file after a run that found it worth keeping, and later shown from there.
    bool cached = false;
};

/// [position letter] style, row, column, rows, width, title, footer, entries ...; the list may end anywhere.
[[nodiscard]] std::optional<MenuDefinition> readMenuDefinition(InterpreterContext& context);

[[nodiscard]] std::optional<std::vector<std::string>> readMenuTexts(InterpreterContext& context);
[[nodiscard]] std::optional<std::vector<int>> readMenuNumbers(InterpreterContext& context);

/// The end key and up to five colours.
[[nodiscard]] std::optional<MenuColours> readMenuColours(InterpreterContext& context);

/// Of `.wmenu(`: the last two of up to four values are the row and the column; -2 centres, -1 is the far edge.
[[nodiscard]] std::optional<MenuPlace> readPopupPlace(InterpreterContext& context);

}  // namespace tuvak::inline commands
