#include "forms/record_display.h"

#include "runtime/coded_text.h"
#include "screen/cell_output.h"
#include "screen/text_window.h"
#include "tables/values/value_text.h"

namespace tuvak::inline forms {

Point fieldPosition(CellPoint cell) {
    const TextWindow& window = currentTextWindow();
    const Point home = window.home();
    return {home.row + (cell.row - 1) * window.cell.height, home.column + (cell.column - 1) * window.cell.width};
}

std::string shownFieldText(const FormField& field, RecordView record) {
    std::string text = formatFieldText(field.item, record);
    const auto length = static_cast<int>(characterCount(text));
    if (length < field.width) text.append(static_cast<std::size_t>(field.width - length), ' ');
    return text;
}

void showFormField(const FormField& field, RecordView record) {
    winWriteAt(fieldPosition(field.cell), std::nullopt, shownFieldText(field, record));
}

void showFormRecord(const FormGroup& group) {
    clearTextWindow();
    for (const FormText& text : group.texts) winWriteAt(fieldPosition(text.cell), std::nullopt, text.text);
    for (const FormField& field : group.fields) showFormField(field, group.record);
}

}  // namespace tuvak::inline forms
