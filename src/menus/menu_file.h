#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "menus/menu.h"
#include "runtime/error.h"

/// Cascade menus: defined once in text, compiled into a menu file, and shown from it as often as needed. The file
/// remembers which items were chosen last, so that the next run opens along the same path.
namespace tuvak::inline menus {

constexpr std::size_t kMenuOptionBlockSize = 22;
constexpr std::size_t kLongestMenuValue = 33;

/// A menu's title or one of its items.
struct MenuNode {
    std::array<std::uint8_t, kMenuOptionBlockSize> options{};  ///< of the menu that a header heads
    int level = 0;
    bool header = false;
    bool ticked = false;     ///< "+": its value joins the result
    bool selected = false;   ///< "*": the path opens through it
    bool stopsPath = false;  ///< the remembered path ends here
    std::string value;
    std::string text;     ///< shown, with a hint behind the delimiter
    int nextInMenu = -1;  ///< node indices; -1 for none
    int subMenu = -1;     ///< the header of the menu that the item opens
};

struct MenuFile {
    std::vector<MenuNode> nodes;  ///< in file order; the first is the header of the top menu
};

/// A line that is wrong, and what is wrong with it.
struct MenuFileFault {
    Error error = Error::None;
    int line = 0;  ///< from 1
};

/// The items of the menu under a header, and the header of the menu that holds an item.
std::vector<int> itemsOfMenu(const MenuFile& file, int header);
int headerOf(const MenuFile& file, int item);

/// Compiles the lines of a definition. Each item is a quoted text, optionally followed by "+" or "*" and by a
/// quoted value; its indentation against the first line gives its level.
[[nodiscard]] std::optional<MenuFile> compileMenuFile(const std::vector<std::string>& lines, MenuFileFault& fault);

/// The bytes of the file, and the file from them; nothing for bytes that are damaged.
std::string menuFileImage(const MenuFile& file);
[[nodiscard]] std::optional<MenuFile> menuFileFromImage(std::string_view image);

/// How many levels a run opens by itself: from the top down, along the last item of each menu that was chosen (or
/// its first), until an item without a menu or one that stops the path.
int defaultMenuPath(const MenuFile& file);

/// Marks the path from the top to the first item that shows this text, and tells how many menus below the top lead
/// to it; nothing when no item shows it.
[[nodiscard]] std::optional<int> selectMenuPathTo(MenuFile& file, std::string_view text);

/// Where and how wide the top menu goes.
struct MenuFilePlace {
    Point corner;
    int width = 0;  ///< in cells
};

struct MenuFileOutcome {
    MenuOutcome outcome;  ///< its text is the result value: the chosen value and those of the ticked items
    int openLevels = 0;   ///< for the next run
};

/// Walks the levels, opening `path` of them by itself, and updates the markers of the file.
MenuFileOutcome runMenuFile(MenuFile& file, const MenuFilePlace& place, int path, const MenuColours& colours);

}  // namespace tuvak::inline menus
