#include <algorithm>

#include "commands/menus/menu_statements.h"
#include "commands/windows/window_arguments.h"
#include "interp/context.h"
#include "interp/flow.h"
#include "interp/line_source.h"
#include "interp/placement.h"
#include "interp/references.h"
#include "interp/scanner.h"
#include "menus/pull_down_menu.h"
#include "runtime/coded_text.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "screen/keys.h"
#include "screen/screen_state.h"
#include "screen/text_window.h"

// .pdmenw: a menu bar whose drop-down menus are the indented lines that follow, up to a line beginning with "$".

namespace tuvak::inline commands {
namespace {

constexpr char kEndOfDefinition = '$';
constexpr std::string_view kComment = ".;";
constexpr int kBlanksPerLevel = 2;
constexpr int kKeepEverything = 2;

/// The fields of a line, parted by commas outside quotes; a field in quotes loses them.
std::vector<std::string> splitFields(std::string_view line) {
    std::vector<std::string> fields(1);
    char quote = 0;
    for (const char character : line) {
        if (quote) {
            if (character == quote)
                quote = 0;
            else
                fields.back() += character;
        } else if (character == '"') {
            quote = character;
        } else if (character == ',') {
            fields.emplace_back();
        } else {
            fields.back() += character;
        }
    }
    return fields;
}

/// Trims the shown text and the hint apart.
std::string itemText(std::string_view field) {
    const std::size_t tilde = field.find(kMenuDelimiter);
    std::string text = tilde == std::string_view::npos ? std::string(trim(field))
                                                       : std::string(trim(field.substr(0, tilde))) + kMenuDelimiter +
                                                             std::string(trim(field.substr(tilde + 1)));
    expandCodeTags(text);
    return text;
}

struct Definition {
    PullDownMenu menu;
    Error fault = Error::None;
};

/// Reads the lines up to "$"; a fault is noted, and the lines are still read to their end.
Definition readDefinition(InterpreterContext& context, std::string_view preselection) {
    Definition definition;
    int previousBlanks = 0;
    std::string line;
    while (programSource(context).readLine(line)) {
        if (line.starts_with(kEndOfDefinition)) return definition;
        if (line.starts_with(kComment) || definition.fault != Error::None) continue;
        const std::size_t blanks = std::min(line.find_first_not_of(' '), line.size());
        if (blanks == line.size()) continue;
        const int indent = static_cast<int>(blanks);
        if (indent % kBlanksPerLevel != 0 || indent > previousBlanks + kBlanksPerLevel ||
            (definition.menu.items.empty() && indent != 0)) {
            definition.fault = Error::BadGroupIndent;
            continue;
        }
        previousBlanks = indent;
        const std::vector<std::string> fields = splitFields(std::string_view(line).substr(blanks));
        PullDownItem item{.level = indent / kBlanksPerLevel, .text = itemText(fields[0])};
        if (fields.size() > 1) item.value = std::string(trim(fields[1]));
        if (fields.size() > 2) {
            const std::string_view name = trim(fields[2]);
            const auto code = name.size() >= 2 && name.size() <= 3 ? keyCodeOfName(name) : std::nullopt;
            if (!code) {
                definition.fault = Error::BadMenuDefinition;
                continue;
            }
            item.key = *code;
        }
        auto& items = definition.menu.items;
        if (std::ssize(items) == kMostPullDownItems) continue;
        if (!definition.menu.preselected && !preselection.empty() && item.value == preselection) {
            definition.menu.preselected = static_cast<int>(items.size());
        }
        items.push_back(std::move(item));
    }
    return definition;
}

/// "mh[:n]" and "mi" behind the last comma of the statement.
void readOptions(std::string_view statement, PullDownMenu& menu) {
    const std::size_t comma = statement.rfind(',');
    if (comma == std::string_view::npos) return;
    const std::string options = toLowerCz(statement.substr(comma + 1));
    if (const std::size_t at = options.find("mh"); at != std::string::npos) {
        int level = 1;
        if (at + 3 < options.size() && options[at + 2] == ':' && std::isdigit(options[at + 3])) {
            level = options[at + 3] - '0';
        }
        menu.kept = level == kKeepEverything ? PullDownMenu::Kept::Everything : PullDownMenu::Kept::Bar;
    }
    menu.clickOutsideLeaves = options.find("mi") != std::string::npos;
}

/// The alignment of a position prefix, within the screen or the current window.
MenuPlace placeOf(int prefix, Point corner) {
    using Align = MenuPlace::Align;
    MenuPlace place{.corner = corner, .vertical = Align::Corner, .horizontal = Align::Corner};
    if (prefix == 0) return place;
    const auto align = [](int bits, int centre, int far) {
        return bits == centre ? Align::Centre : bits == far ? Align::FarEdge : Align::Corner;
    };
    place.horizontal = align(prefix & placement::kHorizontalMask, placement::kCentre, placement::kRight);
    place.vertical = align(prefix & placement::kVerticalMask, placement::kMiddle, placement::kBottom);
    if ((prefix & placement::kFamilyMask) == placement::kInCurrentWindow) {
        place.area = currentTextWindow().edges.rect();
        place.corner = {place.corner.row + place.area.top, place.corner.column + place.area.left};
    }
    return place;
}

/// .pdmenw [prefix] row, column, variable [, width, height] [, options]
Action pullDownMenuStatement(InterpreterContext& context) {
    const std::string statement(context.line.rest());
    const int prefix = operandPrefix(context);
    const auto row = readCoordinate(context);
    const bool rowEnds = row && context.line.accept(',');
    const auto column = rowEnds ? readCoordinate(context) : std::nullopt;
    const bool columnEnds = column && context.line.accept(',');
    const auto target = columnEnds ? parseNameArgument(context) : std::nullopt;
    if (!target) return context.aborted() ? Action::Failed : fail(Error::BadArgumentSyntax);
    int width = 0;
    if (context.line.accept(',') && std::isdigit(context.line.skipBlanks())) {
        if (const auto given = readCoordinate(context)) width = given->value;
    }

    std::string preselection;
    if (findVariable(context, *target)) {
        if (const auto value = readText(context, *target)) preselection = *value;
    }
    Definition definition = readDefinition(context, preselection);
    if (definition.fault != Error::None) return fail(definition.fault);
    if (context.aborted()) return fail(Error::InvalidStatement);

    PullDownMenu& menu = definition.menu;
    const CellMetrics& cell = screenState().cell;
    menu.place = placeOf(prefix, {offsetOf(*row, cell.height), offsetOf(*column, cell.width)});
    menu.width = width;
    readOptions(statement, menu);
    std::optional<int> chosen;
    const MenuOutcome outcome = runPullDownMenu(menu, menuColours(), context.settings().input, chosen);
    if (context.aborted()) return Action::Failed;
    publishMenuOutcome(outcome);
    const std::string value = chosen ? menu.items[*chosen].value : std::string();
    return continueIf(assignVariable(context, *target, value));
}

}  // namespace

void registerPullDownStatement(StatementRegistry& statements) { statements.add(".pdmenw", pullDownMenuStatement); }

}  // namespace tuvak::inline commands
