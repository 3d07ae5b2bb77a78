#pragma once

#include <optional>

#include "tables/query/condition/condition_list.h"
#include "tables/storage/table.h"

// Searches read into `record` and leave the table at the record found. They answer its status, `End` when there is
// none (`record` is then of no use), or `Failed`. Deleted records count like any other. With a `chain`, whose first
// table is the one searched, the linked records are fetched before each test.

namespace tuvak::inline runtime {
struct TableSettings;
}  // namespace tuvak::inline runtime

namespace tuvak::inline tables {

/// Steps from the current record until one meets the condition. When none does, the table stays at the last one seen.
ReadStatus seekNextSelected(Table& table, const ConditionList& condition, Record& record,
                            Direction direction = Direction::Forward, Layout* chain = nullptr);

/// The same, passing over the records that cannot meet the condition where the table is surely in the order of the
/// fields that it fixes: a statement that looks for the next match by a key finds it by bisection.
ReadStatus seekNextSelectedInOrder(Table& table, const ConditionList& condition, Record& record,
                                   Direction direction = Direction::Forward, Layout* chain = nullptr);

/// Finds the first record of the table that meets the condition (the last for `Backward`), wherever the table stood;
/// when there is none, it still stands there. Where the table is in the order of the fields that the condition fixes,
/// that part of it is bisected; the condition or the table settings may vouch for an order that is not known.
ReadStatus findNextMatchingRecord(Table& table, const ConditionList& condition, Record& record,
                                  const TableSettings& tables, Direction direction = Direction::Forward,
                                  Layout* chain = nullptr);

}  // namespace tuvak::inline tables
