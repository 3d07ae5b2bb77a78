#include "commands/masks/mask_statements.h"

#include <algorithm>

#include "commands/masks/mask_browse.h"
#include "commands/masks/mask_program.h"
#include "commands/thread_state.h"
#include "interp/expressions.h"
#include "interp/program/flow_state.h"
#include "interp/program/program_reader.h"
#include "interp/scanner.h"
#include "runtime/files/file_operations.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "screen/text_window.h"

namespace tuvak::inline commands {
namespace {

constexpr Keyword kEndCall = keywordNamed(".end_call");
/// `.cl` needs three colours; the two further ones are the third colour of the scheme unless given.
constexpr std::size_t kGivenColours = 3;
constexpr std::uint8_t kThirdColour = 15;

std::string paddedName(std::string_view name) {
    std::string padded = toLowerCz(name.substr(0, kFieldNameLength));
    padded.resize(kFieldNameLength, ' ');
    return padded;
}

/// .cl field, editing, changed [, browse row [, keyboard]]
Action setMaskColours(InterpreterContext& context) {
    Mask& mask = currentMask();
    MaskColours colours = mask.colours;
    for (std::size_t index = 0; index < colours.size(); ++index) {
        if (index >= kGivenColours && !moreBeforeSemicolon(context)) {
            colours[index] = kThirdColour;
            continue;
        }
        const auto value = evalIntArgument(context);
        if (!value) return Action::Failed;
        colours[index] = static_cast<std::uint8_t>(value->value);
    }
    mask.colours = colours;
    return Action::Continue;
}

/// Whether nothing but empty lines, comments, labels and block marks lies between the mask's exit and the running
/// statement.
bool reachedFromExit(InterpreterContext& context, const Mask& mask) {
    const ProgramPosition here = statementPosition(context);
    const ProgramCursor& cursor = context.flow->cursor;
    if (mask.exit == 0 || here < mask.exit || cursor.text != mask.text) return false;
    for (ProgramPosition position = mask.exit; position < here; ++position) {
        const ProgramLine& line = (*cursor.text)[position - 1];
        if (line.kind == ProgramLine::Kind::Ignored) continue;
        const Keyword word = matchKeyword(std::string_view(line.text).substr(line.start)).keyword;
        if (line.kind != ProgramLine::Kind::Statement || (word != keywordNamed(".bp") && word != keywordNamed(".bi"))) {
            return false;
        }
    }
    return true;
}

/// .er: edits the mask from the field at which editing resumes. Where the mask was left behind it, it lets the
/// program go on.
Action enterEditMode(InterpreterContext& context) {
    Mask& mask = currentMask();
    if (std::exchange(mask.leaving, false) && reachedFromExit(context, mask)) return Action::Continue;
    mask.editing = true;
    // The fields of a procedure are reached through its call, where `.ba` takes over.
    if (mask.fields.empty() || mask.procedure) return Action::Continue;
    mask.replaying = true;
    if (mask.chosen) mask.current = std::min(std::exchange(mask.chosen, 0), mask.fields.size()) - 1;
    return jumpTo(context, mask, mask.fields[mask.current].entry()) ? Action::NextLine : Action::Continue;
}

/// .dr [n]: without n leaves edit mode; with it, the next n fields take their values as they are.
Action leaveEditMode(InterpreterContext& context) {
    Mask& mask = currentMask();
    if (!statementRest(context)) {
        mask.editing = false;
        return Action::Continue;
    }
    const auto count = evalIntArgument(context);
    if (!count) return Action::Failed;
    mask.autoAccept = std::max(count->value, 0);
    return Action::Continue;
}

Action clearChangedMark(InterpreterContext& context) {
    Mask& mask = currentMask();
    mask.results.flags &= ~MaskResults::kChangedSinceClear;
    context.variables.setFlag(SystemVariable::Eof, false);
    return Action::Continue;
}

/// .cf [table variable, strip rows [, leading strip]]: a new, empty mask, which may browse a table.
Action clearMask(InterpreterContext& context) {
    Mask& mask = currentMask();
    mask = {};
    TextWindow& window = currentTextWindow();
    window.cursor.row = window.home().row;
    return statementRest(context) ? beginBrowse(context, mask) : Action::Continue;
}

StatementHandler settingEditKeys(bool edit) {
    return [=](InterpreterContext&) {
        currentMask().editKeysEdit = edit;
        return Action::Continue;
    };
}

/// Registers the fields of a mask procedure from its lines, without running them. False after an error.
bool collectProcedure(InterpreterContext& context, Mask& mask) {
    const StatementHandler* field = statementRegistry().find(keywordNamed(".rda"));
    const StatementHandler* keyboardField = statementRegistry().find(keywordNamed(".vsna"));
    const ScopedValue line(context.line, context.line);
    const ScopedValue keyword(context.flow->keyword, context.flow->keyword);
    const ScopedValue editing(mask.editing, false);
    const ScopedValue collecting(mask.collecting, true);
    mask.text = context.flow->cursor.text;
    mask.pendingStart = nextLinePosition(context);
    while (ProgramLine* next = readProgramLine(context, ReadPurpose::Skip)) {
        if (next->kind != ProgramLine::Kind::Statement) continue;
        const Keyword word = matchKeyword(std::string_view(next->text).substr(next->start)).keyword;
        if (word == kEndCall) {
            mask.exit = positionOf(context, *next);
            mask.replaying = true;
            mask.procedure = true;
            return jumpTo(context, mask, mask.exit);
        }
        if (word == keywordNamed(".ba")) break;
        if (word == keywordNamed(".bp")) mask.browse.firstMark = positionOf(context, *next);
        if (word == keywordNamed(".bi")) mask.browse.secondMark = positionOf(context, *next);
        if (word != keywordNamed(".rda") && word != keywordNamed(".vsna")) continue;
        loadLine(context, *next);
        context.line.seek(next->arguments);
        context.flow->keyword = word;
        const ProgramCursor after = context.flow->cursor;
        if ((*(word == keywordNamed(".rda") ? field : keyboardField))(context) == Action::Failed) return false;
        context.flow->cursor = after;
    }
    if (!context.aborted()) fail(Error::MaskUnended);
    return false;
}

bool isEndCall(const ProgramLine& line) {
    return line.kind == ProgramLine::Kind::Statement &&
           matchKeyword(std::string_view(line.text).substr(line.start)).keyword == kEndCall;
}

/// .ba [name]: the anchor of a mask written as a procedure.
Action maskProcedure(InterpreterContext& context) {
    Mask& mask = currentMask();
    if (!mask.replaying && !mask.editing) {
        if (const auto name = statementRest(context) ? scanStringArg(context) : std::nullopt) {
            mask.pendingName = paddedName(trim(name->text));
        }
        return collectProcedure(context, mask) ? Action::NextLine : Action::Failed;
    }
    if (mask.fields.empty()) return Action::NextLine;
    mask.shownInPass = false;
    if (!mask.editing)
        return jumpTo(context, mask, mask.fields.front().statement) ? Action::NextLine : Action::Continue;
    if (mask.chosen) mask.current = std::min(std::exchange(mask.chosen, 0), mask.fields.size()) - 1;
    if (mask.current == 0) return Action::NextLine;
    return jumpTo(context, mask, mask.fields[mask.current].entry()) ? Action::NextLine : Action::Continue;
}

/// The field at which editing resumes: the one `.at` chose, else the first.
std::size_t resumingField(Mask& mask) {
    return mask.chosen ? std::min(std::exchange(mask.chosen, 0), mask.fields.size()) - 1 : 0;
}

/// .bp: the first block mark. In edit mode it goes to the field at which editing resumes while the second mark lies
/// ahead, else to the second mark; outside it a new pass over the fields begins.
Action firstBlockMark(InterpreterContext& context) {
    Mask& mask = currentMask();
    const ProgramPosition here = statementPosition(context);
    MaskBrowse& browse = mask.browse;
    if (!browse.firstMark) browse.firstMark = here;
    if (!mask.editing) {
        mask.shownInPass = false;
        return Action::Continue;
    }
    // Leaving the mask lets the program pass.
    if (mask.fields.empty() || mask.leaving) return Action::Continue;
    if (browse.secondMark > here) {
        mask.current = resumingField(mask);
        const MaskField& field = mask.fields[mask.current];
        // A field that begins at this mark is entered at its own statement.
        const ProgramPosition target = field.entry() == here ? field.statement : field.entry();
        return jumpTo(context, mask, target) ? Action::NextLine : Action::Continue;
    }
    if (browse.secondMark == 0 || browse.secondMark == here) return Action::Continue;
    return jumpTo(context, mask, browse.secondMark) ? Action::NextLine : Action::Continue;
}

/// .bi: the second block mark puts the caret at the current strip. Outside edit mode it sends the program to the
/// fields, or to the first mark when that does not lie behind, until the fields have been shown once in this pass.
Action secondBlockMark(InterpreterContext& context) {
    Mask& mask = currentMask();
    const ProgramPosition here = statementPosition(context);
    MaskBrowse& browse = mask.browse;
    if (!browse.secondMark) browse.secondMark = here;
    if (mask.fields.empty()) return Action::Continue;
    const MaskField& first = mask.fields.front();
    const int offset = browse.active() ? browse.rowOffset(browse.current) : 0;
    TextWindow& window = currentTextWindow();
    window.cursor = {first.position.row + offset * window.cell.height, first.position.column};
    if (mask.editing || !mask.replaying || std::exchange(mask.shownInPass, false)) return Action::Continue;
    const ProgramPosition target = browse.firstMark >= here ? browse.firstMark : first.statement;
    if (target == here) return Action::Continue;
    return jumpTo(context, mask, target) ? Action::NextLine : Action::Continue;
}

/// .gta name: goes to the field of that name.
Action goToField(InterpreterContext& context) {
    const auto name = statementRest(context) ? scanStringArg(context) : std::nullopt;
    if (!name || trim(name->text).empty())
        return context.aborted() ? Action::Failed : fail(Error::MaskFieldNameMissing);
    Mask& mask = currentMask();
    const std::string wanted = paddedName(trim(name->text));
    const auto field = std::ranges::find_if(
        mask.fields, [&](const MaskField& f) { return !f.name.empty() && toLowerCz(f.name) == wanted; });
    if (field == mask.fields.end()) return fail(Error::LabelNotFound);
    mask.current = static_cast<std::size_t>(field - mask.fields.begin());
    return jumpTo(context, mask, field->entry()) ? Action::NextLine : Action::Continue;
}

/// .at n: editing resumes at field n.
Action resumeAt(InterpreterContext& context) {
    const auto number = evalIntArgument(context);
    if (!number) return Action::Failed;
    Mask& mask = currentMask();
    const int count = static_cast<int>(mask.fields.size());
    const int field = number->value > count || number->value == -1 ? count : std::max(number->value, 1);
    mask.chosen = static_cast<std::size_t>(std::max(field, 0));
    if (field >= 1 && field <= count) currentTextWindow().cursor = mask.fields[field - 1].position;
    return Action::Continue;
}

Action saveMask(InterpreterContext& context) {
    const auto name = scanStringArg(context);
    if (!name) return Action::Failed;
    Mask& mask = currentMask();
    GivenUpBrowses& given = givenUpBrowses();
    const std::uint32_t number = mask.browse.active() ? given.next : 0;
    if (!writeWholeFile(trim(name->text), maskFileImage(mask, number))) {
        return context.aborted() ? Action::Failed : fail(Error::CannotOpenForWriting);
    }
    // The browse is given up to the file, which `.lo` in this run can take it back from.
    if (number != 0) {
        given.kept.emplace(number, std::exchange(mask.browse, {}));
        ++given.next;
    }
    return Action::Continue;
}

/// .lo file: a damaged file leaves the mask as it was.
Action loadMask(InterpreterContext& context) {
    const auto name = scanStringArg(context);
    if (!name) return Action::Failed;
    const auto image = readWholeFile(trim(name->text));
    if (context.aborted()) return Action::Failed;
    auto loaded = image ? maskFromImage(*image, programLineCount(context)) : std::nullopt;
    std::map<std::uint32_t, MaskBrowse>& kept = givenUpBrowses().kept;
    const auto browse = loaded ? kept.find(loaded->browseNumber) : kept.end();
    // A browse that no `.sa` of this run gave up cannot be had.
    if (!loaded || (loaded->browseNumber != 0 && browse == kept.end())) return fail(Error::FileNotFound);
    if (browse != kept.end()) {
        loaded->mask.browse = std::move(browse->second);
        kept.erase(browse);
    }
    Mask& mask = loaded->mask;
    mask.text = context.flow->cursor.text;
    // A mask whose exit is the `.end_call` of its procedure was collected by `.ba`, and is edited through its call.
    mask.procedure = mask.exit > 0 && isEndCall((*mask.text)[mask.exit - 1]);
    currentMask() = std::move(mask);
    return Action::Continue;
}

Action endMask(InterpreterContext&) {
    currentMask() = {};
    return Action::Continue;
}

Action publishLastInput(InterpreterContext& context) {
    publishMaskResults(context, currentMask().results, true);
    return Action::Continue;
}

}  // namespace

Mask& currentMask() { return commandsThread().mask.get(); }

GivenUpBrowses& givenUpBrowses() { return commandsThread().givenUpBrowses.get(); }

MaskField* Mask::fieldAt(ProgramPosition statement) {
    const auto field = std::ranges::find(fields, statement, &MaskField::statement);
    return field == fields.end() ? nullptr : &*field;
}

void publishMaskResults(InterpreterContext& context, const MaskResults& results, bool field) {
    using enum SystemVariable;
    Variables& variables = context.variables;
    variables.setNumber(Strlen, results.lastKey);
    variables.setNumber(Filerr, results.length);
    if (field) variables.setNumber(Exstat, results.field);
    variables.setNumber(Stav, (results.flags & MaskResults::kKeyRead) ? 1 : 0);
    variables.setFlag(Eof, results.flags & MaskResults::kChangedSinceClear);
    variables.setFlag(Nul, results.flags & MaskResults::kLeft);
    variables.setFlag(Alphan, results.flags & MaskResults::kFieldChanged);
}

void registerMaskStatements(StatementRegistry& statements) {
    registerMaskFieldStatements(statements);
    registerBrowseStatements(statements);
    statements.add(".cl", setMaskColours);
    statements.add(".er", enterEditMode);
    statements.add(".dr", leaveEditMode);
    statements.add(".bf", clearChangedMark);
    statements.add(".cf", clearMask);
    statements.add(".ee", settingEditKeys(true));
    statements.add(".de", settingEditKeys(false));
    statements.add(".ba", maskProcedure);
    statements.add(".gta", goToField);
    statements.add(".at", resumeAt);
    statements.add(".sa", saveMask);
    statements.add(".lo", loadMask);
    statements.add(".ef", endMask);
    statements.add(".lr", publishLastInput);
    statements.add(".bp", firstBlockMark);
    statements.add(".bi", secondBlockMark);
    resetRegistry().add([](InterpreterContext&) {
        currentMask() = {};
        givenUpBrowses() = {};
    });
}

}  // namespace tuvak::inline commands
