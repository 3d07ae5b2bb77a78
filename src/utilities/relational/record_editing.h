#pragma once

#include <span>

#include "interp/line_source.h"
#include "interp/parameter_sources.h"
#include "runtime/scoped.h"
#include "tables/values/output_line.h"
#include "utilities/relation_dialogue.h"

// What the utilities share that show single records and let somebody change them.

namespace tuvak::inline utilities {

/// While it lives the answers are typed, wherever those of the utility come from.
class TerminalDialogue {
public:
    explicit TerminalDialogue(InterpreterContext& context);

private:
    LineParameters lines_{terminalSource()};
    ScopedValue<ArgumentScanner> scanner_;
    ScopedValue<Channel> channel_;
};

/// A catalogue text on a new line of the screen.
void tell(int message);

/// Writes the fields of every table of the relation, or only `fields` when there are any.
void listRecord(OutputLine& line, const Layout& relation, RecordView record,
                std::span<const ItemDescriptor> fields = {});
/// The same on the screen, below the line that tells of the record's trailer.
void showRecord(InterpreterContext& context, const Layout& relation, RecordView record,
                std::span<const ItemDescriptor> fields = {});

/// An item and a value for it, as it was written.
struct WrittenValue {
    ItemDescriptor item;
    std::string text;
};
using WrittenValues = std::vector<WrittenValue>;

/// Reads `item=value` pairs, parted by blanks, "," or ";", up to the end of the line. Error 151 for an unknown item.
[[nodiscard]] std::optional<WrittenValues> readChanges(ArgumentScanner& line, const FieldScope& scope);

/// False, with the user told, when an item does not take its value.
[[nodiscard]] bool storeWrittenValue(const WrittenValue& value, Record& record);
[[nodiscard]] bool storeWrittenValues(const WrittenValues& values, Record& record);

/// Asks for each field by its name. False when the first answer is empty, or the utility is to end; a later empty
/// answer leaves the remaining fields as they are.
[[nodiscard]] bool askRecord(InterpreterContext& context, std::span<const ItemDescriptor> fields, Record& record);

/// Asks until the answer is one of yes, no, and "X".
Confirmation askConfirmation(InterpreterContext& context, std::string_view question);

/// Writes a changed record, unless another station has changed it since it was read as `before`; that is shown, and
/// both then hold what is stored.
[[nodiscard]] bool rewriteIfUnchanged(Table& table, Record& record, Record& before);

/// The mark by which a station signs the records that it has entered or changed, in the bits of their first word that
/// no item uses. A table whose items need those bits is not marked.
class StationMark {
public:
    explicit StationMark(const RelationDefinition& definition);

    void setChanged(Record& record) const { put(record, mark_); }
    void setNew(Record& record) const { put(record, mark_ | 1); }
    void clear(Record& record) const { put(record, 0); }
    [[nodiscard]] bool isOn(RecordView record) const;

private:
    void put(Record& record, unsigned value) const;

    unsigned mark_ = 0;
    unsigned mask_ = 0;
};

}  // namespace tuvak::inline utilities
