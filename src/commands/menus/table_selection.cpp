#include <charconv>
#include <limits>

#include "commands/menus/menu_statements.h"
#include "commands/thread_state.h"
#include "interp/context.h"
#include "interp/flow.h"
#include "interp/parameter_sources.h"
#include "menus/choice_list.h"
#include "menus/table_choice_source.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/file_operations.h"
#include "runtime/letters.h"
#include "runtime/number.h"
#include "runtime/run_state.h"
#include "screen/text_window.h"
#include "tables/query/fields/field_names.h"
#include "tables/query/links/table_chain.h"
#include "tables/variables/data_file_variable.h"

namespace tuvak::inline commands {
namespace {

/// The list's place in cells, from 1; a row or column of 0 centres it.
struct ListPlace {
    int row = 0;
    int column = 0;
    int width = 0;
    int rows = 0;
};

/// "{row, column, width, height}"; anything else cannot be placed.
std::optional<ListPlace> parseListPlace(std::string_view line) {
    line = trim(line);
    if (!line.starts_with('{') || !line.ends_with('}')) return std::nullopt;
    line = line.substr(1, line.size() - 2);
    std::array<int, 4> values{};
    for (std::size_t index = 0; index < values.size(); ++index) {
        const std::size_t comma = line.find(',');
        const std::string_view part = trim(line.substr(0, comma));
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), values[index]);
        if (error != std::errc() || end != part.data() + part.size() || values[index] < 0) return std::nullopt;
        if ((comma == std::string_view::npos) != (index + 1 == values.size())) return std::nullopt;
        line.remove_prefix(comma == std::string_view::npos ? line.size() : comma + 1);
    }
    return ListPlace{values[0], values[1], values[2], values[3]};
}

/// A title as it stands, or between double quotes.
std::string plainText(std::string_view line) {
    line = trim(line);
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"') line = line.substr(1, line.size() - 2);
    return std::string(line);
}

std::optional<std::vector<const ItemDescriptor*>> findFields(const RelationDefinition& definition,
                                                             std::string_view names) {
    std::vector<const ItemDescriptor*> fields;
    while (!trim(names).empty()) {
        const std::size_t comma = names.find(',');
        const ItemDescriptor* item = definition.findItem(trim(names.substr(0, comma)));
        if (!item) {
            raiseRuntimeError(Error::UnknownField);
            return std::nullopt;
        }
        fields.push_back(item);
        names.remove_prefix(comma == std::string_view::npos ? names.size() : comma + 1);
    }
    if (fields.empty() && !definition.items.empty()) fields.push_back(&definition.items.front());
    return fields;
}

/// The two-letter options behind the keyword, run together; "po" asks for a condition. With "tg" the name of a
/// file of marks follows them.
struct SelectionOptions {
    TableChoiceSource::Options list;
    bool conditioned = false;
    bool resumes = false;   ///< "na": the list opens at the position chosen last time
    bool keepsRow = false;  ///< "st" with "na": in the row that $stav names
    std::optional<std::string> marksFile;
};

/// The position of the record chosen last, from 1.
RecordNumber& lastChosen() { return commandsThread().lastChosenRecord; }

/// The codes may run together ("nast") or stand apart ("na,st."), each with values behind colons, which are passed
/// over.
SelectionOptions readOptions(std::string_view text) {
    text = trim(text);
    const std::size_t blank = std::min(text.find(' '), text.size());
    std::string codes;
    for (std::size_t at = 0; at < blank && text[at] != '.' && text[at] != '!'; ++at) {
        if (text[at] == ':') {
            while (at + 1 < blank && std::isdigit(static_cast<unsigned char>(text[at + 1]))) ++at;
        } else if (text[at] != ',') {
            codes += toLowerCz(text[at]);
        }
    }
    SelectionOptions options;
    for (std::size_t at = 0; at + 1 < codes.size(); at += 2) {
        const std::string_view code = std::string_view(codes).substr(at, 2);
        if (code == "sv") options.list.descending = true;
        if (code == "as") options.list.ignoresCase = true;
        if (code == "po") options.conditioned = true;
        if (code == "na") options.resumes = true;
        if (code == "vb") options.list.marking = true;
        if (code == "st") options.keepsRow = true;
        if (code == "mz") options.list.fromFirstCharacter = true;
        if (code == "fv") options.list.keyMeasuredAtEnd = true;
        if (code == "vm") options.list.includesDeleted = true;
        if (code == "tg") options.marksFile = std::string(trim(text.substr(blank)));
    }
    if (options.marksFile) options.list.marking = true;
    return options;
}

/// A file of marks, as `_savetag` writes it: a first line of 1 when every record is marked but those listed, else 0,
/// then a record number on each line. Nothing after error 111.
std::optional<TableChoiceSource::Marks> readMarksFile(const std::string& name) {
    const auto text = name.empty() ? std::nullopt : readWholeFile(name);
    if (!text) {
        if (!aborted()) raiseRuntimeError(Error::CannotOpenFile);
        return std::nullopt;
    }
    TableChoiceSource::Marks marks;
    bool first = true;
    for (std::string_view rest = *text; !rest.empty();) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        line = trim(line);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (line.empty()) continue;
        RecordNumber number = 0;
        const auto [stop, error] = std::from_chars(line.data(), line.data() + line.size(), number);
        if (error != std::errc() || stop != line.data() + line.size() || number < 0) {
            raiseRuntimeError(Error::CannotOpenFile);
            return std::nullopt;
        }
        if (std::exchange(first, false)) {
            marks.allMarked = number != 0;
        } else if (number > 0) {
            marks.listed.push_back(number);
        }
    }
    return marks;
}

