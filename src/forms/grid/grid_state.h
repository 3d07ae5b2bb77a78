#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interp/options.h"
#include "screen/attribute.h"
#include "tables/format/record.h"
#include "tables/query/condition/condition_list.h"
#include "tables/storage/layout.h"

// The state of one run of the grid viewer and editor (`grd`, `%grd`), and its columns. The layout file, the viewer,
// its conditions and utility runs, the record write and the statistics, the row count and look-ups, the cells and the
// marks all work on these two records; the column layouts of utility 31 read some of the same members. The grid's
// state is its own: nothing here is shared with the forms of the record editor, and the line offset and the colour a
// routine draws with are passed to it.

namespace tuvak::inline forms {

/// The grid's option letters; option i is the i-th pair.
inline constexpr std::string_view kGridOptionCodes = "nakbbknuvmntvsakdpetpouowizpnepbppbcmnskww";

/// The grid's options, by the codes of `kGridOptionCodes`.
enum class GridOption : OptionCode {
    StartRecord = optionCode("na"),        ///< starts on the record that the start slot names
    LinesFromFile = optionCode("kb"),      ///< reads the parameter lines even from a file
    ClearsAfterAppend = optionCode("nu"),  ///< a new record follows each one appended
    ShowsDeleted = optionCode("vm"),       ///< shows deleted records; above 1 in that colour
    NoTyping = optionCode("nt"),           ///< with "vs": typing is allowed after all
    EntryMode = optionCode("vs"),          ///< nothing may be typed
    ViewOnly = optionCode("ak"),           ///< with "vs": only looks
    DecimalPoint = optionCode("dp"),       ///< the decimal point of the clipboard
    WritesOut = optionCode("et"),          ///< marks the rows to write out; bit 0 asks first
    Selection = optionCode("po"),          ///< asks for a base condition
    WindowRules = optionCode("uo"),        ///< a window and a colour line follow; the window may stay
    NoCopy = optionCode("wi"),             ///< keeps no copy of what lies below
    WritesOutSelected = optionCode("zp"),  ///< writes out the selected rows
    SkipsTrailer = optionCode("sk"),       ///< leaves the trailer out
    LayoutFileRules = optionCode("ne"),    ///< how the layout file is read and saved
    ColourRules = optionCode("pb"),        ///< asks for colour rules
    TitleLayout = optionCode("pp"),        ///< the titles may be turned
    WindowMenu = optionCode("mn"),         ///< the window menu may come from a file
};

/// One column of the grid, in the order shown (hidden columns keep their place).
struct GridColumn {
    enum Flag : std::uint32_t {
        Visible = 1U << 0,
        Descending = 1U << 1,
        SortPriorityMask = 0xF0U,  ///< bits 4-7: the column's rank among the sort keys, 0 when it is none
        Flag1000 = 0x1000U,
        Flag2000 = 0x2000U,
        Flag4000 = 0x4000U,
    };
    static constexpr int kSortPriorityShift = 4;

    /// The heading, with attribute codes.
    std::string title;
    /// The column's own condition; empty when it has none.
    std::string condition;
    /// Which item the column shows: its place among the definition's items, and the element of an array (0 for
    /// none, else from 1).
    std::uint16_t itemOffset = 0;
    std::uint16_t arrayIndex = 0;
    /// In tenths of a pixel, the cell margin included.
    std::int32_t width = 0;
    /// Signed: the sign is kept whenever the magnitude is computed again (0 counts as positive).
    std::int32_t displayLength = 0;
    std::uint32_t flags = Visible;

    [[nodiscard]] bool visible() const { return (flags & Visible) != 0; }
    [[nodiscard]] bool descending() const { return (flags & Descending) != 0; }
    int sortPriority() const { return static_cast<int>((flags & SortPriorityMask) >> kSortPriorityShift); }
};

/// Tenths of a pixel.
struct GridGeometry {
    std::int32_t top = 0;
    std::int32_t left = 0;
    std::int32_t height = 0;
    std::int32_t width = 0;
};

struct GridState {
    /// The grid's table and the definition of its relation (through `layout.definition`).
    Layout layout;
    Table& table() const { return *layout.table; }

    /// The record of the current row, and its image as it was read.
    Record record;
    Record savedRecord;
    /// The current record, 0 for a new one.
    RecordNumber recordNumber = 0;
    /// The last row that meets the grid's conditions; 0 or less while not known.
    RecordNumber lastRowNumber = 0;
    /// The count in the status line: the table's record count, or the number of the last row.
    RecordNumber rowCount = 0;

    bool readOnly = false;
    /// `record` holds a record read from the table; clear for a new record.
    bool existingRecord = false;
    /// Set by the editor while `record` differs from `savedRecord`.
    bool recordChanged = false;
    /// Option "nu": clear `record` after a new record was appended.
    bool clearAfterAppend = false;

