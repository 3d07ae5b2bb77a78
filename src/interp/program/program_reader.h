#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "interp/program/flow_state.h"
#include "interp/program/line_syntax.h"

/// Reading the running program through its preprocessor: "#ifdef" and its family, "/i," and "##".
namespace tuvak::inline interp {

enum class ReadPurpose {
    Run,
    Skip,    ///< The lines will not run: a macro's parameters are not assigned, and a missing text is no error.
    Define,  ///< The lines become a macro: its inclusions wait until it is called.
};

/// The next line that the preprocessor lets through, with its comments. Null at the end of the program and after an
/// error. At the prompt the line is asked for. The line is valid until the next read.
ProgramLine* readPhysicalLine(InterpreterContext& context, ReadPurpose purpose);

/// The same without comments and with its continuation lines joined on.
ProgramLine* readProgramLine(InterpreterContext& context, ReadPurpose purpose = ReadPurpose::Run);

/// Makes a line the statement line, with the scan behind its label.
inline void loadLine(InterpreterContext& context, ProgramLine& line) {
    FlowState& flow = *context.flow;
    flow.loadedLine = &line;
    context.line.load(line.text, &line == &flow.madeLine ? nullptr : &line.forms);
    context.line.seek(line.start);
}

/// Goes on in another text and comes back at its end. False when too many are open, which is an error.
[[nodiscard]] bool includeText(FlowState& flow, std::shared_ptr<ProgramText> text);

/// Whether the lines under an opening directive count; nothing after an error.
[[nodiscard]] std::optional<bool> directiveHolds(InterpreterContext& context, const Directive& directive);

/// The part of a macro's name that counts.
std::string macroKey(std::string_view name);

/// The words of a text, as the arguments of a program and of a macro are taken.
std::vector<std::string> splitIntoWords(std::string_view text, std::string_view separators = " \t");

}  // namespace tuvak::inline interp
