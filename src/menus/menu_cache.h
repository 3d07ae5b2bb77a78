#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "menus/menu.h"
#include "menus/menu_source.h"

namespace tuvak::inline runtime {
struct ScreenSettings;
}  // namespace tuvak::inline runtime

// A numbered menu is kept between its runs in a file of the station ("big" station "xx" ".men", xx the menu's
// number): a head of 26 bytes, then the menu as packed text. The head holds the six colour words (their low halves),
// the corner (row first), the rows, the columns (a thousand for each grid column, plus the width), the entry chosen
// last and the length of the text. In the packed text each item is a length prefix that counts the whole item, its
// text and a NUL; the title and the footer come first, and an empty item ends the list.
namespace tuvak::inline menus {

struct CachedMenu {
    MenuRequest request;  ///< its colours, corner, rows, width, columns and preselected entry
    MenuTexts texts;
};

/// The menu's file in the work directory.
std::string menuCacheFileName(int number);

[[nodiscard]] std::string packMenuText(const MenuTexts& texts);
/// Nothing when the text is damaged or ends too early.
[[nodiscard]] std::optional<MenuTexts> unpackMenuText(std::string_view packed);

/// Writes the file; reports its failure.
[[nodiscard]] bool storeCachedMenu(int number, const CachedMenu& menu);
/// Reads the file back; reports error 44 when it is missing or damaged.
[[nodiscard]] std::optional<CachedMenu> loadCachedMenu(int number);

/// Whether the list menu keeps this menu in its file after a run: one that stays on the screen, with something that is
/// worth not building again (marks, rules, a search line, more entries than its rows, a font of its own).
[[nodiscard]] bool worthCaching(const MenuRequest& request, const MenuSource& source, const ScreenSettings& screen);

}  // namespace tuvak::inline menus
