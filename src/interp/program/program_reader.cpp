/*
 * Delivers the lines of a program one at a time, from the running text, the texts included in it
 * or the terminal. readPhysicalLine() moves the cursor in the flow state, obeys directives and
 * follows inclusions on the way; readProgramLine() builds on it, stripping comments and joining
 * continuations. An inclusion puts a new cursor in front of the present one, which is taken up
 * again when the included text ends. Returned pointers lead into a text, to a joined line kept
 * there, or to the one made line of the flow state, which the next made line overwrites.
 */
#include "interp/program/program_reader.h"

#include <algorithm>

#include "host/streams.h"
#include "interp/expressions.h"
#include "interp/program/comments.h"
#include "interp/program/line_syntax.h"
#include "interp/substitution.h"
#include "runtime/coded_text.h"
#include "runtime/error_report.h"
#include "runtime/files/directory.h"
#include "runtime/files/shell_names.h"
#include "runtime/letters.h"
#include "runtime/messages.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "runtime/settings.h"
#include "screen/cell_output.h"
#include "screen/channels.h"
#include "screen/main_window.h"
#include "screen/text_window.h"

namespace tuvak::inline interp {
namespace {

constexpr int kMaxInclusions = 10;
constexpr std::size_t kSignificantMacroLength = 8;
constexpr std::string_view kIncludeMark = "/i,";
constexpr std::string_view kMacroMark = "##";

/// Moves behind the "#else" or "#endif" that ends the branch in which the cursor stands.
void skipBranch(ProgramCursor& cursor) {
    // Inner conditionals are passed over whole: an "#else" met at depth 1 is ignored, and only one
    // at depth 0 ends the search. Without any such directive the cursor stops at the end of the
    // text.
    for (int depth = 0; cursor.next < cursor.text->size();) {
        const std::optional<Directive> directive = parseDirective((*cursor.text)[cursor.next++].text);
        if (!directive) continue;
        if (directive->opens()) {
            ++depth;
        } else if (depth == 0) {
            return;
        } else if (directive->kind == Directive::Kind::EndIf) {
            --depth;
        }
    }
}

void obey(InterpreterContext& context, const Directive& directive) {
    // A condition that could not be evaluated gives an empty optional, which is not equal to
    // false, so nothing is skipped for it. An "#else" is obeyed only when the branch before it has
    // been run, so what follows it is skipped.
    const bool skips =
        directive.opens() ? directiveHolds(context, directive) == false : directive.kind == Directive::Kind::Else;
    if (skips) skipBranch(context.flow->cursor);
}

[[nodiscard]] bool includeFile(FlowState& flow, std::string_view name) {
    FileBlock block;
    if (name.empty() || !files::openText(block, name)) return false;
    // Once the file is open the line counts as followed, even if reading or including it fails;
    // such an error is left to the run state, which the reading loop looks at.
    if (std::shared_ptr<ProgramText> text = flow.files.read(block)) leaveToRunState(includeText(flow, std::move(text)));
    return true;
}

[[nodiscard]] bool includeMacro(InterpreterContext& context, std::string_view call, ReadPurpose purpose) {
    FlowState& flow = *context.flow;
    call = withoutLeadingBlanks(call);
    const std::size_t nameEnd = std::min(call.find_first_of(" \t,(;"), call.size());
    const auto found = flow.macros.find(macroKey(call.substr(0, nameEnd)));
    if (found == flow.macros.end()) {
        // A mark without a name is no error, and neither is an unknown macro while lines are
        // merely skipped or defined.
        if (nameEnd > 0 && purpose == ReadPurpose::Run) raiseRuntimeError(Error::MacroNotFound);
        return false;
    }
    const Macro& macro = found->second;
    // While lines are skipped the body is still entered, so that its lines are seen, but the
    // parameters keep their values.
    if (purpose == ReadPurpose::Run) {
        std::vector<std::string> arguments = splitIntoWords(call.substr(nameEnd));
        // Missing arguments become empty and surplus ones are dropped: with two parameters and one
        // argument, the second parameter is set to an empty string.
        arguments.resize(macro.parameters.size());
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            leaveToRunState(context.variables.assignVariable(macro.parameters[i], std::move(arguments[i])));
        }
    }
    leaveToRunState(includeText(flow, macro.body));
    return true;
}

/// Follows "/i,file" or "##macro". False when the line is neither, or names nothing.
[[nodiscard]] bool include(InterpreterContext& context, std::string_view line, ReadPurpose purpose) {
    FlowState& flow = *context.flow;
    // Without the macro setting, or before any macro is defined, a line with this mark is not
    // taken as a call.
    const bool macroCall = line.starts_with(kMacroMark) && context.settings().language.macro && !flow.macros.empty();
    if (!flow.inclusionAllowed || !(macroCall || startsWithNoCase(line, kIncludeMark))) return false;

    std::string text(line);
    // The callback gives no further lines, so a comment is stripped only as far as this line goes.
    // Work is done on a copy, as the line in the text must stay as written for the next round.
    leaveToRunState(stripLineComments(text, [](std::string&) { return false; }));
    if (!substituteInText(context, text)) {
        if (purpose == ReadPurpose::Run) raiseRuntimeError(Error::UndefinedVariable);
        return false;
    }
    const std::string_view call = text;
    return macroCall ? includeMacro(context, call.substr(kMacroMark.size()), purpose)
                     : includeFile(flow, trim(call.substr(kIncludeMark.size())));
}

/// Without a desktop window the prompt is for a person at a terminal; in piped input it would only spoil the output.
void showPrompt(const FlowState& flow, const RunSettings& run) {
    constexpr int kKeyHint = 156;
    constexpr int kKeyHintWithoutEditor = 155;
    showTextWindowStack();
    if (hasDesktopWindow() && currentTextWindowIndex() == kBaseWindow) {
        showMessageLine(msgText(run.editorOnError ? kKeyHint : kKeyHintWithoutEditor));
    }
    if (!hasDesktopWindow() && !host::standardInputIsTerminal() && !flow.promptWithoutTerminal) return;
    writeLineToChannel(unsilenced(channel::kUnechoed), shellFolderName(getCurrentDirectory()) + ">");
    flushScreenUpdate();
}

ProgramLine* readTypedLine(InterpreterContext& context) {
    FlowState& flow = *context.flow;
    showPrompt(flow, context.settings().run);
    std::string typed;
    if (!terminalSource().readLine(typed)) return nullptr;
    // Kept in the flow state so that the pointer outlives this call; the next typed or joined line
    // may replace it.
    flow.madeLine = ProgramLine(std::move(typed));
    return &flow.madeLine;
}

/// Strips the comments of a line and joins its continuations on, adding the lines read to `count`. Nothing when the
/// program ends inside a comment.
std::optional<ProgramLine> joinLines(InterpreterContext& context, const ProgramLine& first, std::uint32_t& count) {
    const auto readMore = [&](std::string& more) {
        // Read for definition, so an inclusion among the continuations comes back as plain text,
        // while directives are still obeyed.
        const ProgramLine* next = readPhysicalLine(context, ReadPurpose::Define);
        more = next ? next->text : "";
        ++count;
        return next != nullptr;
    };
    // Copied, like the text below, before more is read: the first line may be the made line of the
    // flow state, which a further typed line overwrites.
    const bool quoted = first.quoted;
    std::string text;
    for (std::string piece = first.text;;) {
        if (!stripLineComments(piece, readMore)) return std::nullopt;
        text += piece;
        if (!text.ends_with(kContinuationMark)) break;
        text.resize(text.size() - kContinuationMark.size());
        // Comment lines between a continued line and its continuation are dropped. At the end of
        // the program the piece is empty, and the line ends with what has been gathered.
        while (readMore(piece) && piece.starts_with(".;")) {
        }
    }
    ProgramLine line(std::move(text));
    line.quoted = quoted;
    // The joining is done, so the line must not be classed as one that still needs it.
    if (line.kind == ProgramLine::Kind::Preprocessed) line.kind = ProgramLine::Kind::Statement;
    return line;
}

}  // namespace

