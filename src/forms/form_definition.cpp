#include "forms/form_definition.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <optional>
#include <ranges>
#include <span>

#include "forms/form_file.h"
#include "forms/form_table_list.h"
#include "forms/form_window.h"
#include "forms/named_structures.h"
#include "forms/record_display.h"
#include "interp/argument_scanner.h"
#include "interp/context.h"
#include "interp/dialogue.h"
#include "interp/output_options.h"
#include "print/print_block.h"
#include "print/print_format.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/file_errors.h"
#include "runtime/run_state.h"
#include "screen/screen_state.h"
#include "screen/text_window.h"
#include "tables/query/keys/field_mapping.h"
#include "tables/query/keys/key_list.h"
#include "tables/query/links/table_chain.h"
#include "tables/values/value_text.h"

// The definition of a form, read line by line from the utility's parameters.

namespace tuvak::inline forms {
namespace {

constexpr Question kTableQuestion{"Relace? ", "<úplná specifikace relace>"};
constexpr Question kFormFileQuestion{"Parametry v souboru: ", "<jméno souboru s přeloženým formulářem>"};
constexpr Question kKeysQuestion{"Klíče? ", "<klíče, podle nichž se hledá>"};
constexpr Question kSelectionQuestion{"Co? ", "<výběrový výraz>"};
constexpr Question kBeforeSelectionBlockQuestion{"PTB před výběrovým výrazem?", "<podmíněný tiskový blok>"};
constexpr Question kReportBlockQuestion{"PTB pro protokol?", "<podmíněný tiskový blok>"};
/// "Spojit dle? ", the keys of a link.
constexpr int kLinkKeysPrompt = 17;
/// A line shorter than this counts as empty.
constexpr std::size_t kShortestLine = 2;

/// The next line of the parameters; its first character is not taken.
std::string_view peekLine(InterpreterContext& context) {
    if (context.arguments.beginLine() < kShortestLine) return {};
    return context.arguments.rest();
}

/// Passes over the next line, or the current one while nothing of it is taken.
void skipLine(InterpreterContext& context) {
    context.arguments.beginLine();
    context.arguments.takeRest();
}

/// The field of the screen that a reference names: a name, perhaps followed by "{k}" for its k-th occurrence.
std::optional<std::size_t> findScreenField(const FormGroup& group, std::string_view reference) {
    std::size_t occurrence = 1;
    if (const std::size_t brace = reference.find('{'); brace != std::string_view::npos) {
        const std::string_view number = reference.substr(brace + 1, reference.find('}', brace) - brace - 1);
        occurrence = static_cast<std::size_t>(std::max(std::atoi(std::string(number).c_str()), 1));
        reference = trim(reference.substr(0, brace));
    }
    const auto named = [&](const FormField& field) {
        return group.layout->definition->sameName(field.item.name, reference);
    };
    for (std::size_t place = 0; place < group.screen.fields.size(); ++place) {
        if (named(group.screen.fields[place]) && --occurrence == 0) return place;
    }
    return std::nullopt;
}

/// The statement of a field's event: the text behind the options of a clause names a label (`go`) or a program
/// (`ca`).
std::string eventStatement(const Options<FieldOption>& options, std::string_view text) {
    text = trim(text);
    if (text.empty()) return {};
    if (options.value(FieldOption::GosubEvent) != 0) return ".gosub " + std::string(text);
    if (options.value(FieldOption::CallEvent) != 0) return ".call " + std::string(text) + "()";
    return {};
}

/// "xs:n", the n-th field of the screen.
std::optional<std::size_t> screenVariable(const FormGroup& group, std::string_view reference) {
    constexpr std::string_view kScreenVariable = "xs:";
    if (!reference.starts_with(kScreenVariable)) return std::nullopt;
    const int number = std::atoi(std::string(reference.substr(kScreenVariable.size())).c_str());
    if (number < 1 || static_cast<std::size_t>(number) > group.screen.fields.size()) return std::nullopt;
    return static_cast<std::size_t>(number - 1);
}

bool refuseReference() {
    handleRuntimeErrorAfterCleanup(Error::BadFieldClause);
    return false;
}

/// The list in square brackets that names fields of the screen, each perhaps with its occurrence, a colour code and a
/// closing "-"; it may go on over several lines. A field without a code of its own takes the last one given, of an
/// entry with "-" when it has one itself, else of one without.
bool readFieldOrderList(InterpreterContext& context, FormGroup& group) {
    std::string list(trim(context.arguments.takeRest()));
    while (list.find(']') == std::string::npos) {
        if (context.arguments.beginLine() < kShortestLine || context.arguments.atSourceEnd() || context.aborted())
            return refuseReference();
        list += ',' + context.arguments.takeRest();
    }
    std::string_view entries = std::string_view(list).substr(1, list.find(']') - 1);
    int lastPlain = 0;
    int lastRange = 0;
    while (!entries.empty()) {
        const std::size_t comma = entries.find(',');
        std::string_view entry = trim(entries.substr(0, comma));
        entries = comma == std::string_view::npos ? std::string_view() : entries.substr(comma + 1);
        if (entry.empty()) continue;
        const bool range = entry.back() == '-';
        if (range) entry.remove_suffix(1);
        // A colour code may follow the reference, behind a blank.
        const std::size_t brace = entry.find('}');
        const std::size_t blank = entry.find(' ', brace == std::string_view::npos ? 0 : brace);
        const std::string_view code = blank == std::string_view::npos ? std::string_view() : trim(entry.substr(blank));
        entry = trim(entry.substr(0, blank));
        std::optional<std::size_t> place = findScreenField(group, entry);
        if (!place) place = screenVariable(group, entry);
        if (!place) return refuseReference();
        int& last = range ? lastRange : lastPlain;
        // Colours are written in octal digits: intensity, background, foreground.
        constexpr int kColourBase = 8;
        if (!code.empty()) {
            last = 0;
            (void)std::from_chars(code.data(), code.data() + code.size(), last, kColourBase);
        }
        group.screen.fields[*place].colour = last;
    }
    return true;
}

/// The column specification of a field clause: "/" for none, else the related table, as a table line names it.
bool readColumnSpec(InterpreterContext& context, std::shared_ptr<FieldColumn>& column) {
    if (context.arguments.beginLine() < kShortestLine || context.arguments.rest().starts_with('/')) {
        context.arguments.takeRest();
        return !context.aborted();
    }
    column = std::make_shared<FieldColumn>();
    const std::string line(trim(context.arguments.rest()));
    column->layout = openTableWithOptions(context.arguments);
    if (context.aborted()) return false;
    if (!column->layout) {
        reportFileErrorByName(line, Error::FileNotFound);
        return false;
    }
    context.arguments.takeRest();
    // The related table is only read, and may be the form's own.
    return openLayoutTable(*column->layout, OpenMode::Read);
}

/// One transfer list: "=" for equal names, else the target's fields, perhaps ended by "!" and followed by a line of
/// the source's fields.
bool readTransferList(InterpreterContext& context, const FieldScope& target, const FieldScope& source,
                      std::optional<FieldMapping>& mapping) {
    if (context.arguments.beginLine() < 1 || context.arguments.rest().starts_with('=')) {
        context.arguments.takeRest();
        return !context.aborted();
    }
    const AskAnswer ask = [&context](int prompt) {
        showQuestion(prompt);
        return context.arguments.beginLine() > 0;
    };
    mapping = parseFieldTransferList(context.arguments, ask, target, source);
    if (!mapping || context.aborted()) return false;
    context.arguments.takeRest();
    return true;
}

/// The two transfer lists of a clause: from the related table into the form's table, and back. Without a column
/// specification the lines are passed over.
bool readTransferLists(InterpreterContext& context, const FormGroup& group, FieldColumn* column) {
    if (!column) {
        skipLine(context);
        skipLine(context);
        return !context.aborted();
    }
    const FieldScope form(*group.layout);
    const FieldScope related(*column->layout);
    return readTransferList(context, form, related, column->toForm) &&
           readTransferList(context, related, form, column->toColumn);
}

/// A field clause: a reference line naming a field of the screen, an option line, a column specification ("/" for
/// none) and the clause's two print blocks, of which an option of `xb` leaves either out.
bool readFieldClause(InterpreterContext& context, FormGroup& group, const FieldScope& scope) {
    std::string reference(trim(context.arguments.takeRest()));
    if (!reference.empty() && reference.back() == '!') reference.pop_back();
    const std::optional<std::size_t> place = findScreenField(group, reference);
    if (!place) return refuseReference();
    Options<FieldOption> options(kFieldOptionCodes);
    if (context.arguments.beginLine() > 0 && !parseOptionFlags(context.arguments, options))
        options = Options<FieldOption>(kFieldOptionCodes);
    group.screen.fields[*place].event = eventStatement(options, context.arguments.takeRest());
    group.screen.fields[*place].shownGroup = options.value(FieldOption::ShownGroup);
    constexpr int kNoFirstBlock = 1;
    constexpr int kNoSecondBlock = 2;
    constexpr int kNoColumn = 4;
    const int suppressed = options.value(FieldOption::SuppressedBlocks);
    std::shared_ptr<FieldColumn> column;
    if (!(suppressed & kNoColumn) && !readColumnSpec(context, column)) return false;
    const bool transfers = options.value(FieldOption::Transfers) != 0 ||
                           (group.option(FormOption::FieldTransfers) & 1) ||
                           (column && column->layout->next != nullptr);
    if (transfers && !readTransferLists(context, group, column.get())) return false;
    group.screen.fields[*place].column = std::move(column);
    for (const int block : {kNoFirstBlock, kNoSecondBlock}) {
        if (suppressed & block) continue;
        context.arguments.beginLine();
        if (!print::scanPrintBlock(context.arguments, scope)) return false;
    }
    return !context.aborted();
}

/// The clauses up to the line that begins with "/".
bool readFieldClauses(InterpreterContext& context, FormGroup& group, const FieldScope& scope) {
    for (;;) {
        if (context.aborted()) return false;
        const std::size_t length = context.arguments.beginLine();
        if (context.arguments.atSourceEnd()) return true;
        if (length < kShortestLine) {
            skipLine(context);
            continue;
        }
        if (context.arguments.rest().starts_with('/')) {
            skipLine(context);
            return true;
        }
        if (!readFieldClause(context, group, scope)) return false;
    }
}

/// The window line, the window's own texts and their block.
bool readFormWindow(InterpreterContext& context, FormGroup& group, const FieldScope& scope,
                    print::FormatContext& formats) {
    context.arguments.beginLine();
    group.screen.window = parseFormWindow(context.arguments.takeRest());
    if (!group.screen.window) return false;
    context.arguments.beginLine();
    const auto texts = print::printFormatCommands(context.arguments, scope, formats);
    if (!texts) return false;
    std::vector<FormField> fields;
    layOutItems(*texts, group.layout->definition->newRecord(), fields, group.screen.windowTexts);
    context.arguments.beginLine();
    return print::scanPrintBlock(context.arguments, scope) && !context.aborted();
}

/// With option `bp` the colour line: five to eight colours parted by ",". A sixth makes the option 2. Without it, a
/// colour given by the common option `ba` becomes that of the fields.
bool readFormColours(InterpreterContext& context, FormGroup& group) {
    constexpr std::size_t kFewest = 5;
    constexpr std::size_t kMost = 8;
    constexpr int kColourBase = 8;
    const CellAttribute window = currentTextWindow().style.text;
    if (group.option(FormOption::ColourLine) == 0) {
        OutputOptions& output = outputOptions();
        if (output.colours.given) group.screen.fieldColour = attrWithScheme(output.colours.attribute, window);
        output.colours.given = false;
        return true;
    }
    context.arguments.beginLine();
    std::vector<int> codes;
    const std::string line = context.arguments.takeRest();
    for (std::string_view rest = trim(line); !rest.empty() && codes.size() < kMost;) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = trim(rest.substr(0, comma));
        int code = 0;
        const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), code, kColourBase);
        if (error != std::errc() || end != item.data() + item.size()) break;
        codes.push_back(code);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    if (codes.size() < kFewest) {
        handleRuntimeErrorAfterCleanup(Error::BadArgumentSyntax);
        return false;
    }
    if (codes.size() > kFewest) group.options.set(FormOption::ColourLine, 2);
    // Colours 6 and 7 default to colour 1, colour 8 to colour 2; colour 5 to the screen's default, any other to the
    // window's.
    constexpr std::array<std::size_t, 3> kTakenFrom{0, 0, 1};
    for (std::size_t place = kFewest; place < codes.size(); ++place)
        if (codes[place] == 0) codes[place] = codes[kTakenFrom[place - kFewest]];
    for (std::size_t place = 0; place < codes.size(); ++place) {
        const CellAttribute standard = place == kFewest - 1 ? screenState().defaultAttribute : window;
        group.screen.colours.push_back(
            codes[place] != 0 ? attrWithScheme(static_cast<CellAttribute>(attrFromLangCode(codes[place])), window)
                              : standard);
    }
    return true;
}

