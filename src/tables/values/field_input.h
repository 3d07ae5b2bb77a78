#pragma once

#include <functional>
#include <optional>
#include <string>

#include "interp/argument_scanner.h"
#include "tables/format/item.h"
#include "tables/format/record.h"

namespace tuvak::inline tables {

struct FieldInputOptions {
    /// Ends a value as the end of the line does.
    char terminator = ArgumentScanner::kLineEnd;
    /// A value that begins with this character leaves the field as it is; 0 for none.
    char keepMark = 0;
    /// So does "@", except where a person edits a form.
    bool atSignKeeps = true;
    /// A text may stand in quotes.
    bool quoting = true;
    /// An item whose `picture` is that of a value to compare with. When its type cannot hold a date or period, the
    /// wider descriptor under which that was stored is left here. The record must have room for a date with time.
    ItemDescriptor* widened = nullptr;
    /// Edits the text of a memo; nothing when the user cancels. Without an editor the field stays as it is.
    std::function<std::optional<std::string>(std::string_view title, std::string text)> editMemo;
};

enum class FieldInput : std::uint8_t {
    Done,
    /// Also done, and no further value stands on the line: a text or memo ran to its end, or "@" skipped the field.
    EndsLine,
    /// The user has been told through `reportBadInput`, and the field is unchanged.
    Bad,
};

/// Reads the value of one field as a person or a parameter line writes it, and stores it. The position goes behind the
/// value and a terminator inside the line; the end of the line stays unread.
FieldInput parseNumberOrDate(const ItemDescriptor& item, ArgumentScanner& arguments, RecordRef record,
                             const FieldInputOptions& options = {});

/// The same for a value that is a text of its own.
FieldInput parseFieldValue(const ItemDescriptor& item, std::string_view text, RecordRef record,
                           const FieldInputOptions& options = {});

}  // namespace tuvak::inline tables
