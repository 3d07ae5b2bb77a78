#pragma once

#include <optional>
#include <string>

#include "runtime/number.h"
#include "tables/format/item.h"
#include "tables/query/fields/answer_cursor.h"

// Constants as expressions and conditions write them. Where no such constant stands, a reader answers nothing and
// leaves the cursor alone.

namespace tuvak::inline tables {

/// "-12.50", with the decimal places that are written.
[[nodiscard]] std::optional<NumericValue> readNumberConstant(AnswerCursor& cursor);

/// A number, a date "1.2.2003", a period "!2.2003", a date with time "{1.2.2003 4:05}" or an attribute code.
[[nodiscard]] std::optional<NumericValue> readConstant(AnswerCursor& cursor);

/// A value as it would be typed into the item, perhaps quoted: a date or a period even in its short forms, the text
/// of a code, a time of day as HHMM, "?" for none. For all but those and "?" it is the number as written.
[[nodiscard]] std::optional<NumericValue> readValueFor(AnswerCursor& cursor, const ItemDescriptor& item);

/// The text up to the next quote like the one at the cursor. A backslash takes a double quote or another backslash as
/// it is.
std::string readQuotedText(AnswerCursor& cursor);

}  // namespace tuvak::inline tables