/// A condition line; an empty one is no condition. False after an error.
bool readConditionLine(InterpreterContext& context, const FieldScope& scope, std::optional<ConditionList>& condition,
                       const Question* question = nullptr) {
    if (question) showQuestion(*question);
    if (context.arguments.beginLine() < kShortestLine) {
        context.arguments.takeRest();
        return !context.aborted();
    }
    condition = evalConditionClean(context.arguments, scope);
    return condition.has_value() && !context.aborted();
}

/// Option `aa`: the key expressions by which F4 looks records up.
bool readQueryKeys(InterpreterContext& context, FormGroup& group, const FieldScope& scope) {
    showQuestion(kKeysQuestion);
    context.arguments.beginLine();
    group.query.keysText = std::string(trim(context.arguments.rest()));
    group.query.keys = parseKeyList(context.arguments, scope);
    if (!group.query.keys || context.aborted()) return false;
    context.arguments.takeRest();
    return true;
}

/// The condition lines of options `na` 5 and `po`. Bits 0 and 1 of `po` ask for the selection; bit 1 also for a
/// program run over each record before it and a second condition; bit 3 for a further condition.
bool readSelectionLines(InterpreterContext& context, FormGroup& group, const FieldScope& scope) {
    constexpr int kRecordConditionStart = 5;
    constexpr int kSelectionBits = 0x3;
    constexpr int kProgramBit = 0x2;
    constexpr int kFurtherBit = 0x8;
    if (group.option(FormOption::StartRecord) == kRecordConditionStart &&
        !readConditionLine(context, scope, group.selection.recordCondition))
        return false;
    const int selection = group.option(FormOption::Selection);
    if (selection & kSelectionBits) {
        if (!readConditionLine(context, scope, group.selection.condition, &kSelectionQuestion)) return false;
        if (selection & kProgramBit) {
            context.arguments.beginLine();
            auto program = compileItemProgram(context.arguments, scope, {.singleLine = true});
            if (!program || context.aborted()) return false;
            group.selection.program = std::move(*program);
            if (!readConditionLine(context, scope, group.selection.second)) return false;
        }
    }
    return !(selection & kFurtherBit) || readConditionLine(context, scope, group.selection.further);
}

