#include "forms/record_display.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "forms/record_stepping.h"
#include "interp/functions/builtins.h"
#include "print/picture_records.h"
#include "print/shown_pictures.h"
#include "runtime/coded_text.h"
#include "screen/attribute.h"
#include "screen/canvas.h"
#include "screen/cell_output.h"
#include "screen/drawing.h"
#include "screen/text_window.h"
#include "tables/values/output_line.h"
#include "tables/values/value_text.h"

namespace tuvak::inline forms {
namespace {

CellPoint shifted(CellPoint cell, int rows) { return {cell.row + rows, cell.column}; }

/// A colour of an option, written as three octal digits but read as a decimal number.
CellAttribute optionColour(int written) {
    int code = 0;
    for (int place = 1; written > 0; written /= 10, place *= 8) code += written % 10 * place;
    return attrWithScheme(static_cast<CellAttribute>(attrFromLangCode(code)), currentTextWindow().textAttr);
}

/// With option `vm` above 1 a record marked deleted shows its fields in that colour.
std::optional<CellAttribute> deletedColour(const FormGroup& group, RecordView record) {
    const int colour = group.option(FormOption::DeletedColour);
    if (colour <= 1 || !group.layout->definition->isDeleted(record)) return std::nullopt;
    return optionColour(colour);
}

/// The colour that the colour conditions choose for the record with `brv(ibf)`; none when they choose none. What the
/// conditions print is not shown, and the colour chosen before is put back.
std::optional<CellAttribute> conditionColour(const FormGroup& group, RecordView record) {
    if (group.option(FormOption::ColourConditions) == 0 || group.colourConditions.empty()) return std::nullopt;
    const std::optional<std::uint16_t> before = chosenColour();
    chosenColour().reset();
    OutputLine discarded;
    Record scratch(record.begin(), record.end());
    print::walkFieldConditionList(discarded, group.colourConditions, scratch);
    const std::optional<std::uint16_t> chosen = std::exchange(chosenColour(), before);
    // The colour is written as the three digits of option `vm`.
    return chosen ? std::optional(optionColour(*chosen)) : std::nullopt;
}

/// The colours that a record gives its fields: that of the deletion mark before that of the colour conditions.
struct RecordColours {
    std::optional<CellAttribute> deleted;
    std::optional<CellAttribute> chosen;
    /// With `pb:2` the chosen colour is that of every field, else of the fields without a colour of their own.
    bool everyField = false;
};

RecordColours recordColours(const FormGroup& group, RecordView record) {
    constexpr int kEveryField = 2;
    RecordColours colours{.deleted = deletedColour(group, record)};
    if (!colours.deleted) colours.chosen = conditionColour(group, record);
    colours.everyField = group.option(FormOption::ColourConditions) == kEveryField;
    return colours;
}

/// Whether a line of the screen lies inside the window, or inside the area that it scrolls over.
bool shownLine(int row) {
    const TextWindow& window = currentTextWindow();
    return row <= window.contentArea().height / std::max(window.cell.height, 1);
}

enum class FieldFrames { None, Lines, Raised };

/// Option `r3` frames every field as a raised one, and `rm` (its hundreds aside) with four lines. A form that shows one
/// record keeps only the low two bits of `r3`.
FieldFrames fieldFrames(const FormGroup& group) {
    constexpr int kHundreds = 100;
    constexpr int kOneRecordBits = 3;
    int raised = group.option(FormOption::RaisedFrames);
    if (group.option(FormOption::RecordRows) == 0) raised &= kOneRecordBits;
    if (raised != 0) return FieldFrames::Raised;
    return group.option(FormOption::FieldLines) % kHundreds != 0 ? FieldFrames::Lines : FieldFrames::None;
}

/// The frame just outside a field whose text stands on the base line at `baseLine`, drawn in the field's colour.
void drawFieldFrame(const FormGroup& group, const FormField& field, Point baseLine, CellAttribute colour) {
    const FieldFrames frames = fieldFrames(group);
    const TextWindow& window = currentTextWindow();
    // The frames are pixels of the screen, which a window larger than its place does not hold.
    if (frames == FieldFrames::None || field.width < 1 || window.virtualArea) return;
    const int top = baseLine.row - window.cell.ascent();
    const Rect area = Rect::at({top, baseLine.column}, {window.cell.height, field.width * window.cell.width});
    if (frames == FieldFrames::Raised) return drawFieldFrame3d(area);
    const int pen = foregroundOf(colour);
    const int above = area.top - kTenthsPerPixel;
    const int left = area.left - kTenthsPerPixel;
    drawLine(Point{area.bottom(), left}, Point{area.bottom(), area.right()}, pen);
    drawLine(Point{above, left}, Point{above, area.right()}, pen);
    drawLine(Point{above, left}, Point{area.bottom(), left}, pen);
    drawLine(Point{above, area.right()}, Point{area.bottom(), area.right()}, pen);
}

void drawField(const FormGroup& group, const FormField& field, RecordView record, int shift,
               const RecordColours& colours) {
    if (field.page != group.page || !shownLine(field.cell.row + shift)) return;
    std::optional<CellAttribute> colour = colours.deleted;
    if (!colour && colours.chosen && (colours.everyField || field.colour == 0)) colour = colours.chosen;
    if (!colour) colour = fieldAttribute(group, field);
    const Point position = fieldPosition(shifted(field.cell, shift));
    writeInWindow(position, colour, shownFieldText(field, record));
    drawFieldFrame(group, field, position, colour.value_or(currentTextWindow().textAttr));
}

/// One record's block: the texts of the screen and the record's fields, `shift` rows down.
void drawRecordBlock(const FormGroup& group, RecordView record, int shift) {
    for (const FormText& text : group.texts) {
        if (text.page == group.page && shownLine(text.cell.row + shift))
            writeInWindow(fieldPosition(shifted(text.cell, shift)), std::nullopt, text.text);
    }
    const RecordColours colours = recordColours(group, record);
    for (const FormField& field : group.fields) drawField(group, field, record, shift, colours);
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

CellSize screenExtent(const FormGroup& group) {
    CellSize extent;
    const auto reach = [&extent](CellPoint cell, int width) {
        extent.height = std::max(extent.height, cell.row);
        extent.width = std::max(extent.width, cell.column + width - 1);
    };
    for (const FormText& text : group.texts) reach(text.cell, static_cast<int>(characterCount(text.text)));
    for (const FormField& field : group.fields) reach(field.cell, field.width);
    return extent;
}

std::string shownFieldText(const FormField& field, RecordView record) {
    // A picture name shows as its text in a form; the picture of any other item that holds one stands in its place.
    if (mayHoldPicture(field.item) && field.item.type != ItemType::PictureName) {
        if (auto picture = shownPictureField(field.item, record, field.width)) return std::move(*picture);
    }
    std::string text = formatFieldText(field.item, record);
    if (field.item.isOutside()) {
        // A text kept outside the record shows its first line, as far as the field reaches.
        text.resize(std::min(text.find_first_of("\r\n"), text.size()));
        text.resize(characterOffset(text, static_cast<std::size_t>(field.width)));
    }
    const auto length = static_cast<int>(characterCount(text));
    if (length < field.width) text.append(static_cast<std::size_t>(field.width - length), ' ');
    return text;
}

std::optional<CellAttribute> fieldAttribute(const FormGroup& group, const FormField& field) {
    if (field.colour == 0) return group.fieldColour;
    return attrWithScheme(static_cast<CellAttribute>(attrFromLangCode(field.colour)), currentTextWindow().textAttr);
}

std::size_t pageOfField(const FormGroup& group, std::size_t field) {
    return group.fields.empty() ? 0 : group.fields[std::min(field, group.fields.size() - 1)].page;
}

Point fieldPosition(const FormGroup& group, const FormField& field) {
    return fieldPosition(shifted(field.cell, group.rowShift()));
}

void showWindowTexts(const FormGroup& group) {
    for (const FormText& text : group.windowTexts) writeInWindow(fieldPosition(text.cell), std::nullopt, text.text);
}

void showFormField(const FormGroup& group, const FormField& field) {
    drawField(group, field, group.record, group.rowShift(), recordColours(group, group.record));
}

void showFormRecord(FormGroup& group) {
    clearTextWindow();
    // With a placement line the form has a window inside its own, which leaves the window's texts alone.
    if (!group.area) showWindowTexts(group);
    drawFormGroup(group);
}

void drawFormGroup(FormGroup& group) {
    group.page = pageOfField(group, group.field);
    if (group.blockRows() == 0) {
        group.block = 0;
        drawRecordBlock(group, group.record, 0);
    } else {
        drawRecordBlocks(group);
    }
}

}  // namespace tuvak::inline forms
