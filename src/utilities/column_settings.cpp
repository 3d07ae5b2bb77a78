#include "utilities/column_settings.h"

#include <charconv>

#include "forms/grid/column_layout.h"
#include "interp/options.h"
#include "runtime/coded_text.h"
#include "screen/cell_output.h"
#include "screen/text_window.h"
#include "utilities/relation_dialogue.h"

// The column grid: the records of a relation as lines of fields in the current window, to be browsed and corrected.

namespace tuvak::inline utilities {
namespace {

constexpr std::string_view kOptionCodes = "0102nu04vs06070809tbsvpom1prnt16vm1819";

enum class ColumnOption : OptionCode {
    ViewOnly = optionCode("vs"),          ///< opens the table for reading
    Protected = optionCode("pr"),         ///< opens it for reading, and hides the first record
    ReadOnly = optionCode("nt"),          ///< opens the table for reading too
    Selection = optionCode("po"),         ///< asks for a condition on the records
    TableLayout = optionCode("tb"),       ///< takes the whole window, without the free first column
    ColumnLayout = optionCode("sv"),      ///< the number of the column layout
    HidesFirstRecord = optionCode("m1"),  ///< hides the first record
};

constexpr int kRelationPrompt = 121;
constexpr int kConditionPrompt = 15;
constexpr std::string_view kArea = ".area(";
constexpr std::string_view kColumnColours = ".setcol_c ";
constexpr std::string_view kRowColour = ".setcol_r ";
/// Yellow on blue: the field under the cursor.
constexpr CellAttribute kFieldColour = 0x1E;

/// The numbers of a settings line, parted by blanks or commas.
std::vector<int> numbersOf(std::string_view text) {
    std::vector<int> numbers;
    while (!text.empty()) {
        const std::size_t start = text.find_first_not_of(" ,\t");
        if (start == std::string_view::npos) break;
        text.remove_prefix(start);
        int number = 0;
        const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (fault != std::errc()) break;
        numbers.push_back(number);
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    }
    return numbers;
}

/// ".area(" with the first column and row in pixels from 1 and the width and height in cells.
std::optional<ColumnGrid::Area> areaOf(std::string_view text) {
    const std::vector<int> numbers = numbersOf(text);
    if (numbers.size() < 4) return std::nullopt;
    const TextWindow& window = currentTextWindow();
    constexpr int kTenthsPerPixel = 10;
    return ColumnGrid::Area{.top = (numbers[1] - 1) * kTenthsPerPixel / std::max(window.cell.height, 1),
                            .left = (numbers[0] - 1) * kTenthsPerPixel / std::max(window.cell.width, 1),
                            .rows = numbers[3],
                            .columns = numbers[2]};
}

/// The lines after the answers: ".area(" with the part of the window that the grid takes, ".setcol_c" with the
/// field's colour as its fourth number (0 for the default) and ".setcol_r" with the current row's.
void readSettingLines(InterpreterContext& context, ColumnGrid& grid) {
    ColumnGridColours& colours = grid.colours;
    ParameterSource* source = context.arguments.source();
    while (source && !source->ended()) {
        const std::optional<std::string> line = source->readArgumentLine();
        if (!line) break;
        const std::string_view text = trim(*line);
        if (text.size() < 3) continue;
        if (text.starts_with(kArea)) {
            // The print format that may follow the four numbers is not drawn.
            grid.area = areaOf(text.substr(kArea.size()));
        } else if (text.starts_with(kColumnColours)) {
            const std::vector<int> numbers = numbersOf(text.substr(kColumnColours.size()));
            if (numbers.size() >= 4 && numbers[3] != 0) colours.currentField = static_cast<CellAttribute>(numbers[3]);
        } else if (text.starts_with(kRowColour)) {
            const std::vector<int> numbers = numbersOf(text.substr(kRowColour.size()));
            if (!numbers.empty()) colours.currentRow = static_cast<CellAttribute>(numbers[0]);
        }
    }
}

}  // namespace

void setColumnsUtility(InterpreterContext& context) {
    Options<ColumnOption> options(kOptionCodes);
    if (!parseOptions(context, options)) return;
    std::unique_ptr<Layout> relation = askRelation(context, kRelationPrompt);
    if (!relation) return;
    const bool readOnly = options.has(ColumnOption::ViewOnly) || options.has(ColumnOption::Protected) ||
                          options.has(ColumnOption::ReadOnly);
    if (!openLayoutTable(*relation, readOnly ? OpenMode::Read : OpenMode::Update)) return;
    std::optional<ConditionList> condition;
    if (options.has(ColumnOption::Selection)) {
        condition = askCondition(context, kConditionPrompt, FieldScope(*relation));
        if (!condition) return;
    }
    ColumnGrid grid;
    readSettingLines(context, grid);
    const TextWindow& window = currentTextWindow();
    if (!grid.area && !options.has(ColumnOption::TableLayout) && !options.has(ColumnOption::ColumnLayout)) {
        // Without a layout option the grid leaves the window's first column free.
        const int cellWidth = std::max(window.cell.width, 1);
        grid.area = ColumnGrid::Area{.top = 0,
                                     .left = 1,
                                     .rows = window.edges.height() / std::max(window.cell.height, 1),
                                     .columns = window.edges.width() / cellWidth - 1};
    }
    grid.colours.rows = grid.colours.names = window.textAttr;
    if (!grid.colours.currentRow) grid.colours.currentRow = inverseAttribute(window.textAttr);
    if (!grid.colours.currentField)
        grid.colours.currentField = static_cast<CellAttribute>((window.textAttr & 0xFF00) | kFieldColour);
    grid.readOnly = readOnly;
    grid.showsFirstRecord = !options.has(ColumnOption::HidesFirstRecord) && !options.has(ColumnOption::Protected);
    const int columns = grid.area ? grid.area->columns : window.edges.width() / std::max(window.cell.width, 1);
    grid.list = buildColumnLayoutList(options.value(ColumnOption::ColumnLayout), *relation->definition, columns);
    FormGroup& group = grid.form.groups.emplace_back();
    group.layout = std::move(relation);
    if (condition && condition->test) group.query = std::move(condition);
    group.lastRecord = group.table().count();
    clearTextWindow();
    const bool ended = runColumnGrid(context, grid);
    releaseLayoutChain(*group.layout);
    if (ended) clearTextWindow();
}

}  // namespace tuvak::inline utilities