/// Option `th`: two more print blocks behind the table's own, the one before the selection and the one for the report.
/// Each that is not empty sets a bit of the option; its hundreds are kept apart.
bool readReportBlocks(InterpreterContext& context, FormGroup& group, const FieldScope& scope) {
    constexpr int kHundreds = 100;
    constexpr int kBeforeSelectionBit = 1;
    constexpr int kReportBit = 2;
    group.blocks.reportHundreds = group.option(FormOption::ReportBlocks) / kHundreds;
    int value = group.option(FormOption::ReportBlocks) % kHundreds;
    const auto readBlock = [&](const Question& question, print::PrintBlock& block, int bit) {
        showQuestion(question);
        context.arguments.beginLine();
        auto scanned = print::scanPrintBlock(context.arguments, scope);
        if (!scanned || context.aborted()) return false;
        if (!scanned->empty()) value |= bit;
        block = std::move(*scanned);
        return true;
    };
    if (!readBlock(kBeforeSelectionBlockQuestion, group.blocks.beforeSelection, kBeforeSelectionBit) ||
        !readBlock(kReportBlockQuestion, group.blocks.report, kReportBit))
        return false;
    group.options.set(FormOption::ReportBlocks, value);
    return true;
}

/// Option `vi` of a further table: the keys by which its records belong to the record of the table before, read as
/// those of a link ("Spojit dle? ", and with "!" the fields of the table before, "Druhá sada? ").
bool readMasterKeys(InterpreterContext& context, FormGroup& group, const FormGroup& master) {
    const AskAnswer ask = [&context](int prompt) {
        showQuestion(prompt);
        return context.arguments.beginLine() > 0;
    };
    if (!ask(kLinkKeysPrompt)) {
        handleRuntimeErrorAfterCleanup(Error::BadArgumentSyntax);
        return false;
    }
    group.selection.masterKeys =
        parseFieldTransferList(context.arguments, ask, FieldScope(*group.layout), FieldScope(*master.layout));
    if (!group.selection.masterKeys || context.aborted()) return false;
    context.arguments.takeRest();
    return true;
}

