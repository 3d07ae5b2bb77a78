/*
 * Defines macros and keeps two more things that steer how program lines are read: whether
 * inclusion is allowed and which names are defined. All three live in the FlowState of the
 * context, so the statements work together only through it. A macro definition also takes the
 * lines behind it from the reader, as raw text, up to the closing word.
 */
#include "commands/program/program_statements.h"
#include "interp/program/program_reader.h"
#include "interp/scanner.h"
#include "runtime/code_page.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"

namespace tuvak::inline commands {
namespace {

constexpr std::size_t kMaxMacros = 999;

std::vector<std::string> readMacroBody(InterpreterContext& context) {
    std::vector<std::string> body;
    // The closing line is consumed but not kept. A null from the reader ends the body as well.
    while (const ProgramLine* line = readPhysicalLine(context, ReadPurpose::Define)) {
        if (closesRawBlock(RawBlock::Macro, line->text)) break;
        body.push_back(line->text);
    }
    return body;
}

/// .macro name [parameters] ... .end_macro; ".macro #" forgets all.
[[nodiscard]] Action defineMacro(InterpreterContext& context) {
    FlowState& flow = *context.flow;
    if (context.line.accept('#')) {
        flow.macros.clear();
        // Forgetting the macros leaves inclusion allowed only inside a source that has an outer
        // one.
        flow.inclusionAllowed = flow.cursor.outer != nullptr;
        return Action::Continue;
    }
    // Tested before the name is read, so at 999 macros a repeated name is refused too.
    if (flow.macros.size() == kMaxMacros) return fail(Error::TooManyMacros);
    if (!startsIdentifier(context.line.peek())) return fail(Error::MacroNameExpected);
    const std::optional<std::string> name = scanIdentifier(context);
    if (!name) return Action::Failed;

    // ".macro sum (A, B)" gives the parameters "a" and "b".
    Macro macro{.parameters = splitIntoWords(toLowerCz(context.line.rest()), " \t,()")};
    // Asked before the body is read, while the cursor still stands at the .macro line.
    const bool unicode = flow.cursor.text && flow.cursor.text->unicodeSource;
    std::vector<std::string> body = readMacroBody(context);
    // A macro from a source in Unicode follows the code page as its source does.
    std::string source;
    // The lines must be joined before `body` is moved away below.
    for (const std::string& line : body) source += toUtf8(line) + "\r\n";
    macro.body = std::make_shared<ProgramText>("", std::move(body));
    if (unicode) macro.body->unicodeSource = std::make_shared<const std::string>(std::move(source));
    // Of two definitions the first one counts.
    flow.macros.try_emplace(macroKey(*name), std::move(macro));
    // Set even when the name was already taken and the new body was dropped.
    flow.inclusionAllowed = true;
    return Action::NextLine;
}

[[nodiscard]] Action allowInclusion(InterpreterContext& context) {
    context.flow->inclusionAllowed = true;
    return Action::Continue;
}

[[nodiscard]] Action forbidInclusion(InterpreterContext& context) {
    // Inside an included source the statement is passed over without an error.
    if (!context.flow->cursor.outer) context.flow->inclusionAllowed = false;
    return Action::Continue;
}

/// .define names, .define +names, .define -names: sets, adds to or takes from what "#ifdef" knows.
[[nodiscard]] Action defineNames(InterpreterContext& context) {
    StatementLine& line = context.line;
    DefinedNames& names = context.flow->definedNames;
    line.prescanToSemicolon();
    const bool removes = line.accept('-');
    if (context.aborted()) return Action::Failed;
    // After ".define c", the line ".define a, b" leaves a and b, while ".define +a" leaves c and
    // a. The abort test comes first, so a failed prescan does not empty the set.
    if (!removes && !line.accept('+')) names.clear();

    // Without a semicolon find gives npos, and substr then takes the whole rest.
    const std::string_view list = line.rest().substr(0, line.rest().find(';'));
    for (std::string& name : splitIntoWords(toLowerCz(list), " \t,")) {
        if (removes) {
            names.erase(name);
        } else {
            names.insert(std::move(name));
        }
    }
    // Stops in front of the semicolon, which stays unread.
    line.seek(line.position() + list.size());
    return Action::Continue;
}

}  // namespace

void registerMacroStatements(StatementRegistry& statements) {
    statements.add(".macro", defineMacro);
    statements.add(".eitxt", allowInclusion);
    statements.add(".ditxt", forbidInclusion);
    statements.add(".define", defineNames);
    // The reader acts on these at the start of a line. Anywhere else they do nothing.
    statements.add({"##", ".end_macro", "#ifdef", "#ifndef", "#if", "#ifnot", "#else", "#endif"},
                   [](InterpreterContext&) { return Action::NextLine; });
}

}  // namespace tuvak::inline commands
