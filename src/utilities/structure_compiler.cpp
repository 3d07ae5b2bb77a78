/*
 * Compiles a text description of a table's structure into a definition file. The description is
 * opened by the dialogue, read into lines, compiled and then written, in encoded form if the
 * definition is grouped and as plain text lines otherwise. A missing description, an abort or a
 * failed compilation ends the command before the definition is written.
 */
#include "utilities/structure_compiler.h"

#include <algorithm>

#include "interp/dialogue.h"
#include "interp/line_source.h"
#include "interp/parameter_sources.h"
#include "runtime/error_report.h"
#include "runtime/files/file_errors.h"
#include "runtime/files/file_operations.h"
#include "runtime/messages.h"
#include "runtime/number_text.h"
#include "runtime/path_parts.h"
#include "screen/channels.h"
#include "tables/format/rdf_text.h"
#include "tables/format/stored_definition.h"
#include "tables/format/structure_description.h"

namespace tuvak::inline utilities {
namespace {

constexpr Question kDescriptionQuestion{"Rsd? ", "<jméno souboru definice .RSD bez přípony>"};

/// The name of the file that was opened; empty when the utility is to end.
std::string openDescription(InterpreterContext& context, FileBlock& file) {
    const auto answer = readAnswerLine(context);
    if (!answer) return {};
    if (answer->empty()) {
        // An empty answer ends the dialogue. A name that does not open gives the same empty
        // result, but leaves the dialogue open after reporting the error.
        endDialogue();
        return {};
    }
    std::string name = pathSplitName(*answer).path() + ".rsd";
    if (files::openText(file, name)) return name;
    reportFileErrorByName(name, Error::FileNotFound);
    return {};
}

/// Read like parameter lines, and so without their comments.
std::vector<std::string> descriptionLines(FileBlock& file) {
    FileLineSource source(file);
    LineParameters parameters(source);
    ArgumentScanner scanner;
    std::vector<std::string> lines;
    // The first beginLine names the source and the later ones continue in it. An abort also ends
    // the loop and leaves the list incomplete, so the caller must check aborted() before using the
    // lines.
    for (scanner.beginLine(&parameters); !scanner.atSourceEnd() && !aborted(); scanner.beginLine()) {
        lines.push_back(scanner.takeRest());
    }
    return lines;
}

[[nodiscard]] bool writeFlatDefinition(const std::string& name, const CompiledDescription& compiled) {
    constexpr int kRecordLengthMessage = 93;
    constexpr int kRecordLengthWidth = 5;

    WorkFile work;
    const auto writeLine = [&](const std::string& line) { return files::writeText(work.file(), line); };
    // The order of the conditions is the layout of the file: data file name, definition, item
    // texts. The first failed write skips the rest, so commit is reached only when every line has
    // been written.
    if (!work.openText(name) || !writeLine(compiled.dataFileName) ||
        !std::ranges::all_of(writeRdfText(compiled.definition, compiled.treeCode), writeLine) ||
        !std::ranges::all_of(compiled.itemTexts, writeLine) || !work.commit()) {
        return false;
    }
    // The length is given in words, not bytes, and only after the commit has succeeded.
    writeLineToChannel(channel::kUnechoed, intToDec(compiled.definition.recordBytes / kWordBytes, kRecordLengthWidth) +
                                               msgText(kRecordLengthMessage));
    return true;
}

}  // namespace

void createRelationFromRsd(InterpreterContext& context) {
    FileBlock file;
    const std::string source = ask(kDescriptionQuestion, [&] { return openDescription(context, file); });
    if (source.empty()) return;
    const auto lines = descriptionLines(file);
    if (aborted()) return;
    auto compiled =
        compileStructureDescription(lines, [](std::string_view line) { writeLineToChannel(channel::kScreen, line); });
    if (!compiled) return;

    const std::string& named = compiled->definitionFileName;
    // Without a name in the description the target is named after its source: "stock.rsd" gives
    // "stock.rdf".
    const std::string target = named.empty() ? withExtension(source, "rdf") : named;
    const bool written = compiled->definition.grouped
                             ? writeWholeFile(target, textOf(encodeStoredDefinition(compiled->definition)))
                             : writeFlatDefinition(target, *compiled);
    // Stray lines do not prevent the definition: it is already written when this error is raised,
    // and a failed write does not raise it.
    if (written && compiled->hasStrayLines) raiseRuntimeError(Error::TextAfterValueLists);
}

}  // namespace tuvak::inline utilities
