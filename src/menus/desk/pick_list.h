#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/geometry.h"

// The values that a field of a code list allows, offered in a menu while a record is edited or a condition is built.

namespace tuvak::inline tables {
struct ValueList;
}

namespace tuvak::inline menus {

/// Offers the texts of a code list beside a point; the index of the chosen entry, nothing after Esc. Without a
/// title the menu is headed "Vyberte řádek".
[[nodiscard]] std::optional<std::size_t> chooseListedValue(const ValueList& list, Point beside,
                                                           std::string_view title = {});

/// Used by the condition builder, which is still to come.
/// The same for a statement that reads a value next: the chosen text, between double quotes and followed by a
/// carriage return, replaces the argument. False after Esc, and the argument stays as it was.
[[nodiscard]] bool pickList(std::string& argument, const ValueList& list, Point beside, std::string_view title = {});

}  // namespace tuvak::inline menus