/// How many lines of the screen the form's area holds, the area opened for a moment to measure it; 0 when the screen
/// is not cut into pages (a form of several records, or an area that scrolls down the screen). Nothing after a
/// reported error.
std::optional<int> pageRows(const FormGroup& group) {
    constexpr int kScrolls = 1;
    if (group.blockRows() > 0 || (group.screen.window && group.screen.window->scrollRows == kScrolls)) return 0;
    const FormWindowScope scope(group.screen.window, group.screen.area, [] {}, {});
    if (!scope.opened()) return std::nullopt;
    return windowRows();
}

/// The page list that a form parameter file kept for the screen, when it belongs to it; else run-time error 206.
[[nodiscard]] bool takeKeptPages(FormGroup& group, const FormChunk& kept) {
    if (kept.items != group.screen.format.size() || kept.fields != group.screen.fields.size()) {
        handleRuntimeErrorAfterCleanup(Error::BadOffsetTable);
        return false;
    }
    group.screen.pages = kept.pages;
    return true;
}

/// A table's definition from its table line on; `master` is the table before, null for the first. A form kept in a
/// file gives its chunk, whose page list the screen takes.
DefinitionResult readTableBody(InterpreterContext& context, FormGroup& group, const FormGroup* master,
                               const FormChunk* kept = nullptr) {
    showQuestion(kTableQuestion);
    context.arguments.beginLine();
    const std::string tableLine(context.arguments.rest());
    group.layout = openTableWithOptions(context.arguments);
    if (context.aborted()) return DefinitionResult::Failed;
    if (!group.layout) {
        reportCurrentFileError(Error::FileNotFound);
        return DefinitionResult::NothingToEdit;
    }
    if (group.layout->marks.fromVariable) group.structureName = structureNameOf(tableLine);
    const bool viewOnly = group.option(FormOption::EntryMode) != 0 && group.option(FormOption::StepRules) == 1;
    if (!openLayoutTable(*group.layout, viewOnly ? OpenMode::Read : OpenMode::Update))
        return DefinitionResult::NothingToEdit;

    if (master && group.option(FormOption::JoinedRecords) != 0 && !readMasterKeys(context, group, *master))
        return DefinitionResult::Failed;
    const FieldScope scope(*group.layout);
    if (group.option(FormOption::QueryExpressions) != 0 && !readQueryKeys(context, group, scope))
        return DefinitionResult::Failed;
    if (group.option(FormOption::ColourConditions) != 0) {
        context.arguments.beginLine();
        auto conditions = print::scanPrintBlock(context.arguments, scope);
        if (!conditions) return DefinitionResult::Failed;
        group.blocks.colourConditions = std::move(*conditions);
    }
    if (group.option(FormOption::FieldChecks) != 0) {
        context.arguments.beginLine();
        auto checks = print::scanPrintBlock(context.arguments, scope);
        if (!checks) return DefinitionResult::Failed;
        group.blocks.fieldChecks = std::move(*checks);
    }
    if (!readSelectionLines(context, group, scope)) return DefinitionResult::Failed;
    print::FormatContext formats;
    if (group.option(FormOption::OwnWindow) != 0 && !readFormWindow(context, group, scope, formats))
        return DefinitionResult::Failed;
    if (peekLine(context).starts_with('{')) {
        group.screen.area = parseFormArea(context.arguments.takeRest());
        if (!group.screen.area) return DefinitionResult::Failed;
    }
    if (!readFormColours(context, group)) return DefinitionResult::Failed;
    context.arguments.beginLine();
    auto screen = print::printFormatCommands(context.arguments, scope, formats);
    if (!screen) return DefinitionResult::Failed;
    group.screen.format = std::move(*screen);
    if (kept) {
        std::vector<CellPoint> starts;
        layOutScreen(group, starts);
        if (!takeKeptPages(group, *kept)) return DefinitionResult::Failed;
        placeOnPages(group, starts);
    } else {
        const std::optional<int> rows = pageRows(group);
        if (!rows || !layOutScreen(group, *rows)) return DefinitionResult::Failed;
    }
    if (peekLine(context).starts_with('[') && !readFieldOrderList(context, group)) return DefinitionResult::Failed;
    if (!readFieldClauses(context, group, scope)) return DefinitionResult::Failed;
    context.arguments.beginLine();
    auto recordChecks = print::scanPrintBlock(context.arguments, scope);
    if (!recordChecks) return DefinitionResult::Failed;
    group.blocks.recordChecks = std::move(*recordChecks);
    if (group.option(FormOption::ReportBlocks) != 0 && !readReportBlocks(context, group, scope))
        return DefinitionResult::Failed;
    group.current.record = newJoinedRecord(*group.layout);
    group.current.read = group.current.record;
    return DefinitionResult::Compiled;
}

