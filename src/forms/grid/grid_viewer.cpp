/*
 * Runs the interactive grid over a table, from its start-up text to putting the screen back.
 * runGrid makes a GridState and a GridRun that the functions here share; startGrid fills them from
 * options, layout file and parameter lines, and keyLoop then turns keys, mouse presses and
 * window-menu commands into moves, edits and commands until one of them ends the grid. The record
 * under the cursor lives in grid.row with its saved copy and a changed flag, and the moves to
 * other rows pass through leaveRecord first, so that an edit is written before another record
 * replaces it. After a normal end come the write-out and then the closing of the sort index;
 * GridEnd puts back menu, window and table on early returns too.
 */
#include "forms/grid/grid_viewer.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "forms/grid/grid_columns.h"
#include "forms/grid/grid_layout_file.h"
#include "forms/grid/grid_operations.h"
#include "forms/grid/grid_rows.h"
#include "forms/grid/grid_run.h"
#include "interp/argument_scanner.h"
#include "interp/context.h"
#include "interp/registries.h"
#include "menus/desk/pick_list.h"
#include "menus/menu.h"
#include "menus/menu_source.h"
#include "print/print_block.h"
#include "runtime/code_page.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/file_block.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_ranges.h"
#include "runtime/number_text.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "runtime/utility_frame.h"
#include "screen/clipboard.h"
#include "screen/dialogs.h"
#include "screen/frames.h"
#include "screen/hint_box.h"
#include "screen/input.h"
#include "screen/input/polling.h"
#include "screen/input_client.h"
#include "screen/line_editor.h"
#include "screen/main_window.h"
#include "screen/mouse.h"
#include "screen/text_window.h"
#include "screen/translation.h"
#include "screen/window_menu.h"
#include "screen/window_record.h"
#include "tables/query/condition/condition_list.h"
#include "tables/query/expression/registers.h"
#include "tables/query/fields/field_names.h"
#include "tables/query/links/table_chain.h"
#include "tables/values/field_access.h"
#include "tables/values/output_line.h"
#include "tables/values/value_text.h"

