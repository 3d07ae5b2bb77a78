/*
 * Turns a grid's table name, base condition, window, colours and columns into lines of text and
 * reads such lines back into a GridState. For saving, gridLayoutLines() gathers what the line
 * writers return and saveGridLayout() puts it into the file. For loading, readGridLayoutFile()
 * only splits the file into lines, and the three line readers each take one of them through a
 * LineReader. The window line has to be read before the colour line, which may borrow the window's
 * scheme, and the order of the column lines decides the order of the columns.
 */
#include "forms/grid/grid_layout_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <span>

#include "forms/grid/grid_columns.h"
#include "forms/grid/grid_operations.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/file_block.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_operations.h"
#include "runtime/files/file_ranges.h"
#include "runtime/letters.h"
#include "runtime/path_parts.h"
#include "screen/text_window.h"

namespace tuvak::inline forms {
namespace {

namespace flag = window_flag;

/// The codes of the window line and their masks, in the order written. "up" stands for the four sides together, and
/// only one of the three frame codes is written, the one that names the frame exactly.
struct WindowCode {
    std::string_view code;
    unsigned mask;
};
constexpr std::array kSideCodes{WindowCode{"ho", flag::kTopSide}, WindowCode{"do", flag::kBottomSide},
                                WindowCode{"le", flag::kLeftSide}, WindowCode{"pr", flag::kRightSide}};
constexpr std::array kFrameCodes{WindowCode{"r2", flag::kDoubleFrame}, WindowCode{"r1", flag::kSingleFrame},
                                 WindowCode{"ro", flag::kBarFrame}};
constexpr std::array kOtherCodes{WindowCode{"wi", flag::kNoCopy}, WindowCode{"sh", flag::kShadow},
                                 WindowCode{"rw", flag::kPanelInFullGraphics}, WindowCode{"w1", flag::kSideTitled}};
/// Codes that older layout files carry in place of "ho", "le", "pr" and "wi"; read, never written.
constexpr std::array kOlderCodes{WindowCode{"na", flag::kTopSide},   WindowCode{"vl", flag::kLeftSide},
                                 WindowCode{"vp", flag::kRightSide}, WindowCode{"pm", flag::kNoCopy},
                                 WindowCode{"up", flag::kAllSides},  WindowCode{"w2", flag::kDialog}};

// Added to the definition's name width in gridColumnLine(), for what may follow a name there, such
// as "[0003]" or "+1".
constexpr std::size_t kNameSuffixRoom = 9;
constexpr std::size_t kGridColourCount = 8;
/// The colour whose scheme byte is written too: that of the column titles.
constexpr std::size_t kSchemedColour = 5;

// The codes are joined by "|", and flags without a known code leave no trace; no flags at all give
// an empty text, which readGridWindowLine() takes back as 0.
std::string windowCodes(unsigned flags) {
    std::vector<std::string_view> codes;
    if ((flags & flag::kAllSides) == flag::kAllSides) {
        codes.push_back("up");
    } else {
        for (const WindowCode& code : kSideCodes)
            if (flags & code.mask) codes.push_back(code.code);
    }
    // The frame bits are compared as a whole. Testing each mask by itself would also write the
    // code of a frame that shares only some of its bits.
    for (const WindowCode& code : kFrameCodes)
        if ((flags & flag::kBarFrame) == code.mask) codes.push_back(code.code);
    for (const WindowCode& code : kOtherCodes)
        if (flags & code.mask) codes.push_back(code.code);
    std::string joined;
    for (const std::string_view code : codes) joined += (joined.empty() ? "" : "|") + std::string(code);
    return joined;
}

// Compares without regard to case. "up" is found only in the last table, as the current codes hold
// the sides one by one; an unknown code gives nothing, and readGridWindowLine() passes over it.
std::optional<unsigned> windowCodeMask(std::string_view code) {
    const auto find = [code](std::span<const WindowCode> table) -> std::optional<unsigned> {
        for (const WindowCode& entry : table)
            if (equalsNoCase(entry.code, code)) return entry.mask;
        return std::nullopt;
    };
    for (const std::span<const WindowCode> table :
         {std::span<const WindowCode>(kSideCodes), std::span<const WindowCode>(kFrameCodes),
          std::span<const WindowCode>(kOtherCodes), std::span<const WindowCode>(kOlderCodes)})
        if (const auto mask = find(table)) return mask;
    return std::nullopt;
}

/// A colour as "<ooodd>": the language's octal colour code and the two digits of the font slot.
std::string colourField(CellAttribute attribute, bool withScheme) {
    // Octal digits, at least three: a language code of 23 becomes "027", and with font slot 2 the
    // whole field is "<02702>".
    const std::string code = fmt::format("{:03o}", attrToLangCode(attribute & kColourMask));
    return withScheme ? fmt::format("<{}{:02}>", code, fontSlotOf(attribute)) : fmt::format("<{}>", code);
}

/// A text between double quotes, a quote or backslash in it behind a backslash.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

// Drops the part below a whole pixel, so a size that is no multiple of kTenthsPerPixel comes back
// from the file slightly smaller.
int pixels(std::int32_t tenths) { return tenths / kTenthsPerPixel; }

// The order here is the order in the file, for writing and reading alike. The title colour has to
// stay at index kSchemedColour, or the scheme would be written with another colour. The pointers
// lead into the grid and are valid only as long as it is.
std::array<CellAttribute*, kGridColourCount> gridColours(GridState& grid) {
    return {&grid.colours.normal,     &grid.colours.cursor, &grid.colours.newRecord,   &grid.colours.currentCell,
            &grid.colours.editedCell, &grid.header.colour,  &grid.colours.cursorTitle, &grid.colours.lines};
}

/// Reads a line field by field.
class LineReader {
public:
    // Keeps a view, not a copy: the line must outlive the reader.
    explicit LineReader(std::string_view line) : line_(line) {}