/// Gives the lines of a kept table as the parameters of its definition.
class KeptLines : public ParameterSource {
public:
    explicit KeptLines(const std::vector<std::string>& lines) : lines_(lines) {}
    std::optional<std::string> readArgumentLine() override {
        if (next_ >= lines_.size()) return std::nullopt;
        return lines_[next_++];
    }
    bool ended() const override { return next_ >= lines_.size(); }

private:
    const std::vector<std::string>& lines_;
    std::size_t next_ = 0;
};

/// Keeps each line that the definition reads, for the form parameter file.
class RecordedLines : public ParameterSource {
public:
    explicit RecordedLines(ParameterSource* source) : source_(source) {}
    std::optional<std::string> readArgumentLine() override {
        auto line = source_ ? source_->readArgumentLine() : std::nullopt;
        if (line) lines.push_back(*line);
        return line;
    }
    bool ended() const override { return !source_ || source_->ended(); }

    std::vector<std::string> lines;

private:
    ParameterSource* source_;
};

/// The tables of the form, the options of the first read already. With `recorded`, each group's lines are noted
/// in `chunks`.
DefinitionResult readTables(InterpreterContext& context, FormState& form, std::vector<FormChunk>* chunks,
                            const RecordedLines* recorded = nullptr) {
    for (;;) {
        FormGroup& group = form.groups.back();
        const std::size_t first = recorded ? recorded->lines.size() : 0;
        const FormGroup* master = form.groups.size() > 1 ? &form.groups[form.groups.size() - 2] : nullptr;
        if (const DefinitionResult result = readTableBody(context, group, master); result != DefinitionResult::Compiled)
            return result;
        if (chunks) {
            const auto lines = std::span(recorded->lines).subspan(first);
            chunks->push_back({.options = {group.options.values().begin(), group.options.values().end()},
                               .lines = {lines.begin(), lines.end()},
                               .pages = group.screen.pages,
                               .leadingItems = static_cast<std::size_t>(
                                   std::ranges::find(group.screen.format, PrintEntry::Kind::Field, &PrintEntry::kind) -
                                   group.screen.format.begin()),
                               .items = group.screen.format.size(),
                               .fields = group.screen.fields.size()});
        }
        if (peekLine(context).empty() || context.arguments.atSourceEnd()) break;
        if (form.groups.size() >= kMostFormFileTables) {
            handleRuntimeErrorAfterCleanup(Error::OutOfMemory);
            return DefinitionResult::Failed;
        }
        if (!parseOptions(context, form.groups.emplace_back().options)) return DefinitionResult::Failed;
    }
    skipLine(context);
    return DefinitionResult::Compiled;
}

