#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "interp/variables.h"

namespace tuvak::inline interp {

/// What a field is to an expression.
enum class FieldClass {
    /// Also dates, periods, times, code lists and computed numbers.
    Number,
    Text,
    Memo,
    /// A picture or a control item, which has no value in expressions.
    Other,
};

/// A field of a record variable. It stays valid for the object that found it.
struct RecordField {
    /// The object's own way to find the field again.
    std::uint64_t id = 0;
    FieldClass valueClass = FieldClass::Other;
    /// "[n]" behind the field's name selects an element.
    bool indexed = false;
    /// The element, from 1; 0 when none was named. Filled in by the interpreter, checked by the object.
    int element = 0;
};

/// What .testa and its kin tell about a field.
struct FieldDescription {
    /// For $symtyp: the item type plus 10, adjusted by the subtype.
    int typeCode = 0;
    /// For $strlen.
    int length = 0;
    /// For $filerr: the decimal places, or the length of a memo.
    int decimals = 0;
    /// For $stav.
    int width = 0;
    /// For $poc1: the place in the record.
    int position = 0;
    /// For the debugger.
    std::string name;
};

/// The fields of the record that a table or record variable holds; the tables implement it. A failure raises its
/// error. Texts go in and out in the internal code page.
class RecordAccess : public VariableObject {
public:
    /// The field `name`, of the linked table or group `qualifier` if that is not empty. Both come as the program wrote
    /// them: folding the case and cutting to the length of field names are done here. Raises no error for a miss.
    [[nodiscard]] virtual std::optional<RecordField> findField(std::string_view qualifier, std::string_view name) = 0;
    /// The field at a place in the definition, counted from 1.
    [[nodiscard]] virtual std::optional<RecordField> fieldAt(int number) = 0;

    /// The value with the field's decimal places; a date or a period as its code. A text is read as a number.
    virtual NumericValue readNumber(const RecordField& field) = 0;
    /// Appends a text field in its full width, or a memo with its line ends.
    virtual void appendText(const RecordField& field, std::string& text) = 0;
    /// Appends the value as it is displayed. The width code is a width plus 10,000 times a style (see WidthStyle in
    /// substitution.h); a width of 0 asks for no padding.
    virtual void appendFormatted(const RecordField& field, int widthCode, std::string& text) = 0;
    /// Appends all texts of a code list, without trailing blanks and separated by "|". False for another field.
    [[nodiscard]] virtual bool appendCodeList(const RecordField& field, std::string& text) = 0;
    /// The text of an entry of the field's code list; without a code, of the field's own value. Empty if there is none.
    virtual std::string codeListText(const RecordField& field, std::optional<int> code) = 0;

    [[nodiscard]] virtual bool writeNumber(const RecordField& field, const NumericValue& value) = 0;
    /// A memo comes with CR LF as its line ends.
    [[nodiscard]] virtual bool writeText(const RecordField& field, std::string_view text) = 0;

    virtual FieldDescription describe(const RecordField& field) = 0;
};

/// The record of a variable for which isRecord() holds.
inline RecordAccess& recordOf(const Variable& variable) { return static_cast<RecordAccess&>(*variable.object); }

/// A field with the record it belongs to.
struct BoundField {
    RecordAccess* record = nullptr;
    RecordField field;
};

/// Looks up "variable.field" or "variable.qualifier.field" among the record variables.
[[nodiscard]] std::optional<BoundField> findFieldByName(Variables& variables, std::string_view name);

}  // namespace tuvak::inline interp