    // Moves on only when the character matches, so callers can ignore the result for a separator
    // that may be absent.
    bool accept(char c) {
        if (position_ >= line_.size() || line_[position_] != c) return false;
        ++position_;
        return true;
    }
    void skipBlanks() {
        while (position_ < line_.size() && line_[position_] == ' ') ++position_;
    }
    [[nodiscard]] bool atEnd() const { return position_ >= line_.size(); }
    char peek() const { return atEnd() ? '\0' : line_[position_]; }
    // Stops in front of the ending character and leaves it for the next call; without one it takes
    // the rest of the line.
    std::string_view takeUntil(std::string_view ends) {
        const std::size_t start = position_;
        while (!atEnd() && ends.find(line_[position_]) == std::string_view::npos) ++position_;
        return line_.substr(start, position_ - start);
    }
    std::optional<int> number() {
        skipBlanks();
        const std::size_t start = position_;
        int value = 0;
        // The limit is tested before a digit is added, so the value reaches at most 9999999 and
        // cannot overflow; further digits stay in the line. No sign is read.
        while (!atEnd() && isDigit(line_[position_]) && value < 1'000'000)
            value = value * 10 + (line_[position_++] - '0');
        return position_ > start ? std::optional(value) : std::nullopt;
    }
    int colour() { return parseColourNumber(line_, position_); }
    /// A text between double quotes; a backslash takes the next character as it is.
    std::optional<std::string> quotedText() {
        skipBlanks();
        if (!accept('"')) return std::nullopt;
        std::string text;
        while (!atEnd() && line_[position_] != '"') {
            // A backslash at the very end of the line has nothing to protect and is taken as a
            // character itself.
            if (line_[position_] == '\\' && position_ + 1 < line_.size()) ++position_;
            text += line_[position_++];
        }
        // A missing closing quote is accepted: the text then reaches to the end of the line.
        accept('"');
        return text;
    }

private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    std::string_view line_;
    std::size_t position_ = 0;
};

/// The cell of the grid's window; of the screen while none is open.
CellMetrics gridCell() { return currentTextWindowIndex() == kNoWindow ? screenState().cell : currentTextWindow().cell; }

int cellWidthOf(const GridState&) {
    const int width = gridCell().width;
    // Callers divide by this width, so a cell without a width gets the default one.
    return width > 0 ? width : CellMetrics{}.width;
}

}  // namespace

std::string gridLayoutName(std::string_view name) {
    const PathParts parts = pathSplitName(name);
    // Only what follows the last dot is replaced: "stock.old.dat" becomes "stock.old.grd", and
    // "stock" becomes "stock.grd".
    const std::string_view base = parts.hasDot ? name.substr(0, name.rfind('.')) : name;
    return std::string(base) + ".grd";
}

// A given cell count decides, and the pixels count only without one. With 10 cells of width 80 the
// result is 10 * 80 + 30 = 830, which gridColumnLine() writes as 830 / 80 = 10 cells again. The
// cell width must not be 0.
std::int32_t columnWidthFromFile(int pixelCount, std::optional<int> cells, int cellWidth) {
    constexpr std::int32_t kMargin = 30;
    const int whole = pixelCount * kTenthsPerPixel / cellWidth;
    return (cells && *cells != whole ? *cells : whole) * cellWidth + kMargin;
}

// The "#" behind each number tells readGridWindowLine() that it is in pixels; a number without it
// would be taken as a count of cells.
std::string gridWindowLine(const GridState& grid) {
    constexpr int kWrittenNarrower = 16;
    return fmt::format("{{{},{:04}#,{:04}#,{:04}#,{:04}#,{},{},{},{})}}", windowCodes(grid.window.flags),
                       pixels(grid.window.area.top), pixels(grid.window.area.left), pixels(grid.window.area.height),
                       std::max(pixels(grid.window.area.width) - kWrittenNarrower, 0),
                       colourField(grid.window.attribute, true), colourField(grid.window.frameAttribute, true),
                       quoted(grid.window.title), quoted(grid.window.bottomText));
}

std::string gridColourLine(const GridState& grid) {
    // The cast only lets gridColours() serve both directions; nothing is changed through the
    // pointers here.
    auto colours = gridColours(const_cast<GridState&>(grid));
    std::string line = "{";
    for (std::size_t i = 0; i < colours.size(); ++i)
        line += (i ? "," : "") + colourField(*colours[i], i == kSchemedColour);
    return line + "}";
}

std::optional<std::string> gridColumnLine(const GridState& grid, const GridColumn& column) {
    const std::optional<ItemDescriptor> item = gridColumnItem(grid, column);
    const std::string name = gridColumnName(grid, column);
    // Such a column is left out of the file: its item cannot be resolved, or it belongs to the
    // record trailer.
    if (!item || name.starts_with('#') || column.trailer()) return std::nullopt;
    // The place comes from the address, so the column must be an element of grid.columns; a copy
    // would give a meaningless place.
    const std::size_t place = &column - grid.columns.data();
    char marker = column.visible() ? '+' : '-';
    // The mark goes to the last fixed column alone: with two fixed columns, the one at place 1
    // gets it.
    if (grid.shown.fixed > 0 && place + 1 == grid.shown.fixed) marker = '!';

    // Index 3, a given length of 12, descending sort priority 2 and a sum make
    // "name[0003](0012)-2?", which the loop in readGridColumnLine() takes apart again.
    std::string field = name;
    if (column.arrayIndex > 0) field += fmt::format("[{:04}]", column.arrayIndex);
    if (column.lengthGiven()) field += fmt::format("({:04})", std::abs(column.displayLength));
    if (column.sortPriority() > 0) field += fmt::format("{}{}", column.descending() ? '-' : '+', column.sortPriority());
    if (column.summed()) field += '?';
    const auto room = static_cast<std::size_t>(grid.layout.definition->nameWidth) + kNameSuffixRoom;
    if (field.size() < room) field.append(room - field.size(), ' ');

    const int cellWidth = cellWidthOf(grid);
    return fmt::format("{}{}{:>4}#/{:04} {} {}", marker, field, pixels(column.width), column.width / cellWidth,
                       quoted(column.title), quoted(column.condition));
}

std::vector<std::string> gridLayoutLines(const GridState& grid) {
    // These four lines have fixed places in front of the columns. An empty base condition still
    // takes its line, so that the window line stays the third.
    std::vector<std::string> lines{grid.tableName, std::string(trimRight(grid.conditions.base)), gridWindowLine(grid),
                                   gridColourLine(grid)};
    // Visible columns first, then hidden ones, whatever order they stand in.
    for (const bool visible : {true, false})
        for (const GridColumn& column : grid.columns)
            if (column.visible() == visible)
                if (auto line = gridColumnLine(grid, column)) lines.push_back(std::move(*line));
    return lines;
}

bool saveGridLayout(const GridState& grid) {
    WorkFile file;
    // Only a failure to open is reported here. When a line cannot be written, the function returns
    // before commit().
    if (!file.open(grid.layoutFileName)) {
        reportFileErrorByName(grid.layoutFileName, Error::WriteFailed);
        return false;
    }
    for (const std::string& line : gridLayoutLines(grid))
        if (!files::writeText(file.file(), line + "\r\n", LineEnd::Omit)) return false;
    return file.commit();
}

std::optional<std::vector<std::string>> readGridLayoutFile(std::string_view name) {
    FileBlock file;
    // Nothing means that the file could not be opened; an opened file without lines gives an empty
    // list.
    if (!files::openText(file, name)) return std::nullopt;
    std::vector<std::string> lines;
    while (auto line = files::readLine(file)) lines.push_back(std::move(*line));
    return lines;
}

// Returns false, with the grid untouched, only when the opening brace is missing. Behind it a
// missing number counts as 0, and whatever follows the bottom text is ignored.
bool readGridWindowLine(std::string_view line, GridState& grid) {
    LineReader reader(line);
    if (!reader.accept('{')) return false;
    unsigned flags = 0;
    for (;;) {
        const std::string_view code = trim(reader.takeUntil("|,"));
        if (const auto mask = windowCodeMask(code)) flags |= *mask;
        if (!reader.accept('|')) break;
    }
    reader.accept(',');
    const CellMetrics cell = gridCell();
    std::array<std::int32_t, 4> geometry{};
    for (std::size_t i = 0; i < geometry.size(); ++i) {
        const int value = reader.number().value_or(0);
        // Places 0 and 2 are top and height, measured by the cell's height; left and width go by
        // its width. A top of "5" without "#" is 800 when the cell is 160 high.
        const bool vertical = i == 0 || i == 2;
        geometry[i] = reader.accept('#') ? value * kTenthsPerPixel : value * (vertical ? cell.height : cell.width);
        reader.accept(',');
    }
    grid.window.area = {.top = geometry[0], .left = geometry[1], .height = geometry[2], .width = geometry[3]};
    grid.window.flags = static_cast<std::uint16_t>(flags);
    grid.window.given = true;
    grid.window.attribute = static_cast<CellAttribute>(reader.colour());
    reader.accept(',');
    grid.window.frameAttribute = static_cast<CellAttribute>(reader.colour());
    reader.accept(',');
    // Without a quoted text the grid keeps the title it had, while an empty pair of quotes clears
    // it.
    if (auto title = reader.quotedText()) grid.window.title = std::move(*title);
    reader.accept(',');
    if (auto bottom = reader.quotedText()) grid.window.bottomText = std::move(*bottom);
    return true;
}

bool readGridColourLine(std::string_view line, GridState& grid) {
    LineReader reader(line);
    if (!reader.accept('{')) return false;
    auto colours = gridColours(grid);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        *colours[i] = static_cast<CellAttribute>(reader.colour());
        // A shorter line ends the loop early, and the colours not named keep their values.
        if (!reader.accept(',')) break;
    }
    // A title colour without a font slot of its own takes its scheme from the window, whose
    // attribute must therefore be set already.
    if (fontSlotOf(grid.header.colour) == 0)
        grid.header.colour = attrWithScheme(grid.header.colour, grid.window.attribute);
    return true;
}