/// Compiles the form from the program's lines and keeps it in the file.
DefinitionResult compileAndKeep(InterpreterContext& context, FormState& form, std::string_view name) {
    RecordedLines recorded(context.arguments.source());
    ParameterSource* const program = context.arguments.source();
    context.arguments.setSource(&recorded);
    std::vector<FormChunk> chunks;
    const DefinitionResult result = readTables(context, form, &chunks, &recorded);
    context.arguments.setSource(program);
    if (result != DefinitionResult::Compiled) return result;
    return saveFormFile(name, chunks) ? result : DefinitionResult::Failed;
}

/// Compiles the tables of a kept form from their lines; the program's own lines are passed over up to the first
/// empty one.
DefinitionResult compileKeptForm(InterpreterContext& context, FormState& form, const std::vector<FormChunk>& chunks) {
    const ArgumentScanner program = context.arguments;
    form.groups.clear();
    for (const FormChunk& chunk : chunks) {
        FormGroup& group = form.groups.emplace_back();
        std::ranges::copy(chunk.options | std::views::take(group.options.values().size()),
                          group.options.values().begin());
        KeptLines lines(chunk.lines);
        context.arguments.reset();
        context.arguments.setSource(&lines);
        const FormGroup* master = form.groups.size() > 1 ? &form.groups[form.groups.size() - 2] : nullptr;
        const DefinitionResult result = readTableBody(context, group, master, &chunk);
        context.arguments = program;
        if (result != DefinitionResult::Compiled) return result;
    }
    while (!peekLine(context).empty() && !context.arguments.atSourceEnd() && !context.aborted()) skipLine(context);
    skipLine(context);
    return context.aborted() ? DefinitionResult::Failed : DefinitionResult::Compiled;
}

}  // namespace

