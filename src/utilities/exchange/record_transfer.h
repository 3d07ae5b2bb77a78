#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "interp/options.h"
#include "runtime/run_state.h"
#include "tables/format/transfer_list.h"
#include "utilities/relation_dialogue.h"

namespace tuvak::inline utilities {

/// The options of the imports, of which the receiving end reads "ov", "oz" and "zu".
enum class ImportOption : OptionCode {
    SourceOperation = optionCode("ov"),    ///< asks for an operation on the source
    TargetOperation = optionCode("oz"),    ///< with "ov" still asks for one on the target
    KeepsTrailers = optionCode("zu"),      ///< keeps the trailers of the records
    MarkedOnly = optionCode("et"),         ///< leaves out what the mark filter of the grid hides
    KeepsEmptyColumns = optionCode("ps"),  ///< keeps the columns that hold nothing
    Separator = optionCode("od"),          ///< from 2 the code of the separator
    NameWidth = optionCode("di"),          ///< from 2 the width of the item names
    Recognition = optionCode("re"),        ///< no dates; bit 0 no numbers, bit 1 no texts of variable length
    RaggedLines = optionCode("mx"),        ///< bit 0 keeps the lines of another count of columns
    NoHeader = optionCode("ai"),           ///< no heading line; from 2 the digits of the names
    ErrorFile = optionCode("ch"),          ///< writes what is refused to an error file
};

/// The receiving end of an import: selects source records and writes their like-named items to a relation.
class RecordTransfer {
public:
    /// Asks for the target; with the option "ov" for an operation on the source; for the selection; and, unless "ov"
    /// stands without "oz", for an operation on the target. Then it opens the target. Null when the utility is to end.
    static std::unique_ptr<RecordTransfer> ask(InterpreterContext& context, const Layout& source,
                                               const Options<ImportOption>& options);

    explicit RecordTransfer(std::unique_ptr<Layout> target) : target_(std::move(target)), writer_(*target_) {}

    /// Tells of a text cell that a number or date item of the target cannot take.
    using CellReport = std::function<void(const ItemDescriptor& from, std::string_view cell)>;
    /// From now on text items that go to number or date items are read as other systems write numbers and dates. A
    /// cell that does not convert, or does not fit, is reported and its item left empty.
    void readForeignCells(CellReport report);

    /// False after an error.
    [[nodiscard]] bool offer(Record& source);
    /// With an error pending the old target stays.
    void finish() { leaveToRunState(writer_.finish()); }

private:
    std::unique_ptr<Layout> target_;
    RelationWriter writer_;
    ItemProgram sourceOperation_;
    ConditionList selection_;
    ItemProgram targetOperation_;
    FieldTransferList items_;
    FieldTransferList foreignCells_;
    CellReport report_;
    Stamping stamping_ = Stamping::Stamp;
    Record record_;
};

}  // namespace tuvak::inline utilities