namespace tuvak::inline forms {

namespace grid_run {

// The literals are UTF-8 in the source; fromUtf8 brings each one into the program's own text
// coding before it is stored.
std::vector<std::string> listOf(std::initializer_list<std::string_view> texts) {
    std::vector<std::string> list;
    for (const std::string_view text : texts) list.push_back(fromUtf8(text));
    return list;
}

void information(std::string_view title, std::string_view text) {
    showMessageBox(fromUtf8(text), fromUtf8(title), BoxIcon::Information);
}

int cellWidth() { return gridCellWidth(); }

bool mayType(const GridState& grid) { return !grid.readOnly && grid.options.value(GridOption::EntryMode) == 0; }

// Gives nothing when the cursor stands past the last column, which includes a grid without
// columns, so callers must test the result before using it.
std::optional<ItemDescriptor> currentItem(const GridState& grid) {
    if (grid.cursorColumn >= grid.columns.size()) return std::nullopt;
    return gridColumnItem(grid, grid.columns[grid.cursorColumn]);
}

/// Writes an edited record before the grid leaves it; false keeps the grid on it.
[[nodiscard]] bool leaveRecord(GridState& grid) {
    // An unedited record is let go without a write, so callers can ask before any move at no cost.
    if (!grid.row.changed) return true;
    grid.rows.matching = -1;
    switch (writeGridRecord(grid)) {
        // Unchanged counts as success because nothing is left to save. Refused and Failed both
        // beep and keep the cursor here with the edit still in grid.row.record, so the user can
        // correct it or give it up.
        case GridWrite::Unchanged:
        case GridWrite::Written: return true;
        case GridWrite::Refused:
        case GridWrite::Failed: break;
    }
    beep(kBeepRefused);
    return false;
}

// Turns the cursor row into a record that is not in the table yet. The values of an existing
// record stay as a starting point unless the option asks for a cleared one; a row that was itself
// new is cleared in either case. The saved copy is blank regardless, and that is what Esc brings
// back.
void startNewRecord(GridState& grid) {
    if (grid.options.value(GridOption::ClearsAfterAppend) != 0 || !grid.row.existing)
        grid.row.record = newJoinedRecord(grid.layout);
    grid.row.saved = newJoinedRecord(grid.layout);
    grid.row.existing = false;
    grid.row.number = 0;
    // A new record is written only once something was typed into it.
    grid.row.changed = false;
    // A new record is shown on the bottom line of the page. Places count from 0, so a page of 10
    // rows puts it at place 9.
    grid.rows.place = grid.rows.perPage - 1;
}

/// The first row, or a new record when the grid has none.
void standOnFirstRow(GridState& grid) {
    grid.rows.place = 0;
    if (gridRowStep(grid, RowDirection::First) != RowStep::Read) startNewRecord(grid);
}

/// With option "na" the grid starts on the record that the start-record slot names, or the nearest row to it;
/// without it, on the first row. Either way the slot is cleared.
void standOnStartRecord(GridState& grid) {
    std::int64_t& slot = workRegisters().slots[WorkRegisters::kStartRecordSlot];
    // The slot is emptied before any row is read, so the request cannot carry over to a later
    // grid, even when this one does not use it.
    const std::int64_t asked = std::exchange(slot, 0);
    standOnFirstRow(grid);
    // The first row was already read above, so leaving here keeps a valid position. An empty grid
    // stays on its new record.
    if (!grid.options.has(GridOption::StartRecord) || asked < 1 || !grid.row.existing) return;
    // A number beyond the end is cut to the last record: asking for 500 in a table of 120 starts
    // from 120. Should that read give no row, the grid falls back to the first one.
    grid.row.number = static_cast<RecordNumber>(std::min<std::int64_t>(asked, grid.table().count()));
    if (gridRowStep(grid, RowDirection::Again) != RowStep::Read) standOnFirstRow(grid);
}

/// A pop-up menu under the current column; the chosen entry from 1, or 0.
int chooseFrom(const GridState& grid, std::vector<std::string> entries, std::string heading) {
    // An empty list gives 0, the same answer as a menu left without a choice, so callers need only
    // one test.
    if (entries.empty()) return 0;
    menus::MenuTexts source;
    source.heading = std::move(heading);
    source.entries = std::move(entries);
    const TextWindow& window = currentTextWindow();
    std::int32_t left = window.edges.left + grid.marks.columnWidth;
    for (std::size_t i = grid.shown.firstScrolled; i < grid.cursorColumn && i < grid.columns.size(); ++i)
        left += grid.columns[i].width;
    menus::MenuPlace place{.corner = {window.edges.top + grid.header.band, left},
                           .vertical = menus::MenuPlace::Align::Corner,
                           .horizontal = menus::MenuPlace::Align::Corner};
    return menus::textMenu(source, place, {}).choice;
}

}  // namespace grid_run

using namespace grid_run;

// ---- texts and tables

GridTextLists defaultGridTextLists() {
    // The order here is a contract. popupCommand takes a list by its GridList value and makes the
    // command number from the list and the entry's position, and the window menu uses the same
    // numbers: 0203 is the third text of the second list. Moving or inserting a text would attach
    // it to another command.
    return {listOf({"Změnit text nadpisu", "Reset všech podmínek", "Reset třídění", "Zápis do clipboardu",
                    "Tiskové preview", "Tisk", "Zafixovat první sloupce", "Negace podmínek", "Skrýt sloupce",
                    "Minimalizace šířky sloupců", "Uložit změny v GRD"}),
            listOf({"Změna názvu sloupce", "Setřídit vzestupně", "Setřídit sestupně", "Skrýt sloupec",
                    "Vložení skrytého sloupce", "Reset podmínky", "Reset třídění sloupce", "Statistika sloupce",
                    "Minimalizace šířky sloupce", "Negace podmínky", "Součtovat v tisku +"}),
            listOf({"Tato hodnota", "Označit podřetězec", "Zadat hodnotu", "Reset podmínky", "Reset třídění sloupce",
                    "Výběr z hodnot sloupce", "Tuvakovská podmínka"}),
            listOf({"Rovno", "Nerovno", "Menší", "Menší nebo rovno", "Větší", "Větší nebo rovno"}),
            listOf({"Rovno", "Nerovno"}),
            listOf({"Nová podmínka", "A současně s předchozí podmínkou", "Nebo s předchozí podmínkou"})};
}

// Replaces menu texts in place. A line starts with a two-digit number counted from 1 within the
// current list, and a line of "/" goes on to the next list; lines of another form are skipped.
// Texts replaced before a bad number is met stay replaced.
bool applyGridTexts(GridTextLists& lists, const std::vector<std::string>& lines) {
    constexpr std::size_t kTextStart = 3;
    std::size_t section = 0;
    for (const std::string& line : lines) {
        // Lines after the last list are ignored rather than refused.
        if (section >= lists.size()) break;
        if (trimRight(line) == "/") {
            ++section;
            continue;
        }
        if (line.size() < 2 || line[0] < '0' || line[0] > '9' || line[1] < '0' || line[1] > '9') continue;
        // For "07 Tisk" this gives 0 * 10 + 7 = 7, which is stored below at index 6.
        const auto item = static_cast<std::size_t>((line[0] - '0') * 10 + (line[1] - '0'));
        // The range test protects the index below: 00 would wrap below zero, and a number past the
        // list's size would write outside it.
        if (item == 0 || item > lists[section].size()) {
            raiseRuntimeError(Error::BadGridTextNumber);
            return false;
        }
        // The character after the number is dropped as a separator, so "05 Preview" stores
        // "Preview". A line with nothing behind the separator, such as "05", makes the text empty.
        lists[section][item - 1] = line.size() > kTextStart ? line.substr(kTextStart) : std::string();
    }
    return true;
}

// The built-in window menu in the form of a menu file: lines that begin with four digits after
// their indent are commands, the others are headings, and "$" ends the list. The numbers are the
// commands that runCommand receives.
std::vector<std::string> defaultGridMenuLines() {
    return listOf({"Třídění",
                   "  0103 Reset třídění",
                   "  0207 Reset třídění sloupce",
                   "  0202 Setřídit vzestupně",
                   "  0203 Setřídit sestupně",
                   "Podmínka",
                   "  0102 Reset všech podmínek",
                   "  0108 Negace podmínek",
                   "  0206 Reset podmínky",
                   "  0210 Negace podmínky",
                   "  0301 Tato hodnota",
                   "  0302 Označit podřetězec",
                   "  0303 Zadat hodnotu",
                   "  0306 Výběr z hodnot sloupce",
                   "  0307 Tuvakovská podmínka",
                   "  0308 Reset této podmínky",
                   "Sloupce",
                   "  0110 Minimalizace šířky sloupců",
                   "  0201 Změna názvu sloupce",
                   "  0107 Zafixovat první sloupce",
                   "  0109 Skrýt sloupce",
                   "  0204 Skrýt sloupec",
                   "  0205 Vložení skrytého sloupce",
                   "  0208 Statistika sloupce",
                   "  0209 Minimalizace šířky sloupce",
                   "  0211 Součtovat v tisku",
                   "  0402 Přestat součtovat v tisku",
                   "Tisk",
                   "  0403 Vybrat tiskárnu",
                   "  0105 Tiskové preview",
                   "  0106 Tisk",
                   "  0404 Printscren",
                   "  0104 Zápis do clipboardu",
                   "Konec",
                   "  0101 Změnit text nadpisu",
                   "  0111 Uložit změny v GRD",
                   "  0400 Konec",
                   "$"});
}

// Turns the grid's form of a menu line into the one that the window menu parser reads, with the
// command behind the label: "  0103 Reset třídění" becomes "  Reset třídění,0103". The indent is
// kept as it was.
std::vector<std::string> windowMenuItemLines(const std::vector<std::string>& definition) {
    constexpr std::size_t kDigits = 4;
    std::vector<std::string> lines;
    for (const std::string& line : definition) {
        // Reading stops at the first "$" and one is added at the end in any case, so a definition
        // without its end mark still gives a closed list.
        if (line.starts_with('$')) break;
        const std::size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos) continue;
        const std::string_view text = std::string_view(line).substr(indent);
        // There must be more than the four digits. A line of "0103" alone is taken as a heading,
        // and the length test also keeps the digit check inside the text.
        const bool command = text.size() > kDigits && std::all_of(text.begin(), text.begin() + kDigits,
                                                                  [](char c) { return c >= '0' && c <= '9'; });
        if (!command) {
            lines.push_back(line.substr(0, indent) + std::string(trim(text)));
            continue;
        }
        // The label may not hold the comma that would end it; the command is the item's action.
        std::string label(trim(text.substr(kDigits)));
        std::ranges::replace(label, ',', ' ');
        lines.push_back(line.substr(0, indent) + label + "," + std::string(text.substr(0, kDigits)));
    }
    lines.emplace_back("$");
    return lines;
}