bool layOutScreen(FormGroup& group, int rows) {
    std::vector<CellPoint> starts;
    layOutScreen(group, starts);
    auto pages = cutIntoPages(group.screen.format, starts, rows);
    if (!pages) return false;
    group.screen.pages = std::move(*pages);
    placeOnPages(group, starts);
    return true;
}

void layOutScreen(FormGroup& group, std::vector<CellPoint>& starts) {
    group.screen.fields.clear();
    group.screen.texts.clear();
    group.screen.pages = {FormPage{}};
    group.screen.page = 0;
    layOutItems(group.screen.format, group.layout->definition->newRecord(), group.screen.fields, group.screen.texts,
                &starts);
}

bool isPageCode(const PrintEntry& entry) {
    return entry.item.display.separator == kPageCode ||
           (entry.kind == PrintEntry::Kind::Text && entry.text.find(kPageCode) != std::string::npos);
}

std::optional<std::vector<FormPage>> cutIntoPages(const PrintFormat& format, const std::vector<CellPoint>& starts,
                                                  int rows) {
    std::vector<FormPage> pages{FormPage{}};
    // A page that would show no field gives its place to the next one.
    const auto startPage = [&pages](std::size_t item, std::size_t firstField) {
        if (pages.size() > 1 && pages.back().firstField == firstField)
            pages.back().firstItem = item;
        else
            pages.push_back({item, firstField});
    };
    int top = 1;
    std::size_t field = 0;
    for (std::size_t item = 0; item < format.size(); ++item) {
        const PrintEntry& entry = format[item];
        if (entry.kind == PrintEntry::Kind::Field) {
            const int row = starts[item].row;
            if (rows > 0 && row - top + 1 > rows && field > pages.back().firstField) {
                // The new page begins with the line that holds the field, and so do the fields before it on it.
                std::size_t first = item;
                std::size_t fieldsBefore = field;
                while (first > pages.back().firstItem && starts[first - 1].row == row) {
                    --first;
                    if (format[first].kind == PrintEntry::Kind::Field) --fieldsBefore;
                }
                startPage(first, fieldsBefore);
                top = row;
            }
            ++field;
        }
        if (isPageCode(entry) && item + 1 < format.size()) {
            startPage(item + 1, field);
            top = starts[item + 1].row;
        }
    }
    while (pages.size() > 1 && pages.back().firstField >= field) pages.pop_back();
    if (pages.size() > kMostFormPages) {
        handleRuntimeErrorAfterCleanup(Error::OutOfMemory);
        return std::nullopt;
    }
    return pages;
}

