#pragma once

#include "forms/form_state.h"

namespace tuvak::inline interp {
struct InterpreterContext;
}

namespace tuvak::inline forms {

/// What the reading of a definition tells the form utility. The numbers are those of the edit loop's codes.
enum class DefinitionResult {
    Compiled = 0,       ///< the tables are open: run the record editor
    NothingToEdit = 1,  ///< the table line named no table (file error 44 was reported)
    Failed = 2,         ///< a run-time error was reported
};

/// Reads a form's definition from the utility's parameter lines: for each table its option list, its table line,
/// its screen as a print format, its field clauses up to a "/" line and its print block; an empty line ends it.
[[nodiscard]] DefinitionResult parseFormDefinition(InterpreterContext& context, FormState& form);

/// The control code that ends a page of a screen: it also ends the line.
inline constexpr char kPageCode = '\f';

/// Places the fields and texts of the group's screen as the screen is drawn, rows and columns from 1, and cuts the
/// screen into pages of at most `rows` lines (0: not by its height) and at each page code. False after run-time error
/// 32: more pages than a form holds.
[[nodiscard]] bool layOutScreen(FormGroup& group, int rows);
/// The same without the pages: one page, and in `starts` the cell at which each entry of the screen begins.
void layOutScreen(FormGroup& group, std::vector<CellPoint>& starts);
/// Gives each field and text the page of `group.screen.pages` that holds it, and its row on that page.
void placeOnPages(FormGroup& group, const std::vector<CellPoint>& starts);
/// The pages of a screen whose entries begin at `starts`. Nothing after run-time error 32.
[[nodiscard]] std::optional<std::vector<FormPage>> cutIntoPages(const PrintFormat& format,
                                                                const std::vector<CellPoint>& starts, int rows);
/// Whether the entry holds the page code, as its text or as its separator.
[[nodiscard]] bool isPageCode(const PrintEntry& entry);
/// Places any print format; `empty` is a cleared record of the table, which gives the widths of the fields.
void layOutItems(const PrintFormat& format, const Record& empty, std::vector<FormField>& fields,
                 std::vector<FormText>& texts, std::vector<CellPoint>* starts = nullptr);

}  // namespace tuvak::inline forms