// Gives the key code for each grid action. The order of this table must be that of GridKey,
// because runKey turns the position of a found key straight into a GridKey value.
GridKeyTable gridKeys(const KeyAssignments& assignments) {
    constexpr KeyCode kAltT = 276;
    constexpr KeyCode kAltU = 278;
    GridKeyTable keys{key::kUp,
                      key::kDown,
                      key::kInsert,
                      key::kDelete,
                      key::kLeft,
                      key::kRight,
                      key::function(4),
                      key::kEscape,
                      key::function(5),
                      key::kTab,
                      key::function(1),
                      key::kPageUp,
                      key::kPageDown,
                      key::kControlPageUp,
                      key::kControlPageDown,
                      key::kHome,
                      key::kEnd,
                      key::kControlHome,
                      key::kControlEnd,
                      key::function(7),
                      key::controlFunction(7),
                      key::altFunction(7),
                      kAltT,
                      kAltU,
                      key::control('t'),
                      key::control('u'),
                      key::function(2)};
    const std::vector<int>& assigned = assignments.grid;
    // An assignment replaces the default only when it is above 0, so a user may change single keys
    // and leave gaps. Surplus entries on either side are ignored. If two places get the same code,
    // runKey finds the earlier one.
    for (std::size_t i = 0; i < std::min(assigned.size(), keys.size()); ++i)
        if (assigned[i] > 0) keys[i] = assigned[i];
    return keys;
}

