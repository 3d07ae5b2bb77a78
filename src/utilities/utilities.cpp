/*
 * Connects the names of the utilities with the functions that do them, and gives the registry its
 * two general entry points, one for sub-commands and one for running a utility by number. Nothing
 * is run here; the registry and the table sources only receive callables to use later.
 */
#include "utilities/utilities.h"

#include "runtime/error_report.h"
#include "tables/storage/table_sources.h"
#include "utilities/column_settings.h"
#include "utilities/exchange/exchange.h"
#include "utilities/file_tool/file_tool.h"
#include "utilities/formatter/formatter.h"
#include "utilities/frame.h"
#include "utilities/ordering.h"
#include "utilities/relational/relational.h"
#include "utilities/reports/reports.h"
#include "utilities/structure_compiler.h"

namespace tuvak::inline utilities {

void registerUtilities(UtilityRegistry& utilities) {
    utilities.dispatcher = runSubCommand;
    // Turns the registry's plain number into a Utility and hands on the caller's parameter source.
    // The jobs of a thread script enter through the same runUtility, with their collected answers
    // as the source.
    utilities.runner = [](InterpreterContext& context, int number, ParameterSource& parameters) {
        return runUtility(context, static_cast<Utility>(number), parameters);
    };
    utilities.add("%cpo", createRelationFromRsd);
    utilities.add("%tri", sortRelationUtility);
    utilities.add("%ind", buildIndexUtility);
    utilities.add("%pip", pipUtility);
    utilities.add("%csv", importDelimitedText);
    utilities.add("%zmt", exportText);
    utilities.add("%cob", describeForeignFile);
    utilities.add("%cmt", importForeignFile);
    utilities.add("%zuz", transferRelation);
    utilities.add("%xml", importXml);
    utilities.add("%eml", exportXml);
    utilities.add("%xls", listWorkbookSheets);
    utilities.add("%htm", textToHtmlUtility);
    utilities.add("%chm", helpProjectUtility);
    utilities.add("%nak", formattedPagesUtility);
    // Not a utility but a hook: the table sources reach the XML description through this member.
    tableSources().loadXmlDefinition = describeXmlFile;
    // Receives the same registry, for the relational utilities that are not listed here.
    registerRelationalUtilities(utilities);
    utilities.add("%tbn", reportGeneratorUtility);
    utilities.add("%opt", listRelationUtility);
    utilities.add("%lst", printTextFileUtility);
    utilities.add("%typ", typeUtility);
    utilities.add("%ded", setColumnsUtility);
    utilities.add("%pro", [](InterpreterContext&) {});  // the frame ends the run in its place
    utilities.add("%spr", [](InterpreterContext&) {});  // accepted for the sake of old programs
    // The statement starts its editor itself; run by its number, as another utility would, it is unknown.
    utilities.add("%eds", [](InterpreterContext&) { raiseRuntimeError(Error::UnknownUtility); });
}

}  // namespace tuvak::inline utilities
