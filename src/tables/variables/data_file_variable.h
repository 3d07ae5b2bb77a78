#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "tables/format/transfer_list.h"
#include "tables/query/condition/condition_list.h"
#include "tables/query/fields/field_names.h"
#include "tables/storage/structure_variable.h"

namespace tuvak::inline tables {

/// What a higher floor keeps with a data-file variable: the screen form of one made by `_vstbegin`.
class DataFileAttachment {
public:
    virtual ~DataFileAttachment() = default;
};

/// The open table of a data-file variable, which its aliases use too.
struct DataFile {
    /// With its table open.
    std::unique_ptr<Layout> layout;
    OpenMode mode = OpenMode::Read;
    /// The table is read in the order of a tree, where `_read` takes a direction in place of a number.
    bool keyed = false;
    /// `_rewind` has fetched the current record of a keyed table, and the next `_read` delivers it once more.
    bool recordWaits = false;
    /// `_lock` has succeeded. The number is that of the lock, when it took one.
    bool claimed = false;
    std::optional<RecordNumber> lockedRecord;
    /// While there is such a list, `_read` takes its numbers from it.
    std::optional<std::deque<RecordNumber>> foundRecords;
    /// Null for a variable that no form holds.
    std::unique_ptr<DataFileAttachment> attachment;
    /// Made by the first statement with a condition.
    std::unique_ptr<ConditionShapes> conditions;

    Table& table() const { return *layout->table; }
    [[nodiscard]] bool hasLinks() const { return layout->next != nullptr; }
    void unlock();
};

/// What `_openr`, `_openw` and `_openrw` make: a table and its current record, joined with those of its linked tables.
/// An alias (`.setr`) is one more record for the table of the variable that it names.
class DataFileVariable final : public StructureVariable {
public:
    /// The layout's table must be open.
    DataFileVariable(std::unique_ptr<Layout> layout, OpenMode mode);
    DataFileVariable(Symbol& ownerName, const DataFileVariable& owner);

    /// The table to work on. For an alias null after error 100, 57 or 198.
    DataFile* file() { return file_ ? file_.get() : fileOfOwner(); }
    /// The variable that holds the table; null unless this is an alias.
    Variable* owner() const;
    [[nodiscard]] bool isAlias() const { return ownerName_ != nullptr; }

    Record& record() { return record_; }
    /// The record as it was last read or written; kept only for a table that is open for update.
    Record& storedCopy() { return storedCopy_; }

    /// The descriptor of the field or of its element. Null after error 363.
    const ItemDescriptor* itemOf(const RecordField& field) {
        return field.element == 0 ? &fields_[field.id].item : elementOf(field);
    }
    /// Pairs the fields with their namesakes in `target`. Null after an error.
    const FieldTransferList* transferListTo(DataFileVariable& target);

    const Layout* layout() const override;
    [[nodiscard]] std::optional<RecordField> findField(std::string_view qualifier, std::string_view name) override;
    [[nodiscard]] std::optional<RecordField> fieldAt(int number) override;
    NumericValue readNumber(const RecordField& field) override;
    void appendText(const RecordField& field, std::string& text) override;
    void appendFormatted(const RecordField& field, int widthCode, std::string& text) override;
    [[nodiscard]] bool appendCodeList(const RecordField& field, std::string& text) override;
    std::string codeListText(const RecordField& field, std::optional<int> code) override;
    [[nodiscard]] bool writeNumber(const RecordField& field, const NumericValue& value) override;
    [[nodiscard]] bool writeText(const RecordField& field, std::string_view text) override;
    FieldDescription describe(const RecordField& field) override;

private:
    /// The fields whose bytes are taken without the general accessor: plain decimals of one to four groups, and
    /// characters of a fixed length outside any group.
    enum class InLine : std::uint8_t { None, Groups, Characters };

    /// A field that the program has named.
    struct KnownField {
        FieldName name;
        ItemDescriptor item;
        /// Where the bytes of a field that is read or written without the general accessor begin in the record, and
        /// how many there are. No bytes for any other field.
        InLine inLine = InLine::None;
        std::size_t start = 0;
        std::size_t bytes = 0;

        /// Sets the three from the item.
        void placeInLine();
    };

    DataFile* fileOfOwner();
    const ItemDescriptor* elementOf(const RecordField& field);
    [[nodiscard]] std::optional<ItemDescriptor> lookUp(const FieldName& name) const;
    const ItemDescriptor* writableItem(const RecordField& field);
    /// The field if it is of that kind and the record holds its bytes, with them; else null.
    const KnownField* inLineField(const RecordField& field, InLine kind, RecordSpan& bytes) {
        if (field.element != 0) return nullptr;
        const KnownField& known = fields_[field.id];
        if (known.inLine != kind || known.start + known.bytes > record_.size()) return nullptr;
        bytes = RecordSpan(record_.data() + known.start, known.bytes);
        return &known;
    }

    std::unique_ptr<DataFile> file_;
    Symbol* ownerName_ = nullptr;
    /// Of the variable whose definition `fields_` come from.
    std::uint64_t ownerSerial_ = 0;
    std::size_t recordBytes_;

    Record record_;
    Record storedCopy_;
    std::vector<KnownField> fields_;
    ItemDescriptor element_;

    /// The serials of the two tables for which `transferList_` was built.
    std::pair<std::uint64_t, std::uint64_t> transferEnds_;
    FieldTransferList transferList_;
};

/// Null for a variable of another kind.
inline DataFileVariable* asDataFileVariable(const Variable& variable) {
    return variable.isRecord() ? variable.objectAs<DataFileVariable>() : nullptr;
}

/// Records marked in a list of a table's records: the next data-file variable that opens that table for reading
/// reads them, in this order, and then ends. Replaces what was kept before; none drops it.
void keepMarkedRecords(Table& table, std::deque<RecordNumber> numbers);

}  // namespace tuvak::inline tables
