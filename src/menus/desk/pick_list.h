#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/geometry.h"

// The values that a field of a code list allows, offered in a menu while a record is edited or a condition is built.

#include "tables/format/record.h"

namespace tuvak::inline tables {
struct ItemDescriptor;
struct ValueList;
class Table;
}

namespace tuvak::inline menus {

/// Offers the texts of a code list beside a point; the index of the chosen entry, nothing after Esc. Without a
/// title the menu is headed "Vyberte řádek".
[[nodiscard]] std::optional<std::size_t> chooseListedValue(const ValueList& list, Point beside,
                                                           std::string_view title = {});

/// For an item of a code list: offers its texts beside a point and stores the chosen one into the record. False when
/// the item has no list, after Esc, and when the value could not be stored.
[[nodiscard]] bool pickListedValueInto(const ItemDescriptor& item, Point beside, Record& record);

/// Offers the records of an open table beside a point, a line for each with the given fields, the list standing at
/// first on the record at `position` in the table's order (from 1; 0 for the first). The position of the chosen
/// record in the table's order, nothing after Esc.
[[nodiscard]] std::optional<RecordNumber> chooseTableRecord(Table& table, std::vector<const ItemDescriptor*> fields,
                                                            Point beside, RecordNumber position = 0);

}  // namespace tuvak::inline menus
