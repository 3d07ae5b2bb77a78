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
        Trailer = 1U << 12,        ///< "#" in the layout file: a value of the record trailer, which is not edited
        Summed = 1U << 13,         ///< "?" in the layout file: a printed list sums the column ("+" in its title)
        LengthGiven = 1U << 14,    ///< the layout file gave the display length in parentheses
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
    [[nodiscard]] bool trailer() const { return (flags & Trailer) != 0; }
    [[nodiscard]] bool summed() const { return (flags & Summed) != 0; }
    [[nodiscard]] bool lengthGiven() const { return (flags & LengthGiven) != 0; }
    int sortPriority() const { return static_cast<int>((flags & SortPriorityMask) >> kSortPriorityShift); }
};

/// Tenths of a pixel.
struct GridGeometry {
    std::int32_t top = 0;
    std::int32_t left = 0;
    std::int32_t height = 0;
    std::int32_t width = 0;
};

/// The record of the current row.
struct GridRow {
    /// As it is edited, and its image as it was read.
    Record record;
    Record saved;
    /// 0 for a new record.
    RecordNumber number = 0;
    /// `record` holds a record read from the table; clear for a new record.
    bool existing = false;
    /// Set by the editor while `record` differs from `saved`.
    bool changed = false;
};

/// Which records are rows. Either compiled condition may be empty (then every record passes).
struct GridConditions {
    std::optional<ConditionList> global;
    std::optional<ConditionList> record;
    /// The condition of the layout or the statement as given, without its ".se(" prefix; empty for none.
    std::string base;
    /// The extra condition of the grid window; empty for none.
    std::string window;
    /// The column conditions of the visible columns joined, and compiled; empty and null when there are none.
    std::string collected;
    std::optional<ConditionList> filter;
    /// Command 0108: the collected column conditions are negated.
    bool negated = false;
};

/// What is known of the rows, and where the current one stands on the page.
struct GridRows {
    /// The first and the last row that meet the conditions; 0 or less while not known.
    RecordNumber first = 0;
    RecordNumber last = 0;
    /// The count in the status line: the table's record count, or the number of the last row.
    RecordNumber count = 0;
    /// The rows that meet the conditions, for the status; negative while they are to be counted again.
    RecordNumber matching = -1;
    /// The current row's place below the first row shown, and the rows that a page holds.
    int place = 0;
    int perPage = 1;
};

/// The marked records: each at most once, and at most `kMaxMarks` of them.
class GridMarks {
public:
    static constexpr std::size_t kMaxMarks = 5000;

    GridMarks() = default;
    /// For a list that is known to hold no record twice.
    explicit GridMarks(std::vector<RecordNumber> numbers) : numbers_(std::move(numbers)) {}

    [[nodiscard]] bool has(RecordNumber number) const;
    /// False when the list is full; a record already marked stays marked once.
    [[nodiscard]] bool add(RecordNumber number);
    /// False when it was not marked.
    bool remove(RecordNumber number);
    void clear() { numbers_.clear(); }
    [[nodiscard]] bool empty() const { return numbers_.empty(); }
    [[nodiscard]] std::size_t size() const { return numbers_.size(); }
    /// In the order in which they were marked.
    [[nodiscard]] const std::vector<RecordNumber>& numbers() const { return numbers_; }

    /// Which the mark filter hides: with 0 every record not marked (once anything is marked), with 1 the marked ones.
    int mode = 0;
    /// The width of the mark column (option "et"), in tenths of a pixel; 0 for none.
    std::int32_t columnWidth = 0;
    /// A pending change of the current record's mark.
    enum class Operation { None = 0, Toggle = 1, UnmarkIfMarked = 3, UnmarkOnly = 4 };
    Operation pending = Operation::None;

private:
    std::vector<RecordNumber> numbers_;
};

/// The grid's window, as the layout file or the statement gives it.
struct GridWindow {
    GridGeometry area;
    CellAttribute attribute = 0;
    CellAttribute frameAttribute = 0;
    /// The window-style flags of the two-letter codes; bit 0: the title needs a title bar, bit 1: the bottom line
    /// has been measured.
    std::uint16_t flags = 0;
    /// A window specification was read.
    bool given = false;
    /// The title, and what the bottom frame line shows.
    std::string title;
    std::string bottomText;
};

/// The band of the column titles.
struct GridHeader {
    /// The colour of the column titles.
    CellAttribute colour = 0;
    /// The height of the titles, and of the band with its frame, in tenths of a pixel.
    std::int32_t height = 0;
    std::int32_t band = 0;
    /// Option "pp:2": titles run downward, turned by 90 degrees, and their length sets the band's height.
    bool turned = false;
};

/// Which columns the window shows across.
struct GridColumnsShown {
    /// Columns from the left that do not scroll; the first scrolled one and the last one shown; the clipped width of
    /// that last one, in tenths of a pixel.
    std::size_t fixed = 0;
    std::size_t firstScrolled = 0;
    std::size_t last = 0;
    std::int32_t lastWidth = 0;
};

/// Colours of the rows, of the current row of a stored and of a new record, of the current cell, of a cell being
/// edited, of the current column's title, and of the grid lines (low nibble light, high nibble dark).
struct GridColours {
    CellAttribute normal = 0xF0;
    CellAttribute cursor = 0x1F;
    CellAttribute newRecord = 0x60;
    CellAttribute currentCell = 0x0F;
    CellAttribute editedCell = 0xE0;
    CellAttribute cursorTitle = 0x1F;
    CellAttribute lines = 0xF0;
    /// Option "vm" above 1: the colour of deleted records.
    CellAttribute deleted = 0;
    /// Option "pb": the colour that the grid-wide rules give a record's cells; nothing where no rule gives one.
    std::function<std::optional<CellAttribute>(RecordView)> cellRule;
};

/// Option "et" as given (bit 0: ask before writing out), and whether "zp" was given with its parameter line.
struct GridWriteOut {
    int option = 0;
    bool selected = false;
    std::string parameters;
};

struct GridState {
    /// The grid's table and the definition of its relation (through `layout.definition`).
    Layout layout;
    Table& table() const { return *layout.table; }
    /// The layout file, and the name of the table as the file layer gives it.
    std::string layoutFileName;
    std::string tableName;
    /// The grid's options, by the pairs of `kGridOptionCodes`.
    Options<GridOption> options{kGridOptionCodes, {GridOption::NoCopy}};

    GridRow row;
    GridRows rows;
    GridConditions conditions;
    GridMarks marks;

    bool readOnly = false;
    /// Option "nu": clear the record after a new record was appended.
    bool clearAfterAppend = false;
    /// Option "vm": deleted records are rows too, and utility runs take them.
    bool showDeleted = false;
    GridWriteOut writeOut;
    /// The layout differs from what the layout file holds.
    bool layoutChanged = false;
    /// The name of the index through which `layout.table` shows the rows in sort order; empty for file order.
    std::string sortIndex;

    std::vector<GridColumn> columns;
    /// Hidden columns, which follow the visible ones in `columns`.
    std::size_t hiddenCount = 0;
    std::size_t visibleCount() const { return columns.size() - hiddenCount; }
    /// Index of the column under the cursor.
    std::size_t cursorColumn = 0;
    GridColumnsShown shown;

    GridWindow window;
    GridHeader header;
    GridColours colours;

    /// The last value that did not fit its cell, as it was formatted.
    std::string overflowText;
};

}  // namespace tuvak::inline forms