MenuRequest listRequest(const ListPlace& place, const TableChoiceSource& source) {
    const CellMetrics cell = screenState().cell;
    MenuRequest request;
    request.colours = menuColours();
    request.style.search = true;
    request.style.ending = MenuStyle::Ending::Close;
    request.rows = place.rows;
    request.width = place.width ? place.width : source.lineWidth() + 2;
    request.place.corner = {std::max(place.row - 1, 0) * cell.height, std::max(place.column - 1, 0) * cell.width};
    request.place.vertical = place.row ? MenuPlace::Align::Corner : MenuPlace::Align::Centre;
    request.place.horizontal = place.column ? MenuPlace::Align::Corner : MenuPlace::Align::Centre;
    return request;
}

/// What the user chose: the record number in $exstat, its position in $strlen, its line in $mnu.
void publishSelection(InterpreterContext& context, const MenuOutcome& outcome, const TableChoiceSource& source) {
    using enum SystemVariable;
    Variables& variables = context.variables;
    variables.setNumber(Filerr, outcome.key);
    if (outcome.choice == 0) return;
    const int index = outcome.choice - 1;
    lastChosen() = source.positionOf(index);
    variables.setNumber(Exstat, source.recordNumberOf(index));
    variables.setNumber(Strlen, source.positionOf(index));
    variables.setNumber(Stav, outcome.placeInPage);
    // The mark column is no part of the line.
    const bool marking = outcome.markCount.has_value();
    const std::size_t column = marking ? std::min<std::size_t>(1, outcome.text.size()) : 0;
    leaveToRunState(variables.assignVariable("$mnu", outcome.text.substr(column)));
    if (!marking) return;
    variables.setFlag(Nul, *outcome.markCount == 0);
    const std::vector<RecordNumber> marked = source.markedRecords();
    keepMarkedRecords(source.table(), std::deque<RecordNumber>(marked.begin(), marked.end()));
}

/// The lines that follow up to "%": the table, the list's place in braces, the title, the second text, with "po" the
/// condition that the records meet, and the fields that a line shows.
struct SelectionLines {
    std::unique_ptr<Layout> layout;
    ListPlace place;
    std::string title;
    std::string footer;
    std::vector<const ItemDescriptor*> fields;
    std::optional<ConditionList> condition;
};

std::optional<SelectionLines> readSelectionLines(ArgumentScanner& arguments, bool conditioned) {
    SelectionLines lines;
    lines.layout = openTableWithOptions(arguments, {.search = {.dataFileFirst = true}});
    if (!lines.layout || !openLayoutTable(*lines.layout, OpenMode::Read)) return std::nullopt;
    const auto nextLine = [&arguments] {
        arguments.beginLine();
        return arguments.atSourceEnd() ? std::string() : arguments.takeRest();
    };
    const auto place = parseListPlace(nextLine());
    if (!place) {
        raiseRuntimeError(Error::TooManyWindows);
        return std::nullopt;
    }
    lines.place = *place;
    lines.title = plainText(nextLine());
    lines.footer = plainText(nextLine());
    if (conditioned) {
        arguments.beginLine();
        lines.condition = compileStatementCondition(arguments, FieldScope(*lines.layout));
        if (!lines.condition) return std::nullopt;
    }
    auto fields = findFields(lines.layout->table->definition(), nextLine());
    if (!fields) return std::nullopt;
    lines.fields = std::move(*fields);
    return lines;
}

/// %mnu [options]: the user chooses a record of a table from a list in the table's order, and finds one by typing
/// the beginning of its key.
Action selectFromTable(InterpreterContext& context) {
    context.line.skipBlanks();
    context.line.prescanStatement();
    // As for a utility, the options are the rest of the statement, else the next line.
    std::string optionText(trim(context.line.rest()));
    ProgramParameters parameters(context, programSource(context));
    ArgumentScanner arguments;
    arguments.setSource(&parameters);
    arguments.beginLine();
    if (optionText.empty() && !arguments.atSourceEnd()) {
        optionText = arguments.takeRest();
        arguments.beginLine();
    }
    const auto options = readOptions(optionText);
    auto lines = readSelectionLines(arguments, options.conditioned);
    while (!parameters.ended() && parameters.readArgumentLine()) continue;
    if (!lines) return Action::Failed;
    if (!trim(context.line.text()).starts_with('%')) return fail(Error::MissingUtilityEnd);

    std::optional<TableChoiceSource::Marks> marks;
    if (options.marksFile && !(marks = readMarksFile(*options.marksFile))) {
        releaseLayoutChain(*lines->layout);
        return Action::Failed;
    }
    TableChoiceSource::Options listed = options.list;
    listed.condition = std::move(lines->condition);
    TableChoiceSource source(*lines->layout->table, std::move(lines->fields), std::move(listed));
    source.heading = lines->title;
    source.bottomText = lines->footer;
    if (marks) source.setMarks(std::move(*marks));
    MenuRequest request = listRequest(lines->place, source);
    request.style.marking = options.list.marking;
    if (options.resumes && lastChosen() > 0) {
        request.preselected = source.indexAt(lastChosen()) + 1;
        if (options.keepsRow) {
            const auto row = number::toInt64(context.variables.system(SystemVariable::Stav).number);
            request.preselectedRow =
                static_cast<int>(std::clamp<std::int64_t>(row, 1, std::numeric_limits<int>::max()));
        }
    }
    const MenuOutcome outcome = showChoiceList(request, source, 0, ChoiceMode::TableSelection);
    publishSelection(context, outcome, source);
    releaseLayoutChain(*lines->layout);
    return context.aborted() ? Action::Failed : Action::NextLine;
}

}  // namespace

void registerTableSelection(StatementRegistry& statements) { statements.add("%mnu", selectFromTable); }

}  // namespace tuvak::inline commands