namespace {

// ---- editing a cell

[[nodiscard]] bool holdsNumber(const ItemDescriptor& item) {
    switch (item.type) {
        case ItemType::Decimal:
        case ItemType::LongDecimal:
        case ItemType::Digits:
        case ItemType::Binary: return true;
        // A time of day is held in an Integer but is not typed as a plain number, so it skips the
        // number check and its text goes directly to storeFieldText.
        case ItemType::Integer: return !item.isTimeOfDay();
        default: return false;
    }
}

/// Where the text of the current cell starts, and how many characters it shows.
std::pair<Point, int> currentCellPlace(const GridState& grid) {
    const TextWindow& window = currentTextWindow();
    const int width = cellWidth();
    std::int32_t left = window.edges.left + grid.marks.columnWidth;
    const auto add = [&](std::size_t index) { left += grid.columns[index].width; };
    // The fixed columns stand at the left however far the rest is scrolled, so their widths count
    // first. With one fixed column, scrolling from 3 and the cursor on 4, columns 0 and 3 are
    // added, while 1 and 2 are out of sight.
    for (std::size_t i = 0; i < std::min(grid.shown.fixed, grid.cursorColumn); ++i) add(i);
    // Starting no earlier than the end of the fixed columns keeps a fixed column from being
    // counted twice.
    for (std::size_t i = std::max(grid.shown.firstScrolled, grid.shown.fixed); i < grid.cursorColumn; ++i) add(i);
    // The last shown column takes the width it has on the screen instead of its own, so the edit
    // field does not run past what is drawn.
    const std::int32_t columnWidth =
        grid.cursorColumn == grid.shown.last ? grid.shown.lastWidth : grid.columns[grid.cursorColumn].width;
    const std::int32_t top = window.edges.top + grid.header.band + grid.rows.place * window.cell.height;
    // The text starts half a character in, and one character in all is kept free for the margins:
    // a column of 80 with characters of 8 shows (80 - 8) / 8 = 9. The minimum of 1 leaves a usable
    // field in a very narrow column.
    return {{top + window.cell.ascent(), left + width / 2}, std::max((columnWidth - width) / width, 1)};
}

/// Edits the current cell, starting with `first`; the key that ended the edit, or none when it was abandoned.
KeyCode editCurrentCell(GridRun& run, KeyCode first) {
    GridState& grid = run.grid;
    // The text is edited in a copy and reaches the record only through storeFieldText, so an
    // abandoned edit needs no undoing.
    const std::optional<ItemDescriptor> item = currentItem(grid);
    if (!item) return key::kNone;
    if (grid.columns[grid.cursorColumn].trailer()) {
        beep();
        return key::kNone;
    }
    // A computed value cannot be typed. Returning the right arrow makes the callers, which hand
    // the ending key to runKey, act as if that key had been pressed.
    if (item->type == ItemType::Computed) return key::kRight;
    const auto [position, characters] = currentCellPlace(grid);
    std::string text(trim(formatFieldText(*item, grid.row.record)));
    // The limit is the larger of what the field can hold and what the cell shows, kept between 1
    // and kLongestCell: a field of 5 characters in a cell showing 9 may be typed up to 9. An
    // outside item has a limit of its own.
    const std::size_t longest =
        item->isOutside() ? kLongestOutsideEdit
                          : std::clamp<std::size_t>(
                                static_cast<std::size_t>(std::max(item->textCapacity(), characters)), 1, kLongestCell);
    for (;;) {
        const EditField field{.position = position,
                              .visibleWidth = characters,
                              .maxLength = longest,
                              .attribute = grid.colours.editedCell,
                              .firstKey = first};
        // The editor has drawn over the cell, so the row is painted again from the unchanged
        // record before the edit is given up.
        if (editTextField(text, field) < 0 || aborted()) {
            drawGridRow(grid, grid.row.existing ? grid.colours.cursor : grid.colours.newRecord);
            return key::kNone;
        }
        // The ending key is fetched here, before anything else could read input, because it is the
        // result of the whole edit.
        const KeyCode ending = inputState().lastKey;
        const std::string_view number = trim(text);
        // Text that is no number stops the test before storeFieldText, so it never reaches a
        // numeric field. Empty text passes the number check and is left for storeFieldText to
        // judge.
        const bool fits = !(holdsNumber(*item) && !number.empty() && !number::fromText(number)) &&
                          storeFieldText(*item, text, grid.row.record);
        if (fits) {
            // An existing record counts as changed only while it differs from its saved copy, so
            // typing the old value back makes a write unnecessary. A new record counts as changed
            // after any accepted edit.
            grid.row.changed =
                !grid.row.existing || recordsDiffer(grid.row.record, grid.row.saved, *grid.layout.definition);
            drawGridRow(grid, grid.row.existing ? grid.colours.cursor : grid.colours.newRecord);
            // Enter merely ends the edit. Other keys are handed back so that they also do their
            // own work: Down stores the cell and then moves to the next row.
            return ending == key::kEnter ? key::kNone : ending;
        }
        // The loop edits the refused text again. The first key is cleared, as otherwise it would
        // be fed into the field a second time.
        beep(kBeepRefused);
        first = key::kNone;
    }
}

/// F1 on a column of a code list offers its values; the chosen one goes into the cell, Esc leaves it as it was.
void offerListedValues(GridState& grid) {
    const std::optional<ItemDescriptor> item = currentItem(grid);
    // The list is not offered where the cell could not be typed into, since a choice writes into
    // the record.
    if (!item || !mayType(grid)) return;
    // The list opens under the cell.
    const TextWindow& window = currentTextWindow();
    const Point below{window.edges.top + grid.header.band + (grid.rows.place + 1) * window.cell.height,
                      currentCellPlace(grid).first.column};
    if (!menus::pickListedValueInto(*item, below, grid.row.record)) return;
    // The same rule as after typing: choosing the value that was already stored leaves an existing
    // record unchanged.
    grid.row.changed = !grid.row.existing || recordsDiffer(grid.row.record, grid.row.saved, *grid.layout.definition);
}

// ---- moves

void moveColumn(GridState& grid, int by) {
    // Only the sign of the step matters; one call goes one column on. The visible columns come
    // first in the list, so their count is the limit on the right.
    const std::size_t visible = grid.visibleCount();
    if (visible == 0) return;
    const bool skipTrailer = grid.options.value(GridOption::SkipsTrailer) != 0;
    std::size_t column = grid.cursorColumn;
    for (;;) {
        // The search runs on a local index. When only trailer columns lie in that direction, it
        // returns here and the cursor stays where it was.
        if ((by < 0 && column == 0) || (by > 0 && column + 1 >= visible)) return;
        column = by < 0 ? column - 1 : column + 1;
        if (!skipTrailer || !grid.columns[column].trailer()) break;
    }
    grid.cursorColumn = column;
}

/// Writes an edited record and moves by `count` rows.
void moveRows(GridState& grid, int count) {
    // Nothing moves while the edited record cannot be written.
    if (!leaveRecord(grid)) return;
    if (!grid.row.existing && count < 0) {
        // From a new record the first step back lands on the last row.
        if (gridRowStep(grid, RowDirection::Last) != RowStep::Read) return;
        // Reading the last row uses up one step. Up from a new record at place 9 lands at place 8
        // with count 0 left, and a page up of -10 goes on with -9.
        grid.rows.place = std::max(grid.rows.place - 1, 0);
        ++count;
    }
    moveGridRows(grid, count);
}

void goToEnd(GridState& grid, bool last) {
    // As in moveRows, a refused write stops the jump. The place on the page is changed only after
    // the row was read, so a failed read leaves it alone.
    if (!leaveRecord(grid)) return;
    if (gridRowStep(grid, last ? RowDirection::Last : RowDirection::First) != RowStep::Read) return;
    grid.rows.place = last ? grid.rows.perPage - 1 : 0;
}

// Deleting is a switch of the record's deleted mark. Where deleted records are shown, the same key
// takes the mark off again, and so no question is asked.
void deleteRecord(GridState& grid) {
    if (!grid.row.existing || grid.readOnly) return;
    const bool showsDeleted = grid.options.value(GridOption::ShowsDeleted) != 0;
    if (!showsDeleted && showMessageBox(fromUtf8("Zrušit větu?"), fromUtf8("RUŠENÍ VĚTY"), BoxIcon::Question,
                                        BoxButtons::YesNo) != BoxAnswer::Yes)
        return;
    const RelationDefinition& definition = *grid.layout.definition;
    definition.setDeleted(grid.row.record, !definition.isDeleted(grid.row.record));
    // The changed flag makes leaveRecord write the mark at once instead of at the next move. If
    // the write is refused, the record stays current with the mark still waiting to be written.
    grid.row.changed = true;
    if (!leaveRecord(grid)) return;
    // The record has dropped out of view, so the position is read again to reach a row that still
    // shows. With no row left, the grid turns to a new record.
    if (!showsDeleted && gridRowStep(grid, RowDirection::Again) != RowStep::Read) startNewRecord(grid);
}

void insertRecord(GridState& grid) {
    // The current edit has to be written first, because startNewRecord overwrites grid.row.
    if (!mayType(grid) || !leaveRecord(grid)) return;
    startNewRecord(grid);
}

/// Esc: an edited record is kept or its edits given up; false when the grid is to end.
bool answerEscape(GridState& grid) {
    // With nothing edited, the answer is false and the caller goes on to end the grid.
    if (!grid.row.changed) return false;
    const BoxAnswer answer = showMessageBox(fromUtf8("Zrušit opravy ve větě?"), fromUtf8("GRD ukončení"),
                                            BoxIcon::Question, BoxButtons::YesNo);
    if (answer == BoxAnswer::Yes) {
        // Giving up the edits keeps the grid open, so a second Esc is needed to leave it. For a
        // new record the saved copy is blank, so this clears the row.
        grid.row.record = grid.row.saved;
        grid.row.changed = false;
        return true;
    }
    // When the user keeps the edits, they are written and the grid ends. A refused write turns
    // into true here, so the grid stays on the record instead of losing it.
    return !leaveRecord(grid);
}

/// The question about the changed layout at the end; false returns to the grid.
bool mayEnd(GridRun& run) {
    GridState& grid = run.grid;
    // The question comes only after a change of the layout; sorting counts as one too. The layout
    // rules option can switch the question off, and then the grid ends without saving.
    if (!grid.layoutChanged || (grid.options.value(GridOption::LayoutFileRules) & kNoSaveQuestion)) return true;
    switch (showMessageBox(fromUtf8("Uložit změny ve formuláři?"), fromUtf8("Uložení"), BoxIcon::Question,
                           BoxButtons::YesNoCancel)) {
        case BoxAnswer::Cancel: return false;
        // Yes ends the grid whatever the saving reports, while only Cancel goes back to it.
        case BoxAnswer::Yes: (void)saveLayout(grid); return true;
        default: return true;
    }
}

// ---- menus

/// A pop-up menu of the grid, the column or the cell; the command of the chosen item, or 0.
int popupCommand(GridRun& run, GridList list) {
    const int chosen = chooseFrom(run.grid, run.lists[static_cast<std::size_t>(list)]);
    // The list gives the command group and the entry the number in it: the third entry of the list
    // with value 1 is 2 * kCommandGroupSize + 3. Zero stays free to mean that nothing was chosen.
    return chosen > 0 ? (static_cast<int>(list) + 1) * kCommandGroupSize + chosen : 0;
}

void installWindowMenu(GridRun& run) {
    if (!hasDesktopWindow()) return;
    std::vector<std::string> definition = defaultGridMenuLines();
    if (run.grid.options.value(GridOption::WindowMenu) & kMenuFromFile) {
        FileBlock file;
        // The built-in lines are dropped only once the file is found, so a missing file leaves the
        // standard menu in place.
        if (findOnSearchPath(file, "grdmen")) {
            definition.clear();
            while (auto line = files::readLine(file)) definition.push_back(std::move(*line));
        }
    }
    const std::vector<std::string> lines = windowMenuItemLines(definition);
    std::size_t next = 0;
    // The parser draws its lines one by one until it gets none. Its answer is kept in the run,
    // because GridEnd may take away only a menu that this grid has set up.
    run.ownsWindowMenu = parseWindowMenuDefinition([&]() -> std::optional<std::string> {
        if (next >= lines.size()) return std::nullopt;
        return lines[next++];
    });
}

/// A command chosen in the window menu since the last look; 0 for none.
int windowMenuCommand(GridRun& run) {
    // The menu leaves the chosen action in this variable. Without the variable the text is empty
    // and fails the check below, which gives 0.
    const Variable* menu = run.context.variables.findVariable("$grdmen");
    const std::string chosen = menu ? menu->text : std::string();
    if (chosen.size() != 4 || !std::ranges::all_of(chosen, [](char c) { return c >= '0' && c <= '9'; })) return 0;
    // The variable is emptied before the command runs; otherwise the next look would find the same
    // choice and run it again.
    leaveToRunState(run.context.variables.assignVariable("$grdmen", std::string()));
    // The leading zero has no meaning for stoi, which reads decimal by default: "0203" gives 203.
    return std::stoi(chosen);
}

// ---- the key loop

bool runKey(GridRun& run, KeyCode code);

/// A press of a button on the grid: the left one makes the cell under it current, the right one opens the column
/// menu there (over a row, the cell menu). A double click starts editing the cell. False when nothing was hit.
std::optional<bool> runMouse(GridRun& run, KeyCode code) {
    GridState& grid = run.grid;
    // An empty answer means that the key is no press of a button, and runKey goes on with it. A
    // press that hits no cell gives true and is thereby used up.
    if (code != key::kLeftPress && code != key::kRightPress && code != key::kDoubleClick) return std::nullopt;
    const auto spot = gridSpotAt(grid, mouseState().position);
    if (!spot) return true;
    grid.cursorColumn = spot->column;
    if (spot->row >= 0 && spot->row != grid.rows.place) moveRows(grid, spot->row - grid.rows.place);
    if (code == key::kRightPress) {
        const int command = popupCommand(run, spot->row < 0 ? GridList::Column : GridList::Cell);
        // A menu closed without a choice keeps the grid running; otherwise the command decides.
        return command == 0 || runCommand(run, command);
    }
    if (code == key::kDoubleClick && spot->row >= 0 && mayType(grid)) {
        const KeyCode ending = editCurrentCell(run, key::kNone);
        return ending == key::kNone || runKey(run, ending);
    }
    return true;
}

/// What a key does; false ends the grid.
bool runKey(GridRun& run, KeyCode code) {
    GridState& grid = run.grid;
    if (const auto handled = runMouse(run, code)) return *handled;
    // The place of the key in the table is its GridKey. Assigned keys are looked up before typing,
    // so a printable character given to an action no longer starts an edit.
    const auto place = std::ranges::find(run.keys, code);
    if (place == run.keys.end()) {
        // Only codes from the space up to the extended keys start an edit. Unassigned control and
        // function keys are ignored and keep the grid open.
        if (code >= key::kExtended || code < key::kSpace) return true;
        if (!mayType(grid)) return true;
        const KeyCode ending = editCurrentCell(run, code);
        // The key that ended the edit is run as if pressed by itself, so the edit is already in
        // the record when a move writes it.
        return ending == key::kNone || runKey(run, ending);
    }
    switch (static_cast<GridKey>(place - run.keys.begin())) {
        case GridKey::Up: moveRows(grid, -1); break;
        case GridKey::Down: moveRows(grid, 1); break;
        case GridKey::PageUp: moveRows(grid, -grid.rows.perPage); break;
        case GridKey::PageDown: moveRows(grid, grid.rows.perPage); break;
        case GridKey::FirstRow:
        case GridKey::FirstRowToo: goToEnd(grid, false); break;
        case GridKey::LastRow: goToEnd(grid, true); break;
        case GridKey::Insert: insertRecord(grid); break;
        case GridKey::Delete: deleteRecord(grid); break;
        case GridKey::Left: moveColumn(grid, -1); break;
        case GridKey::Right:
        case GridKey::Tab: moveColumn(grid, 1); break;
        case GridKey::Home:
            grid.cursorColumn = 0;
            // The scrolled part goes back to the first column behind the fixed ones, so that
            // column 0 comes with its neighbours.
            grid.shown.firstScrolled = grid.shown.fixed;
            break;
        case GridKey::End: grid.cursorColumn = grid.visibleCount() - 1; break;
        case GridKey::LastShown: grid.cursorColumn = grid.shown.last; break;
        case GridKey::Escape:
            // True means that Esc was used up on the edited record. Otherwise the grid ends,
            // unless the question about the layout is cancelled.
            if (answerEscape(grid)) break;
            return !mayEnd(run);
        case GridKey::GridMenu:
        case GridKey::GridMenuToo:
            if (const int command = popupCommand(run, GridList::Grid)) return runCommand(run, command);
            break;
        case GridKey::ColumnMenu:
            if (const int command = popupCommand(run, GridList::Column)) return runCommand(run, command);
            break;
        case GridKey::CellMenu:
        case GridKey::ColumnMenuToo:
            if (const int command = popupCommand(run, GridList::Cell)) return runCommand(run, command);
            break;
        case GridKey::ToggleMark:
            // The mark column has a width only when the write-out option is on, so marks can be
            // set only in such a grid.
            if (grid.marks.columnWidth == 0) break;
            grid.marks.pending = Operation::Toggle;
            applyGridMark(grid);
            break;
        case GridKey::MarkFilter:
            if (grid.marks.columnWidth > 0) grid.marks.mode = grid.marks.mode == 0 ? 1 : 0;
            break;
        case GridKey::Help: offerListedValues(grid); break;
        // Nothing is done here because keyLoop redraws the grid after any key that runKey lets go
        // on.
        case GridKey::Refresh:
        case GridKey::AltT:
        case GridKey::AltU: break;
    }
    return true;
}

/// What the column information says of a column: its item, type, condition and sorting.
std::string columnInformation(const GridState& grid, const GridColumn& column) {
    const std::optional<ItemDescriptor> item = gridColumnItem(grid, column);
    std::string text = fromUtf8("Interní jméno: ") + gridColumnName(grid, column);
    if (item && !columnTypeName(item->type).empty())
        text += kMemoLineBreak + fromUtf8("Typ údaje: ") + fromUtf8(columnTypeName(item->type));
    if (!column.condition.empty()) text += kMemoLineBreak + fromUtf8("Podmínka : ") + column.condition;
    if (column.sortPriority() > 0)
        text += kMemoLineBreak + fromUtf8("Třídění  : ") + fromUtf8(column.descending() ? "Sestupně " : "Vzestupně") +
                " " + std::to_string(column.sortPriority());
    // The negation belongs to the whole grid, so this line appears for any column, also for one
    // without a condition.
    if (grid.conditions.negated) text += kMemoLineBreak + fromUtf8("Globalni negace nastavena");
    return text;
}

/// The pointer at rest over a heading shows what the column is; any key or move takes the box away.
struct ColumnInformation {
    Point lastPosition{-1, -1};
    bool shown = false;