ProgramLine* readPhysicalLine(InterpreterContext& context, ReadPurpose purpose) {
    ProgramCursor& cursor = context.flow->cursor;
    while (!context.aborted()) {
        if (!cursor.text) return readTypedLine(context);
        if (cursor.next == cursor.text->size()) {
            if (!cursor.outer) break;
            // Goes through a temporary because the outer cursor is owned by the one being
            // overwritten.
            cursor = ProgramCursor(*cursor.outer);
            continue;
        }
        ProgramLine& line = (*cursor.text)[cursor.next++];
        if (line.kind != ProgramLine::Kind::Preprocessed) return &line;

        // Directives come first and are obeyed whatever the purpose; only inclusions depend on it.
        // After either one the loop reads on from wherever the cursor now stands.
        if (const std::optional<Directive> directive = parseDirective(line.text)) {
            obey(context, *directive);
        } else if (purpose == ReadPurpose::Define || (purpose == ReadPurpose::Skip && line.quoted) ||
                   !include(context, withoutLeadingBlanks(line.text), purpose)) {
            return context.aborted() ? nullptr : &line;
        }
    }
    return nullptr;
}

ProgramLine* readProgramLine(InterpreterContext& context, ReadPurpose purpose) {
    ProgramLine* first = readPhysicalLine(context, purpose);
    if (!first || first->kind != ProgramLine::Kind::Preprocessed) return first;

    FlowState& flow = *context.flow;
    const bool usualRules = !context.settings().language.comment && !context.settings().language.textComment;
    if (first->joined && usualRules) {
        // The cursor already stands behind the first piece, so only the others are added: with
        // three pieces, 2.
        flow.cursor.next += first->joinedCount - 1;
        return first->joined.get();
    }
    // Besides the position, this copy holds the text, so the first line stays alive even if
    // reading on leaves an included text.
    const ProgramCursor start = flow.cursor;
    std::uint32_t count = 1;
    std::optional<ProgramLine> joined = joinLines(context, *first, count);
    if (!joined) return nullptr;

    // It is kept unless a directive, which may decide otherwise the next time, lay between its pieces.
    if (!usualRules || !start.text || flow.cursor.text != start.text || flow.cursor.next != start.next + count - 1) {
        return &(flow.madeLine = std::move(*joined));
    }
    // The count is kept with the line, so that a later reading can step over the same pieces. A
    // read that met the end of the program was counted too, and fails the comparison above.
    first->joined = std::make_unique<ProgramLine>(std::move(*joined));
    first->joinedCount = count;
    return first->joined.get();
}

