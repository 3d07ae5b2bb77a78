#include <array>

#include "forms/grid/grid_operations.h"
#include "interp/argument_scanner.h"
#include "interp/context.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/number_text.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "tables/query/fields/field_names.h"
#include "tables/values/field_access.h"
#include "tables/values/value_text.h"

// The conditions of the grid's columns: built from a value or typed, combined into the condition on the rows, and
// written for the utilities that run over the rows.

namespace tuvak::inline forms {
namespace {

constexpr std::array<std::string_view, 6> kRelationTexts{"==", "!=", "<", "<=", ">", ">="};
/// Encloses a text value in a condition; a double quote inside it needs no protection then.
constexpr char kTextQuote = '\xAC';
constexpr std::string_view kNegationOpen = "!(";
constexpr std::string_view kAllRecords = ".se(";
constexpr std::string_view kNotDeleted = "vm 0";
constexpr char kEmptyValue = '?';
/// Inside a text compared only at its start, this matches any character.
constexpr char kWildcard = '?';
/// Behind an item's name: its text is compared only as far as the value reaches.
constexpr std::string_view kPrefixOnly = "#";
constexpr std::int64_t kMinutesPerHour = 60;
constexpr std::int64_t kHourFactor = 100;

std::string enclosed(std::string_view text) { return "(" + std::string(text) + ")"; }

/// Whether a "?" inside a text may stand for any character.
enum class Wildcards { Refused, Kept };

/// A text literal that the condition reader gives back as it is: the backslash, which protects a quote there, is
/// itself protected. Nothing when the text cannot be one literal.
std::optional<std::string> textLiteral(const NumberSettings& numbers, std::string_view text,
                                       Wildcards wildcards = Wildcards::Refused) {
    if (text.find_first_of("\r\n") != std::string_view::npos || text.find(kTextQuote) != std::string_view::npos)
        return std::nullopt;
    // A leading sign asks for collation or a prefix, and an inner "?" is a wildcard: such a text is no plain value.
    if (numbers.minus && (text.starts_with('+') || text.starts_with('-'))) return std::nullopt;
    if (const std::size_t wildcard = text.find(kWildcard);
        wildcards == Wildcards::Refused && wildcard != std::string_view::npos && wildcard + 1 < text.size())
        return std::nullopt;
    std::string literal(1, kTextQuote);
    for (const char c : text) {
        if (c == '\\') literal += '\\';
        literal += c;
    }
    return literal + kTextQuote;
}

/// The value of a number, date or period as the condition reader takes it back.
std::optional<std::string> valueLiteral(const ItemDescriptor& item, std::string_view text) {
    // A moment is enclosed in braces, in which its time may have colons; any other value ends at a connector.
    const bool braced = item.type == ItemType::DateTime;
    const std::string_view ends = braced ? "\r\n\"{}\xAC" : "\r\n\"{}()&|;:\xAC";
    if (text.empty() || text.find_first_of(ends) != std::string_view::npos) return std::nullopt;
    return braced ? "{" + std::string(text) + "}" : std::string(text);
}

[[nodiscard]] bool compiles(const GridState& grid, std::string_view text, std::optional<ConditionList>& condition) {
    ArgumentScanner scanner(text);
    InterpreterContext* context = currentContext();
    if (context) {
        // An error is shown under the condition, not under the grid's own parameter line.
        const ScopedValue shown(context->arguments, std::move(scanner));
        condition = evalConditionClean(context->arguments, FieldScope(grid.layout));
    } else {
        condition = evalConditionClean(scanner, FieldScope(grid.layout));
    }
    if (condition) return true;
    // The condition compiler has shown its error and waited for a key; the grid goes on as before.
    runState().status = RunStatus::Running;
    return false;
}

/// The condition text without the statement that a layout or a program may have put around it.
std::string_view bareCondition(std::string_view text) {
    text = trim(text);
    if (!text.starts_with('.')) return text;
    const std::size_t open = text.find('(');
    if (open == std::string_view::npos || !text.ends_with(')')) return text;
    return trim(text.substr(open + 1, text.size() - open - 2));
}

/// Whether the whole condition is one negated parenthesis: "!(a) || (b)" is not, though it begins and ends so.
[[nodiscard]] bool isNegated(std::string_view condition) {
    if (!condition.starts_with(kNegationOpen) || !condition.ends_with(')')) return false;
    int depth = 0;
    char quote = 0;
    for (std::size_t place = 1; place < condition.size(); ++place) {
        const char c = condition[place];
        if (quote != 0) {
            if (c == '\\')
                ++place;
            else if (c == quote)
                quote = 0;
        } else if (c == '"' || c == kTextQuote) {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return place + 1 == condition.size();
        }
    }
    return false;
}

[[nodiscard]] bool setCondition(GridState& grid, std::size_t column, std::string condition) {
    std::string before = std::exchange(grid.columns[column].condition, std::move(condition));
    if (collectColumnConditions(grid)) return true;
    grid.columns[column].condition = std::move(before);
    (void)collectColumnConditions(grid);
    return false;
}

std::string joined(std::string_view before, std::string_view added, ConditionJoin join) {
    before = trim(before);
    if (join == ConditionJoin::Replace || before.empty()) return std::string(added);
    return enclosed(before) + (join == ConditionJoin::And ? " && " : " || ") + enclosed(added);
}

}  // namespace

bool collectColumnConditions(GridState& grid) {
    std::string joined;
    for (const GridColumn& column : grid.columns) {
        if (!column.visible() || trim(column.condition).empty()) continue;
        if (!joined.empty()) joined += " && ";
        joined += enclosed(trim(column.condition));
    }
    if (!joined.empty() && grid.conditions.negated) joined = std::string(kNegationOpen) + joined + ")";
    grid.conditions.collected = joined;
    grid.layoutChanged = true;
    // Other rows show now, so the last of them is not known any more.
    grid.rows.last = 0;
    grid.conditions.filter.reset();
    return joined.empty() || compiles(grid, joined, grid.conditions.filter);
}

std::string cellValueText(const ItemDescriptor& item, RecordView record) {
    if (item.isTimeOfDay()) {
        // Held as minutes, written as hours and minutes.
        const std::int64_t minutes = number::toInt64(fetchFieldValue(item, record));
        return std::to_string(minutes / kMinutesPerHour * kHourFactor + minutes % kMinutesPerHour);
    }
    const bool calendar = item.holdsDate() || item.holdsPeriod() || item.holdsDateTime();
    if (calendar && !item.holdsText()) {
        // An empty date shows as no date that a condition could read back; "?" stands for it there.
        const NumericValue value = fetchFieldValue(item, record);
        if (value.isEmpty() || number::toInt64(value) == 0) return std::string(1, kEmptyValue);
    }
    const bool shown = item.holdsText() || item.type == ItemType::CodeList || calendar;
    return std::string(trim(shown ? formatFieldText(item, record) : number::toText(fetchFieldValue(item, record))));
}

std::optional<std::string> cellConditionText(const GridState& grid, const NumberSettings& numbers,
                                             const GridColumn& column, GridRelation relation, std::string_view value) {
    const std::optional<ItemDescriptor> item = gridColumnItem(grid, column);
    if (!item) return std::nullopt;
    const bool text = item->holdsText() || item->type == ItemType::CodeList;
    if (text && relation != GridRelation::Equal && relation != GridRelation::NotEqual) return std::nullopt;
    const std::string_view shown = trimRight(value);
    const std::optional<std::string> literal = text ? textLiteral(numbers, shown) : valueLiteral(*item, trim(shown));
    if (!literal) return std::nullopt;
    std::string condition = gridColumnName(grid, column);
    if (column.arrayIndex > 0) condition += "[" + std::to_string(column.arrayIndex) + "]";
    return condition + " " + std::string(kRelationTexts[static_cast<std::size_t>(relation)]) + " " + *literal;
}

bool filterByValue(GridState& grid, const NumberSettings& numbers, std::size_t column, GridRelation relation,
                   std::string_view value, ConditionJoin join) {
    if (column >= grid.columns.size()) return false;
    const std::optional<std::string> condition =
        cellConditionText(grid, numbers, grid.columns[column], relation, value);
    std::optional<ConditionList> compiled;
    if (!condition || !compiles(grid, *condition, compiled)) {
        beep();
        return false;
    }
    return setCondition(grid, column, joined(grid.columns[column].condition, *condition, join));
}

bool filterByMarkedText(GridState& grid, const NumberSettings& numbers, std::size_t start, std::size_t length,
                        GridRelation relation, ConditionJoin join) {
    const std::size_t column = grid.cursorColumn;
    if (column >= grid.columns.size()) return false;
    const std::optional<ItemDescriptor> item = gridColumnItem(grid, grid.columns[column]);
    const std::string text = item ? formatFieldText(*item, grid.row.record) : std::string();
    const std::size_t shown = characterCount(text);
    const bool equality = relation == GridRelation::Equal || relation == GridRelation::NotEqual;
    if (!item || !item->holdsText() || !equality || length == 0 || start >= shown) {
        beep();
        return false;
    }
    const std::size_t from = characterOffset(text, start);
    const std::string part = text.substr(from, characterOffset(text, std::min(start + length, shown)) - from);
    // The places before the part match any character, and what follows it is not compared.
    const std::optional<std::string> literal =
        part.find(kWildcard) == std::string::npos
            ? textLiteral(numbers, std::string(start, kWildcard) + part, Wildcards::Kept)
            : std::nullopt;
    std::optional<ConditionList> compiled;
    std::string condition = gridColumnName(grid, grid.columns[column]);
    if (grid.columns[column].arrayIndex > 0) condition += "[" + std::to_string(grid.columns[column].arrayIndex) + "]";
    if (literal)
        condition += std::string(kPrefixOnly) + " " + std::string(kRelationTexts[static_cast<std::size_t>(relation)]) +
                     " " + *literal;
    if (!literal || !compiles(grid, condition, compiled)) {
        beep();
        return false;
    }
    return setCondition(grid, column, joined(grid.columns[column].condition, condition, join));
}

bool filterByCellValue(GridState& grid, const NumberSettings& numbers, GridRelation relation, ConditionJoin join) {
    if (grid.cursorColumn >= grid.columns.size()) return false;
    const std::optional<ItemDescriptor> item = gridColumnItem(grid, grid.columns[grid.cursorColumn]);
    if (!item) return false;
    return filterByValue(grid, numbers, grid.cursorColumn, relation, cellValueText(*item, grid.row.record), join);
}

bool setColumnCondition(GridState& grid, std::size_t column, std::string_view condition, ConditionJoin join) {
    if (column >= grid.columns.size() || trim(condition).empty()) return false;
    std::optional<ConditionList> compiled;
    if (!compiles(grid, trim(condition), compiled)) return false;
    return setCondition(grid, column, joined(grid.columns[column].condition, trim(condition), join));
}

bool negateColumnCondition(GridState& grid, std::size_t column) {
    if (column >= grid.columns.size()) return false;
    const std::string_view condition = trim(grid.columns[column].condition);
    if (condition.empty() || isNegated(condition)) return false;
    return setCondition(grid, column, std::string(kNegationOpen) + std::string(condition) + ")");
}

bool dropColumnCondition(GridState& grid, std::size_t column) {
    if (column >= grid.columns.size() || grid.columns[column].condition.empty()) return false;
    return setCondition(grid, column, {});
}

bool dropAllConditions(GridState& grid) {
    for (GridColumn& column : grid.columns) column.condition.clear();
    return collectColumnConditions(grid);
}

bool toggleGlobalNegation(GridState& grid) {
    grid.conditions.negated = !grid.conditions.negated;
    return collectColumnConditions(grid);
}

bool isGridRow(const GridState& grid, RecordView record, ReadStatus status) {
    if (status == ReadStatus::Deleted && !grid.showDeleted) return false;
    if (!wasRead(status)) return false;
    for (const std::optional<ConditionList>* condition :
         {&grid.conditions.global, &grid.conditions.filter, &grid.conditions.record}) {
        if (*condition && !evalRecordConditions(record, **condition)) return false;
    }
    return true;
}

std::string utilityRunCondition(const GridState& grid) {
    std::string text;
    const auto add = [&text](std::string_view part) {
        if (part.empty()) return;
        if (!text.empty()) text += " && ";
        text += enclosed(part);
    };
    add(bareCondition(grid.conditions.base));
    if (!grid.showDeleted) add(kNotDeleted);
    add(trim(grid.conditions.window));
    add(grid.conditions.collected);
    return std::string(kAllRecords) + text + " )";
}

}  // namespace tuvak::inline forms