    void look(const GridState& grid) {
        const Point position = mouseState().position;
        // The pointer rests when two looks in a row find it at the same point. The starting point
        // of -1, -1 keeps the first look from counting as rest.
        const bool resting = position == std::exchange(lastPosition, position);
        const auto spot = gridSpotAt(grid, position);
        // Moving off, leaving the grid or standing over a row hides the box; a row of 0 or more is
        // a data row and no heading.
        if (!resting || !spot || spot->row >= 0) return hide();
        // The box is drawn once for each rest. Without this test it would be put up again at every
        // end of the wait.
        if (shown) return;
        showHintBox(HintMode::AtOnce, position, columnInformation(grid, grid.columns[spot->column]));
        shown = true;
    }
    void hide() {
        if (std::exchange(shown, false)) hideHintBox();
    }
};

void keyLoop(GridRun& run) {
    GridState& grid = run.grid;
    // With a desktop window the wait ends now and then, to look at the window menu and at the pointer.
    const int wait = hasDesktopWindow() ? kMenuPollUnits : inputState().keyTimeout;
    ColumnInformation information;
    // Both input settings are put back when the loop is left by any return, so the caller finds
    // its own timeout and mouse mode.
    const ScopedValue timeout(inputState().keyTimeout, wait);
    // The buttons come as presses, so that a click chooses a cell and does not end the grid.
    const ScopedValue mouse(inputState().mouseKeyMode, MouseKeyMode::Buttons);
    bool going = true;
    bool changed = true;
    while (going && !aborted()) {
        // The flag starts as true for the first drawing. Later it is set only after a key or a
        // command, so waits that end without input do not repaint.
        if (std::exchange(changed, false)) {
            redrawGrid(grid);
            publishGridPosition(run.context, grid);
        }
        const KeyCode code = getKey();
        if (aborted()) return;
        // The menu is asked before the key is looked at, since a choice is noticed when the wait
        // ends without a key. If there is a command, the key of this round is not used.
        if (const int command = windowMenuCommand(run)) {
            // Command 0400 ends the grid as Esc does.
            going = runCommand(run, command) || answerEscape(grid) || !mayEnd(run);
            changed = true;
            continue;
        }
        if (code == key::kNone) {
            information.look(grid);
            continue;
        }
        information.hide();
        going = runKey(run, code);
        changed = true;
    }
}

// ---- the start

/// The text that a parameter line holds, when the source has one more.
std::optional<std::string> nextParameterLine(InterpreterContext& context) {
    // A missing line is told apart from an empty one by the empty optional. The callers that want
    // plain text turn it into an empty string.
    context.arguments.beginLine();
    if (context.arguments.atSourceEnd()) return std::nullopt;
    return context.arguments.takeRest();
}

/// The option list in front of the name: a "!" ends an empty one.
void readGridOptions(InterpreterContext& context, GridState& grid) {
    ArgumentScanner& arguments = context.arguments;
    if (arguments.skipBlanks() == '!') {
        arguments.nextChar();
        return;
    }
    // The options are read on trial into a copy. Only if they parse and the text holds a full stop
    // are they taken; otherwise the scanner goes back, so that the start of a table name is not
    // lost.
    const ArgumentScanner before = arguments;
    Options<GridOption> options = grid.options;
    if (parseOptionFlags(arguments, options) && arguments.text().find('.') != std::string_view::npos) {
        grid.options = options;
        return;
    }
    arguments = before;
}

/// A table's file name between quotes that it does not hold; nothing when it holds every kind.
std::optional<std::string> quotedTableName(std::string_view name) {
    constexpr std::string_view kQuotes = "\"\xAC@";
    // The first quote that the name does not contain is used on both sides: a name with a double
    // quote in it gets the second kind. A name holding all three cannot be quoted.
    for (const char quote : kQuotes)
        if (name.find(quote) == std::string_view::npos) return quote + std::string(name) + quote;
    return std::nullopt;
}

// Fills the compiled record condition from the base text. Blanks at its end are removed in the
// grid state too. False is returned only after an abort, and an empty text leaves the rows
// unrestricted.
[[nodiscard]] bool compileBaseCondition(GridState& grid) {
    const std::string text(trimRight(grid.conditions.base));
    grid.conditions.base = text;
    if (trim(text).empty()) return true;
    ArgumentScanner scanner(text);
    auto condition = evalConditionClean(scanner, FieldScope(grid.layout));
    if (aborted()) return false;
    // A result with neither a test nor bounds would restrict nothing, so it is not stored.
    if (condition && (condition->test || !condition->bounds.empty())) grid.conditions.record = std::move(condition);
    return true;
}

void applyOptions(GridState& grid) {
    Options<GridOption>& options = grid.options;
    if (options.has(GridOption::NoTyping) && options.has(GridOption::EntryMode)) options.set(GridOption::EntryMode, 0);
    // Both options are needed for a read-only grid. This must be settled before startGrid opens
    // the table, because it chooses the open mode.
    grid.readOnly = options.has(GridOption::EntryMode) && options.has(GridOption::ViewOnly);
    grid.clearAfterAppend = options.has(GridOption::ClearsAfterAppend);
    const int deleted = options.value(GridOption::ShowsDeleted);
    grid.showDeleted = deleted != 0;
    if (deleted > 1) {
        // A value above 1 also names the colour of deleted rows, with its last three decimal
        // digits read as octal: 237 gives 2 * 64 + 3 * 8 + 7 = 159. The value 1 shows deleted rows
        // in the colour already set.
        const int code = (deleted / 100 % 10) * 64 + (deleted / 10 % 10) * 8 + deleted % 10;
        grid.colours.deleted = static_cast<CellAttribute>(attrFromLangCode(code));
    }
    grid.writeOut.option = options.value(GridOption::WritesOut);
    grid.header.turned = options.value(GridOption::TitleLayout) == kTurnedTitles;
}

/// The window, as the layout gave it or over the whole screen.
[[nodiscard]] bool openGridWindow(GridState& grid) {
    constexpr std::int32_t kFrameAllowance = 160;
    const Size screen = currentWindowRecord().screenSize;
    Rect area{0, 0, screen.height, screen.width};
    if (grid.window.given && grid.window.area.height > 0 && grid.window.area.width > 0) {
        // A window that the screen cannot hold is cut to it.
        const Rect given{grid.window.area.top, grid.window.area.left, grid.window.area.height,
                         grid.window.area.width + kFrameAllowance};
        // Overlap with the screen is what counts: a window at left 700 that reaches to 1060 on a
        // screen 1000 wide is cut to a width of 300. Without any overlap, the whole screen is
        // used.
        if (const Rect inside = given.intersected(area); !inside.empty()) area = inside;
    }
    // An attribute of 0 counts as not given and takes the default of the screen.
    if (grid.window.attribute == 0) grid.window.attribute = screenState().defaultAttribute;
    if (grid.window.frameAttribute == 0) grid.window.frameAttribute = screenState().defaultFrameAttribute;
    const unsigned flags = grid.window.given && grid.window.flags != 0 ? grid.window.flags : window_flag::kAllSides;
    const std::string title = translateText(grid.window.title);
    const std::string bottom = translateText(grid.window.bottomText);
    if (!showTextWindow({.area = area,
                         .attribute = grid.window.attribute,
                         .flags = flags,
                         .frameAttribute = grid.window.frameAttribute,
                         .title = title,
                         .bottomText = bottom}))
        return false;
    const TextWindow& window = currentTextWindow();
    // The size is read back from the opened window, so the grid state holds what is on the screen
    // and not what was asked for.
    grid.window.area = {window.outer.top, window.outer.left, window.outer.height, window.outer.width};
    grid.window.flags = static_cast<std::uint16_t>(flags);
    return true;
}

void measureHeadings(GridState& grid) {
    const TextWindow& window = currentTextWindow();
    grid.header.height = window.cell.height;
    if (grid.header.turned) {
        std::size_t longest = 1;
        for (const GridColumn& column : grid.columns) longest = std::max(longest, characterCount(column.title));
        // Turned titles run upwards, so their height comes from character widths: 12 characters of
        // width 8 and a descent of 4 need 100.
        grid.header.height = static_cast<std::int32_t>(longest) * window.cell.width + window.cell.descent;
    }
    // The rows keep to the lines of the text screen, so the band takes whole lines.
    const int line = std::max(window.cell.height, 1);
    // The height is rounded up to full lines: 100 with lines of 16 gives 115 / 16 = 7 lines, or
    // 112. The upper limit keeps at least one line below the headings for the rows.
    grid.header.band = std::min((grid.header.height + line - 1) / line * line, window.edges.height() - line);
    grid.marks.columnWidth = grid.writeOut.option != 0 ? window.cell.width : 0;
    // Counted after the band is fixed. It must be known before the first row is read, as new
    // records are placed by it.
    grid.rows.perPage = gridPageRows(grid);
}

/// The rules of option "pb": what they print for a record is looked at, and its first colour code colours the cells.
std::function<std::optional<CellAttribute>(RecordView)> colourRule(std::shared_ptr<const print::PrintBlock> rules) {
    // The function holds the shared pointer by value, so the rules live as long as the colouring
    // that uses them.
    return [rules](RecordView record) -> std::optional<CellAttribute> {
        std::string printed;
        OutputLine line([&printed](std::string_view text, LineBreak) { printed += text; });
        // The walk gets a record of its own, so whatever it does to the fields does not touch the
        // row being drawn.
        Record copy(record.begin(), record.end());
        print::walkFieldConditionList(line, *rules, copy);
        // Finished lines have come through the callback; what still stands in the line is added
        // here, or a rule that prints no line end would have no effect.
        printed += line.text();
        // The step is the size of the coded unit, so that the inside of a longer code is not taken
        // for the start of another.
        for (std::size_t position = 0; position < printed.size(); position += codedSizeAt(printed, position)) {
            if (!isAttributeCodeAt(printed, position)) continue;
            const CellAttribute colour = leadingAttribute(std::string_view(printed).substr(position), 0);
            if (colour != 0) return colour;
        }
        return std::nullopt;
    };
}

/// Everything up to the first row: options, layout file, table, columns and window.
[[nodiscard]] bool startGrid(GridRun& run) {
    InterpreterContext& context = run.context;
    GridState& grid = run.grid;
    // Set before the options are read, so that an option in the statement can replace it.
    grid.options.set(GridOption::WindowMenu, 3);
    // The title colour has no font slot of its own until a colour line gives one.
    grid.header.colour = 0x80;
    context.arguments.beginLine();
    readGridOptions(context, grid);
    applyOptions(grid);

    const std::string argument(trim(context.arguments.takeRest()));
    // A comma divides the layout name from the table: "ceny,zbozi" reads the layout for "ceny" and
    // opens "zbozi". With a whole name the comma belongs to the file name and nothing is split.
    const std::size_t comma = run.wholeName ? std::string::npos : argument.find(',');
    const std::string name(trim(std::string_view(argument).substr(0, comma)));
    const std::string relation =
        comma == std::string::npos ? std::string() : std::string(trim(argument.substr(comma + 1)));
    if (name.empty()) {
        raiseRuntimeError(Error::FileNotFound);
        return false;
    }
    grid.layoutFileName = gridLayoutName(name);
    std::optional<std::vector<std::string>> layout;
    if (!(grid.options.value(GridOption::LayoutFileRules) & kNoLayoutFile))
        layout = readGridLayoutFile(grid.layoutFileName);
    const bool fromFile = layout && !layout->empty();

    // The table is chosen in this order: the text after the comma, the first line of the layout
    // file, then the name itself. A whole file name overrides them all below.
    std::string tableText = !relation.empty() ? relation : fromFile ? (*layout)[0] : name;
    if (run.wholeName) {
        // A file name is opened as it stands: quoted, so that no blank, comma or mark in it is read as more.
        const auto quoted = quotedTableName(name);
        if (!quoted) {
            reportFileErrorByName(name, Error::FileNotFound);
            return false;
        }
        tableText = *quoted;
    }
    auto opened = openTableFromText(tableText);
    if (!opened || context.aborted()) {
        // After an abort no second message is given.
        if (!context.aborted()) reportFileErrorByName(tableText, Error::FileNotFound);
        return false;
    }
    grid.layout = std::move(*opened);
    if (!openLayoutTable(grid.layout, grid.readOnly ? OpenMode::Read : OpenMode::Update)) return false;
    grid.tableName = grid.layout.table->name();
    // The table's own name is the title to begin with; it is set before the window line is read,
    // so that line can still replace it.
    grid.window.title = grid.layout.definition->name;

    // The lines that follow the statement: the condition, the window and colour lines, the kept parameter line.
    const bool readsLines = !fromFile || grid.options.has(GridOption::LinesFromFile);
    // The parameter lines have no labels, only their order. Each optional line is taken only when
    // its option is set; reading one too many or in another order would shift all that follow.
    if (grid.options.has(GridOption::Selection) && readsLines)
        grid.conditions.base = nextParameterLine(context).value_or("");
    std::optional<std::string> windowLine;
    std::optional<std::string> colourLine;
    if ((grid.options.value(GridOption::WindowRules) & kWindowLinesFollow) && readsLines) {
        windowLine = nextParameterLine(context);
        colourLine = nextParameterLine(context);
    }
    if (grid.options.has(GridOption::WritesOut) || grid.options.has(GridOption::WritesOutSelected)) {
        grid.writeOut.parameters = nextParameterLine(context).value_or("");
        grid.writeOut.selected = grid.options.has(GridOption::WritesOutSelected);
    }
    if (grid.options.has(GridOption::ColourRules)) {
        context.arguments.beginLine();
        auto rules = print::scanPrintBlock(context.arguments, FieldScope(grid.layout));
        if (!rules) return false;
        grid.colours.cellRule = colourRule(std::make_shared<const print::PrintBlock>(std::move(*rules)));
    }
    if (fromFile) {
        if (layout->size() > 1) grid.conditions.base = (*layout)[1];
        if (layout->size() > 2) windowLine = (*layout)[2];
        if (layout->size() > 3) colourLine = (*layout)[3];
    }
    if (windowLine) (void)readGridWindowLine(*windowLine, grid);
    if (colourLine) (void)readGridColourLine(*colourLine, grid);
    // Compiled only now, when the layout file can no longer replace the text, and after the table
    // is open, since the condition is read against its fields.
    if (!compileBaseCondition(grid)) return false;

    if (!openGridWindow(grid)) return false;
    grid.columns.clear();
    if (fromFile) {
        // The number of columns is bounded by the table: 10 items allow 10 * 2 + 8 = 28 columns.
        // Further lines are ignored.
        const std::size_t most = grid.layout.definition->items.size() * 2 + 8;
        for (std::size_t line = 4; line < layout->size() && grid.columns.size() < most; ++line) {
            // A line of two characters or fewer ends the column list, whatever follows it.
            if ((*layout)[line].size() <= 2) break;
            if (!readGridColumnLine((*layout)[line], grid)) return false;
        }
    }
    // Also reached when the layout file has no column lines, so the grid does not open without
    // columns as long as the table offers some.
    if (grid.columns.empty()) buildDefaultColumns(grid, cellWidth());
    if (!collectColumnConditions(grid)) return false;
    // Reading the layout is no change of it.
    grid.layoutChanged = false;
    measureHeadings(grid);

    // The file of texts is optional. It is applied before the first menu can open, and a bad
    // number in it stops the start.
    if (FileBlock texts; findOnSearchPath(texts, "grd4")) {
        std::vector<std::string> lines;
        while (auto line = files::readLine(texts)) lines.push_back(std::move(*line));
        if (!applyGridTexts(run.lists, lines)) return false;
    }
    installWindowMenu(run);
    grid.row.record = newJoinedRecord(grid.layout);
    grid.row.saved = grid.row.record;
    standOnStartRecord(grid);
    // Without any row, a grid started with a condition in the statement ends with an error.
    // Otherwise the user is told, and the grid goes on with a new record only where typing is
    // allowed.
    if (!grid.row.existing) {
        if (grid.options.has(GridOption::Selection)) {
            raiseRuntimeError(Error::NoGridRows);
            return false;
        }
        information("Chyba!", "Žádná věta podmínce v GRD nevyhovuje!");
        if (!mayType(grid)) return false;
    }
    grid.rows.count = grid.table().count();
    return true;
}

/// What the grid puts back when it ends, however it ends.
struct GridEnd {
    GridRun& run;
    bool windowOpen = false;
    ~GridEnd() {
        if (run.ownsWindowMenu) removeWindowMenu();
        if (windowOpen && !(run.grid.options.value(GridOption::WindowRules) & kWindowStays)) closeWindow();
        // The start may fail before a table was opened, so the table pointer is tested first.
        if (run.grid.layout.table) releaseLayoutChain(run.grid.layout);
    }
};

}  // namespace

