#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "tables/query/fields/field_names.h"

namespace tuvak::inline tables {

class RecordFrame;
struct ItemStatement;

/// Assignments to the fields of a record, with conditions, blocks and loops around them. A default one does nothing.
struct ItemProgram {
    std::vector<std::shared_ptr<const ItemStatement>> statements;

    [[nodiscard]] bool empty() const { return statements.empty(); }
};

struct ItemProgramOptions {
    /// Without it a condition is error 217.
    bool allowConditions = true;
    /// The program ends with its first line, unless a block is open there.
    bool singleLine = false;
    /// Called after a faulty statement. True when the error is forgotten and a line has been begun to take its place.
    std::function<bool()> askCorrection;
};

/// Compiles a program in one of these forms:
///  - an empty line;
///  - ".count(" statements ")" on one line, or the lines between ".begin_count" and ".end_count";
///  - lines of statements, perhaps behind a line with a bare condition that guards them all. They end at a line that
///    begins with "/" or "$", or before a line that is no statement, which is left for the next `beginLine`.
[[nodiscard]] std::optional<ItemProgram> compileItemProgram(ArgumentScanner& arguments, const FieldScope& scope,
                                                            const ItemProgramOptions& options = {});

/// False when an error or an abort stopped it.
[[nodiscard]] bool runItemProgram(const ItemProgram& program, Record& record);
[[nodiscard]] bool runItemProgram(const ItemProgram& program, RecordFrame& frame);

}  // namespace tuvak::inline tables