void placeOnPages(FormGroup& group, const std::vector<CellPoint>& starts) {
    std::vector<int> tops{1};
    for (std::size_t page = 1; page < group.screen.pages.size(); ++page) {
        const std::size_t item = group.screen.pages[page].firstItem;
        tops.push_back(item < starts.size() ? starts[item].row : std::numeric_limits<int>::max());
    }
    const auto place = [&tops](CellPoint& cell, std::size_t& page) {
        page = 0;
        while (page + 1 < tops.size() && tops[page + 1] <= cell.row) ++page;
        cell.row -= tops[page] - 1;
    };
    for (FormField& field : group.screen.fields) place(field.cell, field.page);
    for (FormText& text : group.screen.texts) place(text.cell, text.page);
    group.screen.page = 0;
}

void layOutItems(const PrintFormat& format, const Record& empty, std::vector<FormField>& fields,
                 std::vector<FormText>& texts, std::vector<CellPoint>* starts) {
    CellPoint cell{1, 1};
    for (const PrintEntry& entry : format) {
        if (entry.column) cell.column = *entry.column + 1;
        if (starts) starts->push_back(cell);
        switch (entry.kind) {
            case PrintEntry::Kind::Field: {
                const int shown = static_cast<int>(characterCount(formatFieldText(entry.item, empty)));
                const int width = std::max({displayWidthOf(entry.item), shown, 1});
                fields.push_back({.item = entry.item, .cell = cell, .width = width});
                cell.column += width + (entry.item.display.separator != 0 ? 1 : 0);
                break;
            }
            case PrintEntry::Kind::Text: {
                std::string text;
                for (int i = 0; i < entry.count; ++i) text += entry.text;
                std::erase(text, kPageCode);
                const int width = static_cast<int>(characterCount(text));
                texts.push_back({.cell = cell, .text = std::move(text)});
                cell.column += width;
                break;
            }
            case PrintEntry::Kind::Advance:
                cell.row += entry.count;
                cell.column = 1;
                break;
            case PrintEntry::Kind::Control:
            case PrintEntry::Kind::Group: break;
        }
        // A page code ends the line, as a line end does.
        if (isPageCode(entry)) {
            ++cell.row;
            cell.column = 1;
        }
    }
}

DefinitionResult parseFormDefinition(InterpreterContext& context, FormState& form) {
    form.groups.clear();
    form.current = 0;
    if (!parseOptions(context, form.groups.emplace_back().options)) return DefinitionResult::Failed;
    // The first table is linked to none.
    form.groups.front().options.set(FormOption::JoinedRecords, 0);
    std::optional<std::string> keptIn;
    if (form.groups.front().option(FormOption::KeptForm) != 0) {
        keptIn = askLine(context, kFormFileQuestion);
        if (!keptIn) return DefinitionResult::Failed;
    }
    DefinitionResult result = DefinitionResult::Compiled;
    if (!keptIn || keptIn->empty()) {
        result = readTables(context, form, nullptr);
    } else {
        std::vector<FormChunk> chunks;
        switch (loadFormFile(*keptIn, chunks)) {
            case FormFileState::Damaged: return DefinitionResult::Failed;
            case FormFileState::Loaded: result = compileKeptForm(context, form, chunks); break;
            case FormFileState::Missing: result = compileAndKeep(context, form, *keptIn); break;
        }
    }
    if (result != DefinitionResult::Compiled) return result;
    if (const int start = form.groups.front().option(FormOption::StartRecord); start != 0) form.startRecord = start - 4;
    buildFormTableList(form);
    return DefinitionResult::Compiled;
}

}  // namespace tuvak::inline forms
