#include "forms/record_display.h"

#include <vector>

#include "forms/record_stepping.h"
#include "runtime/coded_text.h"
#include "screen/cell_output.h"
#include "screen/text_window.h"
#include "tables/values/value_text.h"

namespace tuvak::inline forms {
namespace {

CellPoint shifted(CellPoint cell, int rows) { return {cell.row + rows, cell.column}; }

void drawField(const FormField& field, RecordView record, int shift) {
    writeInWindow(fieldPosition(shifted(field.cell, shift)), std::nullopt, shownFieldText(field, record));
}

/// One record's block: the texts of the screen and the record's fields, `shift` rows down.
void drawRecordBlock(const FormGroup& group, RecordView record, int shift) {
    for (const FormText& text : group.texts)
        writeInWindow(fieldPosition(shifted(text.cell, shift)), std::nullopt, text.text);
    for (const FormField& field : group.fields) drawField(field, record, shift);
}

/// The records around the current one, each in its block; the current block moves up when there are fewer records
/// above it than blocks.
void drawRecordBlocks(FormGroup& group) {
    const int rows = group.blockRows();
    const int blocks = std::max(windowRows() / rows, 1);
    const RecordNumber here = group.recordShown ? group.currentRecord : group.lastRecord + 1;
    Record neighbour = group.record;
    std::vector<Record> above;
    for (RecordNumber from = here; static_cast<int>(above.size()) < std::min(group.block, blocks - 1);) {
        const auto number = neighbourRecord(group, from, -1, neighbour);
        if (!number) break;
        above.push_back(neighbour);
        from = *number;
    }
    group.block = static_cast<int>(above.size());
    for (std::size_t place = 0; place < above.size(); ++place)
        drawRecordBlock(group, above[place], (group.block - 1 - static_cast<int>(place)) * rows);
    drawRecordBlock(group, group.record, group.block * rows);
    if (!group.recordShown) return;
    RecordNumber from = here;
    for (int block = group.block + 1; block < blocks; ++block) {
        const auto number = neighbourRecord(group, from, 1, neighbour);
        if (!number) break;
        drawRecordBlock(group, neighbour, block * rows);
        from = *number;
    }
}

}  // namespace

Point fieldPosition(CellPoint cell) {
    const TextWindow& window = currentTextWindow();
    const Point home = window.home();
    return {home.row + (cell.row - 1) * window.cell.height, home.column + (cell.column - 1) * window.cell.width};
}

int windowRows() {
    const TextWindow& window = currentTextWindow();
    return window.edges.height() / std::max(window.cell.height, 1);
}

std::string shownFieldText(const FormField& field, RecordView record) {
    std::string text = formatFieldText(field.item, record);
    const auto length = static_cast<int>(characterCount(text));
    if (length < field.width) text.append(static_cast<std::size_t>(field.width - length), ' ');
    return text;
}

Point fieldPosition(const FormGroup& group, const FormField& field) {
    return fieldPosition(shifted(field.cell, group.rowShift()));
}

void showFormField(const FormGroup& group, const FormField& field) { drawField(field, group.record, group.rowShift()); }

void showFormRecord(FormGroup& group) {
    clearTextWindow();
    drawFormGroup(group);
}

void drawFormGroup(FormGroup& group) {
    if (group.blockRows() == 0) {
        group.block = 0;
        drawRecordBlock(group, group.record, 0);
    } else {
        drawRecordBlocks(group);
    }
}

}  // namespace tuvak::inline forms