bool includeText(FlowState& flow, std::shared_ptr<ProgramText> text) {
    // Counts the cursors waiting behind the present one; with ten of them a further inclusion is
    // refused, which also stops a text that includes itself.
    int open = 0;
    for (const ProgramCursor* at = &flow.cursor; at->outer; at = at->outer.get()) ++open;
    if (open == kMaxInclusions) {
        raiseRuntimeError(Error::IncludesTooDeep);
        return false;
    }
    // The saved cursor already stands behind the including line, so reading resumes there. It may
    // also be one without a text, which leads back to typed input.
    flow.cursor = {.text = std::move(text), .outer = std::make_shared<ProgramCursor>(flow.cursor)};
    return true;
}

std::optional<bool> directiveHolds(InterpreterContext& context, const Directive& directive) {
    using enum Directive::Kind;
    if (directive.kind == IfDefined || directive.kind == IfNotDefined) {
        return context.flow->definedNames.contains(toLowerCz(directive.argument)) == (directive.kind == IfDefined);
    }
    // The condition is scanned in a line of its own; the statement line in progress is put back
    // when this scope ends.
    const ScopedValue interrupted(context.line, StatementLine(context));
    context.line.load(directive.argument);
    const std::optional<bool> truth = evalCondition(context);
    // For the opposite kind the truth is reversed: a false condition then gives true. A failed
    // evaluation stays empty and is not taken as false.
    return truth ? std::optional(*truth == (directive.kind == If)) : std::nullopt;
}

// Names that agree in their first 8 characters, whatever their case, are the same macro:
// "ReportHeader" and "reportheading" both give "reporthe".
std::string macroKey(std::string_view name) { return toLowerCz(name.substr(0, kSignificantMacroLength)); }

std::vector<std::string> splitIntoWords(std::string_view text, std::string_view separators) {
    std::vector<std::string> words;
    for (std::size_t at = text.find_first_not_of(separators); at != std::string_view::npos;) {
        // Separators in a row count as one, so no word is empty; those within a token, as
        // findOutsideTokens() sees it, do not end a word.
        const std::size_t end = findOutsideTokens(text, separators, at);
        words.emplace_back(text.substr(at, end - at));
        at = text.find_first_not_of(separators, end);
    }
    return words;
}

}  // namespace tuvak::inline interp
