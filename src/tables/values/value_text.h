#pragma once

#include <optional>
#include <string>

#include "runtime/number.h"
#include "tables/format/item.h"
#include "tables/format/record.h"

// The display forms of values: the one place that says how each item type looks in lists, reports, forms and exports.

namespace tuvak::inline tables {

/// The value of a field as it is displayed, by the item's width code, decimals and separator; without label, colour and
/// separator. Numbers and dates fill their width, and a text comes without its trailing blanks. A memo gives its text
/// with its line ends, a picture or file nothing.
std::string formatFieldText(const ItemDescriptor& item, RecordView record);

/// A part of a text, in characters: a character that the code page lacks counts as one, and is never cut.
struct CharacterSlice {
    int skipped = 0;
    std::optional<int> kept;  ///< nothing: all the rest
};

/// The same, of the part of a text field that `slice` keeps; the width cuts what the slice left.
std::string formatFieldText(const ItemDescriptor& item, RecordView record, const CharacterSlice& slice);

/// The same for a value that stands in no record, as `fetchFieldValue` would give it.
std::string formatItemValue(const ItemDescriptor& item, const NumericValue& value);

/// The columns that the item takes; 0 when it is as wide as its value.
int displayWidthOf(const ItemDescriptor& item);

}  // namespace tuvak::inline tables