namespace {

void runGrid(InterpreterContext& context, bool wholeName) {
    GridState grid;
    GridRun run{context, grid};
    run.wholeName = wholeName;
    // Declared after the grid and the run, so it is destroyed before them and its destructor can
    // still use both.
    GridEnd end{run};
    const int windowsBefore = currentTextWindowIndex();
    const bool started = startGrid(run);
    // The start can fail after its window has opened, for example on a bad column line. Comparing
    // the window index, instead of trusting the result, lets GridEnd close it in that case too.
    end.windowOpen = currentTextWindowIndex() != windowsBefore;
    if (!started || context.aborted()) return;
    keyLoop(run);
    if (context.aborted()) return;
    // A write-out that the user cancels writes nothing; a failed one has set the run state.
    if (grid.options.has(GridOption::WritesOut) || grid.options.has(GridOption::WritesOutSelected))
        (void)writeOutRows(context, grid);
    if (!context.aborted()) (void)dropAllSorting(grid);
}

}  // namespace

void runGrd(InterpreterContext& context) { runGrid(context, false); }

void runGridOnTable(InterpreterContext& context, std::string_view fileName) {
    // The leading "!" stands for an empty option list, so the start of a file name cannot be read
    // as options. The caller's own arguments come back when the function returns.
    const ScopedValue arguments(context.arguments, ArgumentScanner("!" + std::string(fileName)));
    // It runs inside the file manager, whose keys hold.
    const UtilityFrame utility = UtilityFrame::inside(Utility::Grd);
    runGrid(context, true);
}

void registerGridUtility(UtilityRegistry& utilities) { utilities.add("%grd", runGrd); }

}  // namespace tuvak::inline forms
