#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "forms/form_state.h"
#include "forms/record_stepping.h"
#include "screen/attribute.h"

// The column layout: the records of a table as lines of fields, one record to a line (or to a block of lines), with
// the item names above them. Only as many fields as the window is wide are shown at a time; moving past the edge of
// the window turns to the next page of fields, and moving past its last line scrolls the records.

namespace tuvak::inline interp {
struct InterpreterContext;
}

namespace tuvak::inline forms {

/// One place of the layout: a field of the record, or a label before one.
struct LayoutEntry {
    /// What follows the entry where it is drawn.
    enum class Separator : char { Blank = ' ', NewLine = '\r', Colon = ':' };

    /// The item's place among the definition's items; unused for a label.
    std::size_t item = 0;
    bool label = false;
    /// A label's text.
    std::string text;
    /// In characters.
    int width = 0;
    Separator separator = Separator::Blank;
    /// Where the entry stands in its record's block: the line from 0 and the character column from 0.
    int line = 0;
    int column = 0;
};

struct ColumnLayoutList {
    std::vector<LayoutEntry> entries;
    /// For one line to a record: the headings of the fields, each as wide as its field, in the order of the fields.
    std::vector<std::string> names;
    /// Lines that one record takes.
    int lines = 1;
};

/// The layout of all items of a definition for a window `width` characters wide. Mode 0: one line to a record, each
/// field no wider than half the window and headed by its name. Mode 1: each field after a label with its name, as many
/// to a line as fit. Mode 2: a label and a field to each line.
ColumnLayoutList buildColumnLayoutList(int mode, const RelationDefinition& definition, int width);

/// The colours of the grid; a colour that is absent is that of the window.
struct ColumnGridColours {
    std::optional<CellAttribute> names;
    std::optional<CellAttribute> rows;
    std::optional<CellAttribute> currentRow;
    std::optional<CellAttribute> currentField;
};

/// The state of one run of the column grid: the table and its current record (a form of one group, so that the
/// record editor's stepping serves it), the layout and what of it is shown.
struct ColumnGrid {
    FormState form;
    ColumnLayoutList list;
    ColumnGridColours colours;
    /// The part of the window that the grid takes, in cells from 0; the whole window when absent.
    struct Area {
        int top = 0;
        int left = 0;
        int rows = 0;
        int columns = 0;
    };
    std::optional<Area> area;
    bool readOnly = false;
    /// False when the grid begins on an empty row rather than on the first record it shows.
    bool showsFirstRecord = true;
    /// The current entry, always a field.
    std::size_t field = 0;
    /// The entries of the shown page of fields, `pageEnd` exclusive, and the character column where the page begins.
    std::size_t pageFirst = 0;
    std::size_t pageEnd = 0;
    int pageOffset = 0;
    /// The current record's row below the line of names, counted in records.
    int row = 0;
    /// The record under the cursor was changed and not yet written.
    bool changed = false;
    /// The condition typed last after F4, which an answer ending in ":" takes again.
    std::string typedCondition;

    FormGroup& group() { return form.group(); }
    const FormGroup& group() const { return form.groups[form.current]; }
};

/// Writes the current page of the record's fields at the row, in `colour`.
void drawLayoutRecord(const ColumnGrid& grid, RecordView record, int row, std::optional<CellAttribute> colour);

/// Writes the current field of the current record in the current field's colour.
void drawLayoutField(const ColumnGrid& grid);

/// Chooses the page that shows the current field and draws the names and the records around the current one.
void updateLayoutScreen(ColumnGrid& grid);

/// The records that fit below the line of names.
int layoutRowsShown(const ColumnGrid& grid);

/// Where the current field of the current record is drawn, as the text cursor counts it.
Point layoutFieldPosition(const ColumnGrid& grid);

/// Steps the records as the record editor does, and keeps the current row within the window.
StepResult stepLayoutRecord(ColumnGrid& grid, StepMode mode);

/// Lets the user move over the fields and records and correct them; a changed record is written when the cursor
/// leaves it, if it meets the group's condition. Esc ends. False when the run failed.
[[nodiscard]] bool runColumnGrid(InterpreterContext& context, ColumnGrid& grid);

}  // namespace tuvak::inline forms