    /// Either may be empty (then every record passes).
    std::optional<ConditionList> globalCondition;
    std::optional<ConditionList> recordCondition;
    /// The condition of the layout or the statement as given, without its ".se(" prefix; empty for none.
    std::string baseCondition;
    /// The extra condition of the grid window; empty for none.
    std::string windowCondition;
    /// The column conditions of the visible columns joined, and compiled; empty and null when there are none.
    std::string collectedConditions;
    std::optional<ConditionList> filterCondition;
    /// Command 0108: the collected column conditions are negated.
    bool negateConditions = false;
    /// Option "vm": deleted records are rows too, and utility runs take them.
    bool showDeleted = false;
    /// Option "et" as given (bit 0: ask before writing out), and whether "zp" was given with its parameter line.
    int writeOutOption = 0;
    bool writeOutSelected = false;
    std::string writeOutParameters;
    /// The layout differs from what the layout file holds.
    bool layoutChanged = false;
    /// The name of the index through which `layout.table` shows the rows in sort order; empty for file order.
    std::string sortIndex;

    std::vector<GridColumn> columns;
    /// Index of the column under the cursor.
    std::size_t cursorColumn = 0;

    /// Marked record numbers; at most `kMaxMarks`.
    static constexpr std::size_t kMaxMarks = 5000;
    std::vector<RecordNumber> markList;
    int markMode = 0;

    /// The window, the geometry before the last window specification, and the size as specified.
    GridGeometry window;
    GridGeometry savedWindow;
    std::int32_t fittedHeight = 0;
    std::int32_t fittedWidth = 0;
    CellAttribute windowAttribute = 0;
    CellAttribute titleAttribute = 0;
    CellAttribute savedWindowAttribute = 0;
    /// The window-style flags of the two-letter codes; bit 0: the title needs a title bar, bit 1: the bottom line
    /// has been measured.
    std::uint16_t windowFlags = 0;
    /// A window specification was read.
    bool windowGiven = false;
    /// Shown in the bottom frame line.
    std::string bottomText;

    /// The colour of the column titles, and the height of their band, in tenths of a pixel.
    CellAttribute titleAttributeColumns = 0;
    std::int32_t headerHeight = 0;
    /// Option "pp:2": titles run downward, turned by 90 degrees, and their length sets the band's height.
    bool titleLayoutSwitch = false;

    /// The grid's options, by the pairs of `kGridOptionCodes`.
    Options<GridOption> options{kGridOptionCodes, {GridOption::NoCopy}};
    /// The title of the grid window.
    std::string title;
    /// The layout file, and the name of the table as the file layer gives it.
    std::string layoutFileName;
    std::string tableName;

    /// Columns from the left that do not scroll; the first scrolled one and the last one shown; the clipped width of
    /// that last one, in tenths of a pixel.
    std::size_t fixedColumns = 0;
    std::size_t firstScrolledColumn = 0;
    std::size_t lastShownColumn = 0;
    std::int32_t lastShownWidth = 0;
    /// Hidden columns, which follow the visible ones in `columns`.
    std::size_t hiddenCount = 0;
    std::size_t visibleCount() const { return columns.size() - hiddenCount; }

    /// The height of the title band with its frame, and the width of the mark column (option "et"), in tenths.
    std::int32_t headerBand = 0;
    std::int32_t markColumnOption = 0;
    /// The current row's place below the first row shown, and the rows that a page holds.
    int gridScroll = 0;
    int rowsVisible = 1;
    /// The first row that meets the conditions; 0 or less while not known.
    RecordNumber firstRowNumber = 0;

    /// Colours of the rows, of the current row of a stored and of a new record, of the current cell, of a cell
    /// being edited, of the current column's title, and of the grid lines (low nibble light, high nibble dark).
    CellAttribute normalColour = 0xF0;
    CellAttribute cursorColour = 0x1F;
    CellAttribute newRecordColour = 0x60;
    CellAttribute currentCellColour = 0x0F;
    CellAttribute editedCellColour = 0xE0;
    CellAttribute cursorTitleColour = 0x1F;
    CellAttribute lineColours = 0xF0;
    /// Option "vm" above 1: the colour of deleted records.
    CellAttribute deletedColour = 0;

    /// A pending change of the current record's mark, and a record to bring onto the page (0 for none).
    enum class MarkOperation { None = 0, Toggle = 1, UnmarkIfMarked = 3, UnmarkOnly = 4 };
    MarkOperation markOperation = MarkOperation::None;
    RecordNumber findRecordNumber = 0;

    /// Option "pb": the colour that the grid-wide rules give a record's cells; nothing where no rule gives one.
    std::function<std::optional<CellAttribute>(RecordView)> cellColourRule;

    /// The rows that meet the conditions, for the status; negative while they are to be counted again.
    RecordNumber matchCount = -1;

    /// The last value that did not fit its cell, as it was formatted.
    std::string overflowText;
};

}  // namespace tuvak::inline forms