bool readGridColumnLine(std::string_view line, GridState& grid) {
    LineReader reader(line);
    GridColumn column;
    column.flags = 0;
    const char marker = reader.peek();
    reader.accept(marker);
    if (marker == '#') {
        column.flags |= GridColumn::Trailer;
        // A character below 'A' behind the "#", such as "+", is skipped, as it would otherwise end
        // the name before it began or become part of it.
        if (reader.peek() != '\0' && reader.peek() < 'A') reader.accept(reader.peek());
    }
    if (marker != '-') column.flags |= GridColumn::Visible;

    // Any of these characters ends the name, so what follows it needs no blank in between.
    const std::string name(reader.takeUntil(" [(+-?"));
    const RelationDefinition& definition = *grid.layout.definition;
    const auto named = [&](std::string_view wanted) {
        return std::ranges::find_if(definition.items, [&](const ItemDescriptor& item) {
            return definition.sameName(trimRight(item.name), wanted);
        });
    };
    // The name of a record-trailer value may begin with the mark itself.
    auto found = named(name);
    if (found == definition.items.end() && marker == '#') found = named("#" + name);
    if (found == definition.items.end()) {
        // The column has not been added yet, so the grid's columns stay as they were.
        raiseRuntimeErrorInBox(Error::UnknownField, name);
        return false;
    }
    column.itemOffset = static_cast<std::uint16_t>(found - definition.items.begin());
    // The parts behind the name may come in any order; the first other character, usually the
    // padding blank, ends the loop.
    for (bool more = true; more;) {
        switch (reader.peek()) {
            case '[':
                reader.accept('[');
                // An index beyond the array is brought down to its last element: "[0012]" gives 10
                // for ten elements. 0 stands for no index.
                column.arrayIndex =
                    static_cast<std::uint16_t>(std::clamp(reader.number().value_or(0), 0, found->arrayCount));
                reader.accept(']');
                break;
            case '(':
                reader.accept('(');
                column.displayLength = reader.number().value_or(0);
                column.flags |= GridColumn::LengthGiven;
                reader.accept(')');
                break;
            case '+':
            case '-': {
                const bool descending = reader.peek() == '-';
                reader.accept(reader.peek());
                // At most 15, which fits in four bits; a larger number would spill into the
                // neighbouring flags when shifted.
                const int priority = std::clamp(reader.number().value_or(0), 0, 15);
                column.flags |= static_cast<std::uint32_t>(priority) << GridColumn::kSortPriorityShift;
                if (descending) column.flags |= GridColumn::Descending;
                break;
            }
            case '?':
                reader.accept('?');
                column.flags |= GridColumn::Summed;
                break;
            default: more = false;
        }
    }
    // Has to follow the loop, because the item is looked up with the offset and index set above.
    const std::optional<ItemDescriptor> item = gridColumnItem(grid, column);
    if (!column.lengthGiven()) column.displayLength = item ? displayLengthOf(*item, definition.newRecord()) : 1;

    const int cellWidth = cellWidthOf(grid);
    const int count = reader.number().value_or(0);
    if (reader.accept('#')) {
        const std::optional<int> cells = reader.accept('/') ? reader.number() : std::nullopt;
        column.width = columnWidthFromFile(count, cells, cellWidth);
    } else {
        const std::optional<int> cells = reader.accept('/') ? reader.number() : std::nullopt;
        // Without "#" the number counts cells and also serves as the cell count if none follows:
        // "12" with cells of width 80 gives 12 * 80 + 30 = 990.
        column.width = columnWidthFromFile(count * cellWidth / kTenthsPerPixel, cells.value_or(count), cellWidth);
    }
    column.title = reader.quotedText().value_or("");
    // Kept as text only; it does not filter rows until collectColumnConditions() has compiled it.
    column.condition = reader.quotedText().value_or("");

    // Counted before the column is inserted, hence the 1 for itself: behind two visible columns,
    // fixed becomes 3.
    if (marker == '!') grid.shown.fixed = grid.visibleCount() + 1;
    if (column.visible()) {
        // Goes behind the visible columns and in front of the hidden ones, so the visible ones
        // stay together at the start.
        grid.columns.insert(grid.columns.begin() + static_cast<std::ptrdiff_t>(grid.visibleCount()), std::move(column));
    } else {
        grid.columns.push_back(std::move(column));
        ++grid.hiddenCount;
    }
    return true;
}

}  // namespace tuvak::inline forms
